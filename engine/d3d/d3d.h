// nk4D: the Direct3D layer's state that 2D code sets around its drawing.
#pragma once

#include <cstdint>

#include "base/rect.h"

namespace nk4D {

// Direct3D drawing is on (script variable s3DFlg).
inline int32_t g_use3D = 0;
// The 3D viewport, and the texture sampling of stage 0 (1 point, 2 linear).
inline base::Rect g_viewport;
inline int32_t g_minFilter = 1, g_magFilter = 1;

void SetViewport(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// min 1 point or 2 linear, any other value leaves it; mag likewise, -1 meaning the same as min.
void SetFilter(int32_t min, int32_t mag);

}  // namespace nk4D
