#include "base/convert.h"

#include <cmath>

namespace base {

namespace {
// 2^63 is the first value a 64-bit truncation cannot hold; -2^63 itself still fits.
constexpr double kLimit = 9223372036854775808.0;
}  // namespace

int32_t FloatToInt(double value) {
    if (!(value >= -kLimit && value < kLimit)) return 0;  // also catches NaN
    const int64_t wide = static_cast<int64_t>(value);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
}

int64_t FloatToInt64(double value) {
    if (value != value) return 0;
    if (value >= kLimit) return INT64_MAX;
    if (value < -kLimit) return INT64_MIN;
    return static_cast<int64_t>(value);
}

}  // namespace base
