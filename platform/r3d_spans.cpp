/*
 * Builds the shared row loops into the table SpansOf falls back to.
 */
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
// Internal linkage keeps this build's loops apart from the AVX ones.
constexpr int32_t kVectorBytes = 32;
#include "platform/r3d_span_loops.h"
}  // namespace

const SpanLoops kBaselineSpans = kLoops;

}  // namespace platform::r3d
