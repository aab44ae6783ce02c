// Row loops of the 3D device: what a row's span of pixels does once the triangle's set-up has
// cut it. Texels copied to the target, and bilinear samples modulated and blended into it, a
// step of a vector's pixels in its lanes with the device's own integer arithmetic lane for lane,
// so the pixels are the plain path's: rows of one texel a pixel (whose filter fractions stay the
// same) read texel rows in place, other spans gather each pixel's texels, and perspective spans
// get their texel positions four at a time. Built for baseline x86-64, again for AVX2 and again
// for AVX-512, chosen once by the processor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cpu.h"
#include "platform/r3d.h"
#include "platform/surface.h"

namespace platform::r3d {

// The two texture rows a run of bilinear samples reads, from the left sample's column on (its
// right neighbour is the next column, wrapping at the width), and the filter's fractions in
// 1/256 texel.
struct TexelRows {
    const uint8_t* top = nullptr;
    const uint8_t* bottom = nullptr;
    int32_t width = 1, column = 0;
    uint32_t fx = 0, fy = 0;
};

// A texture, and an affine span's 16.16 texel positions at its first pixel (inside the sides)
// with their steps.
struct TextureRef {
    const uint8_t* pixels = nullptr;
    int32_t pitch = 0, width = 1, height = 1;
};
struct AffineSteps {
    int64_t u = 0, v = 0, du = 0, dv = 0;
    // Two spans that meet end to end in one call: from pixel `seam` on the positions start again
    // at (seamU, seamV), inside the sides, with the same steps.
    int32_t seam = INT32_MAX;
    int64_t seamU = 0, seamV = 0;
};

// A blend whose factors depend on the source alpha alone, as k0 + k1 x alpha, over a texel
// whose alpha is the texture's (times the diffuse alpha when modulated).
struct AlphaBlend {
    int32_t sourceK0 = 255, sourceK1 = 0, destK0 = 0, destK1 = 0;
    uint32_t diffuseAlpha = 255;
    bool modulate = false;
};

// A run of `count` texels of one texture row from `column` on (wrapping at the width) copied to
// a target row's pixels from x0; the texture row `ahead` bytes on is asked for ahead of use (a
// hint; 0 for none). Left unset until filled whole, as lists of them are made by the hundred.
struct CopyRun {
    const uint8_t* texels;
    uint8_t* row;
    int32_t column, x0, count;
    ptrdiff_t ahead;
};
// `n` runs of a texture `width` texels wide.
using CopyRunsFn = void (*)(const CopyRun* runs, int32_t n, int32_t width);
// The lerps along texel rows that a draw keeps for its next pixel row, which reads the same
// texel row again at the same columns (an axis-aligned quad's rows do): per slot, a texel row's
// lerps at fraction fx over columns [first, end), kLerpBytes a column of the texture's width,
// in storage the draw owns (LerpSlotBytes a slot, from 64 bytes on). Two slots for each of a
// quad's two triangles, whose fractions may differ; the one written longest ago is taken for a
// new row.
inline constexpr int32_t kLerpBytes = 8, kLerpSlots = 4;
// A slot's bytes for a texture `width` texels wide, whole 64 bytes: its vectors (four at most,
// kLerpBytes a column between them) each from 64 bytes on, and 64 more to move the lanes by.
inline size_t LerpSlotBytes(int32_t width) {
    return (size_t(kLerpBytes) * size_t(width) + 512 + 63) & ~size_t(63);
}
struct LerpSlot {
    const uint8_t* texels = nullptr;  // the texel row, null for none
    uint32_t fx = 0;
    int32_t first = 0, end = 0;
    uint64_t written = 0;  // when, in runs
    uint8_t* lanes = nullptr;
    int32_t shift = 0;  // bytes the lanes are moved by, so that the first run's steps start on 64
};
struct HeldLerps {
    LerpSlot slots[kLerpSlots];
    uint64_t runs = 0;
};

// `count` bilinear samples of the same fractions blended into the pixels from x0, keeping and
// taking lerps in `held` (null for none).
using BlendRowFn = void (*)(const TexelRows& texels, const AlphaBlend& blend, HeldLerps* held,
                            uint8_t* row, int32_t x0, int32_t count);
// `count` bilinear samples of any affine span blended into the pixels from x0.
using BlendSpanFn = void (*)(const TextureRef& texture, const AffineSteps& steps,
                             const AlphaBlend& blend, uint8_t* row, int32_t x0, int32_t count);

// The planes of a perspective span at its first pixel, with their steps along it, and the
// texture's sides.
struct PerspectiveRow {
    double q = 1, uq = 0, vq = 0, dq = 0, duq = 0, dvq = 0;
    int32_t width = 1, height = 1;
};

// The 16.16 texel positions of pixels first..first + count - 1 of a perspective span (count at
// most kPerspectiveChunk): u/w and v/w over 1/w, times the side, each as the plain per-pixel
// formula gives them where they fall inside the texture without a wrap; -1 where the plain
// formula must work the position out (a wrap, a side too long for the lanes, no number).
inline constexpr int32_t kPerspectiveChunk = 64;
using PerspectiveFn = void (*)(const PerspectiveRow& row, int32_t first, int32_t count, int64_t* u,
                               int64_t* v);

// Samples at given 16.16 texel positions (inside the sides), one a pixel: bilinear ones blended,
// or point ones copied.
using BlendAtFn = void (*)(const TextureRef& texture, const int64_t* u, const int64_t* v,
                           const AlphaBlend& blend, uint8_t* row, int32_t x0, int32_t count);
using CopyAtFn = void (*)(const TextureRef& texture, const int64_t* u, const int64_t* v,
                          uint8_t* row, int32_t x0, int32_t count);

// Per texture layout (indexed by PixelLayout), into a 16-bit 565 or a 32-bit X888 target.
inline constexpr int32_t kTextureLayouts = static_cast<int32_t>(PixelLayout::Argb4444) + 1;
struct SpanLoops {
    CopyRunsFn copy[kTextureLayouts][2];
    BlendRowFn blend[kTextureLayouts][2];
    BlendSpanFn blendSpan[kTextureLayouts][2];
    BlendAtFn blendAt[kTextureLayouts][2];
    CopyAtFn copyAt[kTextureLayouts][2];
    PerspectiveFn perspective;
};

// The loops of each build (Steps). Elsewhere than on x86-64 the wider ones are the baseline loops.
extern const SpanLoops kBaselineSpans;
extern const SpanLoops kAvx2Spans;
extern const SpanLoops kAvx512Spans;
extern const SpanLoops kAvx512VbmiSpans;

// The widest build up to `widest` that the processor runs, and its loops.
inline Steps StepsUpTo(Steps widest) {
    if (widest == Steps::Avx512Vbmi && cpu::HasAvx512Vbmi()) return Steps::Avx512Vbmi;
    if (widest >= Steps::Avx512 && cpu::HasAvx512()) return Steps::Avx512;
    return widest != Steps::Baseline && cpu::HasAvx2() ? Steps::Avx2 : Steps::Baseline;
}
inline const SpanLoops& SpansOf(Steps steps) {
    if (steps == Steps::Avx512Vbmi) return kAvx512VbmiSpans;
    return steps == Steps::Avx512 ? kAvx512Spans : steps == Steps::Avx2 ? kAvx2Spans : kBaselineSpans;
}

}  // namespace platform::r3d
