// State of the per-frame event update that scripts can see.
#pragma once

#include <cstdint>

namespace runtime {

// Frame parity (script variable dHalfAB): toggled by every frame that is not late.
inline int32_t g_framePhase = 0;

}  // namespace runtime
