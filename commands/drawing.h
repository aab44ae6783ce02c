// Screen and drawing commands: clearing, filling and presenting the back buffer, the colour key
// of every scene image, and shapes in the drawing colour relative to the running event.
#pragma once

#include <cstdint>

namespace commands {

// The COLORREF of the shape commands; 0 at boot.
inline uint32_t g_drawColor = 0;

void EvCmdClearScreen(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);  // 12
void EvCmdPresent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);      // 142
// 145: the whole screen in (a1, a2, a3), white when all three are 0 or less.
void EvCmdSetFillColor(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 214: the colour key mode a1 (0 black, 1 top-left pixel, 2 the colour (a2, a3, a4)) of every
// scene image, the work object and the textures without their own alpha.
void EvCmdSetColorKeyMode(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 218: the drawing colour from variables a1-a3, each cut to 8 bits.
void EvCmdSetDrawColor(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 219-222, 241: a line, a box, a filled box, an ellipse in the box, an additive line, from the
// variables a1-a4 (x1, y1, x2, y2) relative to self, within self's draw rectangle when self has
// a display type.
void EvCmdDrawLine(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdDrawBox(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdFillBox(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdDrawEllipse(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdDrawLineB(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

}  // namespace commands
