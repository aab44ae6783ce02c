// Flat colour commands: the colour of the flat through which an event is drawn by the Direct3D
// layer, all corners or one. The target is self, or the event in variable a4 when a4 is not 0;
// a target outside the events, or one without a flat, is left alone.
#pragma once

#include <cstdint>

namespace commands {

// 245: red, green, blue a1-a3 in ten-thousandths for every corner.
void EvCmdSetFlatColor(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 246: red, green, blue from variables a1-a3 in hundredths for every corner.
void EvCmdSetFlatColorVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 247-250: the same for corner 0 (top-left), 1 (top-right), 2 (bottom-left), 3 (bottom-right).
void EvCmdSetFlatCorner0Color(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdSetFlatCorner1Color(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdSetFlatCorner2Color(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdSetFlatCorner3Color(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

}  // namespace commands
