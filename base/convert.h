// Numeric conversions the system's way.
#pragma once

#include <cstdint>

namespace base {

// 2^63, the first value a 64-bit truncation cannot hold; -2^63 itself still fits.
inline constexpr double kInt64Limit = 9223372036854775808.0;

// Converts a float to an integer as the system does: truncation toward zero through 64 bits,
// keeping the low 32 bits. NaN, infinities and values outside the 64-bit range give 0. Inline:
// the software blits convert per pixel.
inline int32_t FloatToInt(double value) {
    if (!(value >= -kInt64Limit && value < kInt64Limit)) return 0;  // also catches NaN
    const int64_t wide = static_cast<int64_t>(value);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
}
// Truncation toward zero kept in 64 bits, for comparisons that must not wrap: values beyond
// the 64-bit range give its nearest end, NaN gives 0. Inline: the script compares use it.
inline int64_t FloatToInt64(double value) {
    if (value != value) return 0;
    if (value >= kInt64Limit) return INT64_MAX;
    if (value < -kInt64Limit) return INT64_MIN;
    return static_cast<int64_t>(value);
}

// Rounds a double result to float where it is stored; spelled out so every such place shows.
inline float StoreFloat(double value) { return static_cast<float>(value); }

}  // namespace base
