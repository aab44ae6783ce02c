// nkDraw: text on the draw target. The built-in 8 x 8 system font "SYSFONT" (debug output, the
// loading text) and bitmap fonts that a game supplies as a grid of cells (the font-text display
// type). Both take a printf format; text from data is passed as an argument ("%s", text), never
// as the format.
#pragma once

#include <cstdint>

namespace nkDraw {

// The slot of "SYSFONT", loaded by the start-up; 0 until then.
extern int32_t g_sysFontObject;

// Formatted text (cut at 258 characters) after the left cap, character 127, in the system font
// at (x, y): 8 pixels a character, unkeyed; a character outside 32-127 leaves an 8-pixel gap.
void SysPrint(int32_t x, int32_t y, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Formatted text (cut at 259 characters) in the bitmap font of `slot`: character c is cell c - 32
// of a grid cellsPerRow cells wide, each cellW x cellH, drawn keyed, the pen moving by cellW +
// spacing. A cell outside the image leaves a gap; cellsPerRow <= 0 draws nothing.
void FontPrint(int32_t x, int32_t y, int32_t slot, int32_t cellsPerRow, int32_t cellW, int32_t cellH,
               int32_t spacing, const char* format, ...) __attribute__((format(printf, 8, 9)));

}  // namespace nkDraw
