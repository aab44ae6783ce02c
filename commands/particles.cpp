// The particle commands: bursts at a place, the homing and aim targets, and an emitter's
// particles tested against self.
#include "commands/particles.h"

#include "base/convert.h"
#include "base/wrap.h"
#include "display/particles/emitter.h"
#include "display/particles/particles.h"
#include "runtime/event/object_body.h"
#include "runtime/motion/direction.h"
#include "runtime/script/command_operands.h"

namespace commands {

using namespace runtime;
using base::FloatToInt;
using base::StoreFloat;

namespace {

// Null for an event that is not an emitter, so callers test the result before they write emitter
// fields.
EventRecord* EmitterAt(int32_t e) {
    EventRecord* r = EventAt(e);
    return r && KindIsEmitter(r->Kind()) ? r : nullptr;
}

// The burst, and in self's cRetVal how many particles it emitted.
void EmitAndCount(EventRecord& self, int32_t e, EventRecord& emitter) {
    // Read before the burst, as the result is the growth of the live count: 40 before and 52 after
    // report 12. EmitterEmit gets just the event index, so callers store the launch values in the
    // emitter's fields first.
    const int32_t before = emitter.I32(EM_liveCount);
    display::EmitterEmit(e);
    SetRetVal(self, base::WrapSub(emitter.I32(EM_liveCount), before));
}

// The origin from the variable pair at v, both 0 when v is 0.
void OriginFromPair(const EventRecord& self, EventRecord& emitter, int32_t v) {
    // The pair is two neighbouring variables, x at v and y at v + 1.
    emitter.SetI32(EM_originX, v != 0 ? VarInt(self, v) : 0);
    emitter.SetI32(EM_originY, v != 0 ? VarInt(self, base::WrapAdd(v, 1)) : 0);
}

// Both target commands come here and differ in the field written. If self or the emitter is
// missing nothing changes, and cRetVal is not touched in either case.
void SetTarget(int32_t self, int32_t a1, int32_t a2, int32_t a3, size_t field) {
    const EventRecord* s = SelfRecord(self);
    EventRecord* emitter = EmitterAt(a1);
    if (s && emitter) emitter->SetI32(field, PlainValue(*s, a2, a3));
}

// Offsets from a particle's position, the x pair first and then the y pair. The empty flag is
// needed because a box of all zeros is a single point, which can still hit.
struct Range {
    double lo = 0, hi = 0, loY = 0, hiY = 0;
    bool empty = false;
};

// The particle's box about its position: the half size, or below 0 the template's hit box
// about its centre (empty without a template).
Range ParticleBox(const EventRecord& emitter, int32_t halfSize) {
    if (halfSize >= 0)
        return {-static_cast<double>(halfSize), static_cast<double>(halfSize),
                -static_cast<double>(halfSize), static_cast<double>(halfSize)};
    // A template index of 0 or below means no template.
    const EventRecord* t =
        emitter.I32(EM_templateEvent) > 0 ? EventAt(emitter.I32(EM_templateEvent)) : nullptr;
    if (!t) return {0, 0, 0, 0, true};
    const double cx = t->I32(OBJ_CENTRE_X), cy = t->I32(OBJ_CENTRE_Y);
    // A template with hit edges 8 and 24 and centre 16 gives -8 to 8.
    return {t->I32(OBJ_cHitX1) - cx, t->I32(OBJ_cHitX2) - cx, t->I32(OBJ_cHitY1) - cy,
            t->I32(OBJ_cHitY2) - cy};
}

// One emitter's particles against self, with the action of a4 on each one hit.
struct VsSelf {
    // References held for one pass over one emitter; nothing here is owned.
    EventRecord& self;
    EventRecord& emitter;
    EmitterStore& store;
    int32_t action;

    // Self's hit box at its next position, edges included.
    bool InRect(const Range& box, double x, double y) const {
        if (box.empty) return false;
        const double sx = self.F32(OBJ_cXnpos), sy = self.F32(OBJ_cYnpos);
        // With self's left edge at 100 and a half size of 4, a particle at x 96 just hits and one
        // at 95 misses. Trail points go through the same test with the same box.
        return self.I32(OBJ_cHitX1) + sx <= x + box.hi &&
               self.I32(OBJ_cHitY1) + sy <= y + box.hiY &&
               self.I32(OBJ_cHitX2) + sx >= x + box.lo && self.I32(OBJ_cHitY2) + sy >= y + box.loY;
    }
    // Starts the chain without ending the particle; a caller that wants both calls Kill
    // afterwards.
    void DeathChain(Particle& p) const {
        display::EmitterChainFromParticle(emitter.I32(EM_deathChainEmitter),
                                          emitter.I32(EM_deathChainBurst),
                                          emitter.I32(EM_deathChainFlags), p);
    }
    void CollisionChain(Particle& p) const {
        display::EmitterChainFromParticle(emitter.I32(EM_collisionChainEmitter),
                                          emitter.I32(EM_collisionChainBurst),
                                          emitter.I32(EM_collisionChainFlags), p);
    }
    void Kill(Particle& p) const { display::EmitterKillParticle(emitter, store, p); }
};

// The heading mirrored by the sides the particle came from.
void MirrorHeading(Particle& p, int32_t sides) {
    // sides is a set of bits from RectBounce: 1 above, 2 right, 4 below, 8 left. A heading h turns
    // into twice the axis minus h. With 256 directions, a particle falling from above has heading
    // 128 and gets 384 - 128 = 256, which the mask turns into 0, straight up.
    const double n = g_dir.count, h = p.heading;
    double mirrored;
    switch (sides) {
        case 1: mirrored = 2 * 0.75 * n - h; break;
        case 4: mirrored = 2 * 0.25 * n - h; break;
        case 8: mirrored = 2 * 0.5 * n - h; break;
        case 3: mirrored = 2 * 0.875 * n - h; break;
        case 6: mirrored = 2 * 0.125 * n - h; break;
        case 9: mirrored = 2 * 0.625 * n - h; break;
        case 12: mirrored = 2 * 0.375 * n - h; break;
        case 2: mirrored = -h; break;
        // No side, or a pair of opposite sides, keeps the heading.
        default: return;
    }
    // The mask brings the result back into one turn, negative values included: with a mask of 255,
    // -192 becomes 64.
    p.heading = static_cast<float>(FloatToInt(mirrored) & g_dir.mask);
}

// From the side it came from (its previous position against self's box at self's current
// position), reflected by k; the particle lives on.
void RectBounce(const EventRecord& self, Particle& p, TrailPoint previous, double k, double m) {
    // A negative factor switches the bounce off and leaves the particle as it is. A factor of 1
    // keeps the speed and 0.5 halves it.
    if (k < 0) return;
    const double px = previous.x, py = previous.y;
    const double x = self.F32(OBJ_cXpos), y = self.F32(OBJ_cYpos);
    int32_t sides = 0;
    // The particle counts as coming from a side when it lay wholly beyond it, margin m included:
    // with m 4 and the top edge at 50, a previous y of 40 gives 44 < 50, so it came from above.
    // Two sides can be set at once, at a corner.
    if (py + m < self.I32(OBJ_cHitY1) + y) {
        p.vy = StoreFloat(-(k * p.vy));
        sides |= 1;
    }
    if (px - m > self.I32(OBJ_cHitX2) + x) {
        p.vx = StoreFloat(-(k * p.vx));
        sides |= 2;
    }
    if (py - m > self.I32(OBJ_cHitY2) + y) {
        p.vy = StoreFloat(-(k * p.vy));
        sides |= 4;
    }
    if (px + m < self.I32(OBJ_cHitX1) + x) {
        p.vx = StoreFloat(-(k * p.vx));
        sides |= 8;
    }
    // Comes after the four tests because the mirror axis depends on the combination of sides.
    MirrorHeading(p, sides);
    p.speed = StoreFloat(k * p.speed);
}

// Put on the circle about (cx, cy) and mirrored about its normal; the particle lives on.
void CircleBounce(Particle& p, double cx, double cy, double radius, double k) {
    // A negative factor also skips the move onto the circle.
    if (k < 0) return;
    const int32_t half = g_dir.count / 2, mask = g_dir.mask;
    // DirFromVector gets the vector from the particle to the centre; half a turn more makes it the
    // outward normal.
    const int32_t normal = (DirFromVector(cx - p.x, cy - p.y) + half) & mask;
    // The particle is set at the exact sum of the radii, where the strict circle test no longer
    // hits, rounding aside.
    p.x = StoreFloat(DirSin(normal) * radius + cx);
    p.y = StoreFloat(DirNegCos(normal) * radius + cy);
    // This is twice the normal, less half a turn, less the heading. With 256 directions, normal 0
    // and heading 144, it is 128 - 144 + 0 = -16, masked to 240: down and slightly left becomes up
    // and slightly left.
    p.heading = static_cast<float>(
        FloatToInt(static_cast<double>((normal - half) & mask) - p.heading + normal) & mask);
    p.speed = StoreFloat(k * p.speed);
    // The velocity is rebuilt from the new heading and speed, so both must be set before this.
    const int32_t h = FloatToInt(p.heading);
    p.vx = StoreFloat(DirSin(h) * p.speed);
    p.vy = StoreFloat(DirNegCos(h) * p.speed);
}

// RectWithTrail tests the particle like Rect and then its trail points. It also reads its bounce
// operand as a variable index, and treats actions 2 and 5 differently.
enum class Shape { Rect, Circle, RectWithTrail };

void ParticlesVsSelf(Shape shape, int32_t self, int32_t e, int32_t size, int32_t bounce,
                     int32_t action) {
    EventRecord* s = SelfRecord(self);
    EventRecord* emitter = EmitterAt(e);
    EmitterStore* store = display::EmitterStorage(e);
    // Without a valid emitter cRetVal keeps its old value; an emitter without storage reports 0.
    if (!s || !emitter) return;
    SetRetVal(*s, 0);
    if (!store) return;
    const VsSelf test{*s, *emitter, *store, action};
    const Range box = ParticleBox(*emitter, size);
    // 203 takes its factor and the trail points it tests from the variable at a3.
    const double k = shape == Shape::RectWithTrail ? VarValue(*s, bounce) * 0.01 : bounce * 0.01;
    const int32_t trailTested =
        shape == Shape::RectWithTrail && bounce != 0 ? FloatToInt(VarValue(*s, bounce) + 1.0) : 0;
    double radius = size;
    if (size < 0 && emitter->I32(EM_templateEvent) > 0)
        if (const EventRecord* t = EventAt(emitter->I32(EM_templateEvent)))
            radius = t->I32(OBJ_cHitRan);
    // Self's radius is added once, so the loop compares the distance of the centres with the sum,
    // and CircleBounce uses the same sum as its resting distance.
    radius += s->I32(OBJ_cHitRan);
    const double cx = static_cast<double>(s->I32(OBJ_CENTRE_X)) + s->F32(OBJ_cXnpos);
    const double cy = static_cast<double>(s->I32(OBJ_CENTRE_Y)) + s->F32(OBJ_cYnpos);
    int32_t count = 0;

    const int32_t slots = display::EmitterActiveSlots(*emitter, *store);
    const int32_t trailLength = display::EmitterActiveTrail(*emitter, *store);
    for (int32_t slot = 0; slot < slots; ++slot) {
        Particle& p = store->particles[static_cast<size_t>(slot)];
        const std::span<TrailPoint> trail = store->Trail(slot);
        // A particle with a life of 1 or less is not tested itself, though its trail may be below.
        if (p.life >= 2) {
            const bool hit = shape == Shape::Circle ? radius * radius > (cx - p.x) * (cx - p.x) +
                                                                            (cy - p.y) * (cy - p.y)
                                                    : test.InRect(box, p.x, p.y);
            if (hit) {
                // Counted before the action, so an unknown action still reports the hit.
                ++count;
                auto bounceIt = [&] {
                    if (shape == Shape::Circle)
                        CircleBounce(p, cx, cy, radius, k);
                    else
                        RectBounce(*s, p, trail[0], k, size);
                };
                // With a negative factor, action 0 merely counts and action 3 starts its chain
                // without changing the motion.
                switch (action) {
                    case 0: bounceIt(); break;
                    case 1: test.Kill(p); break;
                    case 2:
                        // With trails, action 2 kills without the death chain.
                        if (shape != Shape::RectWithTrail) test.DeathChain(p);
                        test.Kill(p);
                        break;
                    case 3:
                        test.CollisionChain(p);
                        bounceIt();
                        break;
                    case 4:
                        test.CollisionChain(p);
                        test.Kill(p);
                        break;
                    case 5:
                        // With trails, action 5 does no more than count.
                        if (shape == Shape::RectWithTrail) break;
                        test.DeathChain(p);
                        test.CollisionChain(p);
                        test.Kill(p);
                        break;
                    default: break;
                }
            }
        }
        // Life is read again after the action above. Particles with a negative life are included,
        // so a trail can still hit after its particle has ended; lives 0 and 1 are left out.
        if (shape == Shape::RectWithTrail && (p.life < 0 || p.life > 1)) {
            // Stops at trailTested or at the end of the trail, whichever comes first: 3 with a
            // length of 8 tests points 0 to 2, and 0 tests none. A negative trailTested is not
            // met, so the whole trail is tested.
            for (int32_t j = 0; j < trailLength && j != trailTested; ++j) {
                if (!test.InRect(box, trail[static_cast<size_t>(j)].x,
                                 trail[static_cast<size_t>(j)].y))
                    continue;
                // Each trail point inside counts by itself, on top of the particle: a particle and
                // three of its points inside add 4. Ending the particle here does not stop the
                // loop.
                ++count;
                if (action == 2) p.life = -1;
            }
        }
    }
    SetRetVal(*s, count);
}

}  // namespace

// a3 and a4 are separate variable indices for x and y, while a2 is the burst count itself. The
// values stay in the emitter after the burst.
void EvCmdEmitParticles(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* s = SelfRecord(self);
    EventRecord* emitter = EmitterAt(a1);
    if (!s || !emitter) return;
    emitter->SetI32(EM_originX, VarInt(*s, a3));
    emitter->SetI32(EM_originY, VarInt(*s, a4));
    emitter->SetI32(EM_burstCount, a2);
    EmitAndCount(*s, a1, *emitter);
}

void EvCmdEmitParticlesAt(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* s = SelfRecord(self);
    EventRecord* emitter = EmitterAt(a1);
    if (!s || !emitter) return;
    // Unlike the command above, a3 names the first of two neighbouring variables, and 0 puts the
    // origin at 0, 0.
    OriginFromPair(*s, *emitter, a3);
    emitter->SetI32(EM_burstCount, a2);
    emitter->SetI32(EM_direction, VarInt(*s, a4));
    EmitAndCount(*s, a1, *emitter);
}

// The seven variables from a4: direction, speed, direction step, ring angle, ring radius, ring
// step, and the burst count when a2 is 0.
void EvCmdEmitParticlesFromVars(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* s = SelfRecord(self);
    EventRecord* emitter = EmitterAt(a1);
    if (!s || !emitter) return;
    // With a4 at 20, the direction comes from variable 20 and the burst count from variable 26.
    auto var = [&](int32_t k) { return VarInt(*s, base::WrapAdd(a4, k)); };
    emitter->SetI32(EM_burstCount, a2 != 0 ? a2 : var(6));
    OriginFromPair(*s, *emitter, a3);
    emitter->SetI32(EM_direction, var(0));
    emitter->SetI32(EM_speed, var(1));
    emitter->SetI32(EM_directionStep, var(2));
    emitter->SetI32(EM_ringAngle, var(3));
    emitter->SetI32(EM_ringRadiusMin, var(4));
    emitter->SetI32(EM_ringAngleStep, var(5));
    // Comes last: every operand has been read by the time the count overwrites cRetVal.
    EmitAndCount(*s, a1, *emitter);
}

void EvCmdSetParticleParam(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    SetTarget(self, a1, a2, a3, EM_targetEvent);
}

void EvCmdSetEmitterParam(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    SetTarget(self, a1, a2, a3, EM_aimEvent);
}

// a1 is the emitter, a2 the half size or below 0 for the template's, a3 the bounce factor in
// percent and a4 the action.
void EvCmdParticlesVsRect(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    ParticlesVsSelf(Shape::Rect, self, a1, a2, a3, a4);
}

// Here a2 is the particle's radius.
void EvCmdParticlesVsCircle(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    ParticlesVsSelf(Shape::Circle, self, a1, a2, a3, a4);
}

// Here a3 is the index of a variable, not the factor itself.
void EvCmdParticlesVsRectB(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    ParticlesVsSelf(Shape::RectWithTrail, self, a1, a2, a3, a4);
}

}  // namespace commands
