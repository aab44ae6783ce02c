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

// Writes one line in English on stderr beside a game-file message: what kind of file, its
// name, and the cause ("morv: event file \"a.dat\": cannot be read").
void ReportFileProblem(std::string_view what, std::string_view cp932Name, std::string_view cause);
inline constexpr std::string_view kCannotRead = "cannot be read (missing, outside the game folder or not a regular file)";

// Reads a file through `read` and checks it whole with `parse` (bytes to an optional result);
// nothing when it cannot be read or `parse` refuses it.
template <typename Reader, typename Parse>
auto ReadAndParse(const Reader& read, std::string_view cp932Name, const Parse& parse)
    -> decltype(parse(std::span<const uint8_t>())) {
    std::vector<uint8_t> bytes;
    if (!read(cp932Name, bytes)) return std::nullopt;
    return parse(bytes);
}

// ReadAndParse that names the file and the cause on stderr when it fails; `what` is the kind
// of file ("event file").
template <typename Reader, typename Parse>
auto LoadGameFile(const Reader& read, std::string_view what, std::string_view cp932Name,
                  const Parse& parse) -> decltype(parse(std::span<const uint8_t>())) {
    std::vector<uint8_t> bytes;
    if (!read(cp932Name, bytes)) {
        ReportFileProblem(what, cp932Name, kCannotRead);
        return std::nullopt;
    }
    auto parsed = parse(bytes);
    if (!parsed) ReportFileProblem(what, cp932Name, "is not one the game can read (its size or header is wrong)");
    return parsed;
}

}  // namespace runtime
