// morv-build: compiles a game folder from its source form, and dumps game files back into it.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tools/gamedata/reference.h"
#include "tools/gamedata/source_form.h"

namespace {

constexpr const char* kUsage =
    "usage: morv-build compile SOURCE_DIR OUTPUT_DIR\n"
    "       morv-build dump FILE [--as event|map|text|scene|save|replay]\n"
    "       morv-build reference [FILE]\n";

// Exit code 2 marks a wrong command line, as against 1 for a command that ran and failed.
int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Errors are passed on as they stand, while warnings are split at newlines so that each gets its
// own prefix. Warnings are printed whether or not the compile succeeded, and they don't change the
// exit code.
int Compile(const char* sourceDir, const char* outputDir) {
    std::string errors, warnings;
    const bool ok = gamedata::CompileFolder(sourceDir, outputDir, &errors, &warnings);
    std::fputs(errors.c_str(), stderr);
    for (size_t at = 0; at < warnings.size();) {
        const size_t end = warnings.find('\n', at);
        std::fprintf(stderr, "warning: %s\n", warnings.substr(at, end - at).c_str());
        at = end + 1;
    }
    if (!ok) std::fputs("nothing was written\n", stderr);
    return ok ? 0 : 1;
}

// An empty kind means that the command line named none; it is handed to DumpFile as it is.
int Dump(const char* path, std::optional<gamedata::FileKind> kind) {
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(path, bytes)) {
        std::fprintf(stderr, "%s: cannot be read\n", path);
        return 1;
    }
    std::optional<std::string> source = gamedata::DumpFile(bytes, kind);
    if (!source) {
        std::fprintf(stderr, "%s: not a file of that kind, or one the game would refuse\n", path);
        return 1;
    }
    // Written by length, so a zero byte in the text would not cut the output short.
    std::fwrite(source->data(), 1, source->size(), stdout);
    return 0;
}

// The writers' reference, on standard output or written whole into FILE.
int Reference(const char* path) {
    // The text is complete before any output begins; a null path selects standard output.
    const std::string text = gamedata::ReferenceMarkdown();
    if (path == nullptr) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (platform::WriteWholeFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())))
        return 0;
    std::fprintf(stderr, "%s: cannot be written\n", path);
    return 1;
}

// Matches exactly, case included. The names have to stay in step with the list in kUsage.
std::optional<gamedata::FileKind> KindNamed(const char* name) {
    if (std::strcmp(name, "event") == 0) return gamedata::FileKind::Event;
    if (std::strcmp(name, "map") == 0) return gamedata::FileKind::Map;
    if (std::strcmp(name, "text") == 0) return gamedata::FileKind::Text;
    if (std::strcmp(name, "scene") == 0) return gamedata::FileKind::Scene;
    if (std::strcmp(name, "save") == 0) return gamedata::FileKind::Save;
    if (std::strcmp(name, "replay") == 0) return gamedata::FileKind::Replay;
    return std::nullopt;
}

}  // namespace

// Each form tests argc before it touches argv, so the arguments it compares exist. Help that was
// asked for goes to standard output with code 0, whereas a command line that fits no form ends in
// Usage.
int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "compile") == 0) return Compile(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0) return Dump(argv[2], std::nullopt);
    if (argc == 2 && std::strcmp(argv[1], "reference") == 0) return Reference(nullptr);
    if (argc == 3 && std::strcmp(argv[1], "reference") == 0) return Reference(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "dump") == 0 && std::strcmp(argv[3], "--as") == 0) {
        const std::optional<gamedata::FileKind> kind = KindNamed(argv[4]);
        // An unknown kind must stop here: passed on as an empty optional, it would look to Dump
        // like a command without --as.
        return kind ? Dump(argv[2], kind) : Usage();
    }
    return Usage();
}
