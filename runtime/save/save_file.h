// Save files and the temporary state file. Until their reader and writer exist no save can be
// read or written: every read fails as for a file that cannot be opened, every write as for one
// that cannot be created, and the state stays as it was.
#pragma once

#include <cstdint>
#include <string_view>

namespace runtime {

inline constexpr const char* kTempStateFileName = "mrvtemp.bin";

// Set once the temporary state is written: the frames draw nothing more.
inline int32_t g_tempStateSaved = 0;

// Reads a save into the loaded scene; an empty name reads save slot g_saveSlot. 1 on success,
// 0 when the file cannot be read, with nothing changed.
int32_t SaveReadFile(std::string_view cp932Name);
// Writes the state to the named file, or with an empty name to save slot g_saveSlot; 1 when
// every write succeeded.
int32_t SaveWriteFile(std::string_view cp932Name);
// Writes the temporary state once, unless a scene is loading or the game data is being
// released; success sets g_tempStateSaved.
void SaveWriteTempState();

}  // namespace runtime
