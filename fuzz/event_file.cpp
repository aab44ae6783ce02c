// The zero-run unpacker and the event data file reader on any bytes: never a crash, never an
// allocation beyond what the file can justify, and every file it accepts goes through the source
// form and back unchanged.
#include "runtime/data/event_file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/bytes.h"
#include "tools/gamedata/source_form.h"

namespace {

bool SameRecords(const gamedata::EventFileSource& a, const gamedata::EventFileSource& b) {
    return a.events.size() == b.events.size() &&
           std::memcmp(a.events.data(), b.events.data(), a.events.size() * sizeof(a.events[0])) ==
               0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    const std::optional<runtime::EventFileImage> image = runtime::EventParseFile(file);
    if (!image) return 0;
    if (image->events.size() > static_cast<size_t>(runtime::EVENT_FILE_MAX_EVENTS)) std::abort();
    // The round trip below holds the whole of S: small files only.
    if (image->events.size() > 64 || base::LoadLE<int32_t>(data, 0) > (1 << 20)) return 0;

    const std::optional<gamedata::EventFileSource> read = gamedata::ReadEventFile(file);
    if (!read) std::abort();
    std::string error;
    const std::optional<gamedata::EventFileSource> parsed =
        gamedata::ParseEventSource(gamedata::PrintEventSource(*read), &error);
    if (!parsed) std::abort();
    const std::optional<gamedata::EventFileSource> again =
        gamedata::ReadEventFile(gamedata::EventFileBytes(*parsed));
    if (!again || !SameRecords(*read, *again) || again->tail != read->tail ||
        again->size != read->size ||
        std::memcmp(&again->header, &read->header, sizeof read->header) != 0 ||
        std::memcmp(&again->trailer, &read->trailer, sizeof read->trailer) != 0)
        std::abort();
    return 0;
}
