// The 100 global integers g0-g99 (script variables 500-599): 0 at start-up, untouched by scene
// changes, and held by every save file and the temporary state.
#pragma once

#include <array>
#include <cstdint>

namespace runtime {

inline constexpr int32_t GLOBAL_VAR_COUNT = 100;
inline std::array<int32_t, GLOBAL_VAR_COUNT> g_globalVars{};

}  // namespace runtime
