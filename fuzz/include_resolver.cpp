// Include resolution over small event files built from the input: any first, count and name,
// includes that name their own file, missing and corrupt files. It must end, and never touch a
// record outside the table.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "runtime/data/event_file.h"
#include "runtime/event/event_table.h"
#include "tools/gamedata/record_builder.h"
#include "tools/gamedata/writers.h"

namespace {

constexpr const char* kNames[] = {"main.dat", "a.dat", "b.dat", "missing.dat"};

// Reads the input a byte at a time; past its end every byte is 0.
struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Next() { return at < size ? data[at++] : 0; }
};

// A file of up to 15 records, each an include (even kind byte) or an object, from 4 bytes.
std::vector<uint8_t> MakeFile(Input& in) {
    gamedata::EventFileSource file;
    const int32_t count = in.Next() % 16;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t kind = in.Next();
        const int32_t first = static_cast<int8_t>(in.Next());
        const int32_t amount = static_cast<int8_t>(in.Next());
        const char* name = kNames[in.Next() % 4];
        if (kind % 2 == 0) {
            file.events.push_back(gamedata::MakeInclude(first, amount, name));
        } else {
            file.events.push_back(gamedata::MakeRecord(kind));
            file.events.back().SetI32(0, i);
        }
    }
    return gamedata::EventFileBytes(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool selected = (platform::SelectBackend(platform::BackendKind::Headless), true);
    (void)selected;
    Input in{data, size};
    std::map<std::string, std::vector<uint8_t>> files;
    files["main.dat"] = MakeFile(in);
    files["a.dat"] = MakeFile(in);
    // The rest of the input is b.dat as it stands: most often a corrupt file.
    files["b.dat"].assign(data + std::min(in.at, size), data + size);

    const std::optional<runtime::EventFileImage> image = runtime::EventParseFile(files["main.dat"]);
    if (!image) std::abort();
    runtime::EventTableReplace(image->events);
    const int32_t count = runtime::g_eventCount;
    int32_t opens = 0;
    runtime::EventResolveIncludes([&](std::string_view name, std::vector<uint8_t>& bytes) {
        ++opens;
        auto found = files.find(std::string(name));
        if (found == files.end()) return false;
        bytes = found->second;
        return true;
    });
    if (runtime::g_eventCount != count || opens > count) std::abort();
    runtime::EventTableRelease();
    // Forgets the message boxes of this run, so that a run frees all it allocates.
    platform::headless::ClearMessages();
    return 0;
}
