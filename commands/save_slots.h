// Save-slot commands: requests to save or load the whole state, one saved global read or
// changed inside a slot file, and single event records copied between a slot and the scene.
#pragma once

#include <cstdint>

namespace commands {

void EvCmdSaveGame(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);         // 137
void EvCmdLoadGame(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);         // 138
void EvCmdGetSavedGlobal(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);   // 139
void EvCmdSetSavedGlobal(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);   // 176
void EvCmdLoadSavedEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);   // 182
void EvCmdStoreSavedEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);  // 183

}  // namespace commands
