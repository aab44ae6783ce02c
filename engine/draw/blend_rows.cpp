#include "engine/draw/blend_rows.h"

#include <cmath>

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
    const PixelFormatInfo& f = g_pixelFormat;
    if (bytesPerPixel == 2)
        return f.redMax == 31 && f.redShift == 11 && f.greenMax == 63 && f.greenShift == 5 && f.blueMax == 31 &&
               f.blueShift == 0;
    return f.redMax == 255 && f.redShift == 16 && f.greenMax == 255 && f.greenShift == 8 && f.blueMax == 255 &&
           f.blueShift == 0;
}

bool RowsTakeFactor(double value) { return std::fabs(value) <= 1048576.0; }

}  // namespace nkDraw::blend
