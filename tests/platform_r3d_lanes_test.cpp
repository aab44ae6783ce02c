// The 3D device's lane arithmetic against the scalar formulas it stands for, over every input:
// the texel fields widened to 8 bits, the lerp in its three forms and the rounding by 255.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/r3d_spans.h"

namespace platform::r3d {
namespace {
constexpr int32_t kVectorBytes = 32;
#include "platform/r3d_span_loops.h"

// Each lane of `lanes` against `expected` of the value in that lane of `values`.
template <typename Expected>
void ExpectLanes(U16Vec lanes, U16Vec values, Expected expected, const char* what) {
    for (int32_t i = 0; i < kLanes16; ++i)
        ASSERT_EQ(lanes[i], expected(values[i])) << what << " of " << values[i];
}

TEST(R3dLanes, WideningAFieldIsTheShiftedOr) {
    const auto five = [](uint32_t v) { return (v << 3 | v >> 2) & 0xFF; };
    const auto six = [](uint32_t v) { return (v << 2 | v >> 4) & 0xFF; };
    const auto four = [](uint32_t v) { return v * 17; };
    for (uint32_t first = 0; first < 0x10000; first += kLanes16) {
        U16Vec p;
        for (uint32_t i = 0; i < kLanes16; ++i) p[i] = static_cast<uint16_t>(first + i);
        ExpectLanes(Widen<5, 0>(p), p, [&](uint32_t v) { return five(v & 31); }, "5 at 0");
        ExpectLanes(Widen<5, 5>(p), p, [&](uint32_t v) { return five(v >> 5 & 31); }, "5 at 5");
        ExpectLanes(Widen<5, 10>(p), p, [&](uint32_t v) { return five(v >> 10 & 31); }, "5 at 10");
        ExpectLanes(Widen<5, 11>(p), p, [&](uint32_t v) { return five(v >> 11); }, "5 at 11");
        ExpectLanes(Widen<6, 5>(p), p, [&](uint32_t v) { return six(v >> 5 & 63); }, "6 at 5");
        for (int32_t shift : {0, 4, 8, 12}) {
            const U16Vec widened = shift == 0 ? Widen<4, 0>(p) : shift == 4 ? Widen<4, 4>(p) : shift == 8 ? Widen<4, 8>(p) : Widen<4, 12>(p);
            ExpectLanes(widened, p, [&](uint32_t v) { return four(v >> shift & 15); }, "4");
        }
    }
}

TEST(R3dLanes, LerpFormsAreTheDevicesLerp) {
    // (a (256 - f) + b f) / 256 for every pair of channels and fraction; the halfway and no
    // fraction forms at theirs.
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t b = 0; b < 256; b += kLanes16) {
            U16Vec as = Splat16(a), bs;
            for (uint32_t i = 0; i < kLanes16; ++i) bs[i] = static_cast<uint16_t>(b + i);
            for (uint32_t f = 0; f < 256; ++f) {
                const auto plain = [&](uint32_t bv) { return (a * (256 - f) + bv * f) >> 8; };
                ExpectLanes(Lerp<Fraction::Any>(as, bs, Splat16(f * 128)), bs, plain, "lerp");
                if (f == 128) ExpectLanes(Lerp<Fraction::Half>(as, bs, Splat16(f * 128)), bs, plain, "halfway");
                if (f == 0) ExpectLanes(Lerp<Fraction::Zero>(as, bs, Splat16(f * 128)), bs, plain, "none");
            }
        }
}

TEST(R3dLanes, Mul255RoundsAsTheDevice) {
    for (uint32_t x = 0; x < 256; ++x)
        for (uint32_t f = 0; f < 256; f += kLanes16) {
            U16Vec fs;
            for (uint32_t i = 0; i < kLanes16; ++i) fs[i] = static_cast<uint16_t>(f + i);
            ExpectLanes(Mul255(Splat16(x), fs), fs, [&](uint32_t fv) {
                const uint32_t t = x * fv + 128;
                return (t + (t >> 8)) >> 8;
            }, "x f / 255");
        }
}

}  // namespace
}  // namespace platform::r3d
