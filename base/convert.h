// Numeric conversions the system's way.
#pragma once

#include <cstdint>

namespace base {

// Converts a float to an integer as the system does: truncation toward zero through 64 bits,
// keeping the low 32 bits. NaN, infinities and values outside the 64-bit range give 0. Inline:
// the software blits convert per pixel.
inline int32_t FloatToInt(double value) {
    // 2^63 is the first value a 64-bit truncation cannot hold; -2^63 itself still fits.
    constexpr double kLimit = 9223372036854775808.0;
    if (!(value >= -kLimit && value < kLimit)) return 0;  // also catches NaN
    const int64_t wide = static_cast<int64_t>(value);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
}

// Rounds a double result to float where it is stored; spelled out so every such place shows.
inline float StoreFloat(double value) { return static_cast<float>(value); }

}  // namespace base
