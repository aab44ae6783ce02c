// The particle emitters as the rest of the runtime calls them: the per-frame routines of kinds
// 15 and 16 and one burst on demand.
#pragma once

#include <cstdint>

namespace display {

// Emits one burst of the emitter at that event index (kind 15 or 16).
void EmitterEmit(int32_t event);
// The frame of a kind-15 emitter (emit, move, draw) and of a kind-16 one (draw only).
void EmitterUpdate(int32_t event);
void EmitterDrawOnly(int32_t event);

}  // namespace display
