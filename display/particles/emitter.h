// The particle emitters as the rest of the runtime calls them: the per-frame routines of kinds
// 15 and 16, one burst on demand, and the boot's fillers of the particle tables.
#pragma once

#include <cstdint>

namespace display {

// Emits one burst of the emitter at that event index (kind 15 or 16); anything else does nothing.
void EmitterEmit(int32_t event);
// The frame of a kind-15 emitter (emit, move, draw) and of a kind-16 one (draw only).
void EmitterUpdate(int32_t event);
void EmitterDrawOnly(int32_t event);

// The motion table, the same in every depth and scene.
void ParticleMotionTableInit();
// The draw table: the routines of the colour depth, or NoOp everywhere (late frames).
void ParticleDrawTableInit16();
void ParticleDrawTableInit32();
void ParticleDrawTableClear();

}  // namespace display
