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
constexpr int32_t kVectorBytes = 32;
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

bool CpuHasAvx512() {
#if defined(__x86_64__)
    static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                               __builtin_cpu_supports("avx512vl");
    return avx512;
#else
    return false;
#endif
}

bool CpuHasAvx512Vbmi() {
#if defined(__x86_64__)
    static const bool vbmi =
        CpuHasAvx512() && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("gfni");
    return vbmi;
#else
    return false;
#endif
}

}  // namespace platform::r3d
