// The zero-run unpacker and the event data file reader on any bytes: never a crash, never an
// allocation beyond what the file can justify (the source form's round trip has a target of its
// own).
#include "runtime/data/event_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    const std::optional<runtime::EventFileImage> image = runtime::EventParseFile(file);
    if (!image) return 0;
    if (image->events.size() > static_cast<size_t>(runtime::EVENT_FILE_MAX_EVENTS)) std::abort();
    return 0;
}
