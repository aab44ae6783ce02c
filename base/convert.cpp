/*
 * Screens out NaN and out-of-range doubles before a cast that is undefined for them.
 */
#include "base/convert.h"

namespace base {

int64_t FloatToInt64(double value) {
    if (value != value) return 0;
    if (value >= kInt64Limit) return INT64_MAX;
    if (value < -kInt64Limit) return INT64_MIN;
    return static_cast<int64_t>(value);
}

}  // namespace base
