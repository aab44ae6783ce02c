#include "platform/r3d.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "base/convert.h"
#include "platform/r3d_spans.h"

namespace platform::r3d {
namespace {

FormatRecord RgbFormat(uint32_t bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    return {kFormatRgb | (alpha ? kFormatAlphaPixels : 0u), 0, bits, red, green, blue, alpha};
}

// ---- Texels -------------------------------------------------------------------------------

inline uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }
inline uint32_t Expand6(uint32_t v) { return (v << 2) | (v >> 4); }

// x * y / 255, rounded, for 8-bit channels.
inline uint32_t Mul255(uint32_t x, uint32_t y) {
    const uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// A texel as A8R8G8B8; formats without alpha are opaque.
template <PixelLayout L>
inline uint32_t FetchArgb(const uint8_t* row, int32_t x) {
    if constexpr (L == PixelLayout::Xrgb8888 || L == PixelLayout::Argb8888) {
        const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
        return L == PixelLayout::Xrgb8888 ? p | 0xFF000000u : p;
    } else {
        const uint32_t p = reinterpret_cast<const uint16_t*>(row)[x];
        if constexpr (L == PixelLayout::Rgb565)
            return 0xFF000000u | Expand5(p >> 11) << 16 | Expand6(p >> 5 & 63) << 8 | Expand5(p & 31);
        if constexpr (L == PixelLayout::Argb4444)
            return (p >> 12) * 17 << 24 | (p >> 8 & 15) * 17 << 16 | (p >> 4 & 15) * 17 << 8 | (p & 15) * 17;
        const uint32_t alpha = L == PixelLayout::Rgb555 || (p & 0x8000) ? 0xFF000000u : 0u;
        return alpha | Expand5(p >> 10 & 31) << 16 | Expand5(p >> 5 & 31) << 8 | Expand5(p & 31);
    }
}

// (a x (256 - f) + b x f) / 256 for all four channels, two at a time.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = ((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8 & 0x00FF00FFu;
    const uint32_t ag = ((a >> 8 & 0x00FF00FFu) * g + (b >> 8 & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

// The texture as the span loops take it, with its sides in 16.16 texels.
struct TextureView : TextureRef {
    int64_t wrapU = 0x10000, wrapV = 0x10000;  // the sides in 16.16 texels
};

template <PixelLayout L>
inline uint32_t SamplePoint(const TextureView& t, int64_t u, int64_t v) {
    return FetchArgb<L>(t.pixels + static_cast<ptrdiff_t>(t.pitch) * (v >> 16), static_cast<int32_t>(u >> 16));
}

// Bilinear filtering samples at u x W - 0.5, wrapping on every side: the texels it reads (the
// top-left one's column, the two rows) and its fractions in 1/256 texel.
inline TexelRows LinearTap(const TextureView& t, int64_t u, int64_t v) {
    u -= 0x8000;
    v -= 0x8000;
    if (u < 0) u += t.wrapU;
    if (v < 0) v += t.wrapV;
    const int32_t y0 = static_cast<int32_t>(v >> 16), y1 = y0 + 1 == t.height ? 0 : y0 + 1;
    return {t.pixels + static_cast<ptrdiff_t>(t.pitch) * y0, t.pixels + static_cast<ptrdiff_t>(t.pitch) * y1,
            t.width, static_cast<int32_t>(u >> 16), static_cast<uint32_t>(u >> 8 & 0xFF),
            static_cast<uint32_t>(v >> 8 & 0xFF)};
}

template <PixelLayout L>
inline uint32_t SampleLinear(const TextureView& t, int64_t u, int64_t v) {
    const TexelRows tap = LinearTap(t, u, v);
    const int32_t x0 = tap.column, x1 = x0 + 1 == t.width ? 0 : x0 + 1;
    const uint32_t top = Lerp(FetchArgb<L>(tap.top, x0), FetchArgb<L>(tap.top, x1), tap.fx);
    const uint32_t bottom = Lerp(FetchArgb<L>(tap.bottom, x0), FetchArgb<L>(tap.bottom, x1), tap.fx);
    return Lerp(top, bottom, tap.fy);
}

// Keeps a 16.16 coordinate inside 0..wrap after a step.
[[gnu::always_inline]] inline int64_t Wrap(int64_t value, int64_t wrap) {
    if (value >= wrap) {
        value -= wrap;
        if (value >= wrap) value %= wrap;
    } else if (value < 0) {
        value += wrap;
        if (value < 0) value = value % wrap + wrap;
        if (value == wrap) value = 0;
    }
    return value;
}

[[gnu::noinline]] int64_t WrappedFixedOutside(double texels, int32_t side) {
    texels -= std::floor(texels / side) * side;
    const int64_t fixed = base::FloatToInt(texels * 65536.0);
    return std::clamp<int64_t>(fixed, 0, (int64_t{side} << 16) - 1);
}

// A texture coordinate (0..1 over the side) as a wrapped 16.16 texel position.
[[gnu::always_inline]] inline int64_t WrappedFixed(double coordinate, int32_t side) {
    const double texels = coordinate * side;
    // Inside [0, side - 1] the quotient is below 1 even rounded, so nothing is taken off: the
    // division and the floor are needed only outside.
    if (!(texels >= 0 && texels <= side - 1)) return WrappedFixedOutside(texels, side);
    const int64_t fixed = base::FloatToInt(texels * 65536.0);
    return std::clamp<int64_t>(fixed, 0, (int64_t{side} << 16) - 1);
}

// WrappedFixed's value with no division for texels in [0, 2 x side), where the edges of a flat
// sample (coordinates up to 1): their quotient by the side rounds into [0, 1) or [1, 2) as it
// lies, because texels, a multiple of its ulp below the integer (k + 1) x side, is more than
// 2^-53 x (k + 1) below it relatively, less than half the spacing of doubles there. So the plain
// formula takes 0 or exactly one side off, and that subtraction is exact.
[[gnu::always_inline]] inline int64_t WrappedFixedNear(double coordinate, int32_t side) {
    const double texels = coordinate * side;
    if (!(texels >= 0 && texels < 2.0 * side)) return WrappedFixed(coordinate, side);
    const int64_t fixed = base::FloatToInt((texels < side ? texels : texels - side) * 65536.0);
    return std::clamp<int64_t>(fixed, 0, (int64_t{side} << 16) - 1);
}

// A step of a texture coordinate per pixel in 16.16 texels; steps beyond 2^24 texels a pixel
// sample noise either way and are held there so that a span cannot overflow.
inline int64_t FixedStep(double step, int32_t side) {
    constexpr double kLimit = 1099511627776.0;  // 2^40
    return base::FloatToInt64(std::clamp(step * side * 65536.0, -kLimit, kLimit));
}

// ---- Spans --------------------------------------------------------------------------------

// The values of one span's first pixel and their steps along x. The affine steps are texture
// coordinates in 16.16 texels; an affine span of texels copied or blended bilinear may hold a
// second span met end to end (the seam). The span loops read them in place.
struct SpanStart : AffineSteps {
    // The perspective planes u/w, v/w and 1/w.
    double uq = 0, vq = 0, q = 1, duq = 0, dvq = 0, dq = 0;
    // Diffuse colour channels in 16.16, with steps; constant when the steps are 0.
    std::array<int32_t, 4> color{}, dcolor{};  // a, r, g, b
    bool gouraud = false;
    bool white = false;  // a constant opaque white diffuse: nothing to modulate
};

inline uint32_t Channel(int32_t fixed) { return static_cast<uint32_t>(std::clamp(fixed >> 16, 0, 255)); }

inline uint32_t DiffuseAt(const SpanStart& s) {
    return Channel(s.color[0]) << 24 | Channel(s.color[1]) << 16 | Channel(s.color[2]) << 8 | Channel(s.color[3]);
}

// Texture x diffuse per channel; alpha the product too, or the texture's alone.
inline uint32_t Modulate(uint32_t texel, uint32_t diffuse, bool alphaModulate) {
    const uint32_t a = alphaModulate ? Mul255(texel >> 24, diffuse >> 24) : texel >> 24;
    return a << 24 | Mul255(texel >> 16 & 0xFF, diffuse >> 16 & 0xFF) << 16 |
           Mul255(texel >> 8 & 0xFF, diffuse >> 8 & 0xFF) << 8 | Mul255(texel & 0xFF, diffuse & 0xFF);
}

// The 16.16 texel position of pixel i of a perspective span.
inline void PerspectivePosition(const TextureView& t, const SpanStart& s, int32_t i, int64_t& u, int64_t& v) {
    const double q = s.q + s.dq * i;
    u = WrappedFixed((s.uq + s.duq * i) / q, t.width);
    v = WrappedFixed((s.vq + s.dvq * i) / q, t.height);
}

// The positions of pixels first..first + n - 1 (n at most kPerspectiveChunk): from the lanes
// where they need no wrap, by the plain formula elsewhere.
void PerspectiveAt(const TextureView& t, const SpanStart& s, const SpanLoops& spans, int32_t first, int32_t n,
                   int64_t* u, int64_t* v) {
    spans.perspective({s.q, s.uq, s.vq, s.dq, s.duq, s.dvq, t.width, t.height}, first, n, u, v);
    for (int32_t k = 0; k < n; ++k)
        if (u[k] < 0 || v[k] < 0) PerspectivePosition(t, s, first + k, u[k], v[k]);
}

// Shades a span into `out`; `spans` (null for the plain code) computes perspective positions
// in lanes.
using ShadeFn = void (*)(const TextureView&, SpanStart, int32_t count, bool alphaModulate, const SpanLoops* spans,
                         uint32_t* out);

template <PixelLayout L, bool Linear, bool Perspective>
void ShadeSpan(const TextureView& t, SpanStart s, int32_t count, bool alphaModulate, const SpanLoops* spans,
               uint32_t* out) {
    // A constant diffuse of white colour modulates the alpha alone: x 255 / 255 keeps a channel.
    const uint32_t constant = s.white ? 0xFFFFFFFFu : DiffuseAt(s);
    const bool whiteColour = !s.gouraud && (constant & 0x00FFFFFFu) == 0x00FFFFFFu;
    int64_t chunkU[kPerspectiveChunk], chunkV[kPerspectiveChunk];
    for (int32_t i = 0; i < count; ++i) {
        int64_t u = s.u, v = s.v;
        if constexpr (Perspective) {
            const int32_t k = i % kPerspectiveChunk;
            if (!spans) {
                PerspectivePosition(t, s, i, u, v);
            } else {
                if (k == 0) PerspectiveAt(t, s, *spans, i, std::min(count - i, kPerspectiveChunk), chunkU, chunkV);
                u = chunkU[k], v = chunkV[k];
            }
        }
        const uint32_t texel = Linear ? SampleLinear<L>(t, u, v) : SamplePoint<L>(t, u, v);
        if (s.white) {
            out[i] = texel;
        } else if (whiteColour) {
            const uint32_t alpha = alphaModulate ? Mul255(texel >> 24, constant >> 24) : texel >> 24;
            out[i] = alpha << 24 | (texel & 0x00FFFFFFu);
        } else {
            out[i] = Modulate(texel, s.gouraud ? DiffuseAt(s) : constant, alphaModulate);
        }
        if constexpr (!Perspective) {
            s.u = Wrap(s.u + s.du, t.wrapU);
            s.v = Wrap(s.v + s.dv, t.wrapV);
        }
        if (s.gouraud)
            for (size_t c = 0; c < 4; ++c) s.color[c] += s.dcolor[c];
    }
}

// No texture: opaque white modulated by the diffuse colour, which is the diffuse colour itself
// (its alpha only when the alpha is modulated).
void ShadeUntextured(const TextureView&, SpanStart s, int32_t count, bool alphaModulate, const SpanLoops*,
                     uint32_t* out) {
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t diffuse = DiffuseAt(s);
        out[i] = alphaModulate ? diffuse : diffuse | 0xFF000000u;
        if (s.gouraud)
            for (size_t c = 0; c < 4; ++c) s.color[c] += s.dcolor[c];
    }
}

template <PixelLayout L>
ShadeFn ShadeFor(bool linear, bool perspective) {
    if (linear) return perspective ? &ShadeSpan<L, true, true> : &ShadeSpan<L, true, false>;
    return perspective ? &ShadeSpan<L, false, true> : &ShadeSpan<L, false, false>;
}

ShadeFn ShadeFor(PixelLayout layout, bool linear, bool perspective) {
    switch (layout) {
    case PixelLayout::Rgb565: return ShadeFor<PixelLayout::Rgb565>(linear, perspective);
    case PixelLayout::Rgb555: return ShadeFor<PixelLayout::Rgb555>(linear, perspective);
    case PixelLayout::Argb1555: return ShadeFor<PixelLayout::Argb1555>(linear, perspective);
    case PixelLayout::Argb4444: return ShadeFor<PixelLayout::Argb4444>(linear, perspective);
    case PixelLayout::Argb8888: return ShadeFor<PixelLayout::Argb8888>(linear, perspective);
    case PixelLayout::Xrgb8888: break;
    }
    return ShadeFor<PixelLayout::Xrgb8888>(linear, perspective);
}

// ---- Blending into the target -------------------------------------------------------------

template <BlendFactor F>
inline uint32_t Weigh(uint32_t value, uint32_t sourceAlpha, uint32_t dest) {
    if constexpr (F == BlendFactor::Zero) return 0;
    if constexpr (F == BlendFactor::One) return value;
    if constexpr (F == BlendFactor::SrcAlpha) return Mul255(value, sourceAlpha);
    if constexpr (F == BlendFactor::InvSrcAlpha) return Mul255(value, 255 - sourceAlpha);
    if constexpr (F == BlendFactor::DestColor) return Mul255(value, dest);
    if constexpr (F == BlendFactor::InvDestColor) return Mul255(value, 255 - dest);
    return 0;
}

template <bool Target32>
inline uint32_t ReadTarget(const uint8_t* row, int32_t x) {
    if constexpr (Target32) return reinterpret_cast<const uint32_t*>(row)[x] & 0x00FFFFFFu;
    const uint32_t p = reinterpret_cast<const uint16_t*>(row)[x];
    return Expand5(p >> 11) << 16 | Expand6(p >> 5 & 63) << 8 | Expand5(p & 31);
}

template <bool Target32>
inline void WriteTarget(uint8_t* row, int32_t x, uint32_t rgb) {
    if constexpr (Target32) {
        reinterpret_cast<uint32_t*>(row)[x] = rgb & 0x00FFFFFFu;
    } else {
        reinterpret_cast<uint16_t*>(row)[x] =
            static_cast<uint16_t>((rgb >> 19 & 31) << 11 | (rgb >> 10 & 63) << 5 | (rgb >> 3 & 31));
    }
}

using BlendFn = void (*)(uint8_t* row, int32_t x0, const uint32_t* source, int32_t count);

template <bool Target32>
void WriteOpaque(uint8_t* row, int32_t x0, const uint32_t* source, int32_t count) {
    for (int32_t i = 0; i < count; ++i) WriteTarget<Target32>(row, x0 + i, source[i]);
}

// Per channel: source x source factor + destination x destination factor, saturated.
template <bool Target32, BlendFactor S, BlendFactor D>
void WriteBlended(uint8_t* row, int32_t x0, const uint32_t* source, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t s = source[i], sa = s >> 24;
        const uint32_t d = ReadTarget<Target32>(row, x0 + i);
        uint32_t result = 0;
        for (int32_t shift = 0; shift <= 16; shift += 8) {
            const uint32_t sc = s >> shift & 0xFF, dc = d >> shift & 0xFF;
            const uint32_t value = Weigh<S>(sc, sa, dc) + Weigh<D>(dc, sa, dc);
            result |= std::min<uint32_t>(value, 255) << shift;
        }
        WriteTarget<Target32>(row, x0 + i, result);
    }
}

template <bool Target32, size_t S, size_t... D>
constexpr std::array<BlendFn, kBlendFactorCount> BlendRow(std::index_sequence<D...>) {
    return {&WriteBlended<Target32, static_cast<BlendFactor>(S), static_cast<BlendFactor>(D)>...};
}

template <bool Target32, size_t... S>
constexpr std::array<std::array<BlendFn, kBlendFactorCount>, kBlendFactorCount> BlendTable(std::index_sequence<S...>) {
    return {BlendRow<Target32, S>(std::make_index_sequence<kBlendFactorCount>())...};
}

constexpr auto kBlend16 = BlendTable<false>(std::make_index_sequence<kBlendFactorCount>());
constexpr auto kBlend32 = BlendTable<true>(std::make_index_sequence<kBlendFactorCount>());

BlendFn BlendFor(const RenderState& state, bool target32) {
    if (!state.alphaBlend) return target32 ? &WriteOpaque<true> : &WriteOpaque<false>;
    const auto s = static_cast<size_t>(state.source), d = static_cast<size_t>(state.dest);
    return target32 ? kBlend32[s][d] : kBlend16[s][d];
}

// ---- The blended bilinear span --------------------------------------------------------------

// Blend factors that depend on the source alpha alone, as k0 + k1 x alpha.
struct AlphaFactor {
    int32_t k0 = 0, k1 = 0;
    uint32_t At(uint32_t alpha) const { return static_cast<uint32_t>(k0 + k1 * static_cast<int32_t>(alpha)); }
};

bool AlphaOnly(BlendFactor f, AlphaFactor& out) {
    switch (f) {
    case BlendFactor::Zero: out = {0, 0}; return true;
    case BlendFactor::One: out = {255, 0}; return true;
    case BlendFactor::SrcAlpha: out = {0, 1}; return true;
    case BlendFactor::InvSrcAlpha: out = {255, -1}; return true;
    default: return false;
    }
}

// The factors of a blend of the source alpha alone; no blending is one of them (the source
// weighed by one, the target by zero: the shaded colour written as it is).
bool AlphaOnlyBlend(const RenderState& state, AlphaFactor& source, AlphaFactor& dest) {
    if (!state.alphaBlend) {
        source = {255, 0}, dest = {0, 0};
        return true;
    }
    return AlphaOnly(state.source, source) && AlphaOnly(state.dest, dest);
}

using BlendLinearFn = void (*)(const TextureView&, const SpanStart&, const AlphaBlend& blend, const SpanLoops& spans,
                               HeldLerps* held, uint8_t* row, int32_t x0, int32_t count);

// Spans that step about one texel a pixel along a texture row: from a 16.16 position stepping by
// `drift` more than a whole number of texels, how many pixels keep the position's bits from
// `unit` up stepping by that whole number (the bits below stay in one unit): `limit` at most.
// Within such a run the texel column advances by one a pixel and the row stays, and for units of
// 1/256 texel the bilinear fractions stay the same too.
inline int32_t SteadyPixels(int64_t position, int64_t drift, int64_t unit, int32_t limit) {
    const int64_t within = position & (unit - 1);
    const int64_t steps = drift > 0 ? (unit - 1 - within) / drift : drift < 0 ? within / -drift : limit;
    return static_cast<int32_t>(std::min<int64_t>(steps + 1, limit));
}

// Steps within 1/256 texel of one texel a pixel along a row: their runs are long.
inline bool NearlyOneTexelAPixel(int64_t du, int64_t dv) {
    return du > 0x10000 - 0x100 && du < 0x10000 + 0x100 && dv > -0x100 && dv < 0x100;
}

// Whether a run of samples from `next` on carries on one of `count` samples from `tap`: the same
// rows and fractions from the column after its last.
inline bool CarriesOn(const TexelRows& tap, int32_t count, const TexelRows& next) {
    return next.top == tap.top && next.bottom == tap.bottom && next.fx == tap.fx && next.fy == tap.fy &&
           next.column == (tap.column + count) % tap.width;
}

// An affine, bilinear span of white diffuse colour, blended by factors of the source alpha or
// not blended: the plain sampler, modulation and blend fused in lanes with the same arithmetic,
// so the same pixels. Runs of one texel a pixel along a texture row keep their fractions and
// read texel rows in place (runs that carry on each other, as the two halves of a joined row
// may, as one), holding their lerps for the next row in `held`. Spans of other steps go
// straight to the span loops' BlendSpan (the triangle's `blendSpan`).
template <PixelLayout L, bool Target32>
void BlendLinearSpan(const TextureView& t, const SpanStart& s, const AlphaBlend& blend, const SpanLoops& spans,
                     HeldLerps* held, uint8_t* row, int32_t x0, int32_t count) {
    const BlendRowFn blendRow = spans.blend[static_cast<int32_t>(L)][Target32];
    TexelRows pending;
    int32_t pendingX = x0, pendingCount = 0;
    for (int64_t u = s.u, v = s.v, done = 0; count > 0;) {
        if (done == s.seam) u = s.seamU, v = s.seamV;
        const int32_t limit = done < s.seam ? int32_t(std::min<int64_t>(count, s.seam - done)) : count;
        const int32_t run = std::min(SteadyPixels(u, s.du - 0x10000, 0x100, limit), SteadyPixels(v, s.dv, 0x100, limit));
        const TexelRows tap = LinearTap(t, u, v);
        if (pendingCount > 0 && CarriesOn(pending, pendingCount, tap)) {
            pendingCount += run;
        } else {
            if (pendingCount > 0) blendRow(pending, blend, held, row, pendingX, pendingCount);
            pending = tap, pendingX = x0, pendingCount = run;
        }
        x0 += run, count -= run, done += run;
        u = Wrap(u + run * s.du, t.wrapU), v = Wrap(v + run * s.dv, t.wrapV);
    }
    if (pendingCount > 0) blendRow(pending, blend, held, row, pendingX, pendingCount);
}

// The same for a perspective span, a chunk of positions at a time.
template <PixelLayout L, bool Target32>
void BlendLinearPerspective(const TextureView& t, const SpanStart& s, const AlphaBlend& blend, const SpanLoops& spans,
                            HeldLerps*, uint8_t* row, int32_t x0, int32_t count) {
    int64_t u[kPerspectiveChunk], v[kPerspectiveChunk];
    for (int32_t i = 0; i < count; i += kPerspectiveChunk) {
        const int32_t n = std::min(count - i, kPerspectiveChunk);
        PerspectiveAt(t, s, spans, i, n, u, v);
        spans.blendAt[static_cast<int32_t>(L)][Target32](t, u, v, blend, row, x0 + i, n);
    }
}

// Affine and perspective.
using BlendLinearFns = std::array<BlendLinearFn, 2>;

template <PixelLayout L>
BlendLinearFns BlendLinearFor(bool target32) {
    if (target32) return {&BlendLinearSpan<L, true>, &BlendLinearPerspective<L, true>};
    return {&BlendLinearSpan<L, false>, &BlendLinearPerspective<L, false>};
}

BlendLinearFns BlendLinearFor(PixelLayout layout, bool target32) {
    switch (layout) {
    case PixelLayout::Rgb565: return BlendLinearFor<PixelLayout::Rgb565>(target32);
    case PixelLayout::Rgb555: return BlendLinearFor<PixelLayout::Rgb555>(target32);
    case PixelLayout::Argb1555: return BlendLinearFor<PixelLayout::Argb1555>(target32);
    case PixelLayout::Argb4444: return BlendLinearFor<PixelLayout::Argb4444>(target32);
    case PixelLayout::Argb8888: return BlendLinearFor<PixelLayout::Argb8888>(target32);
    case PixelLayout::Xrgb8888: break;
    }
    return BlendLinearFor<PixelLayout::Xrgb8888>(target32);
}

// ---- The opaque point-sampled span ------------------------------------------------------

// An affine, point-sampled span of opaque white diffuse drawn without blending is its texels
// converted: the same pixels as shading them into the span and writing them one by one. A span
// of about one texel a pixel along a texture row copies runs. An affine span's copy needs its
// texture positions alone, a perspective one its start.
using CopyFn = void (*)(const TextureView&, const AffineSteps&, const SpanLoops&, uint8_t* row, int32_t x0,
                        int32_t count);
using CopyPerspectiveFn = void (*)(const TextureView&, const SpanStart&, const SpanLoops&, uint8_t* row, int32_t x0,
                                   int32_t count);

// Runs gathered for one call of the copy's row loop.
template <int32_t N>
struct CopyRunList {
    CopyRunsFn copy;
    int32_t width, n = 0;
    CopyRun runs[N];

    CopyRunList(CopyRunsFn copyRuns, int32_t textureWidth) : copy(copyRuns), width(textureWidth) {}
    void Add(const CopyRun& run) {
        if (n == N) Flush();
        runs[n++] = run;
    }
    void Flush() {
        copy(runs, n, width);
        n = 0;
    }
};

// The run of `count` texels of a texture row from 16.16 position (u, v) to the pixels from x0.
// The next target row's span likely reads the texture row below, which is asked for ahead.
inline CopyRun RunAt(const TextureView& t, int64_t u, int64_t v, uint8_t* row, int32_t x0, int32_t count) {
    const int32_t y = static_cast<int32_t>(v >> 16);
    return {t.pixels + static_cast<ptrdiff_t>(t.pitch) * y, row, static_cast<int32_t>(u >> 16), x0, count,
            y + 1 < t.height ? t.pitch : 0};
}

// The runs of an affine span stepping about one texel a pixel along a texture row: within each
// the texel column advances by one a pixel and the row stays.
template <int32_t N>
[[gnu::always_inline]] inline void AddCopyRuns(CopyRunList<N>& list, const TextureView& t, const AffineSteps& s,
                                               uint8_t* row, int32_t x0, int32_t count) {
    for (int64_t u = s.u, v = s.v, done = 0; count > 0;) {
        if (done == s.seam) u = s.seamU, v = s.seamV;
        const int32_t limit = done < s.seam ? int32_t(std::min<int64_t>(count, s.seam - done)) : count;
        const int32_t run =
            std::min(SteadyPixels(u, s.du - 0x10000, 0x10000, limit), SteadyPixels(v, s.dv, 0x10000, limit));
        list.Add(RunAt(t, u, v, row, x0, run));
        x0 += run, count -= run, done += run;
        u = Wrap(u + run * s.du, t.wrapU), v = Wrap(v + run * s.dv, t.wrapV);
    }
}

template <PixelLayout L, bool Target32>
void CopyTexels(const TextureView& t, const AffineSteps& s, const SpanLoops& spans, uint8_t* row, int32_t x0,
                int32_t count) {
    if (NearlyOneTexelAPixel(s.du, s.dv)) {
        CopyRunList<4> list(spans.copy[static_cast<int32_t>(L)][Target32], t.width);
        AddCopyRuns(list, t, s, row, x0, count);
        list.Flush();
        return;
    }
    int64_t u = s.u, v = s.v;
    for (int32_t i = 0; i < count; ++i) {
        if (i == s.seam) u = s.seamU, v = s.seamV;
        WriteTarget<Target32>(row, x0 + i, SamplePoint<L>(t, u, v));
        u = Wrap(u + s.du, t.wrapU);
        v = Wrap(v + s.dv, t.wrapV);
    }
}

// The same for a perspective span, a chunk of positions at a time.
template <PixelLayout L, bool Target32>
void CopyPerspective(const TextureView& t, const SpanStart& s, const SpanLoops& spans, uint8_t* row, int32_t x0,
                     int32_t count) {
    int64_t u[kPerspectiveChunk], v[kPerspectiveChunk];
    for (int32_t i = 0; i < count; i += kPerspectiveChunk) {
        const int32_t n = std::min(count - i, kPerspectiveChunk);
        PerspectiveAt(t, s, spans, i, n, u, v);
        spans.copyAt[static_cast<int32_t>(L)][Target32](t, u, v, row, x0 + i, n);
    }
}

struct CopyFns {
    CopyFn affine = nullptr;
    CopyPerspectiveFn perspective = nullptr;
};

template <PixelLayout L>
CopyFns CopyFor(bool target32) {
    if (target32) return {&CopyTexels<L, true>, &CopyPerspective<L, true>};
    return {&CopyTexels<L, false>, &CopyPerspective<L, false>};
}

CopyFns CopyFor(PixelLayout layout, bool target32) {
    switch (layout) {
    case PixelLayout::Rgb565: return CopyFor<PixelLayout::Rgb565>(target32);
    case PixelLayout::Rgb555: return CopyFor<PixelLayout::Rgb555>(target32);
    case PixelLayout::Argb1555: return CopyFor<PixelLayout::Argb1555>(target32);
    case PixelLayout::Argb4444: return CopyFor<PixelLayout::Argb4444>(target32);
    case PixelLayout::Argb8888: return CopyFor<PixelLayout::Argb8888>(target32);
    case PixelLayout::Xrgb8888: break;
    }
    return CopyFor<PixelLayout::Xrgb8888>(target32);
}

// ---- Triangles ----------------------------------------------------------------------------

// A value over the triangle: its value at vertex 0 and its gradients on the screen.
struct Plane {
    double at0 = 0, dx = 0, dy = 0;
};

struct Setup {
    double x0, y0, x1, y1, x2, y2, area2;
    Plane Of(double a0, double a1, double a2) const {
        return {a0, ((a1 - a0) * (y2 - y0) - (a2 - a0) * (y1 - y0)) / area2,
                ((a2 - a0) * (x1 - x0) - (a1 - a0) * (x2 - x0)) / area2};
    }
    double At(const Plane& p, double x, double y) const { return p.at0 + p.dx * (x - x0) + p.dy * (y - y0); }
};

bool Usable(const TLVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.rhw) && v.rhw > 0 &&
           std::isfinite(v.tu) && std::isfinite(v.tv);
}

// One edge a -> b of a clockwise triangle: inside is where (b - a) x (p - a) > 0, and on the
// edge itself only for top edges (horizontal, the inside below) and left edges (going up).
struct Edge {
    double ax, ay, dx, dy;
    double dyax;  // dy x ax, the same on every row
    bool inclusive;
    // For the fast cut: 1 / -dy where that is a normal number (else NaN, which always falls
    // back to the division), and for an edge with dx 0 its bound, the same on every row.
    double reciprocal;
    bool vertical;
    double bound;
};

// The bound on a row that the edge crossing it at t gives: the first pixel inside where the
// inside is to the right (a > 0), else the last.
[[gnu::always_inline]] inline double Bound(const Edge& e, double t) {
    if (-e.dy > 0) return e.inclusive ? std::ceil(t) : std::floor(t) + 1;
    return e.inclusive ? std::floor(t) : std::ceil(t) - 1;
}

// `reciprocal`: whether the baseline fast cut will take the edge (the AVX2 one divides in lanes).
Edge MakeEdge(double ax, double ay, double bx, double by, bool reciprocal) {
    const double dx = bx - ax, dy = by - ay;
    Edge e{ax, ay, dx, dy, dy * ax, dy < 0 || (dy == 0 && dx > 0), std::numeric_limits<double>::quiet_NaN(), false, 0};
    const double a = std::abs(dy);
    if (reciprocal && a >= 0x1p-500 && a <= 0x1p500) e.reciprocal = 1 / -dy;
    // With dx 0, b is dy x ax (or a zero of either sign) on every row: one bound, the same
    // integer whatever the zero's sign.
    if (dx == 0 && dy != 0) e.vertical = true, e.bound = Bound(e, -e.dyax / -dy);
    return e;
}

// Cuts [left, right] on row y to the pixels inside the edge; false when none remain.
[[gnu::always_inline]] inline bool CutSpan(const Edge& e, double y, double& left, double& right) {
    const double a = -e.dy, b = e.dx * (y - e.ay) + e.dyax;  // inside: a x + b > 0
    if (a == 0) return b > 0 || (b == 0 && e.inclusive);
    const double bound = Bound(e, -b / a);
    if (a > 0) {
        left = std::max(left, bound);
    } else {
        right = std::min(right, bound);
    }
    return left <= right;
}

// CutSpan's cut without its division where that gives the same bound. t' = -b x (1 / a) is
// within 3 x 2^-53 |t| of the plain t = -b / a (three roundings; 1 / a is normal, and an
// overflow gives no finite t'), so t lies within m = 2^-48 |t'| + 2^-1000 of t', even with
// t' -+ m rounded. When k = floor(t' + m) is below t' - m, t is strictly between k and k + 1:
// the first pixel inside is k + 1 (ceil t, or floor t + 1), the last is k. Otherwise (t near an
// integer, or not finite) the division decides.
[[gnu::always_inline]] inline bool CutSpanFast(const Edge& e, double y, double& left, double& right) {
    const double a = -e.dy, b = e.dx * (y - e.ay) + e.dyax;
    if (a == 0) return b > 0 || (b == 0 && e.inclusive);
    double bound = e.bound;
    if (!e.vertical) {
        const double t = -b * e.reciprocal, m = std::abs(t) * 0x1p-48 + 0x1p-1000, k = std::floor(t + m);
        bound = k < t - m ? (a > 0 ? k + 1 : k) : Bound(e, -b / a);
    }
    if (a > 0) {
        left = std::max(left, bound);
    } else {
        right = std::min(right, bound);
    }
    return left <= right;
}

uint32_t Component(uint32_t argb, int32_t c) { return argb >> (24 - 8 * c) & 0xFF; }

// How a triangle's rows are drawn: texels copied, blended bilinear in one pass, or shaded into
// the span and then written.
enum class Route { Copy, BlendLinear, Shade };

// What one draw call draws with: the texture, the chosen span routines and the target.
struct Raster {
    TextureView view;
    bool textured = false, alphaModulate = true, wide = false;
    Filter minFilter = Filter::Point, magFilter = Filter::Point;
    ShadeMode shadeMode = ShadeMode::Gouraud;
    ShadeFn shadeAffine = &ShadeUntextured, shadePerspective = &ShadeUntextured;
    ShadeFn shadeAffineMin = &ShadeUntextured, shadePerspectiveMin = &ShadeUntextured;
    BlendFn blend = nullptr;
    CopyFns copy;
    CopyRunsFn copyRuns = nullptr;  // the copy's runs along texture rows
    BlendLinearFns blendLinear{};
    BlendSpanFn blendSpan = nullptr;  // affine bilinear blends of any steps
    const SpanLoops* spans = nullptr;  // the fast paths' loops, null for the plain code
    AlphaFactor sourceFactor, destFactor;
    HeldLerps held;
    HeldLerps* lerps = nullptr;  // &held where bilinear rows keep their lerps
    base::Rect clip;
    Surface* target = nullptr;
    int32_t targetShift = 0;  // a target pixel's bytes, as a shift
    uint32_t* span = nullptr;
    uint64_t pixels = 0;
};

// A triangle set up once for all its rows: its edges, its values over the screen, its rows and
// the route its spans take.
struct Triangle {
    Setup setup;
    Edge edges[3];
    Plane u, v, q, uq, vq;
    std::array<Plane, 4> color;
    int64_t du = 0, dv = 0;  // the texture steps along a row
    int32_t top = 0, last = -1;
    uint32_t diffuse = 0;  // the first vertex's colour, the triangle's unless Gouraud shaded
    bool perspective = false, gouraud = false;
    Route route = Route::Shade;
    ShadeFn shade = nullptr;
    AlphaBlend blend;  // a bilinear blend's factors and diffuse alpha
    BlendSpanFn blendSpan = nullptr;  // its affine spans' loop where they do not step a texel a pixel
    SpanStart start;  // what every row's start shares: the steps and a constant colour
};

// Sets up triangle a, b, c: false when it draws nothing (unusable vertices, culled, degenerate).
// It has no rows when it lies outside the clip.
bool SetUpTriangle(const Raster& r, const TLVertex& a, const TLVertex& b, const TLVertex& c, Triangle& t) {
    if (!Usable(a) || !Usable(b) || !Usable(c)) return false;
    t.setup = {a.x, a.y, b.x, b.y, c.x, c.y, 0};
    Setup& setup = t.setup;
    setup.area2 = (setup.x1 - setup.x0) * (setup.y2 - setup.y0) - (setup.x2 - setup.x0) * (setup.y1 - setup.y0);
    // Anticlockwise on the screen (y down) is culled; a degenerate triangle covers nothing.
    if (!(setup.area2 > 0) || !std::isfinite(setup.area2)) return false;
    const bool reciprocal = r.spans && !r.wide;
    t.edges[0] = MakeEdge(a.x, a.y, b.x, b.y, reciprocal);
    t.edges[1] = MakeEdge(b.x, b.y, c.x, c.y, reciprocal);
    t.edges[2] = MakeEdge(c.x, c.y, a.x, a.y, reciprocal);

    t.perspective = !(a.rhw == b.rhw && b.rhw == c.rhw);
    t.u = setup.Of(a.tu, b.tu, c.tu), t.v = setup.Of(a.tv, b.tv, c.tv);
    if (t.perspective) {
        t.q = setup.Of(a.rhw, b.rhw, c.rhw);
        t.uq = setup.Of(double{a.tu} * a.rhw, double{b.tu} * b.rhw, double{c.tu} * c.rhw);
        t.vq = setup.Of(double{a.tv} * a.rhw, double{b.tv} * b.rhw, double{c.tv} * c.rhw);
    }
    // Minification when one pixel covers more than one texel.
    const double texelsPerPixel = std::abs(t.u.dx * t.v.dy - t.u.dy * t.v.dx) * r.view.width * r.view.height;
    const bool minified = r.textured && texelsPerPixel > 1.0;
    t.shade = t.perspective ? (minified ? r.shadePerspectiveMin : r.shadePerspective)
                            : (minified ? r.shadeAffineMin : r.shadeAffine);

    // Flat shading takes the first vertex's colour; so does a triangle of one colour.
    t.diffuse = a.diffuse;
    t.gouraud = r.shadeMode == ShadeMode::Gouraud && !(a.diffuse == b.diffuse && b.diffuse == c.diffuse);
    if (t.gouraud)
        for (int32_t ch = 0; ch < 4; ++ch)
            t.color[size_t(ch)] = setup.Of(Component(a.diffuse, ch), Component(b.diffuse, ch), Component(c.diffuse, ch));

    t.du = FixedStep(t.u.dx, r.view.width), t.dv = FixedStep(t.v.dx, r.view.height);
    const bool point = (minified ? r.minFilter : r.magFilter) == Filter::Point;
    const bool white = !t.gouraud && a.diffuse == 0xFFFFFFFFu;
    t.route = Route::Shade;
    if (r.copy.affine && white && point) t.route = Route::Copy;
    else if (r.blendLinear[0] && !point && !t.gouraud && (a.diffuse & 0x00FFFFFFu) == 0x00FFFFFFu)
        t.route = Route::BlendLinear;
    t.blend = {r.sourceFactor.k0, r.sourceFactor.k1, r.destFactor.k0, r.destFactor.k1, a.diffuse >> 24, r.alphaModulate};
    const bool anySteps = t.route == Route::BlendLinear && !t.perspective && !NearlyOneTexelAPixel(t.du, t.dv);
    t.blendSpan = anySteps ? r.blendSpan : nullptr;

    SpanStart& s = t.start;
    s = SpanStart{};
    if (r.textured && !t.perspective) {
        s.du = t.du, s.dv = t.dv;
    } else if (r.textured) {
        s.dq = t.q.dx, s.duq = t.uq.dx, s.dvq = t.vq.dx;
    }
    if (t.gouraud) {
        for (size_t ch = 0; ch < 4; ++ch)
            s.dcolor[ch] = base::FloatToInt(std::clamp(t.color[ch].dx, -256.0, 256.0) * 65536.0);
    } else {
        for (int32_t ch = 0; ch < 4; ++ch) s.color[size_t(ch)] = int32_t(Component(a.diffuse, ch) << 16);
    }
    s.gouraud = t.gouraud;
    s.white = white;

    const double top = std::max<double>(r.clip.top, std::ceil(std::min({a.y, b.y, c.y})));
    const double bottom = std::min<double>(r.clip.bottom - 1, std::floor(std::max({a.y, b.y, c.y})));
    t.top = 0, t.last = -1;
    if (top <= bottom) t.top = base::FloatToInt(top), t.last = base::FloatToInt(bottom);
    return true;
}

// The pixels of row y inside the triangle and the clip, from x0: false when there are none.
template <bool Fast>
[[gnu::always_inline]] inline bool RowSpan(const Raster& r, const Triangle& t, int32_t y, int32_t& x0, int32_t& count) {
    if (y < t.top || y > t.last) return false;
    double left = r.clip.left, right = r.clip.right - 1;
    for (const Edge& e : t.edges)
        if (!(Fast ? CutSpanFast(e, y, left, right) : CutSpan(e, y, left, right))) return false;
    x0 = base::FloatToInt(left), count = base::FloatToInt(right) - x0 + 1;
    return true;
}

// The values at pixel (x0, y) of the triangle and their steps along the row, all but an
// affine texture position.
[[gnu::always_inline]] inline SpanStart StartBase(const Raster& r, const Triangle& t, int32_t x0, int32_t y) {
    SpanStart s = t.start;
    if (r.textured && t.perspective) {
        s.q = t.setup.At(t.q, x0, y);
        s.uq = t.setup.At(t.uq, x0, y);
        s.vq = t.setup.At(t.vq, x0, y);
    }
    if (t.gouraud)
        for (size_t ch = 0; ch < 4; ++ch)
            s.color[ch] = base::FloatToInt(std::clamp(t.setup.At(t.color[ch], x0, y), -1.0, 256.0) * 65536.0);
    return s;
}

bool AffineTexture(const Raster& r, const Triangle& t) { return r.textured && !t.perspective; }

// The values at pixel (x0, y) of the triangle and their steps along the row.
SpanStart StartOf(const Raster& r, const Triangle& t, int32_t x0, int32_t y) {
    SpanStart s = StartBase(r, t, x0, y);
    if (AffineTexture(r, t)) {
        s.u = WrappedFixed(t.setup.At(t.u, x0, y), r.view.width);
        s.v = WrappedFixed(t.setup.At(t.v, x0, y), r.view.height);
    }
    return s;
}

[[gnu::always_inline]] inline void DrawSpan(Raster& r, const Triangle& t, const SpanStart& s, int32_t y, int32_t x0,
                                            int32_t count) {
    uint8_t* row = r.target->Row(y);
    switch (t.route) {
    case Route::Copy:
        if (t.perspective) {
            r.copy.perspective(r.view, s, *r.spans, row, x0, count);
        } else {
            r.copy.affine(r.view, s, *r.spans, row, x0, count);
        }
        break;
    case Route::BlendLinear:
        if (t.blendSpan) {
            t.blendSpan(r.view, s, t.blend, row, x0, count);
        } else {
            r.blendLinear[t.perspective](r.view, s, t.blend, *r.spans, r.lerps, row, x0, count);
        }
        break;
    case Route::Shade:
        t.shade(r.view, s, count, r.alphaModulate, r.spans, r.span);
        r.blend(row, x0, r.span, count);
        break;
    }
    r.pixels += static_cast<uint64_t>(count);
}

void DrawTriangle(Raster& r, const Triangle& t) {
    for (int32_t y = t.top; y <= t.last; ++y) {
        int32_t x0 = 0, count = 0;
        if (RowSpan<false>(r, t, y, x0, count)) DrawSpan(r, t, StartOf(r, t, x0, y), y, x0, count);
    }
}

// Spans of the two triangles can be drawn as one where they meet: affine, one colour, the same
// route and steps (as the two triangles of a flat are).
bool Joinable(const Triangle& a, const Triangle& b) {
    constexpr int64_t kStepLimit = int64_t{1} << 31;  // keeps a span's steps within 64 bits
    return !a.perspective && !b.perspective && !a.gouraud && !b.gouraud && a.route == b.route && a.shade == b.shade &&
           a.diffuse == b.diffuse && a.du == b.du && a.dv == b.dv && std::abs(a.du) <= kStepLimit &&
           std::abs(a.dv) <= kStepLimit;
}

// The span `s` of `count` pixels, stepped on, arrives at the next span's texture position (u, v):
// every pixel of the two then samples where it would alone.
template <typename Start>
[[gnu::always_inline]] inline bool Continues(const Raster& r, const Start& s, int32_t count, int64_t u, int64_t v) {
    return Wrap(s.u + count * s.du, r.view.wrapU) == u && Wrap(s.v + count * s.dv, r.view.wrapV) == v;
}

// The spans of a run of rows of one triangle: x0 and count of row first + i, count 0 where the
// row has none, and for an affine texture the start's texture position.
constexpr int32_t kBatchRows = 64;
constexpr int32_t kLaneSide = 1 << 14;  // the largest texture side of WrappedFixedLanes
struct RowSpans {
    int32_t x0[kBatchRows + 3], count[kBatchRows + 3];  // room for a last step of four rows
    int64_t u[kBatchRows], v[kBatchRows];
};

// Marks the rows of [first, first + rows) outside the triangle's and returns those inside.
inline bool RowsInside(const Triangle& t, int32_t first, int32_t rows, RowSpans& out, int32_t& from, int32_t& to) {
    std::fill_n(out.count, rows, 0);
    from = std::max(first, t.top), to = std::min(first + rows - 1, t.last);
    return from <= to;
}

// The start of row y (at index i of the batch).
[[gnu::always_inline]] inline SpanStart RowStart(const Raster& r, const Triangle& t, const RowSpans& spans, size_t i,
                                                 int32_t y) {
    SpanStart s = StartBase(r, t, spans.x0[i], y);
    if (AffineTexture(r, t)) s.u = spans.u[i], s.v = spans.v[i];
    return s;
}

// The rows one at a time, with the fast cut.
void CutRows(const Raster& r, const Triangle& t, int32_t first, int32_t rows, RowSpans& out) {
    int32_t from, to;
    if (!RowsInside(t, first, rows, out, from, to)) return;
    for (int32_t y = from; y <= to; ++y) {
        const auto i = size_t(y - first);
        if (!RowSpan<true>(r, t, y, out.x0[i], out.count[i])) {
            out.count[i] = 0;
        } else if (AffineTexture(r, t)) {
            out.u[i] = WrappedFixedNear(t.setup.At(t.u, out.x0[i], y), r.view.width);
            out.v[i] = WrappedFixedNear(t.setup.At(t.v, out.x0[i], y), r.view.height);
        }
    }
}

// A texture coordinate's start positions at four rows' first pixels in AVX2 lanes: Setup::At
// and then WrappedFixedNear, the same operations in the same order, for sides up to 2^14 (twice
// the side in 16.16 then fits 31 bits, so the truncation to 32 bits is FloatToInt's). A lane
// outside [0, 2 x side) takes the plain function.
struct StartLanes {
    __m256d at0, dx, dy, x0, y0, side, twiceSide;
    __m128i last;  // the last 16.16 position inside the side
    int32_t texels;

    [[gnu::target("avx2")]] StartLanes(const Setup& setup, const Plane& p, int32_t sideTexels)
        : at0(_mm256_set1_pd(p.at0)), dx(_mm256_set1_pd(p.dx)), dy(_mm256_set1_pd(p.dy)),
          x0(_mm256_set1_pd(setup.x0)), y0(_mm256_set1_pd(setup.y0)), side(_mm256_set1_pd(sideTexels)),
          twiceSide(_mm256_set1_pd(2.0 * sideTexels)), last(_mm_set1_epi32((sideTexels << 16) - 1)),
          texels(sideTexels) {}

    [[gnu::target("avx2")]] void At(__m256d x, __m256d y, int32_t rows, int64_t* out) const {
        const __m256d along = _mm256_mul_pd(dx, _mm256_sub_pd(x, x0)), down = _mm256_mul_pd(dy, _mm256_sub_pd(y, y0));
        const __m256d coordinate = _mm256_add_pd(_mm256_add_pd(at0, along), down);
        const __m256d position = _mm256_mul_pd(coordinate, side);
        const __m256d near = _mm256_and_pd(_mm256_cmp_pd(position, _mm256_setzero_pd(), _CMP_GE_OQ),
                                           _mm256_cmp_pd(position, twiceSide, _CMP_LT_OQ));
        const __m256d past = _mm256_cmp_pd(position, side, _CMP_NLT_UQ);
        const __m256d inside = _mm256_sub_pd(position, _mm256_and_pd(past, side));
        __m128i fixed = _mm256_cvttpd_epi32(_mm256_mul_pd(inside, _mm256_set1_pd(65536.0)));
        fixed = _mm_min_epi32(_mm_max_epi32(fixed, _mm_setzero_si128()), last);
        const int32_t nearBits = _mm256_movemask_pd(near);
        if (rows == 4 && nearBits == 15) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_cvtepi32_epi64(fixed));
            return;
        }
        alignas(32) double coordinates[4];
        alignas(16) int32_t values[4];
        _mm256_store_pd(coordinates, coordinate);
        _mm_store_si128(reinterpret_cast<__m128i*>(values), fixed);
        for (int32_t k = 0; k < rows; ++k)
            out[k] = nearBits >> k & 1 ? values[k] : WrappedFixed(coordinates[k], texels);
    }
};

// An edge whose crossing the AVX2 cut works out on every row, with its lanes.
struct CrossingLanes {
    __m256d dx, ay, dyax, a;

    // The crossing t = -b / a on four rows, as CutSpan divides it.
    [[gnu::target("avx2")]] __m256d At(__m256d row) const {
        const __m256d b = _mm256_add_pd(_mm256_mul_pd(dx, _mm256_sub_pd(row, ay)), dyax);
        return _mm256_div_pd(_mm256_xor_pd(b, _mm256_set1_pd(-0.0)), a);
    }
};

// Four rows a step in AVX2 lanes: every lane does CutSpan's arithmetic (the same IEEE
// operations, the division included, which costs little in lanes). No bound is NaN (finite
// vertices and an edge's a != 0 give finite crossings), so the order in which the edges take
// their max and min does not matter, and edges whose bound is the same on every row are taken
// once. The texture positions follow, four rows a step too.
[[gnu::target("avx2")]] void CutRowsAvx2(const Raster& r, const Triangle& t, int32_t first, int32_t rows, RowSpans& out) {
    int32_t from, to;
    if (!RowsInside(t, first, rows, out, from, to)) return;
    double left0 = r.clip.left, right0 = r.clip.right - 1, toRow = to;
    CrossingLanes lefts[3], rights[3];  // edges giving the span's first pixel, its last
    int32_t leftCount = 0, rightCount = 0;
    for (const Edge& e : t.edges) {
        if (e.dy == 0) {
            // A level edge keeps whole rows: b = dx (y - ay) + 0 x ax has the sign of the exact
            // product (each factor, a nonzero difference of floats, is at least 2^-149, so their
            // product is no subnormal) and is 0 only where y = ay. A top edge (dx > 0, inclusive)
            // keeps the rows y >= ay, where the triangle's rows start anyway; a bottom one the
            // rows y < ay.
            if (e.dx < 0) toRow = std::min(toRow, std::ceil(e.ay) - 1);
        } else if (e.vertical) {
            if (-e.dy > 0) {
                left0 = std::max(left0, e.bound);
            } else {
                right0 = std::min(right0, e.bound);
            }
        } else {
            const CrossingLanes lanes{_mm256_set1_pd(e.dx), _mm256_set1_pd(e.ay), _mm256_set1_pd(e.dyax),
                                      _mm256_set1_pd(-e.dy)};
            if (-e.dy > 0) {
                lefts[leftCount++] = lanes;
            } else {
                rights[rightCount++] = lanes;
            }
        }
    }
    if (toRow < from) return;
    to = base::FloatToInt(toRow);  // a whole number within the batch's rows
    const __m256d zero = _mm256_setzero_pd(), lanes = _mm256_set_pd(3, 2, 1, 0);
    const __m256d one = _mm256_set1_pd(1), clipLeft = _mm256_set1_pd(r.clip.left), last = _mm256_set1_pd(to);
    const bool affine = AffineTexture(r, t), lanesFit = r.view.width <= kLaneSide && r.view.height <= kLaneSide;
    const StartLanes startU(t.setup, t.u, r.view.width), startV(t.setup, t.v, r.view.height);
    for (int32_t y = from; y <= to; y += 4) {
        const __m256d row = _mm256_add_pd(_mm256_set1_pd(y), lanes);
        __m256d left = _mm256_set1_pd(left0), right = _mm256_set1_pd(right0);
        // An edge with the inside to its right goes up (dy < 0), so it is inclusive: its bound is
        // ceil t. One with the inside to its left goes down and is not: ceil t - 1.
        for (int32_t k = 0; k < leftCount; ++k) left = _mm256_max_pd(_mm256_ceil_pd(lefts[k].At(row)), left);
        for (int32_t k = 0; k < rightCount; ++k)
            right = _mm256_min_pd(_mm256_sub_pd(_mm256_ceil_pd(rights[k].At(row)), one), right);
        // Rows past the last in this step have no pixels either.
        const __m256d empty =
            _mm256_or_pd(_mm256_cmp_pd(row, last, _CMP_GT_OQ), _mm256_cmp_pd(left, right, _CMP_GT_OQ));
        // The spans' first pixels (a zero made positive, as the integer's conversion gives it)
        // and lengths; rows without pixels take the clip's left and none. Where a row has
        // pixels its bounds are whole numbers inside the clip, so the truncations are
        // FloatToInt's.
        const __m256d x = _mm256_blendv_pd(_mm256_add_pd(left, zero), clipLeft, empty);
        const __m256d count = _mm256_blendv_pd(_mm256_add_pd(_mm256_sub_pd(right, left), one), zero, empty);
        const auto i = size_t(y - first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.x0 + i), _mm256_cvttpd_epi32(x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.count + i), _mm256_cvttpd_epi32(count));
        if (!affine) continue;
        const int32_t rowsHere = std::min(4, to - y + 1);
        if (lanesFit) {
            startU.At(x, row, rowsHere, out.u + i);
            startV.At(x, row, rowsHere, out.v + i);
        } else {
            alignas(32) double xs[4];
            _mm256_store_pd(xs, x);
            for (int32_t k = 0; k < rowsHere; ++k) {
                out.u[i + k] = WrappedFixedNear(t.setup.At(t.u, xs[k], y + k), r.view.width);
                out.v[i + k] = WrappedFixedNear(t.setup.At(t.v, xs[k], y + k), r.view.height);
            }
        }
    }
}

// The target lines that a batch's rows draw on (both triangles' spans), to be asked for ahead
// of drawing them (a hint: a small quad's rows are each a few lines of the target that were not
// read since the last frame; the processor itself reads ahead along longer rows, which get none).
struct TargetLines {
    uintptr_t first[kBatchRows];
    int32_t count[kBatchRows];
};

[[gnu::always_inline]] inline void FindTargetLines(const Raster& r, const RowSpans& a, const RowSpans& b, int32_t first,
                                                   int32_t rows, TargetLines& out) {
    const uintptr_t pixels = reinterpret_cast<uintptr_t>(r.target->Row(0)), pitch = uintptr_t(r.target->Pitch());
    for (int32_t i = 0; i < rows; ++i) {
        const bool inA = a.count[i] > 0, inB = b.count[i] > 0;
        const int32_t x0 = std::min(inA ? a.x0[i] : INT32_MAX, inB ? b.x0[i] : INT32_MAX);
        const int32_t x1 = std::max(inA ? a.x0[i] + a.count[i] : 0, inB ? b.x0[i] + b.count[i] : 0);
        const uintptr_t row = pixels + uintptr_t(first + i) * pitch;
        const uintptr_t from = (row + (uintptr_t(x0) << r.targetShift)) >> 6;
        const uintptr_t to = (row + (uintptr_t(x1) << r.targetShift) - 1) >> 6;
        out.first[i] = from << 6;
        out.count[i] = x1 <= x0 || to - from >= 8 ? 0 : int32_t(to - from) + 1;
    }
}

inline void PrefetchTarget(const TargetLines& lines, int32_t i) {
    for (int32_t k = 0; k < lines.count[i]; ++k)
        __builtin_prefetch(reinterpret_cast<const void*>(lines.first[i] + 64 * k), 1);
}

// A batch of rows of two joinable triangles whose texels are copied, stepping about one texel a
// pixel along a texture row, from their row spans straight to the copy's runs: the two spans of
// a row as one where they meet end to end. The batch's runs are copied in one call.
template <bool Whole>
void CopyPairRunsOf(Raster& r, const Triangle& a, const RowSpans& spansA, const RowSpans& spansB, int32_t first,
                    int32_t rows) {
    CopyRunList<2 * kBatchRows> list(r.copyRuns, r.view.width);
    int64_t pixels = 0;
    for (int32_t i = 0; i < rows; ++i) {
        int32_t x0 = spansA.x0[i], count = spansA.count[i], x1 = spansB.x0[i], count1 = spansB.count[i];
        if (count <= 0 && count1 <= 0) continue;
        uint8_t* row = r.target->Row(first + i);
        pixels += count + count1;
        const auto add = [&](int64_t u, int64_t v, int32_t x, int32_t n) {
            if constexpr (Whole) {
                list.runs[list.n++] = RunAt(r.view, u, v, row, x, n);  // two at most a row: no flush
            } else {
                AddCopyRuns(list, r.view, {u, v, a.du, a.dv}, row, x, n);
            }
        };
        int64_t u = spansA.u[i], v = spansA.v[i], u1 = spansB.u[i], v1 = spansB.v[i];
        if (count > 0 && count1 > 0 && (x0 + count == x1 || x1 + count1 == x0)) {
            if (x1 < x0) std::swap(u, u1), std::swap(v, v1), std::swap(x0, x1), std::swap(count, count1);
            // Continues, for whole steps: v stays, and u wraps by one subtraction but past a texture's width.
            const int64_t arrives = u + (int64_t{count} << 16);
            if (Whole ? v == v1 && (arrives < r.view.wrapU ? arrives : Wrap(arrives, r.view.wrapU)) == u1
                      : Continues(r, AffineSteps{u, v, a.du, a.dv}, count, u1, v1)) {
                add(u, v, x0, count + count1);
                continue;
            }
        }
        if (count > 0) add(u, v, x0, count);
        if (count1 > 0) add(u1, v1, x1, count1);
    }
    r.pixels += static_cast<uint64_t>(pixels);
    list.Flush();
}

// With steps of exactly one texel a pixel along a texture row a span is one run.
void CopyPairRuns(Raster& r, const Triangle& a, const RowSpans& spansA, const RowSpans& spansB, int32_t first,
                  int32_t rows) {
    if (a.du == 0x10000 && a.dv == 0) {
        CopyPairRunsOf<true>(r, a, spansA, spansB, first, rows);
    } else {
        CopyPairRunsOf<false>(r, a, spansA, spansB, first, rows);
    }
}

// Row i of two joinable triangles. Their rows' starts differ from the start they share (affine,
// of one colour) only in the texture positions, which `s` takes from the row spans.
[[gnu::always_inline]] inline void DrawJoinableRow(Raster& r, const Triangle& a, const Triangle& b, SpanStart& s,
                                                   const RowSpans& spansA, const RowSpans& spansB, size_t i,
                                                   int32_t y) {
    const int32_t ax = spansA.x0[i], acount = spansA.count[i], bx = spansB.x0[i], bcount = spansB.count[i];
    const auto place = [&r, &s, i](const RowSpans& spans) {
        if (r.textured) s.u = spans.u[i], s.v = spans.v[i];
        s.seam = INT32_MAX;
    };
    if (acount > 0 && bcount > 0 && (ax + acount == bx || bx + bcount == ax)) {
        const bool aLeft = ax < bx;
        const RowSpans& right = aLeft ? spansB : spansA;
        const int32_t leftCount = aLeft ? acount : bcount;
        const int64_t nextU = r.textured ? right.u[i] : 0, nextV = r.textured ? right.v[i] : 0;
        place(aLeft ? spansA : spansB);
        // Routes other than shading take the second span's positions from its start within the
        // one call, which gives the same pixels whether the first span's steps arrive there or not.
        if (a.route != Route::Shade) s.seam = leftCount, s.seamU = nextU, s.seamV = nextV;
        if (a.route != Route::Shade || Continues(r, s, leftCount, nextU, nextV)) {
            DrawSpan(r, a, s, y, std::min(ax, bx), acount + bcount);
            return;
        }
    }
    if (acount > 0) place(spansA), DrawSpan(r, a, s, y, ax, acount);
    if (bcount > 0) place(spansB), DrawSpan(r, b, s, y, bx, bcount);
}

// Two triangles a row at a time: each row's span of the first, then the second's. A pixel's
// result depends only on what was drawn on it before, so with the order kept on every row the
// pixels are those of drawing one triangle after the other. Spans that meet end to end (they
// share no pixel then) and continue each other's values are drawn as one.
template <bool Avx2>
[[gnu::always_inline]] inline void DrawPairRows(Raster& r, const Triangle& a, const Triangle& b) {
    const bool joinable = Joinable(a, b);
    const int32_t top = a.last < a.top ? b.top : b.last < b.top ? a.top : std::min(a.top, b.top);
    const int32_t last = std::max(a.last, b.last);
    RowSpans spansA, spansB;
    constexpr int32_t kAhead = 3;  // rows
    for (int32_t first = top; first <= last; first += kBatchRows) {
        const int32_t rows = std::min(kBatchRows, last - first + 1);
        (Avx2 ? CutRowsAvx2 : CutRows)(r, a, first, rows, spansA);
        (Avx2 ? CutRowsAvx2 : CutRows)(r, b, first, rows, spansB);
        if (joinable && a.route == Route::Copy && NearlyOneTexelAPixel(a.du, a.dv)) {
            CopyPairRuns(r, a, spansA, spansB, first, rows);
            continue;
        }
        TargetLines lines;
        FindTargetLines(r, spansA, spansB, first, rows, lines);
        for (int32_t i = 0; i < kAhead && i < rows; ++i) PrefetchTarget(lines, i);
        SpanStart shared = a.start;
        for (int32_t i = 0; i < rows; ++i) {
            const int32_t y = first + i, ax = spansA.x0[i], acount = spansA.count[i];
            const int32_t bx = spansB.x0[i], bcount = spansB.count[i];
            if (i + kAhead < rows) PrefetchTarget(lines, i + kAhead);
            if (joinable) {
                DrawJoinableRow(r, a, b, shared, spansA, spansB, size_t(i), y);
                continue;
            }
            if (acount > 0) DrawSpan(r, a, RowStart(r, a, spansA, size_t(i), y), y, ax, acount);
            if (bcount > 0) DrawSpan(r, b, RowStart(r, b, spansB, size_t(i), y), y, bx, bcount);
        }
    }
}

void DrawPair(Raster& r, const Triangle& a, const Triangle& b) { DrawPairRows<false>(r, a, b); }

// The same built for AVX2, where the processor has it.
[[gnu::target("avx2")]] void DrawPairAvx2(Raster& r, const Triangle& a, const Triangle& b) { DrawPairRows<true>(r, a, b); }

}  // namespace

Machine SoftwareMachine() {
    Machine machine;
    machine.devices.push_back(DeviceCaps{});
    machine.zFormats = {{kFormatZBuffer | kFormatStencil, 0, 32, 0x00FFFFFF, 0, 0, 0},
                        {kFormatZBuffer, 0, 16, 0xFFFF, 0, 0, 0}};
    machine.textureFormats = {RgbFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000),
                              RgbFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000),
                              RgbFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000),
                              RgbFormat(16, 0xF800, 0x07E0, 0x001F, 0),
                              RgbFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0)};
    return machine;
}

Machine& GetMachine() {
    static Machine machine = SoftwareMachine();
    return machine;
}

bool Device::BeginScene() {
    if (inScene_) return false;
    inScene_ = true;
    return true;
}

bool Device::EndScene() {
    if (!inScene_) return false;
    inScene_ = false;
    return true;
}

void Device::Clear(uint32_t argb) {
    if (!target_) return;
    const base::Rect area = base::Intersect(viewport_, target_->Bounds());
    if (area.Empty()) return;
    uint32_t pixel = argb & 0x00FFFFFFu;
    if (target_->Format().bits == 16)
        pixel = (argb >> 19 & 31) << 11 | (argb >> 10 & 63) << 5 | (argb >> 3 & 31);
    target_->Fill(&area, pixel);
}

void Device::SetTexture(const Surface* texture) {
    texture_ = texture;
    ++counters.binds;
}

void Device::DrawIndexedTriList(std::span<const TLVertex> vertices, std::span<const uint16_t> indices) {
    if (!inScene_ || !target_) return;
    const PixelLayout targetLayout = target_->Format().layout;
    if (targetLayout != PixelLayout::Rgb565 && targetLayout != PixelLayout::Xrgb8888 &&
        targetLayout != PixelLayout::Argb8888)
        return;
    ++counters.draws;
    Raster r;
    r.clip = base::Intersect(viewport_, target_->Bounds());
    if (r.clip.Empty()) return;

    if (texture_ && texture_->Width() > 0) {
        r.view = {{texture_->Row(0), texture_->Pitch(), texture_->Width(), texture_->Height()},
                  int64_t{texture_->Width()} << 16, int64_t{texture_->Height()} << 16};
        const PixelLayout layout = texture_->Format().layout;
        r.shadeAffine = ShadeFor(layout, state.magFilter == Filter::Linear, false);
        r.shadePerspective = ShadeFor(layout, state.magFilter == Filter::Linear, true);
        r.shadeAffineMin = ShadeFor(layout, state.minFilter == Filter::Linear, false);
        r.shadePerspectiveMin = ShadeFor(layout, state.minFilter == Filter::Linear, true);
    }
    r.textured = r.view.pixels != nullptr;
    r.alphaModulate = state.alphaModulate;
    r.minFilter = state.minFilter, r.magFilter = state.magFilter;
    r.shadeMode = state.shade;
    const bool target32 = target_->Format().bits == 32;
    r.blend = BlendFor(state, target32);
    // A draw into its own texture reads what it has written: the plain path's order of reads and
    // writes decides its pixels.
    const bool fast = fastPaths && target_ != texture_;
    const Steps steps = StepsUpTo(widestSteps);
    r.wide = steps != Steps::Baseline;
    r.spans = fast ? &SpansOf(steps) : nullptr;
    if (r.textured && fast && !state.alphaBlend) {
        r.copy = CopyFor(texture_->Format().layout, target32);
        r.copyRuns = r.spans->copy[static_cast<int32_t>(texture_->Format().layout)][target32];
    }
    if (r.textured && fast && AlphaOnlyBlend(state, r.sourceFactor, r.destFactor)) {
        r.blendLinear = BlendLinearFor(texture_->Format().layout, target32);
        r.blendSpan = r.spans->blendSpan[static_cast<int32_t>(texture_->Format().layout)][target32];
        const size_t bytes = LerpSlotBytes(r.view.width);
        if (lerps_.size() < kLerpSlots * bytes + 64) lerps_.resize(kLerpSlots * bytes + 64);
        uint8_t* const slots = lerps_.data() + (-reinterpret_cast<uintptr_t>(lerps_.data()) & 63);
        for (size_t i = 0; i < kLerpSlots; ++i) r.held.slots[i].lanes = slots + i * bytes;
        r.lerps = &r.held;
    }
    r.target = target_;
    r.targetShift = target32 ? 2 : 1;
    if (span_.size() < static_cast<size_t>(r.clip.Width())) span_.resize(static_cast<size_t>(r.clip.Width()));
    r.span = span_.data();

    // The plain path draws triangle after triangle; the fast one draws them in pairs (a flat's
    // two), row by row.
    Triangle triangles[2];
    size_t pending = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size())
            continue;
        Triangle& t = triangles[pending];
        if (!SetUpTriangle(r, vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]], t)) continue;
        ++counters.triangles;
        if (!fast) {
            DrawTriangle(r, t);
        } else if (pending == 1) {
            (r.wide ? DrawPairAvx2 : DrawPair)(r, triangles[0], t);
            pending = 0;
        } else {
            pending = 1;
        }
    }
    if (pending == 1) (r.wide ? DrawPairAvx2 : DrawPair)(r, triangles[0], Triangle{});  // a partner with no rows
    counters.pixels += r.pixels;
}

}  // namespace platform::r3d
