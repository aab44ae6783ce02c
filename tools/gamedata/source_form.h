// The source form of the game data files, described in README.md: readable, diffable text that
// compiles to the binary files and that every binary file dumps back to, so that compiling a
// dump gives the file's unpacked bytes again.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/replay_file.h"
#include "runtime/data/map_file.h"
#include "runtime/save/save_layout.h"
#include "tools/gamedata/writers.h"

namespace gamedata {

struct MapSource {
    runtime::TileMap map;
    std::vector<uint8_t> tail;  // bytes after the cells
};

struct TextSource {
    bool complement = false;
    std::string text;  // the whole text, CP932, separators included
};

// Parsing and printing of each kind; a parse error names the line.
std::optional<EventFileSource> ParseEventSource(std::string_view source, std::string* error);
std::string PrintEventSource(const EventFileSource& file);
std::optional<MapSource> ParseMapSource(std::string_view source, std::string* error);
std::string PrintMapSource(const MapSource& map);
std::optional<TextSource> ParseTextSource(std::string_view source, std::string* error);
std::string PrintTextSource(const TextSource& text);
std::optional<SceneFileSource> ParseSceneSource(std::string_view source, std::string* error);
std::string PrintSceneSource(const SceneFileSource& scene);
std::optional<runtime::SaveImage> ParseSaveSource(std::string_view source, std::string* error);
std::string PrintSaveSource(const runtime::SaveImage& save);
std::optional<commands::ReplayFile> ParseReplaySource(std::string_view source, std::string* error);
std::string PrintReplaySource(const commands::ReplayFile& replay);

// Binary files as sources: nothing when the runtime would refuse the file.
std::optional<EventFileSource> ReadEventFile(std::span<const uint8_t> file);
std::optional<MapSource> ReadMapFile(std::span<const uint8_t> file);
TextSource ReadTextFile(std::span<const uint8_t> file);
// Nothing for a file shorter than its first word; entries past N or past the end are tail.
std::optional<SceneFileSource> ReadSceneFile(std::span<const uint8_t> file);
// The file holds exactly N + 1 entries: how a dump tells a scene file from the other kinds.
bool IsWholeSceneFile(std::span<const uint8_t> file);
// A save as the runtime reads it, with every map that follows; nothing also when bytes lie
// between its sections, which the source form cannot hold.
std::optional<runtime::SaveImage> ReadSaveFile(std::span<const uint8_t> file);
// A replay file with its seed and count, and as many whole entries as it holds of them;
// nothing for a file shorter than 8 bytes.
std::optional<commands::ReplayFile> ReadReplayFile(std::span<const uint8_t> file);
// Exactly its count of entries, the last one the end mark: how a dump tells a replay file from
// the kinds after it.
bool IsWholeReplayFile(std::span<const uint8_t> file);

enum class FileKind { Event, Map, Text, Scene, Save, Replay };

// The first word of a source, which names its kind ("event-file", "map"...).
std::string SourceKind(std::string_view source);

// Compiles one source of any kind, told apart by its first line.
std::optional<std::vector<uint8_t>> CompileSource(std::string_view source, std::string* error);
// Dumps a binary file of the given kind, or of the first kind that reads it (save, event data,
// a whole scene file, a whole replay file, map, text); nothing when the file is not of the kind
// asked for.
std::optional<std::string> DumpFile(std::span<const uint8_t> file, std::optional<FileKind> kind);

// Compiles a game folder: every "NAME.src" below `sourceDir` becomes "NAME" at the same place
// below `outputDir`; every other file is copied. Nothing is written unless every source compiles.
// Errors name the file and line, every error a line; false if any. Warnings, a line each, name
// what compiles but cannot work as written.
bool CompileFolder(const std::string& sourceDir, const std::string& outputDir, std::string* errors,
                   std::string* warnings = nullptr);

}  // namespace gamedata
