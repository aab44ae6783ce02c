// The game folder, names from game data resolved inside it, and whole-file reads and writes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Makes `dir` the game folder and the working directory; false when it cannot be entered.
bool SetGameDirectory(const std::string& dir);
// The game folder as an absolute path with a trailing slash.
const std::string& GameDirectory();

// Resolves a CP932 name from game data to the path of an existing file or folder inside the
// game folder: backslashes become slashes, then each component is found exactly or, failing
// that, without regard to case. Absolute names, names that climb out and links that lead out of
// the folder are refused.
std::optional<std::string> ResolveGameFile(std::string_view cp932Name);
// The same for a file about to be written: the folders must exist, the last component may not.
std::optional<std::string> ResolveGameFileForWrite(std::string_view cp932Name);

// Files larger than this are refused whole: no game, save or input file comes near it.
inline constexpr uint64_t kMaxReadSize = uint64_t{256} << 20;

// Reads a regular file whole, as large as it was when opened; false for anything else (a
// folder, a FIFO, a device), for a file above kMaxReadSize, or when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);
// Reads the first out.size() bytes of a regular file; false when it is shorter or cannot be read.
bool ReadFileStart(const std::string& path, std::span<uint8_t> out);
// Writes to a temporary file in the same folder and renames it over `path`, so a failed write
// leaves the old file as it was.
bool WriteWholeFile(const std::string& path, std::span<const uint8_t> data);

}  // namespace platform
