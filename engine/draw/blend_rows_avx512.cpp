// The row loops built for AVX-512 in 512-bit vectors (this file alone is compiled for it on
// x86-64).
#include "engine/draw/blend_rows.h"

#if defined(__AVX512BW__)
#include <immintrin.h>
#endif

namespace nkDraw::blend {
namespace {
constexpr int32_t kVectorBytes = 64;
#include "engine/draw/blend_row_loops.h"
}  // namespace

const RowTable kAvx512Rows = kRows;

}  // namespace nkDraw::blend
