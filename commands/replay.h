// Input replay and the random seed: the player's pad recorded frame by frame as runs of one
// state, played back into the virtual pad, kept in "record<N>.dat" with the seed that every
// scene load starts the random numbers from.
#pragma once

#include <cstdint>

namespace commands {

void EvCmdRecordInput(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);        // 99
void EvCmdPlayRecordedInput(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);  // 100
void EvCmdSaveRecord(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);         // 101
void EvCmdLoadRecord(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);         // 102
void EvCmdClearRecord(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);        // 103
void EvCmdSetRandomSeed(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);      // 104

}  // namespace commands
