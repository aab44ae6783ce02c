#include "runtime/data/game_file.h"

#include <optional>
#include <string>

#include "platform/files.h"

namespace runtime {

bool ReadGameFile(std::string_view cp932Name, std::vector<uint8_t>& bytes) {
    const std::optional<std::string> path = platform::ResolveGameFile(cp932Name);
    return path && platform::ReadWholeFile(*path, bytes);
}

}  // namespace runtime
