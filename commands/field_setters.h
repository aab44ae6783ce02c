// Event field group setters: one line writes the next position, the velocity, the hit box,
// the source rectangle (an emitter's active clip) or one byte of the label.
#pragma once

#include <cstdint>

namespace commands {

void EvCmdSetPosition(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);   // 134
void EvCmdSetVelocity(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);   // 135
void EvCmdSetHitBox(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);     // 136
void EvCmdSetDrawRect(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);   // 197
void EvCmdSetLabelChar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);  // 237

}  // namespace commands
