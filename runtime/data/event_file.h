// Event data files: a scene's events as one zero-run packed image (header, records, trailer),
// and the include records that copy records in from other event data files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/draw/clip.h"
#include "runtime/data/game_file.h"
#include "runtime/event/event_record.h"

namespace runtime {

inline constexpr const char* kEventFileMessage =
    "イベントデータファイルが開けませんでした。\nアプリケーションを終了します。";
inline constexpr const char* kIncludeFileMessage =
    "イベントデータファイルが開けませんでした。(インクルードイベント)"
    "\nアプリケーションを終了します。";

inline constexpr size_t EVENT_FILE_HEADER_SIZE = 24;
inline constexpr size_t EVENT_FILE_TRAILER_SIZE = 20;
// More events than this mark a file as corrupt.
inline constexpr int32_t EVENT_FILE_MAX_EVENTS = 100000;

struct EventFileHeader {
    int32_t eventCount = 0;
    int32_t updateCount = 0;
    uint32_t keptWords[2] = {};  // opaque; kept and written back unchanged
    int32_t rangeFirst = 0;
    int32_t rangeCount = 0;
};

// The view rectangle is the engine's (its clip setter reads it); the event file fills it.
using nkDraw::ViewRect;
using nkDraw::g_viewRect;

// The colour-key word: byte 0 the mode, bytes 1-3 red, green and blue.
inline constexpr int32_t COLORKEY_BLACK = 0;
inline constexpr int32_t COLORKEY_TOP_LEFT = 1;
inline constexpr int32_t COLORKEY_RGB = 2;

struct EventFileTrailer {
    ViewRect viewRect;
    uint32_t colorKey = 0;
};

// The header and trailer byte layouts (save files hold them too).
EventFileHeader ReadEventFileHeader(const uint8_t* bytes);
void WriteEventFileHeader(const EventFileHeader& header, uint8_t* bytes);
EventFileTrailer ReadEventFileTrailer(const uint8_t* bytes);
void WriteEventFileTrailer(const EventFileTrailer& trailer, uint8_t* bytes);

// A validated event data file.
struct EventFileImage {
    EventFileHeader header;
    std::vector<EventRecord> events;  // E records, with room for the scratch record after them
    EventFileTrailer trailer;
};

// Unpacks and checks a whole file: S (the first word), then a stream that unpacks to at most S
// bytes, the rest of S being zeros. The file is refused when it is shorter than 4 bytes, when
// S < 44, when E < 0 or E > 100000, or when the stream gives less than 44 + 1032E bytes.
std::optional<EventFileImage> EventParseFile(std::span<const uint8_t> file);

// The scene's colour-key word, from the trailer of its event data file.
inline uint32_t g_sceneColorKey = 0;

// Loads the scene's event data file: the header globals, a new table of E records and the
// scratch record, g_viewRect and g_sceneColorKey. A file that cannot be read or is refused
// shows the event-file message, sets the end flag and changes nothing else.
bool EventLoadFile(std::string_view cp932Name);

// Resolves the includes of the table just loaded, in one forward pass: an include record i
// with first F and count C is replaced, with records i..i+C-1, by records F..F+C-1 of the file
// it names; copied-in includes after i are resolved in turn. A file that cannot be read or is
// refused gets the include message; a range outside either table first a box with the file's
// name, then that message. Either stops the pass and sets the end flag.
bool EventLoadIncludes();
// The same, reading the included files through `read`.
bool EventResolveIncludes(const GameFileReader& read);

}  // namespace runtime
