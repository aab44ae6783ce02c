// Whole sources and whole folders: telling the kinds apart, compiling and dumping.
#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "tools/gamedata/game_checks.h"
#include "tools/gamedata/source_form.h"
#include "tools/gamedata/source_syntax.h"

namespace gamedata {
namespace {

namespace fs = std::filesystem;

// Compared with the result of extension(), so it needs its dot and matches lower case only.
constexpr std::string_view kSourceSuffix = ".src";

}  // namespace

// Gives the first word of the first line that is neither blank nor just a comment: "# level one",
// then "  map  # small" gives "map". A source without such a line gives an empty string, which
// matches no kind. The carriage return counts as a blank, so files with Windows line ends work.
std::string SourceKind(std::string_view source) {
    size_t at = 0;
    while (at < source.size()) {
        size_t end = source.find('\n', at);
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(at, end - at);
        at = end + 1;
        // Without a "#" the find gives npos, and substr then keeps the whole line.
        line = line.substr(0, line.find('#'));
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos) continue;
        const size_t last = line.find_first_of(" \t\r", first);
        // When the word runs to the end of the line, last is npos. The length is then far too
        // large, and substr cuts it to what is there.
        return std::string(line.substr(first, last - first));
    }
    return {};
}

namespace {

// Binary mode keeps the bytes as they are on every platform. An empty file succeeds with an empty
// text, and on failure the text is left alone.
bool ReadText(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

// Each line of the message, prefixed with the file's path.
void Report(std::string* errors, const fs::path& path, const std::string& message) {
    if (!errors) return;
    size_t at = 0;
    // The body runs once before the test, so an empty message still gives a line with the path. A
    // line break at the end of the message does not add an empty line.
    do {
        const size_t end = std::min(message.find('\n', at), message.size());
        *errors += path.string() + ": " + message.substr(at, end - at) + "\n";
        at = end + 1;
    } while (at < message.size());
}

}  // namespace

// The first word picks the parser, and the parsed form then goes to the writer of that kind. A
// source that fails gives no bytes, with the parser's message in error. The caller may pass null
// for error.
std::optional<std::vector<uint8_t>> CompileSource(std::string_view source, std::string* error) {
    const std::string kind = SourceKind(source);
    if (kind == "event-file") {
        std::optional<EventFileSource> file = ParseEventSource(source, error);
        if (!file) return std::nullopt;
        return EventFileBytes(*file);
    }
    if (kind == "map") {
        std::optional<MapSource> map = ParseMapSource(source, error);
        if (!map) return std::nullopt;
        // The tail goes along so that bytes after the cells, which ReadMapFile keeps apart, return
        // to the file.
        return MapFileBytes(map->map, map->tail);
    }
    if (kind == "text") {
        std::optional<TextSource> text = ParseTextSource(source, error);
        if (!text) return std::nullopt;
        return TextFileBytes({text->complement, {}, text->text});
    }
    if (kind == "scene-file") {
        std::optional<SceneFileSource> scene = ParseSceneSource(source, error);
        if (!scene) return std::nullopt;
        return SceneFileBytes(*scene);
    }
    if (kind == "save-file") {
        std::optional<runtime::SaveImage> save = ParseSaveSource(source, error);
        if (!save) return std::nullopt;
        return runtime::SaveBytes(*save);
    }
    if (kind == "replay-file") {
        std::optional<commands::ReplayFile> replay = ParseReplaySource(source, error);
        if (!replay) return std::nullopt;
        return commands::ReplayBytes(*replay);
    }
    // An empty source ends here too, as its kind is the empty string.
    if (error)
        *error = "line 1: expected \"event-file\", \"map\", \"text\", \"scene-file\", "
                 "\"save-file\" or \"replay-file\"";
    return std::nullopt;
}

// With a kind given, only the reader of that kind is tried. Without one the readers are tried in
// turn, and the order matters because the later ones accept more: text comes last and takes
// whatever is left, so a call without a kind gives a result.
std::optional<std::string> DumpFile(std::span<const uint8_t> file, std::optional<FileKind> kind) {
    // A save first: its fixed part would often pass for a map file's header.
    if (!kind || *kind == FileKind::Save)
        if (std::optional<runtime::SaveImage> save = ReadSaveFile(file))
            return PrintSaveSource(*save);
    if (!kind || *kind == FileKind::Event)
        if (std::optional<EventFileSource> source = ReadEventFile(file))
            return PrintEventSource(*source);
    // An empty kind does not equal Scene, so the second half decides for an unknown file: it must
    // pass the whole-file test before it is read as a scene file. The replay branch works the same
    // way.
    if (kind == FileKind::Scene || (!kind && IsWholeSceneFile(file)))
        if (std::optional<SceneFileSource> source = ReadSceneFile(file))
            return PrintSceneSource(*source);
    if (kind == FileKind::Replay || (!kind && IsWholeReplayFile(file)))
        if (std::optional<commands::ReplayFile> replay = ReadReplayFile(file))
            return PrintReplaySource(*replay);
    if (!kind || *kind == FileKind::Map)
        if (std::optional<MapSource> source = ReadMapFile(file)) return PrintMapSource(*source);
    if (!kind || *kind == FileKind::Text) return PrintTextSource(ReadTextFile(file));
    // Reached only when a kind was named and its reader refused the file.
    return std::nullopt;
}

// Runs in three stages: compile or note every file, check the sources, write. False means that
// something could not be read, compiled or written. Warnings do not change the result.
bool CompileFolder(const std::string& sourceDir, const std::string& outputDir, std::string* errors,
                   std::string* warnings) {
    std::error_code code;
    fs::recursive_directory_iterator walk(sourceDir, code);
    if (code) {
        Report(errors, sourceDir, "cannot be read: " + code.message());
        return false;
    }
    // Everything is compiled first; the output folder is written only when all of it compiled,
    // so that a failed compile leaves the game as it was.
    struct Output {
        // An empty copyFrom marks a compiled file, whose content is in bytes. The test is on the
        // path because a compiled file may have no bytes.
        fs::path target;
        std::vector<uint8_t> bytes;
        fs::path copyFrom;  // a file copied as it is
    };
    std::vector<Output> outputs;
    std::map<std::string, std::string> sources;  // by the name they compile to, for the checks
    bool ok = true;
    for (const fs::directory_entry& entry : walk) {
        if (!entry.is_regular_file(code)) continue;
        fs::path relative = fs::relative(entry.path(), sourceDir, code);
        if (relative.extension() != kSourceSuffix) {
            outputs.push_back({fs::path(outputDir) / relative, {}, entry.path()});
            continue;
        }
        // Drops the last extension only: "maps/level1.map.src" becomes "maps/level1.map".
        relative.replace_extension();
        std::string source;
        // Stands as the message when ReadText fails, since CompileSource is then not called and
        // cannot set its own.
        std::string error = "cannot be read";
        std::optional<std::vector<uint8_t>> bytes;
        if (ReadText(entry.path(), source)) bytes = CompileSource(source, &error);
        if (!bytes) {
            Report(errors, entry.path(), error);
            // The walk goes on after a failure, so one run reports all the sources that do not
            // compile.
            ok = false;
            continue;
        }
        outputs.push_back({fs::path(outputDir) / relative, std::move(*bytes), {}});
        // The text is moved out here, so this must come after CompileSource has used it.
        sources.emplace(relative.generic_string(), std::move(source));
    }
    if (!ok) return false;

    // The checks look at the output folder as it is before this run writes to it, and files left
    // there by earlier runs count as present.
    if (warnings)
        for (const std::string& warning : GameWarnings(sources, sourceDir, outputDir))
            *warnings += warning + "\n";
    for (const Output& output : outputs) {
        // The code is not looked at here: a folder that could not be made shows as the failed
        // write or copy below.
        fs::create_directories(output.target.parent_path(), code);
        if (output.copyFrom.empty()) {
            if (!platform::WriteWholeFile(output.target.string(), output.bytes)) {
                Report(errors, output.target, "cannot be written");
                // One failed file does not stop the others. The loop goes on and the failure is
                // kept for the return value.
                ok = false;
            }
            continue;
        }
        fs::copy_file(output.copyFrom, output.target, fs::copy_options::overwrite_existing, code);
        if (code) {
            Report(errors, output.copyFrom, "cannot be copied: " + code.message());
            ok = false;
        }
    }
    return ok;
}

}  // namespace gamedata
