// Save files and the temporary state file: the numbered slots that scripts save to and load
// from, and "mrvtemp.bin", which carries the game across a restart. Every file is written whole
// or not at all, and read whole before anything changes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace runtime {

inline constexpr const char* kTempStateFileName = "mrvtemp.bin";

// Set once the temporary state is written: the frames draw nothing more, and it is not written
// again.
inline int32_t g_tempStateSaved = 0;

// The file that a load request reads at the scene start, named when the load command ran (the
// next scene may name its slots otherwise); empty reads save slot g_saveSlot.
inline std::string g_loadFileName;

// The file of save slot `slot` (CP932): the scene's save-name entry for it, else "save" and the
// number and ".dat" (save2.dat, save-1.dat).
std::string SaveSlotName(int32_t slot);
// Reads a save into the loaded scene; an empty name reads save slot g_saveSlot. 1 on success,
// 0 when the file cannot be read or does not fit the scene, with nothing changed.
int32_t SaveReadFile(std::string_view cp932Name);
// Writes the state to the named file, or with an empty name to save slot g_saveSlot; 1 when it
// was written. A failed write leaves the file as it was and says so on stderr.
int32_t SaveWriteFile(std::string_view cp932Name);
// Writes the bytes as the named file inside the game folder, whole or not at all; false when
// the file was not written.
bool SaveWriteBytes(std::string_view cp932Name, std::span<const uint8_t> bytes);
// Writes the temporary state once, unless a scene is loading or the game data is being
// released; success sets g_tempStateSaved.
void SaveWriteTempState();

}  // namespace runtime
