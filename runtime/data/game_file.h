// Reading the game files that game data names.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace runtime {

// Reads the whole file of a name from game data (CP932, found inside the game folder as the
// platform resolves it); false when there is no such file or it cannot be read.
bool ReadGameFile(std::string_view cp932Name, std::vector<uint8_t>& bytes);

// Where the readers get the bytes of a named file: ReadGameFile, or a stand-in in tests.
using GameFileReader = std::function<bool(std::string_view cp932Name, std::vector<uint8_t>& bytes)>;

// Reads a file through `read` and checks it whole with `parse` (bytes to an optional result);
// nothing when it cannot be read or `parse` refuses it.
template <typename Reader, typename Parse>
auto ReadAndParse(const Reader& read, std::string_view cp932Name, const Parse& parse)
    -> decltype(parse(std::span<const uint8_t>())) {
    std::vector<uint8_t> bytes;
    if (!read(cp932Name, bytes)) return std::nullopt;
    return parse(bytes);
}

}  // namespace runtime
