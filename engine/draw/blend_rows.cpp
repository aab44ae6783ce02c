#include "engine/draw/blend_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/convert.h"
#include "engine/draw/pixel_format.h"
#include "platform/cpu.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace nkDraw::blend {
namespace {
constexpr int32_t kVectorBytes = 32;
#include "engine/draw/blend_row_loops.h"
}  // namespace

const RowTable kBaselineRows = kRows;

const RowTable* RowsOf(int32_t choice) {
    static const bool avx2 = platform::cpu::HasAvx2(), avx512 = platform::cpu::HasAvx512();
    switch (choice) {
        case ROWS_BEST:
            return avx512 ? &kAvx512Rows : avx2 ? &kAvx2Rows : &kBaselineRows;
        case ROWS_BASELINE:
            return &kBaselineRows;
        case ROWS_AVX2:
            return avx2 ? &kAvx2Rows : nullptr;
        case ROWS_AVX512:
            return avx512 ? &kAvx512Rows : nullptr;
        default:
            return nullptr;
    }
}

const RowTable* Rows() { return RowsOf(g_rowChoice); }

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

// The least and the greatest change (the expected result less the base) over the pairs of
// each difference other - base, at [difference + 255]; low > high where no pair has it.
struct Changes {
    int32_t low[511], high[511];
};

bool CollectChanges(const PairResults* expected, int32_t tables, bool fromSource, Changes& out) {
    std::fill(std::begin(out.low), std::end(out.low), std::numeric_limits<int32_t>::max());
    std::fill(std::begin(out.high), std::end(out.high), std::numeric_limits<int32_t>::min());
    for (int32_t t = 0; t < tables; ++t) {
        const int32_t bits = expected[t].bits, count = 1 << bits;
        if (bits > 8) return false;
        // Channels of one width share a table, which needs one pass.
        bool seen = false;
        for (int32_t u = 0; u < t; ++u) seen = seen || (expected[u].values == expected[t].values && expected[u].bits == bits);
        if (seen) continue;
        for (int32_t d = 0; d < count; ++d) {
            const uint8_t* row = expected[t].values + (d << bits);
            // Consecutive differences, in plain loops.
            if (fromSource) {
                int32_t* low = out.low + d + 255;
                int32_t* high = out.high + d + 255;
                for (int32_t s = 0; s < count; ++s) {
                    low[-s] = std::min(low[-s], row[s] - s);
                    high[-s] = std::max(high[-s], row[s] - s);
                }
            } else {
                int32_t* low = out.low + 255 - d;
                int32_t* high = out.high + 255 - d;
                for (int32_t s = 0; s < count; ++s) {
                    low[s] = std::min(low[s], row[s] - d);
                    high[s] = std::max(high[s], row[s] - d);
                }
            }
        }
    }
    return true;
}

// True when every pair of equal values gives max(d - 1, 0): the lowering of FitDifference's
// other form, which takes them whole.
bool EqualValuesLowered(const PairResults* expected, int32_t tables) {
    for (int32_t t = 0; t < tables; ++t) {
        const int32_t bits = expected[t].bits;
        for (int32_t d = 0; d < 1 << bits; ++d)
            if (expected[t].values[d << bits | d] != std::max(d - 1, 0)) return false;
    }
    return true;
}

// The multipliers Y in [0, 32767] with floor(x x Y / 2^16) = each change of the difference, for
// x = (difference << up) + bias: each difference bounds Y from one side or both, through its
// least and its greatest change.
bool DifferenceMultiplier(const Changes& changes, uint32_t up, int64_t bias, int64_t& multiplier) {
    constexpr int64_t kUnit = 65536;
    int64_t low = 0, high = 32767;
    for (int64_t difference = -255; difference <= 255; ++difference) {
        const int64_t least = changes.low[difference + 255], greatest = changes.high[difference + 255];
        if (least > greatest) continue;
        const int64_t x = difference * (int64_t{1} << up) + bias;
        if (x > 0) {
            low = std::max(low, -FloorDivide(-greatest * kUnit, x));
            high = std::min(high, FloorDivide((least + 1) * kUnit - 1, x));
        } else if (x < 0) {
            low = std::max(low, FloorDivide((least + 1) * kUnit, x) + 1);
            high = std::min(high, FloorDivide(greatest * kUnit, x));
        } else if (least != 0 || greatest != 0) {
            return false;
        }
        if (low > high) return false;
    }
    multiplier = low;
    return true;
}

}  // namespace

// The base is the destination for alphas up to 1/2 (the multiplier about alpha x 2^16), the
// source above (about keep x 2^16), where keep is exact. Shifts up to 3 keep every difference of
// the loops (times 32 for a green of 5-6-5) within 16 bits. The form that lowers equal values is
// tried only where the plain one has none, from the destination (it needs no bias: a difference
// of 0 changes nothing before the lowering).
bool FitDifference(const PairResults* expected, int32_t tables, double alpha, RowArgs& args) {
    if (!(alpha >= 0 && alpha <= 1)) return false;
    const bool fromSource = alpha > 0.5;
    Changes changes;
    if (!CollectChanges(expected, tables, fromSource, changes)) return false;
    for (const bool lowers : {false, true}) {
        if (lowers) {
            if (fromSource || !EqualValuesLowered(expected, tables)) break;
            // The difference 0 is the pairs of equal values, which the lowering takes.
            changes.low[255] = 1;
            changes.high[255] = 0;
        }
        for (uint32_t up = 0; up <= 3; ++up) {
            for (const int64_t bias : {0, -1, 1}) {
                int64_t multiplier = 0;
                if ((lowers && bias != 0) || !DifferenceMultiplier(changes, up, bias, multiplier)) continue;
                args.differenceMultiplier = static_cast<int32_t>(multiplier);
                args.differenceBias = static_cast<int32_t>(bias);
                args.differenceUp = up;
                args.differenceFromSource = fromSource;
                args.differenceLowersEqual = lowers;
                return true;
            }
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
