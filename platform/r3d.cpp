#include "platform/r3d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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

struct TextureView {
    const uint8_t* pixels = nullptr;
    int32_t pitch = 0, width = 1, height = 1;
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
inline int64_t Wrap(int64_t value, int64_t wrap) {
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

// A texture coordinate (0..1 over the side) as a wrapped 16.16 texel position.
inline int64_t WrappedFixed(double coordinate, int32_t side) {
    double texels = coordinate * side;
    // Inside [0, side - 1] the quotient is below 1 even rounded, so nothing is taken off: the
    // division and the floor are needed only outside.
    if (!(texels >= 0 && texels <= side - 1)) texels -= std::floor(texels / side) * side;
    const int64_t fixed = base::FloatToInt(texels * 65536.0);
    return std::clamp<int64_t>(fixed, 0, (int64_t{side} << 16) - 1);
}

// A step of a texture coordinate per pixel in 16.16 texels; steps beyond 2^24 texels a pixel
// sample noise either way and are held there so that a span cannot overflow.
inline int64_t FixedStep(double step, int32_t side) {
    constexpr double kLimit = 1099511627776.0;  // 2^40
    return base::FloatToInt64(std::clamp(step * side * 65536.0, -kLimit, kLimit));
}

// ---- Spans --------------------------------------------------------------------------------

// The values of one span's first pixel and their steps along x.
struct SpanStart {
    // Texture coordinates: affine 16.16 texels, or the perspective planes u/w, v/w and 1/w.
    int64_t u = 0, v = 0, du = 0, dv = 0;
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
    int32_t laneU[kPerspectiveChunk], laneV[kPerspectiveChunk];
    spans.perspective({s.q, s.uq, s.vq, s.dq, s.duq, s.dvq, t.width, t.height}, first, n, laneU, laneV);
    for (int32_t k = 0; k < n; ++k) {
        if (laneU[k] >= 0 && laneV[k] >= 0) {
            u[k] = laneU[k], v[k] = laneV[k];
        } else {
            PerspectivePosition(t, s, first + k, u[k], v[k]);
        }
    }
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

using BlendLinearFn = void (*)(const TextureView&, const SpanStart&, uint32_t diffuseAlpha, bool alphaModulate,
                               AlphaFactor source, AlphaFactor dest, bool wide, uint8_t* row, int32_t x0, int32_t count);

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

// An affine, bilinear span of white diffuse colour, blended by factors of the source alpha or
// not blended: the plain sampler, modulation and blend fused in lanes with the same arithmetic,
// so the same pixels. Runs of one texel a pixel along a texture row keep their fractions and
// read texel rows in place.
template <PixelLayout L, bool Target32>
void BlendLinearSpan(const TextureView& t, const SpanStart& s, uint32_t diffuseAlpha, bool alphaModulate,
                     AlphaFactor source, AlphaFactor dest, bool wide, uint8_t* row, int32_t x0, int32_t count) {
    const AlphaBlend blend{source.k0, source.k1, dest.k0, dest.k1, diffuseAlpha, alphaModulate};
    const SpanLoops& spans = SpansFor(wide);
    if (!NearlyOneTexelAPixel(s.du, s.dv)) {
        spans.blendSpan[static_cast<int32_t>(L)][Target32]({t.pixels, t.pitch, t.width, t.height}, {s.u, s.v, s.du, s.dv},
                                                            blend, row, x0, count);
        return;
    }
    const BlendRowFn blendRow = spans.blend[static_cast<int32_t>(L)][Target32];
    for (int64_t u = s.u, v = s.v; count > 0;) {
        const int32_t run = std::min(SteadyPixels(u, s.du - 0x10000, 0x100, count), SteadyPixels(v, s.dv, 0x100, count));
        blendRow(LinearTap(t, u, v), blend, row, x0, run);
        x0 += run, count -= run;
        u = Wrap(u + run * s.du, t.wrapU), v = Wrap(v + run * s.dv, t.wrapV);
    }
}

// The same for a perspective span, a chunk of positions at a time.
template <PixelLayout L, bool Target32>
void BlendLinearPerspective(const TextureView& t, const SpanStart& s, uint32_t diffuseAlpha, bool alphaModulate,
                            AlphaFactor source, AlphaFactor dest, bool wide, uint8_t* row, int32_t x0, int32_t count) {
    const AlphaBlend blend{source.k0, source.k1, dest.k0, dest.k1, diffuseAlpha, alphaModulate};
    const SpanLoops& spans = SpansFor(wide);
    int64_t u[kPerspectiveChunk], v[kPerspectiveChunk];
    for (int32_t i = 0; i < count; i += kPerspectiveChunk) {
        const int32_t n = std::min(count - i, kPerspectiveChunk);
        PerspectiveAt(t, s, spans, i, n, u, v);
        spans.blendAt[static_cast<int32_t>(L)][Target32]({t.pixels, t.pitch, t.width, t.height}, u, v, blend, row,
                                                         x0 + i, n);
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
// of about one texel a pixel along a texture row copies runs.
using CopyFn = void (*)(const TextureView&, const SpanStart&, bool wide, uint8_t* row, int32_t x0, int32_t count);

template <PixelLayout L, bool Target32>
void CopyTexels(const TextureView& t, const SpanStart& s, bool wide, uint8_t* row, int32_t x0, int32_t count) {
    if (NearlyOneTexelAPixel(s.du, s.dv)) {
        // Runs of one texel a pixel along a texture row.
        const CopyRowFn copyRow = SpansFor(wide).copy[static_cast<int32_t>(L)][Target32];
        for (int64_t u = s.u, v = s.v; count > 0;) {
            const int32_t run =
                std::min(SteadyPixels(u, s.du - 0x10000, 0x10000, count), SteadyPixels(v, s.dv, 0x10000, count));
            copyRow(t.pixels + static_cast<ptrdiff_t>(t.pitch) * (v >> 16), t.width, static_cast<int32_t>(u >> 16), row,
                    x0, run);
            x0 += run, count -= run;
            u = Wrap(u + run * s.du, t.wrapU), v = Wrap(v + run * s.dv, t.wrapV);
        }
        return;
    }
    int64_t u = s.u, v = s.v;
    for (int32_t i = 0; i < count; ++i) {
        WriteTarget<Target32>(row, x0 + i, SamplePoint<L>(t, u, v));
        u = Wrap(u + s.du, t.wrapU);
        v = Wrap(v + s.dv, t.wrapV);
    }
}

// The same for a perspective span, a chunk of positions at a time.
template <PixelLayout L, bool Target32>
void CopyPerspective(const TextureView& t, const SpanStart& s, bool wide, uint8_t* row, int32_t x0, int32_t count) {
    const SpanLoops& spans = SpansFor(wide);
    int64_t u[kPerspectiveChunk], v[kPerspectiveChunk];
    for (int32_t i = 0; i < count; i += kPerspectiveChunk) {
        const int32_t n = std::min(count - i, kPerspectiveChunk);
        PerspectiveAt(t, s, spans, i, n, u, v);
        spans.copyAt[static_cast<int32_t>(L)][Target32]({t.pixels, t.pitch, t.width, t.height}, u, v, row, x0 + i, n);
    }
}

// Affine and perspective.
using CopyFns = std::array<CopyFn, 2>;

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
    bool inclusive;
};

Edge MakeEdge(double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    return {ax, ay, dx, dy, dy < 0 || (dy == 0 && dx > 0)};
}

// Cuts [left, right] on row y to the pixels inside the edge; false when none remain.
bool CutSpan(const Edge& e, double y, double& left, double& right) {
    const double a = -e.dy, b = e.dx * (y - e.ay) + e.dy * e.ax;  // inside: a x + b > 0
    if (a == 0) return b > 0 || (b == 0 && e.inclusive);
    const double t = -b / a;
    if (a > 0) {
        left = std::max(left, e.inclusive ? std::ceil(t) : std::floor(t) + 1);
    } else {
        right = std::min(right, e.inclusive ? std::floor(t) : std::ceil(t) - 1);
    }
    return left <= right;
}

uint32_t Component(uint32_t argb, int32_t c) { return argb >> (24 - 8 * c) & 0xFF; }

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
    const base::Rect clip = base::Intersect(viewport_, target_->Bounds());
    if (clip.Empty()) return;

    TextureView view;
    ShadeFn shadeAffine = &ShadeUntextured, shadePerspective = &ShadeUntextured;
    ShadeFn shadeAffineMin = &ShadeUntextured, shadePerspectiveMin = &ShadeUntextured;
    if (texture_ && texture_->Width() > 0) {
        view = {texture_->Row(0), texture_->Pitch(), texture_->Width(), texture_->Height(),
                int64_t{texture_->Width()} << 16, int64_t{texture_->Height()} << 16};
        const PixelLayout layout = texture_->Format().layout;
        shadeAffine = ShadeFor(layout, state.magFilter == Filter::Linear, false);
        shadePerspective = ShadeFor(layout, state.magFilter == Filter::Linear, true);
        shadeAffineMin = ShadeFor(layout, state.minFilter == Filter::Linear, false);
        shadePerspectiveMin = ShadeFor(layout, state.minFilter == Filter::Linear, true);
    }
    const bool textured = view.pixels != nullptr;
    const BlendFn blend = BlendFor(state, target_->Format().bits == 32);
    const CopyFns copy = textured && fastPaths && !state.alphaBlend
                             ? CopyFor(texture_->Format().layout, target_->Format().bits == 32)
                             : CopyFns{};
    AlphaFactor sourceFactor, destFactor;
    const BlendLinearFns blendLinear = textured && fastPaths && AlphaOnlyBlend(state, sourceFactor, destFactor)
                                           ? BlendLinearFor(texture_->Format().layout, target_->Format().bits == 32)
                                           : BlendLinearFns{};
    const bool wide = wideSteps && CpuHasAvx2();
    const SpanLoops* const spans = fastPaths ? &SpansFor(wide) : nullptr;
    if (span_.size() < static_cast<size_t>(clip.Width())) span_.resize(static_cast<size_t>(clip.Width()));
    uint32_t* const span = span_.data();

    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (indices[t] >= vertices.size() || indices[t + 1] >= vertices.size() || indices[t + 2] >= vertices.size())
            continue;
        const TLVertex& a = vertices[indices[t]];
        const TLVertex& b = vertices[indices[t + 1]];
        const TLVertex& c = vertices[indices[t + 2]];
        if (!Usable(a) || !Usable(b) || !Usable(c)) continue;
        Setup setup{a.x, a.y, b.x, b.y, c.x, c.y, 0};
        setup.area2 = (setup.x1 - setup.x0) * (setup.y2 - setup.y0) - (setup.x2 - setup.x0) * (setup.y1 - setup.y0);
        // Anticlockwise on the screen (y down) is culled; a degenerate triangle covers nothing.
        if (!(setup.area2 > 0) || !std::isfinite(setup.area2)) continue;
        ++counters.triangles;
        const Edge edges[3] = {MakeEdge(a.x, a.y, b.x, b.y), MakeEdge(b.x, b.y, c.x, c.y), MakeEdge(c.x, c.y, a.x, a.y)};

        const bool perspective = !(a.rhw == b.rhw && b.rhw == c.rhw);
        const Plane u = setup.Of(a.tu, b.tu, c.tu), v = setup.Of(a.tv, b.tv, c.tv);
        const Plane q = setup.Of(a.rhw, b.rhw, c.rhw);
        const Plane uq = setup.Of(double{a.tu} * a.rhw, double{b.tu} * b.rhw, double{c.tu} * c.rhw);
        const Plane vq = setup.Of(double{a.tv} * a.rhw, double{b.tv} * b.rhw, double{c.tv} * c.rhw);
        // Minification when one pixel covers more than one texel.
        const double texelsPerPixel =
            std::abs(u.dx * v.dy - u.dy * v.dx) * view.width * view.height;
        const bool minified = textured && texelsPerPixel > 1.0;
        const ShadeFn shade = perspective ? (minified ? shadePerspectiveMin : shadePerspective)
                                          : (minified ? shadeAffineMin : shadeAffine);

        // Flat shading takes the first vertex's colour; so does a triangle of one colour.
        const bool gouraud = state.shade == ShadeMode::Gouraud && !(a.diffuse == b.diffuse && b.diffuse == c.diffuse);
        std::array<Plane, 4> color;
        for (int32_t ch = 0; ch < 4; ++ch)
            color[ch] = gouraud ? setup.Of(Component(a.diffuse, ch), Component(b.diffuse, ch), Component(c.diffuse, ch))
                                : Plane{double(Component(a.diffuse, ch)), 0, 0};

        // The steps along a row are the triangle's.
        const int64_t du = FixedStep(u.dx, view.width), dv = FixedStep(v.dx, view.height);
        const double top = std::max<double>(clip.top, std::ceil(std::min({a.y, b.y, c.y})));
        const double bottom = std::min<double>(clip.bottom - 1, std::floor(std::max({a.y, b.y, c.y})));
        if (top > bottom) continue;
        for (int32_t y = base::FloatToInt(top), last = base::FloatToInt(bottom); y <= last; ++y) {
            double left = clip.left, right = clip.right - 1;
            bool any = true;
            for (const Edge& e : edges) any = any && CutSpan(e, y, left, right);
            if (!any) continue;
            const int32_t x0 = base::FloatToInt(left), count = base::FloatToInt(right) - x0 + 1;
            SpanStart s;
            if (textured && !perspective) {
                s.u = WrappedFixed(setup.At(u, x0, y), view.width);
                s.v = WrappedFixed(setup.At(v, x0, y), view.height);
                s.du = du, s.dv = dv;
            } else if (textured) {
                s.q = setup.At(q, x0, y);
                s.uq = setup.At(uq, x0, y);
                s.vq = setup.At(vq, x0, y);
                s.dq = q.dx, s.duq = uq.dx, s.dvq = vq.dx;
            }
            for (size_t ch = 0; ch < 4 && gouraud; ++ch) {
                s.color[ch] = base::FloatToInt(std::clamp(setup.At(color[ch], x0, y), -1.0, 256.0) * 65536.0);
                s.dcolor[ch] = base::FloatToInt(std::clamp(color[ch].dx, -256.0, 256.0) * 65536.0);
            }
            if (!gouraud)
                for (int32_t ch = 0; ch < 4; ++ch) s.color[size_t(ch)] = int32_t(Component(a.diffuse, ch) << 16);
            s.gouraud = gouraud;
            s.white = !gouraud && a.diffuse == 0xFFFFFFFFu;
            const bool point = (minified ? state.minFilter : state.magFilter) == Filter::Point;
            if (copy[0] && s.white && point) {
                copy[perspective](view, s, wide, target_->Row(y), x0, count);
                counters.pixels += static_cast<uint64_t>(count);
                continue;
            }
            if (blendLinear[0] && !point && !gouraud && (a.diffuse & 0x00FFFFFFu) == 0x00FFFFFFu) {
                blendLinear[perspective](view, s, a.diffuse >> 24, state.alphaModulate, sourceFactor, destFactor, wide, target_->Row(y),
                            x0, count);
                counters.pixels += static_cast<uint64_t>(count);
                continue;
            }
            shade(view, s, count, state.alphaModulate, spans, span);
            blend(target_->Row(y), x0, span, count);
            counters.pixels += static_cast<uint64_t>(count);
        }
    }
}

}  // namespace platform::r3d
