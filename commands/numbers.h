// Commands that bring values in from outside the variables: random values, the sine tables,
// float arrays held in runs of kind-4 events, the local clock, a cyclic step counter and the
// distance of a point from a line.
#pragma once

#include <cstdint>

namespace commands {

void EvCmdRandomVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);           // 18
void EvCmdAddRandomVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);        // 47
void EvCmdSetArrayElement(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);     // 184
void EvCmdSetArrayElementVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);  // 185
void EvCmdGetArrayElement(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);     // 186
void EvCmdGetLocalTime(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);        // 187
void EvCmdSin256(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);              // 194
void EvCmdCos256(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);              // 195
void EvCmdSin4096(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);             // 204
void EvCmdCos4096(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);             // 205
void EvCmdRandomBetweenVars(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);   // 213
void EvCmdStepCounter(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);         // 217
void EvCmdLineDistance(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);        // 223

}  // namespace commands
