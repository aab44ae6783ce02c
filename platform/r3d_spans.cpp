#include "platform/r3d_spans.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform::r3d {
namespace {
#include "platform/r3d_span_loops.h"
}  // namespace

const SpanLoops kBaselineSpans = kLoops;

bool CpuHasAvx2() {
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

}  // namespace platform::r3d
