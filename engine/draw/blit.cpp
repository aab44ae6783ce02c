// The clipped copies. They clip against the ClipRect alone and leave the rest
// to the surface, which refuses a rectangle not wholly inside either surface: a cell beyond its
// sheet, or a composition larger than the object it goes into, draws nothing rather than part.
#include "engine/draw/blit.h"

#include <algorithm>
#include <limits>

#include "engine/draw/objects.h"
#include "engine/draw/screen.h"

namespace nkDraw {

namespace {

// Cuts copies between surfaces to one shared clip rectangle and hands what is left to the platform
// surface. The four plain copies differ only in destination and keying and all go through
// CopyClipped, while Capture does its own cut in the opposite direction, from the draw target into
// an object. BltStretch either lets the draw target stretch directly or builds the picture in
// object 0 and finishes through Blt. Surface results pass through Checked, so a lost surface is
// restored wherever it shows up.
bool FitsInt32(int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// A lost surface is repaired and the copy is dropped for this frame.
platform::HR Checked(platform::HR hr) {
    if (hr == platform::HR::SurfaceLost) RestoreSurfaces();
    // The loss is still returned after the repair, so the caller can tell that this copy was not
    // made.
    return hr;
}

}  // namespace

platform::HR CopyClipped(platform::Surface* target, int64_t x, int64_t y, platform::Surface* source,
                         int64_t srcLeft, int64_t srcTop, int64_t srcRight, int64_t srcBottom, bool keyed) {
    const int64_t width = srcRight - srcLeft, height = srcBottom - srcTop;
    // The right and bottom cuts come first because they need the uncut srcLeft and srcTop; moving
    // the left edge earlier would shift srcRight by the same overhang. With a clip of 0 to 640, x
    // = 630 and source columns 0 to 32, srcRight becomes 640 + 0 - 630 = 10.
    if (x + width > g_clipRight) srcRight = g_clipRight + srcLeft - x;
    if (y + height > g_clipBottom) srcBottom = g_clipBottom + srcTop - y;
    if (x < g_clipLeft) srcLeft += g_clipLeft - x;
    if (y < g_clipTop) srcTop += g_clipTop - y;
    // An empty rectangle would be refused by the surface: nothing is drawn either way.
    if (srcRight <= srcLeft || srcBottom <= srcTop) return platform::HR::Ok;
    // Tested after the clipping, so a copy cut away entirely returns Ok even without a surface.
    if (!target || !source) return platform::HR::Fail;
    // The position moves by the same overhang that was added to srcLeft and srcTop: x = -5 with a
    // clip starting at 0 skips five source columns and draws at 0.
    const int64_t atX = std::max<int64_t>(x, g_clipLeft), atY = std::max<int64_t>(y, g_clipTop);
    // The surface takes 32-bit coordinates, and narrowing a larger value would wrap it to some
    // other place, so it is refused here.
    if (!FitsInt32(srcLeft) || !FitsInt32(srcTop) || !FitsInt32(srcRight) || !FitsInt32(srcBottom) ||
        !FitsInt32(atX) || !FitsInt32(atY))
        return platform::HR::InvalidRect;
    const base::Rect rect{static_cast<int32_t>(srcLeft), static_cast<int32_t>(srcTop), static_cast<int32_t>(srcRight),
                          static_cast<int32_t>(srcBottom)};
    return Checked(target->BltFast(static_cast<int32_t>(atX), static_cast<int32_t>(atY), *source, rect, keyed));
}

platform::HR BltKey(int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                    int32_t srcBottom) {
    return CopyClipped(g_drawTarget, x, y, ObjectSurface(slot), srcLeft, srcTop, srcRight, srcBottom, true);
}

platform::HR Blt(int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                 int32_t srcBottom) {
    return CopyClipped(g_drawTarget, x, y, ObjectSurface(slot), srcLeft, srcTop, srcRight, srcBottom, false);
}

platform::HR BltKeyTo(int32_t dstSlot, int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop,
                      int32_t srcRight, int32_t srcBottom) {
    // The clip is the same one the draw target uses, applied here in the destination object's own
    // coordinates.
    return CopyClipped(ObjectSurface(dstSlot), x, y, ObjectSurface(slot), srcLeft, srcTop, srcRight, srcBottom, true);
}

platform::HR BltTo(int32_t dstSlot, int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop,
                   int32_t srcRight, int32_t srcBottom) {
    return CopyClipped(ObjectSurface(dstSlot), x, y, ObjectSurface(slot), srcLeft, srcTop, srcRight, srcBottom,
                       false);
}

platform::HR Capture(int32_t slot, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left > g_clipRight || right < g_clipLeft || top > g_clipBottom || bottom < g_clipTop)
        return platform::HR::Ok;
    int32_t dx = 0, dy = 0;
    if (left < g_clipLeft) {
        // The part cut away becomes an offset inside the object: left = -10 with a clip starting
        // at 0 puts screen column 0 into object column 10, and columns 0 to 9 are not written.
        dx = g_clipLeft - left;  // no overflow: left < g_clipLeft, and both are int32
        left = g_clipLeft;
    }
    if (top < g_clipTop) {
        dy = g_clipTop - top;
        top = g_clipTop;
    }
    right = std::min(right, g_clipRight);
    bottom = std::min(bottom, g_clipBottom);
    platform::Surface* surface = ObjectSurface(slot);
    if (!surface || !g_drawTarget) return platform::HR::Fail;
    return Checked(surface->BltFast(dx, dy, *g_drawTarget, {left, top, right, bottom}, false));
}

platform::HR BltStretch(int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                        int32_t srcBottom, int32_t width, int32_t height) {
    platform::Surface* source = ObjectSurface(slot);
    if (!source || !g_drawTarget) return platform::HR::Fail;
    const base::Rect sourceRect{srcLeft, srcTop, srcRight, srcBottom};
    if (g_hwStretch) {
        // Summed in 64 bits because x + width can pass the 32-bit range: 2147483000 + 1000 gives
        // 2147484000, which is refused instead of wrapping negative.
        const int64_t right = int64_t{x} + width, bottom = int64_t{y} + height;
        if (!FitsInt32(right) || !FitsInt32(bottom)) return platform::HR::InvalidRect;
        const base::Rect dest{x, y, static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
        return Checked(g_drawTarget->BltStretch(dest, *source, sourceRect));
    }
    // The text-context path: stretched into object 0, cut to that surface, then copied.
    platform::Surface* work = ObjectSurface(DRAWSLOT_WORK);
    if (!work) return platform::HR::Fail;
    const base::Rect dest{0, 0, width, height};
    if (source->Format().layout != work->Format().layout) return platform::HR::Unsupported;
    // These refusals come before GetDc, so returning here leaves no context to release.
    if (dest.Empty() || sourceRect.Empty() || !source->Bounds().Contains(sourceRect)) return platform::HR::InvalidRect;
    platform::LockInfo to, from;
    platform::HR hr = work->GetDc(to);
    if (!platform::Succeeded(hr)) return Checked(hr);
    hr = source->GetDc(from);
    if (!platform::Succeeded(hr)) {
        // The first context is already held at this point and must be given back on this failure
        // too.
        work->ReleaseDc();
        return Checked(hr);
    }
    platform::StretchPixels(to, dest, from, sourceRect);
    source->ReleaseDc();
    work->ReleaseDc();
    // Runs after both contexts are released, since object 0 is now the source. A size larger than
    // object 0 draws only if the clip cuts the rectangle down to what that object holds.
    return Blt(x, y, DRAWSLOT_WORK, 0, 0, width, height);
}

}  // namespace nkDraw
