// Whole sources and whole folders: telling the kinds apart, compiling and dumping.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "tools/gamedata/source_form.h"
#include "tools/gamedata/source_syntax.h"

namespace gamedata {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSourceSuffix = ".src";

// The first word of a source, which names its kind.
std::string FirstWord(std::string_view source) {
    size_t at = 0;
    while (at < source.size()) {
        size_t end = source.find('\n', at);
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(at, end - at);
        at = end + 1;
        line = line.substr(0, line.find('#'));
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos) continue;
        const size_t last = line.find_first_of(" \t\r", first);
        return std::string(line.substr(first, last - first));
    }
    return {};
}

bool ReadText(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

void Report(std::string* errors, const fs::path& path, const std::string& message) {
    if (errors) *errors += path.string() + ": " + message + "\n";
}

}  // namespace

std::optional<std::vector<uint8_t>> CompileSource(std::string_view source, std::string* error) {
    const std::string kind = FirstWord(source);
    if (kind == "event-file") {
        std::optional<EventFileSource> file = ParseEventSource(source, error);
        if (!file) return std::nullopt;
        return EventFileBytes(*file);
    }
    if (kind == "map") {
        std::optional<MapSource> map = ParseMapSource(source, error);
        if (!map) return std::nullopt;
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
    if (error)
        *error = "line 1: expected \"event-file\", \"map\", \"text\", \"scene-file\", "
                 "\"save-file\" or \"replay-file\"";
    return std::nullopt;
}

std::optional<std::string> DumpFile(std::span<const uint8_t> file, std::optional<FileKind> kind) {
    // A save first: its fixed part would often pass for a map file's header.
    if (!kind || *kind == FileKind::Save)
        if (std::optional<runtime::SaveImage> save = ReadSaveFile(file))
            return PrintSaveSource(*save);
    if (!kind || *kind == FileKind::Event)
        if (std::optional<EventFileSource> source = ReadEventFile(file))
            return PrintEventSource(*source);
    if (kind == FileKind::Scene || (!kind && IsWholeSceneFile(file)))
        if (std::optional<SceneFileSource> source = ReadSceneFile(file))
            return PrintSceneSource(*source);
    if (kind == FileKind::Replay || (!kind && IsWholeReplayFile(file)))
        if (std::optional<commands::ReplayFile> replay = ReadReplayFile(file))
            return PrintReplaySource(*replay);
    if (!kind || *kind == FileKind::Map)
        if (std::optional<MapSource> source = ReadMapFile(file)) return PrintMapSource(*source);
    if (!kind || *kind == FileKind::Text) return PrintTextSource(ReadTextFile(file));
    return std::nullopt;
}

bool CompileFolder(const std::string& sourceDir, const std::string& outputDir,
                   std::string* errors) {
    std::error_code code;
    fs::recursive_directory_iterator walk(sourceDir, code);
    if (code) {
        Report(errors, sourceDir, "cannot be read: " + code.message());
        return false;
    }
    bool ok = true;
    for (const fs::directory_entry& entry : walk) {
        if (!entry.is_regular_file(code)) continue;
        const fs::path relative = fs::relative(entry.path(), sourceDir, code);
        fs::path target = fs::path(outputDir) / relative;
        fs::create_directories(target.parent_path(), code);
        if (relative.extension() != kSourceSuffix) {
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, code);
            if (code) {
                Report(errors, entry.path(), "cannot be copied: " + code.message());
                ok = false;
            }
            continue;
        }
        target.replace_extension();
        std::string source;
        std::string error;
        std::optional<std::vector<uint8_t>> bytes;
        if (!ReadText(entry.path(), source))
            error = "cannot be read";
        else
            bytes = CompileSource(source, &error);
        if (bytes && !platform::WriteWholeFile(target.string(), *bytes))
            error = "cannot write " + target.string();
        if (!error.empty() || !bytes) {
            Report(errors, entry.path(), error);
            ok = false;
        }
    }
    return ok;
}

}  // namespace gamedata
