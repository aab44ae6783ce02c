/*
 * Resolves a game-data name to a path and reads that file whole, and prints the stderr line for
 * files that fail.
 */
#include "runtime/data/game_file.h"

#include <cstdio>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/text.h"

namespace runtime {

bool ReadGameFile(std::string_view cp932Name, std::vector<uint8_t>& bytes) {
    const std::optional<std::string> path = platform::ResolveGameFile(cp932Name);
    return path && platform::ReadWholeFile(*path, bytes);
}

void ReportFileProblem(std::string_view what, std::string_view cp932Name, std::string_view cause) {
    const std::string name = platform::Cp932ToUtf8Lossy(cp932Name);
    // A string_view need not end in a NUL, so its length is passed as the precision.
    std::fprintf(stderr, "morv: %.*s \"%s\": %.*s\n", int(what.size()), what.data(), name.c_str(),
                 int(cause.size()), cause.data());
}

}  // namespace runtime
