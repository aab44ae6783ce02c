// What the pixel, line and ellipse routines share: the locked pixels of one depth, the clip cut
// to the locked surface, and the additive sum. Only the primitives' own files include this.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Inside(DrawableClip<Pixel>(), x, y) for one point, in as few steps as it takes: one unsigned
// compare per axis for the surface, two for the ClipRect.
template <typename Pixel>
bool InsideDrawable(int32_t x, int32_t y) {
    return LockedPixels<Pixel>() && static_cast<uint32_t>(x) < static_cast<uint32_t>(g_lockWidth) &&
           static_cast<uint32_t>(y) < static_cast<uint32_t>(g_lockHeight) && x >= g_clipLeft && x < g_clipRight &&
           y >= g_clipTop && y < g_clipBottom;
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
    constexpr ChannelMasks(uint32_t r, uint32_t g, uint32_t b) : red(r), green(g), blue(b) {}
    constexpr uint32_t SaturatedSum(uint32_t a, uint32_t b) const {
        return std::min((a & red) + (b & red), red) | std::min((a & green) + (b & green), green) |
               std::min((a & blue) + (b & blue), blue);
    }
};

// The same sum for two 5-6-5 pixels. Spread apart and moved up a bit (blue to bits 1-5, red
// 12-16, green 22-27), each channel's sum has a free bit above it for its carry (6, 17, 28),
// and a carry at bit k less bit k - 6 sets the six bits below it: the channel, and for the
// 5-bit ones a free bit that the mask then drops.
inline uint32_t SaturatedSum565(uint16_t a, uint16_t b) {
    constexpr uint32_t kChannels = 0x0FC1F03E, kCarries = 0x10020040;
    auto spread = [](uint32_t p) { return p * 0x20002 & kChannels; };  // (p << 1) | (p << 17)
    const uint32_t sum = spread(a) + spread(b);
    const uint32_t carries = sum & kCarries;
    const uint32_t saturated = (sum | (carries - (carries >> 6))) & kChannels;
    return static_cast<uint16_t>(uint64_t{saturated} * 0x10001 >> 17);  // each channel back in place
}

// The same sum for 8-8-8 pixels: saturating sums of the low three bytes, the fourth dropped.
inline uint32_t SaturatedSum888(uint32_t a, uint32_t b) {
#if defined(__SSE2__)
    const __m128i sum = _mm_adds_epu8(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(sum)) & 0x00FFFFFF;
#else
    constexpr ChannelMasks kMasks(0xFF0000, 0x00FF00, 0x0000FF);
    return kMasks.SaturatedSum(a, b);
#endif
}

// A colour to be added to pixels: its channels at the scale of g_pixelFormat, in place. The bits
// of a pixel outside the channels are dropped by the sum.
struct AddColor {
    ChannelMasks masks;
    uint32_t channels;

    explicit AddColor(uint32_t colorref) : channels(ColorrefToPixel(g_pixelFormat, colorref)) {}
    uint32_t Apply(uint32_t pixel) const { return masks.SaturatedSum(pixel, channels); }
};

}  // namespace nkDraw::primitives
