/*
 * Narrows a rectangle in stages: SetViewClip cuts it to the view, SetClipRect to the screen, and
 * SetClip stores it and runs CutClipToLock after each change.
 */
#include "engine/draw/clip.h"

#include <algorithm>

#include "engine/d3d/d3d.h"
#include "engine/draw/primitives.h"
#include "engine/draw/screen.h"

namespace nkDraw {

void SetClip(const base::Rect& clip) {
    g_clipLeft = clip.left;
    g_clipTop = clip.top;
    g_clipRight = clip.right;
    g_clipBottom = clip.bottom;
    CutClipToLock();
}

void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // A rectangle wholly off the screen comes out inverted, not empty at 0: 700 to 800 on a 640
    // wide screen gives left 700, right 640.
    SetClip({std::max(left, 0), std::max(top, 0), std::min(right, g_screenWidth), std::min(bottom, g_screenHeight)});
}

void SetViewClip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const ViewRect& view = g_viewRect;
    left = std::max(left, view.x1);
    top = std::max(top, view.y1);
    right = std::min(right, view.x2);
    bottom = std::min(bottom, view.y2);
    SetClipRect(left, top, right, bottom);
    if (nk4D::g_use3D != 0) nk4D::SetViewport(left, top, right, bottom);
}

}  // namespace nkDraw
