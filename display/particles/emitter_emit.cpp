// One burst of an emitter: the derived fields, the aim, the per-burst and per-particle steps of
// direction, ring angle and speed, the circular walk for free slots, and each new particle.
#include <algorithm>
#include <cmath>

#include "base/convert.h"
#include "base/random.h"
#include "base/wrap.h"
#include "display/particles/emitter.h"
#include "display/particles/particles.h"
#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"
#include "runtime/motion/direction.h"

namespace display {
namespace {

using namespace runtime;
using base::FloatToInt;
using base::RandomUnit;
using base::StoreFloat;

// Chained bursts nest at most this deep; a chain that leads back to an emitter whose burst is
// still being filled does nothing, since the slot it would fill is still free and the chain
// would fill it again without end.
constexpr int32_t kChainDepthMax = 32;
// The bursts now in progress form a stack: the first g_emitDepth entries of g_emitting are their
// event indices, outermost first, and entries past that are stale.
int32_t g_emitDepth = 0;
int32_t g_emitting[kChainDepthMax];

// The emitter at `event` when a burst of it may start now.
EventRecord* EmitterToStart(int32_t event) {
    EventRecord* e = EventAt(event);
    // The depth test also keeps the later write to g_emitting[g_emitDepth] inside the array.
    if (!e || !KindIsEmitter(e->Kind()) || g_emitDepth >= kChainDepthMax) return nullptr;
    const bool filling =
        std::find(g_emitting, g_emitting + g_emitDepth, event) != g_emitting + g_emitDepth;
    return filling ? nullptr : e;
}

// An integer step over d, truncated toward zero; wide so that no stored values overflow.
float IntegerStep(int32_t from, int32_t to, int64_t d) {
    // Start minus end, so a falling value has a positive step: 255 to 0 over 4 gives 63, and 0 to
    // 255 gives -63. The caller keeps d at 1 or more.
    return static_cast<float>((int64_t{from} - to) / d);
}

// A life step; a life of 0 or less gives none rather than a division by it.
float LifeStep(int32_t from, int32_t to, int32_t life) {
    // Unlike IntegerStep this keeps the fraction: 255 to 0 over a life of 100 gives 2.55.
    return life > 0 ? StoreFloat((static_cast<double>(from) - to) / life) : 0.0f;
}

// Runs only while EM_derivedReady is 0, so a later change to a start, end or clip field, or to the
// time step, does not reach the derived fields through here until that flag is 0 again.
void Derive(EventRecord& e) {
    EmitterDeriveSteps(e, e.I32(EM_trailLength), e.I32(EM_particleLife), true);
    e.SetF32(EM_timeStepFactor, StoreFloat(e.I32(EM_timeStep) * 0.01));
    e.SetI32(EM_cursor, 0);
    e.SetI32(EM_derivedReady, 1);
}

// A centre point: the int centre offset plus the next position.
double CentreX(const EventRecord& e) {
    return static_cast<double>(e.I32(OBJ_CENTRE_X)) + e.F32(OBJ_cXnpos);
}
double CentreY(const EventRecord& e) {
    return static_cast<double>(e.I32(OBJ_CENTRE_Y)) + e.F32(OBJ_cYnpos);
}

// r * range - offset + base, truncated, when the range is not 0 (one draw); else the base.
int32_t Spread(int32_t range, int32_t offset, int32_t base) {
    // A range of 0 takes no random number and ignores the offset too. With range 64, offset 32 and
    // base 128, a draw of 0.5 gives 32 - 32 + 128 = 128, so an offset of half the range centres
    // the spread on the base.
    if (range == 0) return base;
    return FloatToInt(RandomUnit() * range - offset + base);
}

// The sum may leave the range of a direction; InitParticle masks the direction and the ring angle
// before it uses them.
void AddWord(EventRecord& e, size_t field, int32_t step) {
    e.SetI32(field, base::WrapAdd(e.I32(field), step));
}

// Expects a free slot below the store's count. The random draws come in a fixed order (position,
// heading, speed), and a zero range skips its draw, so reordering these steps changes what a given
// random sequence produces.
void InitParticle(EventRecord& e, EmitterStore& store, int32_t slot) {
    const int32_t mask = g_dir.mask;
    // The reduced angles are stored back, so steps added particle after particle start from a
    // value in range. With a mask of 255, 250 stepped by 10 becomes 260 and is used as 4.
    e.SetI32(EM_direction, e.I32(EM_direction) & mask);
    e.SetI32(EM_ringAngle, e.I32(EM_ringAngle) & mask);
    Particle& p = store.particles[static_cast<size_t>(slot)];
    const double originX = e.I32(EM_originX), originY = e.I32(EM_originY);

    if (e.I32(EM_ringMode) != 0) {
        // A maximum of 0 means a fixed radius equal to the minimum. Otherwise 20 to 50 with a draw
        // of 0.5 gives 35.
        const int32_t radiusMax = e.I32(EM_ringRadiusMax), radiusMin = e.I32(EM_ringRadiusMin);
        const double radius =
            radiusMax != 0 ? RandomUnit() * (static_cast<double>(radiusMax) - radiusMin) + radiusMin
                           : radiusMin;
        const int32_t ring = e.I32(EM_ringAngle);
        const int32_t angle =
            e.I32(EM_ringAngleRange) != 0
                ? Spread(e.I32(EM_ringAngleRange), e.I32(EM_ringAngleOffset), ring) & mask
                : ring;
        p.x = StoreFloat(DirSin(angle) * radius + originX);
        p.y = StoreFloat(DirNegCos(angle) * radius + originY);
    } else {
        const int32_t rangeX = e.I32(EM_spawnRangeX), rangeY = e.I32(EM_spawnRangeY);
        p.x = rangeX != 0 ? StoreFloat(RandomUnit() * rangeX - e.I32(EM_spawnOffsetX) + originX)
                          : StoreFloat(originX);
        p.y = rangeY != 0 ? StoreFloat(RandomUnit() * rangeY - e.I32(EM_spawnOffsetY) + originY)
                          : StoreFloat(originY);
    }

    const int32_t direction = e.I32(EM_direction);
    int32_t heading =
        e.I32(EM_directionRange) != 0
            ? Spread(e.I32(EM_directionRange), e.I32(EM_directionOffset), direction) & mask
            : direction;
    // The heading becomes relative to the line from the particle back to the origin, so 0 points
    // straight at it. This needs p.x and p.y, which is why the position is settled first.
    if (e.I32(EM_inwardHeading) != 0) {
        const int32_t inward = DirFromVector(originX - p.x, originY - p.y);
        heading = base::WrapAdd(inward, heading) & mask;
    }
    p.heading = static_cast<float>(heading);

    // Speeds are held in hundredths: 250 is stored in the particle as 2.5. The time step scales
    // only the velocity, so a factor of 0.5 gives a velocity of length 1.25 while p.speed stays
    // 2.5.
    const int32_t speedRange = e.I32(EM_speedRange), speed = e.I32(EM_speed);
    const double hundredths =
        speedRange != 0 ? RandomUnit() * speedRange - e.I32(EM_speedOffset) + speed : speed;
    p.speed = StoreFloat(hundredths * 0.01);
    const int32_t h = heading & mask;
    const double scaled = static_cast<double>(p.speed) * e.F32(EM_timeStepFactor);
    p.vx = StoreFloat(scaled * DirSin(h));
    p.vy = StoreFloat(scaled * DirNegCos(h));

    p.w = p.h = 1.0f;
    // A sprite takes its size from the template event's cell; with no such event it keeps the 1 by
    // 1 size.
    if (DrawTypeIsSprite(e.I32(EM_drawType))) {
        if (const EventRecord* t = EventAt(e.I32(EM_templateEvent))) {
            p.w = static_cast<float>(t->I32(OBJ_CELL_WIDTH));
            p.h = static_cast<float>(t->I32(OBJ_CELL_HEIGHT));
        }
    }
    // Every point starts at the spawn, the last one too, so that no emitter reads a point the
    // trail shift has not reached yet.
    const std::span<TrailPoint> trail = store.Trail(slot);
    std::fill(trail.begin(), trail.end(), TrailPoint{p.x, p.y});

    // The chained burst runs to its end here, while this slot still has life 0. The speed goes
    // over in hundredths, the unit of EM_speed, and without the time step.
    EmitterChain(e.I32(EM_birthChainEmitter), e.I32(EM_birthChainBurst), e.I32(EM_birthChainFlags),
                 p.x, p.y, heading, FloatToInt(static_cast<double>(p.speed) * 100));
    // The storage never moves during a burst: bursts run no scripts.
    store.particles[static_cast<size_t>(slot)].life = 1;
}

// The walk: from cursor over at most the active slots, filling free ones.
void Walk(EventRecord& e, EmitterStore& store) {
    const int32_t slots = EmitterActiveSlots(e, store);
    if (slots <= 0 || e.I32(EM_slotCount) <= 0) return;
    const bool stepEach = e.I32(EM_directionStepEach) != 0;
    const bool ringEach = e.I32(EM_ringStepEach) != 0;
    int32_t emitted = 0;
    // Two limits end the walk: the burst is complete, or each active slot has been looked at once.
    // With 4 slots, the cursor at 3 and a burst of 2, free slots 3 and 0 are filled and the cursor
    // is left at 1 for the next burst.
    for (int32_t examined = 0; emitted < e.I32(EM_burstCount) && examined < slots; ++examined) {
        int32_t cursor = e.I32(EM_cursor);
        // The stored cursor can lie past the end when the active slot count has dropped since the
        // last burst.
        if (cursor < 0 || cursor >= slots) cursor = 0;
        // Only a life of exactly 0 is free. A negative one, as EmitterKillParticle sets, still
        // holds its slot.
        if (store.particles[static_cast<size_t>(cursor)].life == 0) {
            InitParticle(e, store, cursor);
            // The steps follow a filled slot only, so occupied slots leave no gaps in the fan of
            // directions.
            if (stepEach) AddWord(e, EM_direction, e.I32(EM_directionStep));
            if (ringEach) AddWord(e, EM_ringAngle, e.I32(EM_ringAngleStep));
            if (e.I32(EM_speedStep) != 0) AddWord(e, EM_speed, e.I32(EM_speedStep));
            ++emitted;
            AddWord(e, EM_liveCount, 1);
        }
        e.SetI32(EM_cursor, cursor + 1 == slots ? 0 : cursor + 1);
    }
}

void Burst(int32_t event, EventRecord& e) {
    if (e.I32(EM_derivedReady) == 0) Derive(e);

    // Aiming overwrites the stored direction before it is saved below, so a centred burst returns
    // to the aimed direction and not to the earlier one.
    if (e.I32(EM_aimEvent) > 0) {
        if (const EventRecord* aim = EventAt(e.I32(EM_aimEvent)))
            e.SetI32(EM_direction, DirFromVector(CentreX(*aim) - e.I32(EM_originX),
                                                 CentreY(*aim) - e.I32(EM_originY)));
    }
    const bool stepEach = e.I32(EM_directionStepEach) != 0;
    const bool ringEach = e.I32(EM_ringStepEach) != 0;
    const bool centreDirection = stepEach && e.I32(EM_centreDirectionSpread) != 0;
    const bool centreRing = ringEach && e.I32(EM_centreRingSpread) != 0;
    // A centred burst starts half its spread early: 5 particles with a step of 10 around direction
    // 100 start at 100 - 4 * 10 * 0.5 = 80 and run to 120.
    const int32_t spreadCount = base::WrapSub(e.I32(EM_burstCount), 1);
    const int32_t direction = e.I32(EM_direction);
    if (centreDirection)
        e.SetI32(EM_direction,
                 base::WrapSub(direction, FloatToInt(static_cast<double>(spreadCount) *
                                                     e.I32(EM_directionStep) * 0.5)));
    const int32_t ring = e.I32(EM_ringAngle);
    if (centreRing)
        e.SetI32(EM_ringAngle, base::WrapSub(ring, FloatToInt(static_cast<double>(spreadCount) *
                                                              e.I32(EM_ringAngleStep) * 0.5)));
    const int32_t speed = e.I32(EM_speed);
    // With a centred spread this shift lasts for one burst, since the saved direction is put back
    // afterwards; otherwise it stays in the field.
    if (e.I32(EM_stepBeforeBurst) != 0 && stepEach)
        AddWord(e, EM_direction, e.I32(EM_directionStep));

    if (EmitterStore* store = EmitterStoreAt(event)) Walk(e, *store);

    // Without a step for each particle, the whole burst shares one base direction and the next
    // burst is turned by one step. With it and no centring, the next burst goes on where this one
    // ended. The ring angle follows the same rule.
    if (!stepEach)
        AddWord(e, EM_direction, e.I32(EM_directionStep));
    else if (centreDirection)
        e.SetI32(EM_direction, direction);
    if (!ringEach)
        AddWord(e, EM_ringAngle, e.I32(EM_ringAngleStep));
    else if (centreRing)
        e.SetI32(EM_ringAngle, ring);
    // Speed steps build up within a burst only; each burst starts again from the same speed.
    if (e.I32(EM_speedStep) != 0) e.SetI32(EM_speed, speed);
    // A one-shot emitter stops even when no slot was free and nothing was emitted.
    if (e.I32(EM_oneShot) != 0) e.SetState(EVSTATE_STOPPED);
}

}  // namespace

// A trail length below 0 counts as 0.
void EmitterDeriveSteps(EventRecord& e, int32_t trailLength, int32_t life, bool zoom) {
    // A trail of n has n + 1 points counting the particle's own, so a length of 3 divides by 4.
    // The 64-bit sum keeps the largest length from overflowing.
    const int64_t d = int64_t{std::max(trailLength, 0)} + 1;
    e.SetF32(EM_trailStepRed, IntegerStep(e.I32(EM_startRed), e.I32(EM_endRed), d));
    e.SetF32(EM_trailStepGreen, IntegerStep(e.I32(EM_startGreen), e.I32(EM_endGreen), d));
    e.SetF32(EM_trailStepBlue, IntegerStep(e.I32(EM_startBlue), e.I32(EM_endBlue), d));
    e.SetF32(EM_spriteBlendTrailStep,
             IntegerStep(e.I32(EM_spriteBlendStart), e.I32(EM_spriteBlendEnd), d));
    // With zoom false, both zoom steps keep their earlier values.
    if (zoom)
        e.SetF32(EM_spriteZoomTrailStep,
                 IntegerStep(e.I32(EM_spriteZoomStart), e.I32(EM_spriteZoomEnd), d));
    // Relies on the four clip fields lying 4 bytes apart in both groups, in the same order.
    for (size_t i = 0; i < 4; ++i) e.SetI32(EM_activeClipX1 + 4 * i, e.I32(EM_clipX1 + 4 * i));
    e.SetF32(EM_lifeStepRed, LifeStep(e.I32(EM_startRed), e.I32(EM_endRed), life));
    e.SetF32(EM_lifeStepGreen, LifeStep(e.I32(EM_startGreen), e.I32(EM_endGreen), life));
    e.SetF32(EM_lifeStepBlue, LifeStep(e.I32(EM_startBlue), e.I32(EM_endBlue), life));
    e.SetF32(EM_spriteBlendLifeStep,
             LifeStep(e.I32(EM_spriteBlendStart), e.I32(EM_spriteBlendEnd), life));
    if (zoom)
        e.SetF32(EM_spriteZoomLifeStep,
                 LifeStep(e.I32(EM_spriteZoomStart), e.I32(EM_spriteZoomEnd), life));
}

EmitterStore* EmitterStorage(int32_t event) {
    const EventRecord* e = EventAt(event);
    return e && KindIsEmitter(e->Kind()) ? EmitterStoreAt(event) : nullptr;
}

// The event's fields can ask for more than was allocated, so code that indexes particles goes by
// this count and not by EM_slotCount.
int32_t EmitterActiveSlots(const EventRecord& emitter, const EmitterStore& store) {
    return std::clamp(emitter.I32(EM_slotCount), 0, store.SlotCount());
}

// The store must have at least one point per particle, or the clamp's upper bound falls below 0.
// One point is set aside for the particle itself.
int32_t EmitterActiveTrail(const EventRecord& emitter, const EmitterStore& store) {
    return std::clamp(emitter.I32(EM_trailLength), 0, store.trailPoints - 1);
}

// A view into the store, not a copy, and at least one point long.
std::span<const TrailPoint> EmitterTrail(const EventRecord& emitter, EmitterStore& store,
                                         int32_t slot) {
    return store.Trail(slot).first(static_cast<size_t>(EmitterActiveTrail(emitter, store)) + 1);
}

// A trail of 3 gives -4, and no trail gives -1, so the result is never 0 and Walk cannot refill
// the slot at once.
void EmitterKillParticle(const EventRecord& emitter, const EmitterStore& store, Particle& p) {
    p.life = -(EmitterActiveTrail(emitter, store) + 1);
}

void EmitterEmit(int32_t event) {
    EventRecord* e = EmitterToStart(event);
    if (!e) return;
    // The push and pop must enclose the whole burst, because the chains started inside it look for
    // this event in g_emitting.
    g_emitting[g_emitDepth++] = event;
    Burst(event, *e);
    --g_emitDepth;
}

void EmitterChain(int32_t chain, int32_t burst, int32_t flags, float x, float y, int32_t direction,
                  int32_t speed) {
    // A chain that could not start leaves its emitter as it was.
    EventRecord* c = chain > 0 ? EmitterToStart(chain) : nullptr;
    if (!c) return;
    // These values stay in the chained emitter after the burst; its own later bursts start from
    // them.
    c->SetI32(EM_originX, FloatToInt(x));
    c->SetI32(EM_originY, FloatToInt(y));
    c->SetI32(EM_burstCount, burst);
    if (flags & 1) c->SetI32(EM_direction, direction);
    if (flags & 2) c->SetI32(EM_speed, speed);
    EmitterEmit(chain);
}

// The speed is the length of the current velocity, in hundredths: (3, 4) gives 500. The velocity
// set at birth includes the time step factor, which then counts here too.
void EmitterChainByVelocity(int32_t chain, int32_t burst, int32_t flags, const Particle& p) {
    if (chain <= 0) return;
    const double vx = p.vx, vy = p.vy;
    // A 0 for an unset flag never reaches the emitter, since EmitterChain tests the same bits
    // before it stores.
    const int32_t direction = (flags & 1) ? DirFromVector(vx, vy) : 0;
    const int32_t speed = (flags & 2) ? FloatToInt(std::sqrt(vx * vx + vy * vy) * 100) : 0;
    EmitterChain(chain, burst, flags, p.x, p.y, direction, speed);
}

// Differs from EmitterChainByVelocity in taking the speed from p.speed, which InitParticle leaves
// free of the time step; the direction still comes from the velocity.
void EmitterChainFromParticle(int32_t chain, int32_t burst, int32_t flags, const Particle& p) {
    if (chain <= 0) return;
    const int32_t direction = (flags & 1) ? DirFromVector(p.vx, p.vy) : 0;
    const int32_t speed = (flags & 2) ? FloatToInt(static_cast<double>(p.speed) * 100) : 0;
    EmitterChain(chain, burst, flags, p.x, p.y, direction, speed);
}

}  // namespace display
