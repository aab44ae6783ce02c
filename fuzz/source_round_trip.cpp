// Every game file that its reader accepts goes through the source form and back unchanged: the
// first byte of the input picks the kind (event data, map, text, scene, save), the rest is the
// file. The readers themselves have targets of their own, which run much faster.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "runtime/data/event_file.h"
#include "runtime/data/map_file.h"
#include "runtime/save/save_layout.h"
#include "runtime/scene/scene_file.h"
#include "tools/gamedata/source_form.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Check(bool holds) {
    if (!holds) std::abort();
}

// Records, header and trailer are compared as raw bytes, so a difference in any byte counts,
// whether or not a field covers it. The record counts are compared first: && stops there when they
// differ, which keeps memcmp from reading past the end of b's records.
bool SameEvents(const gamedata::EventFileSource& a, const gamedata::EventFileSource& b) {
    return a.events.size() == b.events.size() &&
           std::memcmp(a.events.data(), b.events.data(), a.events.size() * sizeof(a.events[0])) ==
               0 &&
           a.tail == b.tail && a.size == b.size &&
           std::memcmp(&a.header, &b.header, sizeof a.header) == 0 &&
           std::memcmp(&a.trailer, &b.trailer, sizeof a.trailer) == 0;
}

// Goes from file to source text to bytes and then reads those bytes again, comparing the two read
// forms rather than the bytes. A file of exactly 64 records whose first word is 1048576 still
// takes part; one more of either returns early.
void EventRoundTrip(std::span<const uint8_t> file) {
    const std::optional<runtime::EventFileImage> image = runtime::EventParseFile(file);
    // The round trip holds the whole of S: small files only.
    if (!image || image->events.size() > 64 || base::LoadLE<int32_t>(file.data(), 0) > (1 << 20))
        return;
    const std::optional<gamedata::EventFileSource> read = gamedata::ReadEventFile(file);
    // The runtime parser has already accepted the file, so a refusal by the gamedata reader means
    // the two disagree, and that aborts.
    Check(read.has_value());
    const std::optional<gamedata::EventFileSource> parsed =
        gamedata::ParseEventSource(gamedata::PrintEventSource(*read), nullptr);
    Check(parsed.has_value());
    const std::optional<gamedata::EventFileSource> again =
        gamedata::ReadEventFile(gamedata::EventFileBytes(*parsed));
    Check(again && SameEvents(*read, *again));
}

void MapRoundTrip(std::span<const uint8_t> file) {
    if (!runtime::MapParse(file)) return;
    const std::optional<gamedata::MapSource> read = gamedata::ReadMapFile(file);
    Check(read.has_value());
    const std::optional<gamedata::MapSource> parsed =
        gamedata::ParseMapSource(gamedata::PrintMapSource(*read), nullptr);
    // The tail is handed back to the writer along with the map, as the result must equal the input
    // byte for byte.
    Check(parsed &&
          gamedata::MapFileBytes(parsed->map, parsed->tail) == Bytes(file.begin(), file.end()));
}

// No reader can turn the input away here, so every input has to come back byte for byte, even an
// empty one.
void TextRoundTrip(std::span<const uint8_t> file) {
    const std::optional<gamedata::TextSource> parsed =
        gamedata::ParseTextSource(gamedata::PrintTextSource(gamedata::ReadTextFile(file)), nullptr);
    Check(parsed && gamedata::TextFileBytes({parsed->complement, {}, parsed->text}) ==
                        Bytes(file.begin(), file.end()));
}

void SceneRoundTrip(std::span<const uint8_t> file) {
    if (!runtime::SceneParseFile(file)) return;
    const std::optional<gamedata::SceneFileSource> read = gamedata::ReadSceneFile(file);
    Check(read.has_value());
    const std::optional<gamedata::SceneFileSource> parsed =
        gamedata::ParseSceneSource(gamedata::PrintSceneSource(*read), nullptr);
    Check(parsed && gamedata::SceneFileBytes(*parsed) == Bytes(file.begin(), file.end()));
}

// Compares what SaveBytes writes for both images, not the input itself, so a file that SaveBytes
// would write differently can still pass.
void SaveRoundTrip(std::span<const uint8_t> file) {
    const std::optional<runtime::SaveImage> read = gamedata::ReadSaveFile(file);
    if (!read || read->events.size() > 64) return;
    const std::optional<runtime::SaveImage> parsed =
        gamedata::ParseSaveSource(gamedata::PrintSaveSource(*read), nullptr);
    Check(parsed && runtime::SaveBytes(*parsed) == runtime::SaveBytes(*read));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is no kind to pick, and size - 1 would wrap round to a huge
    // length.
    if (size == 0) return 0;
    const std::span<const uint8_t> file(data + 1, size - 1);
    // Every byte value picks a kind: 7 gives 7 % 5 = 2, a text file, and a remainder of 4 falls to
    // default, a save.
    switch (data[0] % 5) {
        case 0: EventRoundTrip(file); break;
        case 1: MapRoundTrip(file); break;
        case 2: TextRoundTrip(file); break;
        case 3: SceneRoundTrip(file); break;
        default: SaveRoundTrip(file); break;
    }
    return 0;
}
