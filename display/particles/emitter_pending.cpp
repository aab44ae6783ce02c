// Emitters exist as records only until the particle system arrives: a burst emits nothing and
// an emitter's frame does nothing, so scenes holding emitters run without particles.
#include "display/particles/emitter.h"

namespace display {

void EmitterEmit(int32_t) {}
void EmitterUpdate(int32_t) {}
void EmitterDrawOnly(int32_t) {}

}  // namespace display
