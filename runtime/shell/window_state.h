// What the window procedure keeps between frames for the scripts to read.
#pragma once

#include <cstdint>

namespace runtime {

// The mouse in game-screen pixels relative to the client area (script variables sMse_X, sMse_Y).
inline int32_t sMse_X = 0;
inline int32_t sMse_Y = 0;

}  // namespace runtime
