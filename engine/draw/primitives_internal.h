// What the pixel, line and ellipse routines share: the locked pixels of one depth, the clip cut
// to the locked surface, and the additive sum. Only the primitives' own files include this.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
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

// The ClipRect cut to the locked surface, for the depth that is locked (the other one's is
// empty), kept by CutClipToLock; beside the rectangle its origin and size unsigned (0 when
// empty), so that a point is tested by one compare per axis.
struct LockClip {
    base::Rect rect;
    uint32_t left = 0, top = 0, width = 0, height = 0;
};
extern LockClip g_lockClip16, g_lockClip32;

template <typename Pixel>
const LockClip& LockClipOf() {
    if constexpr (std::is_same_v<Pixel, uint16_t>)
        return g_lockClip16;
    else
        return g_lockClip32;
}

// The ClipRect cut to the locked surface of this depth; empty when none is locked.
template <typename Pixel>
const base::Rect& DrawableClip() {
    return LockClipOf<Pixel>().rect;
}

inline bool Inside(const base::Rect& clip, int64_t x, int64_t y) {
    return x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
}

// Inside(DrawableClip<Pixel>(), x, y) for one point: the distance from the clip's left (top),
// taken unsigned, is below its width (height) only inside.
template <typename Pixel>
bool InsideDrawable(int32_t x, int32_t y) {
    const LockClip& clip = LockClipOf<Pixel>();
    return static_cast<uint32_t>(x) - clip.left < clip.width && static_cast<uint32_t>(y) - clip.top < clip.height;
}

// A point inside the locked surface: its offset fits 32 bits, the sides being at most
// platform::kMaxSurfaceSide.
template <typename Pixel>
Pixel& PointAt(int32_t x, int32_t y) {
    return LockedPixels<Pixel>()[static_cast<uint32_t>(y) * static_cast<uint32_t>(g_lockPitch) + static_cast<uint32_t>(x)];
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

// The same sum for two 5-6-5 pixels, the second given spread apart by Spread565. Spread and
// moved up a bit (blue to bits 1-5, red 12-16, green 22-27), each channel's sum has a free bit
// above it for its carry (6, 17, 28), and a carry at bit k less bit k - 6 sets the six bits
// below it: the channel, and for the 5-bit ones a free bit that the mask then drops.
constexpr uint32_t kSpread565 = 0x0FC1F03E;
constexpr uint32_t Spread565(uint32_t p) { return p * 0x20002 & kSpread565; }  // (p << 1) | (p << 17)

inline uint16_t SaturatedSum565(uint16_t a, uint32_t spreadB) {
    constexpr uint32_t kCarries = 0x10020040;
    const uint32_t sum = Spread565(a) + spreadB;
    const uint32_t carries = sum & kCarries;
    const uint32_t saturated = (sum | (carries - (carries >> 6))) & kSpread565;
    return static_cast<uint16_t>(saturated >> 1 | saturated >> 17);  // blue and red, then green
}

// The same sum by bit deposit and extract, for the processors that do them fast: deposited, blue
// takes bits 1-5, green 7-12 and red 14-18, each with a free bit above it for its carry (6, 13,
// 19); the six bits that a carry less carry >> 6 sets reach a free bit below blue and red,
// which the extract drops with the carries.
constexpr uint32_t kDeposit565 = 0x0007DFBE;
constexpr uint32_t Deposit565(uint32_t p) { return (p & 0x001F) << 1 | (p & 0x07E0) << 2 | (p & 0xF800) << 3; }

#if defined(__x86_64__)
[[gnu::target("bmi2")]] inline uint16_t DepositedSum565(uint16_t a, uint32_t depositedB) {
    constexpr uint32_t kCarries = 0x00082040;
    const uint32_t sum = _pdep_u32(a, kDeposit565) + depositedB;
    const uint32_t carries = sum & kCarries;
    return static_cast<uint16_t>(_pext_u32(sum | (carries - (carries >> 6)), kDeposit565));
}
#endif

// The same sum for 8-8-8 pixels: saturating sums of the low three bytes, the fourth dropped.
inline uint32_t SaturatedSum888(uint32_t a, uint32_t b) {
#if defined(__SSE2__)
    const __m128i sum = _mm_adds_epu8(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_and_si128(sum, _mm_cvtsi32_si128(0x00FFFFFF))));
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
