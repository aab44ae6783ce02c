// The row loops built for AVX2 (this file alone is compiled for it on x86-64).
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
}  // namespace

const SpanLoops kAvx2Spans = kLoops;

}  // namespace platform::r3d
