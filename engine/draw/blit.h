// nkDraw: the clipped copies of object rectangles onto the draw target or onto another object,
// the copy of a screen rectangle into an object, and the stretched copy (the clip's setters are
// in clip.h).
// Source rectangles are {srcLeft, srcTop, srcRight, srcBottom}, right and bottom exclusive.
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "platform/result.h"
#include "platform/surface.h"

namespace nkDraw {

// Copies of an object rectangle at (x, y), cut by the clip; a rectangle that is then not wholly
// inside both surfaces draws nothing. The keyed pair skips the source's colour key.
platform::HR BltKey(int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                    int32_t srcBottom);
platform::HR Blt(int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                 int32_t srcBottom);
platform::HR BltKeyTo(int32_t dstSlot, int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop,
                      int32_t srcRight, int32_t srcBottom);
platform::HR BltTo(int32_t dstSlot, int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop,
                   int32_t srcRight, int32_t srcBottom);
// Copies the draw target's rectangle, cut by the clip, into the object: its pixel (i, j) holds
// the target's (left + i, top + j).
platform::HR Capture(int32_t slot, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Stretches the rectangle over width x height at (x, y), unkeyed. With g_hwStretch the clip
// plays no part and a destination not wholly inside the target draws nothing; without it the
// picture is stretched into object 0 and copied from there by Blt.
platform::HR BltStretch(int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                        int32_t srcBottom, int32_t width, int32_t height);

// The clipped copy behind the four copies, in 64 bits so that callers may pass coordinates
// computed from effect state; for the effects of this module.
platform::HR CopyClipped(platform::Surface* target, int64_t x, int64_t y, platform::Surface* source,
                         int64_t srcLeft, int64_t srcTop, int64_t srcRight, int64_t srcBottom, bool keyed);

}  // namespace nkDraw
