// The particle draw types: the table and its three fillers.
#include "display/particles/emitter.h"
#include "display/particles/particles.h"

namespace display {

using namespace runtime;

std::array<ParticleDrawFn, PARTICLE_DRAW_COUNT> ParticleDrawTable;

void ParticleDrawNone(const EventRecord&, const Particle&, std::span<const TrailPoint>,
                      const EventRecord&) {}

void ParticleDrawTableClear() { ParticleDrawTable.fill(&ParticleDrawNone); }

void ParticleDrawTableInit16() { ParticleDrawTableClear(); }

void ParticleDrawTableInit32() { ParticleDrawTableClear(); }

}  // namespace display
