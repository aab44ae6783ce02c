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

// Per channel min(a's channel + b's channel, max), worked on the channels in place: a field's
// sum stays a multiple of its lowest bit, so comparing it with the field's mask is comparing the
// channel values with max. Every surface format keeps its channels below bit 24, so no sum of
// two fields overflows 32 bits.
struct ChannelMasks {
    uint32_t red, green, blue;

    ChannelMasks() : red(g_pixelFormat.redMask), green(g_pixelFormat.greenMask), blue(g_pixelFormat.blueMask) {}
    uint32_t SaturatedSum(uint32_t a, uint32_t b) const {
        return std::min((a & red) + (b & red), red) | std::min((a & green) + (b & green), green) |
               std::min((a & blue) + (b & blue), blue);
    }
};

// A colour to be added to pixels: its channels at the scale of g_pixelFormat, in place. The bits
// of a pixel outside the channels are dropped by the sum.
struct AddColor {
    ChannelMasks masks;
    uint32_t channels;

    // A colour already converted by ColorrefToPixel.
    struct Converted {
        uint32_t pixel;
    };

    explicit AddColor(uint32_t colorref) : channels(ColorrefToPixel(g_pixelFormat, colorref)) {}
    explicit AddColor(Converted color) : channels(color.pixel) {}
    uint32_t Apply(uint32_t pixel) const { return masks.SaturatedSum(pixel, channels); }
};

}  // namespace nkDraw::primitives
