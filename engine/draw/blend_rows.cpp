#include "engine/draw/blend_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/convert.h"
#include "engine/draw/pixel_format.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace nkDraw::blend {
namespace {
#include "engine/draw/blend_row_loops.h"
}  // namespace

const RowTable kBaselineRows = kRows;

const RowTable* Rows() {
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
#else
    constexpr bool avx2 = false;
#endif
    switch (g_rowChoice) {
        case ROWS_NONE:
            return nullptr;
        case ROWS_BASELINE:
            return &kBaselineRows;
        default:
            return avx2 ? &kAvx2Rows : &kBaselineRows;
    }
}

bool RowsFitFormat(int32_t bytesPerPixel, RowOp op) {
    if (op == ROW_HALF) return true;
    return bytesPerPixel == 2 ? IsRgb565(g_pixelFormat) : IsRgb888(g_pixelFormat);
}

bool RowsTakeFactor(double value) { return std::fabs(value) <= 1048576.0; }

namespace {

// value = units / 2^shift with units whole and below 2^bits, for value > 0: false otherwise.
bool Units(double value, int32_t bits, uint32_t& units, uint32_t& shift) {
    int exponent = 0;
    const double mantissa = std::frexp(value, &exponent);
    const double scaled = std::ldexp(mantissa, bits);
    if (!(mantissa > 0) || scaled != std::floor(scaled) || bits - exponent < 0) return false;
    units = static_cast<uint32_t>(base::FloatToInt(scaled));
    shift = static_cast<uint32_t>(bits - exponent);
    return true;
}

}  // namespace

bool OpacityUnits(double alpha, double keep, RowArgs& args) {
    constexpr double kSmallest = 1.0 / 2097152.0;  // 2^-21
    if (!(alpha == 0 || (alpha >= kSmallest && alpha <= 1)) || !(keep >= 0 && keep <= 1)) return false;
    const double keepUnits = std::ldexp(keep, 24);
    if (keepUnits != std::floor(keepUnits)) return false;
    uint32_t alphaUnits = 0, alphaShift = 24;
    if (alpha > 0 && !Units(alpha, 24, alphaUnits, alphaShift)) return false;
    // alpha = 1 comes as 2^23 / 2^23: the same as 2^24 / 2^24.
    while (alphaShift < 24) {
        alphaUnits <<= 1;
        ++alphaShift;
    }
    args.alphaUnits = alphaUnits;
    args.alphaShift = alphaShift - 24;
    args.keepUnits = static_cast<uint32_t>(base::FloatToInt(keepUnits));
    return true;
}

bool FactorUnits(double factor, RowArgs& args) {
    if (!(factor >= 0 && factor < 256)) return false;
    uint32_t units = 0, shift = 0;
    if (factor > 0 && !Units(factor, 24, units, shift)) return false;
    // A shift past 31 leaves nothing of a product below 2^32.
    if (shift > 31) units = shift = 0;
    args.factorUnits = units;
    args.factorShift = shift;
    return true;
}

namespace {

// The bias C for which (d x keep + s x alpha + C) >> shift gives every expected result, where
// there is one: each pair bounds C from below and above.
bool PairBias(const PairResults* expected, int32_t tables, int64_t keep, int64_t alpha, uint32_t shift,
              int64_t& bias) {
    const int64_t unit = int64_t{1} << shift;
    int64_t low = std::numeric_limits<int64_t>::min(), high = std::numeric_limits<int64_t>::max();
    for (int32_t t = 0; t < tables; ++t) {
        const int32_t bits = expected[t].bits;
        for (int64_t d = 0; d < int64_t{1} << bits; ++d) {
            for (int64_t s = 0; s < int64_t{1} << bits; ++s) {
                const int64_t value = d * keep + s * alpha, result = expected[t].values[d << bits | s];
                low = std::max(low, result * unit - value);
                high = std::min(high, (result + 1) * unit - 1 - value);
            }
            if (low > high) return false;
        }
    }
    bias = low <= 0 && high >= 0 ? 0 : low;
    return true;
}

}  // namespace

// The multipliers are signed 16-bit (the pairs' multiply-add), so the shift is 15 where keep
// rounds below 2^15 and 14 otherwise; the rounded multipliers and their neighbours are tried.
bool FitPairs(const PairResults* expected, int32_t tables, double alpha, double keep, RowArgs& args) {
    if (!(alpha >= 0 && alpha <= 1 && keep >= 0 && keep <= 1)) return false;
    const uint32_t shift = std::ldexp(keep, 15) < 32767.5 ? 15 : 14;
    const int64_t keep0 = std::llround(std::ldexp(keep, static_cast<int>(shift)));
    const int64_t alpha0 = std::llround(std::ldexp(alpha, static_cast<int>(shift)));
    for (int64_t distance = 0; distance <= 2; ++distance) {
        for (int64_t k = keep0 - 1; k <= keep0 + 1; ++k) {
            for (int64_t a = alpha0 - 1; a <= alpha0 + 1; ++a) {
                if (std::abs(k - keep0) + std::abs(a - alpha0) != distance || k < 0 || a < 0 || k > 32767 || a > 32767)
                    continue;
                int64_t bias = 0;
                if (!PairBias(expected, tables, k, a, shift, bias) || bias < -(int64_t{1} << 24) || bias > int64_t{1} << 24)
                    continue;
                args.pairKeep = static_cast<int32_t>(k);
                args.pairAlpha = static_cast<int32_t>(a);
                args.pairBias = static_cast<int32_t>(bias);
                args.pairShift = shift;
                return true;
            }
        }
    }
    return false;
}

namespace {

int64_t FloorDivide(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return q * b != a && (a < 0) != (b < 0) ? q - 1 : q;
}

// The multipliers Y in [0, 32767] with floor(x x Y / 2^16) = t for x = ((other - base) << up)
// + bias, where t is each expected result less the base: each pair bounds Y from one side or
// both.
bool DifferenceMultiplier(const PairResults* expected, int32_t tables, bool fromSource, uint32_t up, int64_t bias,
                          int64_t& multiplier) {
    constexpr int64_t kUnit = 65536;
    int64_t low = 0, high = 32767;
    for (int32_t t = 0; t < tables; ++t) {
        const int32_t bits = expected[t].bits;
        for (int64_t d = 0; d < int64_t{1} << bits; ++d) {
            for (int64_t s = 0; s < int64_t{1} << bits; ++s) {
                const int64_t base = fromSource ? s : d, other = fromSource ? d : s;
                const int64_t change = expected[t].values[d << bits | s] - base;
                const int64_t x = (other - base) * (int64_t{1} << up) + bias;
                if (x > 0) {
                    low = std::max(low, -FloorDivide(-change * kUnit, x));
                    high = std::min(high, FloorDivide((change + 1) * kUnit - 1, x));
                } else if (x < 0) {
                    low = std::max(low, FloorDivide((change + 1) * kUnit, x) + 1);
                    high = std::min(high, FloorDivide(change * kUnit, x));
                } else if (change != 0) {
                    return false;
                }
            }
            if (low > high) return false;
        }
    }
    multiplier = low;
    return true;
}

}  // namespace

// The base is the destination for alphas up to 1/2 (the multiplier about alpha x 2^16), the
// source above (about keep x 2^16).
bool FitDifference(const PairResults* expected, int32_t tables, double alpha, RowArgs& args) {
    if (!(alpha >= 0 && alpha <= 1)) return false;
    const bool fromSource = alpha > 0.5;
    for (uint32_t up = 0; up <= 1; ++up) {
        for (const int64_t bias : {0, -1, 1}) {
            int64_t multiplier = 0;
            if (!DifferenceMultiplier(expected, tables, fromSource, up, bias, multiplier)) continue;
            args.differenceMultiplier = static_cast<int32_t>(multiplier);
            args.differenceBias = static_cast<int32_t>(bias);
            args.differenceUp = up;
            args.differenceFromSource = fromSource;
            return true;
        }
    }
    return false;
}

// floor(s x M / 2^p) for every s: each s bounds M, and a form at p gives one at p + 1 (2M), so
// only the finest p whose smallest M fits 16 bits is tried. p = 16 - up + down.
bool FitFactor(const uint32_t* expected, int32_t count, RowArgs& args) {
    if (expected[0] != 0) return false;
    for (int32_t p = 31; p >= 0; --p) {
        int64_t low = 0, high = std::numeric_limits<int64_t>::max();
        for (int64_t s = 1; s < count; ++s) {
            const int64_t result = expected[s], unit = int64_t{1} << p;
            low = std::max(low, (result * unit + s - 1) / s);
            high = std::min(high, ((result + 1) * unit - 1) / s);
        }
        if (low > 65535) continue;
        const int32_t up = p < 16 ? 16 - p : 0;
        if (low > high || (int64_t{count - 1} << up) > 65535) return false;
        args.factorMultiplier = static_cast<uint32_t>(low);
        args.factorUp = static_cast<uint32_t>(up);
        args.factorDown = static_cast<uint32_t>(p > 16 ? p - 16 : 0);
        return true;
    }
    return false;
}

}  // namespace nkDraw::blend
