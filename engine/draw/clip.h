// The clip rectangle setters.
#pragma once

#include <cstdint>

#include "base/rect.h"

namespace nkDraw {

// The scene's view rectangle, from the trailer of its event data file.
struct ViewRect {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const ViewRect&, const ViewRect&) = default;
};
inline ViewRect g_viewRect;

// The clip becomes the rectangle as it is: the one writer of g_clipLeft, g_clipTop, g_clipRight
// and g_clipBottom.
void SetClip(const base::Rect& clip);
// The clip becomes the rectangle cut to the screen.
void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
// The rectangle cut to the scene's view rectangle becomes the clip and, while Direct3D drawing
// is on, the 3D viewport.
void SetViewClip(int32_t left, int32_t top, int32_t right, int32_t bottom);

}  // namespace nkDraw
