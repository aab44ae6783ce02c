// Numeric conversions the system's way.
#pragma once

#include <cstdint>

namespace base {

// Converts a float to an integer as the system does: truncation toward zero through 64 bits,
// keeping the low 32 bits. NaN, infinities and values outside the 64-bit range give 0.
int32_t FloatToInt(double value);

// Rounds a double result to float where it is stored; spelled out so every such place shows.
inline float StoreFloat(double value) { return static_cast<float>(value); }

}  // namespace base
