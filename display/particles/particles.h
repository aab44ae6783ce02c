// What the particle routines share among themselves and with the particle commands: the
// emitter's storage as far as its body words agree with it, chained bursts, the two handler
// tables and the motion steps the colliding types reuse.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "runtime/data/particle_store.h"
#include "runtime/event/emitter_body.h"
#include "runtime/event/event_record.h"

namespace display {

// The storage of event `event` when it is an emitter that has storage; else null.
runtime::EmitterStore* EmitterStorage(int32_t event);
// The slots and the trail length in use: the body's words, cut to what was allocated (scripts
// may rewrite the words; negative ones count as 0).
int32_t EmitterActiveSlots(const runtime::EventRecord& emitter, const runtime::EmitterStore& store);
int32_t EmitterActiveTrail(const runtime::EventRecord& emitter, const runtime::EmitterStore& store);
// The trail of `slot` as the draw routines take it: its first n + 1 points, n the active length.
std::span<const runtime::TrailPoint> EmitterTrail(const runtime::EventRecord& emitter,
                                                  runtime::EmitterStore& store, int32_t slot);

// The colour and blend steps (and with `zoom` the zoom steps) over the trail length and life
// given, and the copy of the clip into the active clip.
void EmitterDeriveSteps(runtime::EventRecord& emitter, int32_t trailLength, int32_t life,
                        bool zoom);

// Ends a particle's life at once: it stops and its trail drains from the next update on.
void EmitterKillParticle(const runtime::EventRecord& emitter, const runtime::EmitterStore& store,
                         runtime::Particle& p);

// A chained burst from (x, y): emitter `chain` (when above 0 and an emitter) gets that origin,
// `burst` particles and, by flag bit 0 and bit 1, `direction` and `speed`; then it emits.
void EmitterChain(int32_t chain, int32_t burst, int32_t flags, float x, float y, int32_t direction,
                  int32_t speed);
// The same with the direction and length (in hundredths) of the particle's velocity, as the
// update's death chain passes them.
void EmitterChainByVelocity(int32_t chain, int32_t burst, int32_t flags,
                            const runtime::Particle& p);
// The same with the direction of the velocity and the particle's own speed, as collisions and
// the particle commands pass them.
void EmitterChainFromParticle(int32_t chain, int32_t burst, int32_t flags,
                              const runtime::Particle& p);

// move(emitter, particle): one update of a live particle of the emitter's own array.
using ParticleMoveFn = void (*)(runtime::EventRecord& emitter, runtime::Particle& p);
extern std::array<ParticleMoveFn, runtime::PARTICLE_MOTION_COUNT> ParticleMotionTable;
// draw(owner, particle, its trail, emitter): the owner holds the particle and gives its trail
// length, life and origin; the emitter gives every other setting and the draw offset.
using ParticleDrawFn = void (*)(const runtime::EventRecord& owner, const runtime::Particle& p,
                                std::span<const runtime::TrailPoint> trail,
                                const runtime::EventRecord& emitter);
extern std::array<ParticleDrawFn, runtime::PARTICLE_DRAW_COUNT> ParticleDrawTable;

void ParticleMoveNone(runtime::EventRecord& emitter, runtime::Particle& p);
void ParticleDrawNone(const runtime::EventRecord&, const runtime::Particle&,
                      std::span<const runtime::TrailPoint>, const runtime::EventRecord&);

// The motion types of tile-map collision and of script-driven particles, and the scratch
// record made ready for a pass of the latter.
void ParticleMoveBounce(runtime::EventRecord& emitter, runtime::Particle& p);
void ParticleMoveBounceWander(runtime::EventRecord& emitter, runtime::Particle& p);
void ParticleMoveScript(runtime::EventRecord& emitter, runtime::Particle& p);
void ParticlePrepareScratch(int32_t event, const runtime::EventRecord& emitter);

// The shared motion steps.
void ParticleLinearStep(const runtime::EventRecord& emitter, runtime::Particle& p);
void ParticleGravityStep(const runtime::EventRecord& emitter, runtime::Particle& p);
void ParticleHeadingFromVelocity(runtime::Particle& p);
// The velocity change of the jitter, x and y: two random draws, x first.
struct ParticleJitter {
    double x = 0, y = 0;
};
ParticleJitter ParticleDrawJitter(const runtime::EventRecord& emitter);

}  // namespace display
