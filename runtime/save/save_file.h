// Save files and the temporary state file. Until their reader exists no save can be read: every
// read fails as for a file that cannot be opened, and the state stays as it was.
#pragma once

#include <cstdint>
#include <string_view>

namespace runtime {

inline constexpr const char* kTempStateFileName = "mrvtemp.bin";

// Reads a save into the loaded scene; an empty name reads save slot g_saveSlot. 1 on success,
// 0 when the file cannot be read, with nothing changed.
int32_t SaveReadFile(std::string_view cp932Name);

}  // namespace runtime
