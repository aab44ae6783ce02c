/*
 * Each answer is kept in a function-local static, so the processor is asked only on the first
 * call. The queries nest: VBMI requires the AVX-512 set, which requires AVX2, so a true answer
 * implies the narrower ones.
 */
#include "platform/cpu.h"

namespace platform::cpu {

// The compilers' checks include the system's support of the wider registers' state.
bool HasAvx2() {
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

bool HasAvx512() {
#if defined(__x86_64__)
    static const bool avx512 = HasAvx2() && __builtin_cpu_supports("avx512f") &&
                               __builtin_cpu_supports("avx512bw") &&
                               __builtin_cpu_supports("avx512vl");
    return avx512;
#else
    return false;
#endif
}

bool HasAvx512Vbmi() {
#if defined(__x86_64__)
    static const bool vbmi =
        HasAvx512() && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("gfni");
    return vbmi;
#else
    return false;
#endif
}

}  // namespace platform::cpu
