#include "base/convert.h"

#include <cmath>

namespace base {

int32_t FloatToInt(double value) {
    // 2^63 is the first value a 64-bit truncation cannot hold; -2^63 itself still fits.
    constexpr double kLimit = 9223372036854775808.0;
    if (!(value >= -kLimit && value < kLimit)) return 0;  // also catches NaN
    const int64_t wide = static_cast<int64_t>(value);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
}

}  // namespace base
