// nkDraw: text in the built-in 8 x 8 system font. Until the text output exists nothing is
// printed.
#pragma once

#include <cstdint>

namespace nkDraw {

// Prints the printf-formatted text at (x, y) on the draw target.
void SysPrint(int32_t x, int32_t y, const char* format, ...) __attribute__((format(printf, 3, 4)));

}  // namespace nkDraw
