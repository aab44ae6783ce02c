// The row loops built for AVX2 in 256-bit vectors (this file alone is compiled for it on x86-64).
#include "engine/draw/blend_rows.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace nkDraw::blend {
namespace {
constexpr int32_t kVectorBytes = 32;
#include "engine/draw/blend_row_loops.h"
}  // namespace

const RowTable kAvx2Rows = kRows;

}  // namespace nkDraw::blend
