// What the pixel, line and ellipse routines share: the locked pixels of one depth, the clip cut
// to the locked surface, and the additive sum. Only the primitives' own files include this.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "base/rect.h"
#include "engine/draw/pixel_format.h"
#include "engine/draw/primitives.h"
#include "engine/draw/screen.h"

namespace nkDraw::primitives {

template <typename Pixel>
Pixel* LockedPixels() {
    static_assert(std::is_same_v<Pixel, uint16_t> || std::is_same_v<Pixel, uint32_t>);
    if constexpr (std::is_same_v<Pixel, uint16_t>)
        return g_lockPixels16;
    else
        return g_lockPixels32;
}

// The ClipRect cut to the locked surface of this depth; empty when none is locked.
template <typename Pixel>
base::Rect DrawableClip() {
    if (!LockedPixels<Pixel>()) return {};
    return {std::max(g_clipLeft, 0), std::max(g_clipTop, 0), std::min(g_clipRight, g_lockWidth),
            std::min(g_clipBottom, g_lockHeight)};
}

inline bool Inside(const base::Rect& clip, int64_t x, int64_t y) {
    return x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
}

template <typename Pixel>
Pixel& PixelAt(int64_t x, int64_t y) {
    return LockedPixels<Pixel>()[x + y * g_lockPitch];
}

// A colour's channels at the scale of g_pixelFormat, to be added to pixels with saturation.
struct AddColor {
    uint32_t red, green, blue;

    explicit AddColor(uint32_t colorref) {
        const PixelFormatInfo& f = g_pixelFormat;
        red = ((colorref & 0xFF) * (f.redMax + 1)) >> 8;
        green = ((colorref >> 8 & 0xFF) * (f.greenMax + 1)) >> 8;
        blue = ((colorref >> 16 & 0xFF) * (f.blueMax + 1)) >> 8;
    }
    // Per channel min(colour + pixel's channel, max); the bits outside the channels are dropped.
    uint32_t Apply(uint32_t pixel) const {
        const PixelFormatInfo& f = g_pixelFormat;
        return std::min(red + (pixel >> f.redShift & f.redMax), f.redMax) << f.redShift |
               std::min(green + (pixel >> f.greenShift & f.greenMax), f.greenMax) << f.greenShift |
               std::min(blue + (pixel >> f.blueShift & f.blueMax), f.blueMax) << f.blueShift;
    }
};

}  // namespace nkDraw::primitives
