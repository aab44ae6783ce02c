// Particle commands: bursts at a place with launch values from variables, an emitter's homing
// and aim targets, and an emitter's particles tested against self (rectangle, circle, rectangle
// with trail points) with bounce, kill, chained bursts or a count; and the particle hit tests of
// self, its zoomed shape or its group against the particles of a range of emitters.
#pragma once

#include <cstdint>

namespace commands {

void EvCmdEmitParticles(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);     // 118
void EvCmdEmitParticlesAt(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);   // 119
void EvCmdParticlesVsRect(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);   // 188
void EvCmdSetParticleParam(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);  // 189
void EvCmdEmitParticlesFromVars(int32_t self, int32_t a1, int32_t a2, int32_t a3,
                                int32_t a4);                                                // 190
void EvCmdParticlesVsCircle(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);  // 191
void EvCmdParticlesVsRectB(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);   // 203
void EvCmdSetEmitterParam(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);    // 240

void EvCmdHitParticles(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);        // 243
void EvCmdHitParticlesB(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);       // 244
void EvCmdGroupHitParticles(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);   // 253
void EvCmdGroupHitParticlesB(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);  // 254
void EvCmdHitParticlesC(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);       // 255
void EvCmdHitParticlesD(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);       // 256

}  // namespace commands
