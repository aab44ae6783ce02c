// The row loops built for AVX-512 with 512-bit steps (this file alone is compiled for its F,
// BW and VL instructions on x86-64).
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
#if defined(__AVX512BW__) && defined(__AVX512VL__)
constexpr int32_t kVectorBytes = 64;
#else
constexpr int32_t kVectorBytes = 32;
#endif
#include "platform/r3d_span_loops.h"
}  // namespace

const SpanLoops kAvx512Spans = kLoops;

}  // namespace platform::r3d
