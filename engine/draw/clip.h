// The clip rectangle setters.
#pragma once

#include <cstdint>

namespace nkDraw {

// The clip becomes the rectangle cut to the screen.
void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
// The rectangle cut to the scene's view rectangle becomes the clip and, while Direct3D drawing
// is on, the 3D viewport.
void SetViewClip(int32_t left, int32_t top, int32_t right, int32_t bottom);

}  // namespace nkDraw
