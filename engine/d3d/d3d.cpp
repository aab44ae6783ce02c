#include "engine/d3d/d3d.h"

namespace nk4D {

void SetViewport(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { g_viewport = {x1, y1, x2, y2}; }

void SetFilter(int32_t min, int32_t mag) {
    if (mag == -1) mag = min;
    if (min == 1 || min == 2) g_minFilter = min;
    if (mag == 1 || mag == 2) g_magFilter = mag;
}

}  // namespace nk4D
