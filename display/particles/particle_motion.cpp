// The motion types of particles: the table, the shared steps and the plain types.
#include <algorithm>

#include "base/convert.h"
#include "base/random.h"
#include "display/particles/emitter.h"
#include "display/particles/particles.h"
#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"
#include "runtime/motion/direction.h"

namespace display {

using namespace runtime;
using base::FloatToInt;
using base::StoreFloat;

std::array<ParticleMoveFn, PARTICLE_MOTION_COUNT> ParticleMotionTable;

namespace {

int32_t Heading(const Particle& p) { return FloatToInt(p.heading) & g_dir.mask; }

// Turn and acceleration along the heading; both clamps apply once either is set.
void SpeedAndVelocity(const EventRecord& e, Particle& p) {
    double speed = StoreFloat(static_cast<double>(p.speed) + e.I32(EM_acceleration) * 0.01);
    const int32_t speedMax = e.I32(EM_speedMax), speedMin = e.I32(EM_speedMin);
    if (speedMax != 0 || speedMin != 0) {
        speed = std::min(speed, speedMax * 0.01);
        speed = std::max(speed, speedMin * 0.01);
    }
    p.speed = StoreFloat(speed);
    const int32_t h = Heading(p);
    p.vx = StoreFloat(static_cast<double>(p.speed) * DirSin(h));
    p.vy = StoreFloat(static_cast<double>(p.speed) * DirNegCos(h));
}

// The target of the homing types when it is active; one outside the table is none.
const EventRecord* ActiveTarget(const EventRecord& e) {
    const EventRecord* t = EventAt(e.I32(EM_targetEvent));
    return t && StateIsActive(t->State()) ? t : nullptr;
}

// Pushes the component toward t: on the target's line it is pushed the positive way.
void Home(float& velocity, double t, float position, int32_t rate) {
    const double change = rate * 0.01;
    velocity = StoreFloat(t >= position ? velocity + change : velocity - change);
}
double DrawnCentreX(const EventRecord& t) {
    return static_cast<double>(t.I32(OBJ_CENTRE_X)) + t.F32(OBJ_dXdwpos);
}
double DrawnCentreY(const EventRecord& t) {
    return static_cast<double>(t.I32(OBJ_CENTRE_Y)) + t.F32(OBJ_dYdwpos);
}

void ParticleMoveLinear(EventRecord& e, Particle& p) { ParticleLinearStep(e, p); }

void ParticleMoveGravity(EventRecord& e, Particle& p) {
    ParticleGravityStep(e, p);
    ParticleLinearStep(e, p);
    ParticleHeadingFromVelocity(p);
}

void ParticleMoveSteer(EventRecord& e, Particle& p) {
    p.heading = StoreFloat(static_cast<double>(p.heading) + e.I32(EM_turnRate) * 0.01);
    SpeedAndVelocity(e, p);
    ParticleLinearStep(e, p);
}

void ParticleMoveJitter(EventRecord& e, Particle& p) {
    const ParticleJitter jitter = ParticleDrawJitter(e);
    ParticleGravityStep(e, p);
    p.vx = StoreFloat(p.vx + jitter.x);
    p.vy = StoreFloat(p.vy + jitter.y);
    ParticleLinearStep(e, p);
    ParticleHeadingFromVelocity(p);
}

void ParticleMoveHomeY(EventRecord& e, Particle& p) {
    if (const EventRecord* t = ActiveTarget(e))
        Home(p.vy, DrawnCentreY(*t), p.y, e.I32(EM_homingRateY));
    ParticleLinearStep(e, p);
    ParticleHeadingFromVelocity(p);
}

void ParticleMoveHomeX(EventRecord& e, Particle& p) {
    if (const EventRecord* t = ActiveTarget(e))
        Home(p.vx, DrawnCentreX(*t), p.x, e.I32(EM_homingRateX));
    ParticleLinearStep(e, p);
    ParticleHeadingFromVelocity(p);
}

void ParticleMoveHomeXY(EventRecord& e, Particle& p) {
    if (const EventRecord* t = ActiveTarget(e)) {
        Home(p.vx, DrawnCentreX(*t), p.x, e.I32(EM_homingRateX));
        Home(p.vy, DrawnCentreY(*t), p.y, e.I32(EM_homingRateY));
    }
    ParticleLinearStep(e, p);
    ParticleHeadingFromVelocity(p);
}

// A target straight ahead or exactly behind turns the heading clockwise.
void ParticleMoveHomeTurn(EventRecord& e, Particle& p) {
    if (const EventRecord* t = ActiveTarget(e)) {
        const double tx = static_cast<double>(t->I32(OBJ_CENTRE_X)) + t->F32(OBJ_cXnpos);
        const double ty = static_cast<double>(t->I32(OBJ_CENTRE_Y)) + t->F32(OBJ_cYnpos);
        const int32_t desired = DirFromVector(tx - p.x, ty - p.y);
        const int32_t diff = (desired - FloatToInt(p.heading)) & g_dir.mask;
        const double turn = e.I32(EM_turnRate) * 0.01;
        p.heading = StoreFloat(diff > g_dir.count / 2 ? p.heading - turn : p.heading + turn);
    }
    SpeedAndVelocity(e, p);
    ParticleLinearStep(e, p);
}

}  // namespace

void ParticleMoveNone(EventRecord&, Particle&) {}

// The velocity holds the time-step factor from the emission already; it applies here again.
void ParticleLinearStep(const EventRecord& e, Particle& p) {
    const double factor = e.F32(EM_timeStepFactor);
    p.x = StoreFloat(p.x + p.vx * factor);
    p.y = StoreFloat(p.y + p.vy * factor);
}

// Gravity is not scaled by the time step.
void ParticleGravityStep(const EventRecord& e, Particle& p) {
    p.vx = StoreFloat(p.vx + e.I32(EM_gravityX) * 0.01);
    p.vy = StoreFloat(p.vy + e.I32(EM_gravityY) * 0.01);
}

// A particle at rest keeps its truncated heading.
void ParticleHeadingFromVelocity(Particle& p) {
    p.heading = static_cast<float>(DirFromVectorOr(p.vx, p.vy, FloatToInt(p.heading)));
}

// The truncation applies to the random product only; offset and wander are added as integers.
ParticleJitter ParticleDrawJitter(const EventRecord& e) {
    const int64_t x = int64_t{FloatToInt(base::RandomUnit() * e.I32(EM_jitterRangeX))} -
                      e.I32(EM_jitterOffsetX) + e.I32(EM_wanderX);
    const int64_t y = int64_t{FloatToInt(base::RandomUnit() * e.I32(EM_jitterRangeY))} -
                      e.I32(EM_jitterOffsetY) + e.I32(EM_wanderY);
    return {static_cast<double>(x) * 0.0001, static_cast<double>(y) * 0.0001};
}

void ParticleMotionTableInit() {
    ParticleMotionTable.fill(&ParticleMoveNone);
    ParticleMotionTable[1] = &ParticleMoveLinear;
    ParticleMotionTable[2] = &ParticleMoveGravity;
    ParticleMotionTable[3] = &ParticleMoveBounce;
    ParticleMotionTable[4] = &ParticleMoveSteer;
    ParticleMotionTable[5] = &ParticleMoveJitter;
    ParticleMotionTable[6] = &ParticleMoveBounceWander;
    ParticleMotionTable[7] = &ParticleMoveHomeY;
    ParticleMotionTable[8] = &ParticleMoveHomeX;
    ParticleMotionTable[9] = &ParticleMoveHomeXY;
    ParticleMotionTable[10] = &ParticleMoveHomeTurn;
    ParticleMotionTable[PARTMOVE_SHARED] = &ParticleMoveNone;
    ParticleMotionTable[PARTMOVE_SCRIPT] = &ParticleMoveScript;
}

}  // namespace display
