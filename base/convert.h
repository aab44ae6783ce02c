// Numeric conversions the system's way.
#pragma once

#include <cstdint>

namespace base {

// Converts a float to an integer as the system does: truncation toward zero through 64 bits,
// keeping the low 32 bits. NaN, infinities and values outside the 64-bit range give 0.
int32_t FloatToInt(double value);
// Truncation toward zero kept in 64 bits, for comparisons that must not wrap: values beyond
// the 64-bit range give its nearest end, NaN gives 0.
int64_t FloatToInt64(double value);

// Rounds a double result to float where it is stored; spelled out so every such place shows.
inline float StoreFloat(double value) { return static_cast<float>(value); }

}  // namespace base
