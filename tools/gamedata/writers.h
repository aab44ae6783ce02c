// Writers of the game data files: event data files, map files and text files, byte for byte as
// the runtime reads them, with options for writing deliberately bad files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/data/event_file.h"
#include "runtime/data/map_file.h"
#include "runtime/data/text_file.h"
#include "runtime/scene/scene_file.h"

namespace gamedata {

// Everything an event data file holds. The written E is the number of events.
struct EventFileSource {
    runtime::EventFileHeader header;  // its eventCount is not written; see above
    std::vector<runtime::EventRecord> events;
    runtime::EventFileTrailer trailer;
    std::vector<uint8_t> tail;     // bytes after the trailer
    std::optional<uint32_t> size;  // the size word S; by default the bytes above (zeros follow)
};

// Ways to spoil a file on purpose.
struct EventFileFaults {
    std::optional<int32_t> eventCount;  // E written instead of the number of events
    std::optional<int32_t> sizeWord;    // S written instead of the true size
    std::optional<size_t> truncateTo;   // cut the file to this many bytes
    bool danglingZero = false;          // end the stream with a 0 that has no count
};

// The unpacked data: header, records, trailer and tail (without the zeros up to `size`).
std::vector<uint8_t> EventFileUnpacked(const EventFileSource& source);
// The file: S, then the packed data.
std::vector<uint8_t> EventFileBytes(const EventFileSource& source,
                                    const EventFileFaults& faults = {});

// A map file: the header, the cells and `tail`; `cellBytes` cuts the cell block short.
std::vector<uint8_t> MapFileBytes(const runtime::TileMap& map, std::span<const uint8_t> tail = {},
                                  std::optional<size_t> cellBytes = std::nullopt);

// A text file: each message followed by "%%", then the rest, complemented after a 0xFF when
// the contents say so. Written as given: a message holding "%%" does not read back the same.
std::vector<uint8_t> TextFileBytes(const runtime::TextFileContents& contents);
// Messages written in UTF-8, encoded as CP932; nothing when one of them cannot be.
std::optional<runtime::TextFileContents> TextFromUtf8(std::span<const std::string> messages,
                                                      bool complement = false);

// Everything a scene file holds.
struct SceneFileSource {
    std::vector<runtime::SceneEntry> entries;
    std::optional<int32_t> last;  // the first word N; by default the index of the last entry
    std::vector<uint8_t> tail;    // bytes after the entries
};

// The scene file: N, the entries, the tail; `truncateTo` cuts it to that many bytes.
std::vector<uint8_t> SceneFileBytes(const SceneFileSource& source,
                                    std::optional<size_t> truncateTo = std::nullopt);

}  // namespace gamedata
