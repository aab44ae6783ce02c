#include "engine/draw/blend_rows.h"

#include <cmath>

#include "base/convert.h"
#include "engine/draw/pixel_format.h"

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

}  // namespace nkDraw::blend
