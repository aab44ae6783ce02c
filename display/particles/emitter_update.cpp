// The frame of an emitter: the timer, the blink, the draw offset from the parent, the wander,
// and one pass over the particles that shifts trails, moves, culls, draws, ages and ends them;
// and the frame of a paused emitter, which only draws. Both serve shared emitters, which draw
// another emitter's particles with their own settings.
#include <cstdlib>

#include "base/convert.h"
#include "base/random.h"
#include "base/wrap.h"
#include "display/display_table.h"
#include "display/particles/emitter.h"
#include "display/particles/particles.h"
#include "engine/d3d/d3d.h"
#include "engine/draw/blit.h"
#include "engine/draw/clip.h"
#include "engine/draw/objects.h"
#include "engine/draw/primitives.h"
#include "engine/draw/screen.h"
#include "runtime/event/event_table.h"
#include "runtime/event/event_update.h"
#include "runtime/event/object_body.h"
#include "runtime/shell/app_state.h"

namespace display {
namespace {

using namespace runtime;
using base::FloatToInt;

bool IsShared(const EventRecord& e) { return e.I32(EM_motionType) == PARTMOVE_SHARED; }

// The emitter holding the particles: the emitter itself, or in shared mode its shared emitter,
// which must be an emitter with storage (else there is nothing to draw).
struct Owner {
    EventRecord* record = nullptr;
    EmitterStore* store = nullptr;
};
Owner OwnerOf(int32_t event, const EventRecord& e) {
    const int32_t index = IsShared(e) ? e.I32(EM_sharedEmitter) : event;
    EmitterStore* store = EmitterStorage(index);
    return store ? Owner{EventAt(index), store} : Owner{};
}

// Shared mode derives its colour and blend steps over the owner's trail and life; the zoom
// steps keep what the body holds.
void DeriveShared(EventRecord& e, const EventRecord* owner) {
    if (e.I32(EM_derivedReady) != 0 || owner == nullptr) return;
    EmitterDeriveSteps(e, owner->I32(EM_trailLength), owner->I32(EM_particleLife), false);
    e.SetI32(EM_derivedReady, 1);
}

// Returns true when the blink rule skips this frame.
bool Blinks(const EventRecord& e) {
    const int32_t mode = e.I32(EM_blinkMode);
    if (mode == 0) return false;
    return mode == 1 ? g_framePhase == 0 : g_framePhase != 0;
}

// The parent's drawn centre, or with a collision map the negated position of the parent (which
// is then the map's scroll). Without a parent, or one outside the table, the offset is 0.
void FollowParent(EventRecord& e) {
    int32_t x = 0, y = 0;
    if (e.I32(EM_parentEvent) != 0) {
        if (const EventRecord* parent = EventAt(e.I32(EM_parentEvent))) {
            if (e.I32(EM_collisionMapEvent) != 0) {
                x = base::WrapSub(0, FloatToInt(parent->F32(OBJ_cXnpos)));
                y = base::WrapSub(0, FloatToInt(parent->F32(OBJ_cYnpos)));
            } else {
                x = base::WrapAdd(FloatToInt(parent->F32(OBJ_dXdwpos)), parent->I32(OBJ_CENTRE_X));
                y = base::WrapAdd(FloatToInt(parent->F32(OBJ_dYdwpos)), parent->I32(OBJ_CENTRE_Y));
            }
        }
    }
    e.SetI32(EM_drawOffsetX, x);
    e.SetI32(EM_drawOffsetY, y);
}

// The limit puts the accumulator at +-(limit - range), as the system does, even where that
// lies beyond the limit.
void LimitWander(EventRecord& e, size_t accumulator, size_t range, size_t limit) {
    const int32_t bound = e.I32(limit), w = e.I32(accumulator);
    if (bound == 0 || std::llabs(int64_t{w}) <= bound) return;
    e.SetI32(accumulator,
             w < 0 ? base::WrapSub(e.I32(range), bound) : base::WrapSub(bound, e.I32(range)));
}

void Wander(EventRecord& e) {
    e.SetI32(EM_wanderX, base::WrapAdd(e.I32(EM_wanderX),
                                       FloatToInt(base::RandomUnit() * e.I32(EM_wanderRangeX) -
                                                  e.I32(EM_wanderOffsetX))));
    e.SetI32(EM_wanderY, base::WrapAdd(e.I32(EM_wanderY),
                                       FloatToInt(base::RandomUnit() * e.I32(EM_wanderRangeY) -
                                                  e.I32(EM_wanderOffsetY))));
    LimitWander(e, EM_wanderX, EM_wanderRangeX, EM_wanderLimitX);
    LimitWander(e, EM_wanderY, EM_wanderRangeY, EM_wanderLimitY);
}

// The draw table for this pass (NoOp while the frame is late) and the emitter's own clip.
void BeginDrawing(const EventRecord& e) {
    if (g_frameLate != 0)
        ParticleDrawTableClear();
    else if (nkDraw::g_screenDepth == 32)
        ParticleDrawTableInit32();
    else
        ParticleDrawTableInit16();
    if (e.I32(EM_clipEnabled) != 0)
        nkDraw::SetViewClip(e.I32(EM_activeClipX1), e.I32(EM_activeClipY1), e.I32(EM_activeClipX2),
                            e.I32(EM_activeClipY2));
}

void SetFilters(const EventRecord& e) {
    if (nk4D::g_use3D == 0) return;
    g_minFilterMode = e.I32(EM_linearMinFilter) != 0 ? FILTER_LINEAR : FILTER_POINT;
    g_magFilterMode = e.I32(EM_linearMagFilter) != 0 ? FILTER_LINEAR : FILTER_POINT;
    nk4D::SetFilter(g_minFilterMode, g_magFilterMode);
}

bool LockTarget() {
    return (nkDraw::g_screenDepth == 32 ? nkDraw::LockBackBuffer32()
                                        : nkDraw::LockBackBuffer16()) != 0;
}

void Draw(const EventRecord& owner, const Particle& p, std::span<const TrailPoint> trail,
          const EventRecord& emitter) {
    const int32_t type = emitter.I32(EM_drawType);
    if (type < 0 || type >= PARTICLE_DRAW_COUNT) return;
    ParticleDrawTable[static_cast<size_t>(type)](owner, p, trail, emitter);
}

// The additive types draw on the work object, which holds a copy of the screen and is copied
// back afterwards. Without a work object they draw straight on the target, to the same pixels.
class AdditiveTarget {
public:
    explicit AdditiveTarget(bool additive) {
        platform::Surface* work =
            additive && g_workObject > 0 ? nkDraw::ObjectSurface(g_workObject) : nullptr;
        if (!work) return;
        nkDraw::Capture(g_workObject, 0, 0, nkDraw::g_screenWidth, nkDraw::g_screenHeight);
        saved_ = nkDraw::g_drawTarget;
        nkDraw::g_drawTarget = work;
        on_ = true;
    }
    ~AdditiveTarget() {
        if (!on_) return;
        nkDraw::g_drawTarget = saved_;
        nkDraw::Blt(0, 0, g_workObject, 0, 0, nkDraw::g_screenWidth, nkDraw::g_screenHeight);
    }
    AdditiveTarget(const AdditiveTarget&) = delete;
    AdditiveTarget& operator=(const AdditiveTarget&) = delete;

private:
    platform::Surface* saved_ = nullptr;
    bool on_ = false;
};

// Every particle of the owner that is not free, from slot 0 up, without moving any: under one
// lock, or for the sprite types unlocked and only with a template.
void DrawAll(const EventRecord& owner, EmitterStore& store, const EventRecord& emitter) {
    const bool sprite = DrawTypeIsSprite(emitter.I32(EM_drawType));
    if (sprite ? emitter.I32(EM_templateEvent) == 0 : !LockTarget()) return;
    const int32_t slots = EmitterActiveSlots(owner, store);
    for (int32_t slot = 0; slot < slots; ++slot) {
        const Particle& p = store.particles[static_cast<size_t>(slot)];
        if (p.life != 0) Draw(owner, p, EmitterTrail(owner, store, slot), emitter);
    }
    if (!sprite) nkDraw::UnlockBackBuffer();
}

void ShiftTrail(std::span<TrailPoint> trail, const Particle& p) {
    std::copy_backward(trail.begin(), trail.end() - 1, trail.end());
    trail.front() = {p.x, p.y};
}

// Particles born this update are in current coordinates already.
void KeepWorldPosition(const EventRecord& e, Particle& p) {
    const int32_t mode = e.I32(EM_worldFixed);
    if (mode == 1 || mode == 2)
        p.x = base::StoreFloat(static_cast<double>(p.x) + e.I32(EM_prevDrawOffsetX) -
                               e.I32(EM_drawOffsetX));
    if (mode == 1 || mode == 3)
        p.y = base::StoreFloat(static_cast<double>(p.y) + e.I32(EM_prevDrawOffsetY) -
                               e.I32(EM_drawOffsetY));
}

struct CullBox {
    bool on = false;
    int64_t left = 0, top = 0, right = 0, bottom = 0;
};
CullBox CullBoxOf(const EventRecord& e) {
    if (e.I32(EM_cullMode) != 1) return {};
    const int64_t margin = e.I32(EM_cullMargin);
    return {true, nkDraw::g_clipLeft - margin, nkDraw::g_clipTop - margin,
            nkDraw::g_clipRight + margin, nkDraw::g_clipBottom + margin};
}
bool Inside(const CullBox& box, const EventRecord& e, const Particle& p) {
    const int64_t sx = base::FloatToInt64(static_cast<double>(e.I32(EM_drawOffsetX)) + p.x);
    const int64_t sy = base::FloatToInt64(static_cast<double>(e.I32(EM_drawOffsetY)) + p.y);
    return box.left <= sx && sx < box.right && box.top <= sy && sy < box.bottom;
}

// Ageing; the end of life fires the death chain and starts the trail draining. A slot that
// has just become free is never ended again, whatever the life setting.
void Age(EventRecord& e, EmitterStore& store, Particle& p) {
    p.life = base::WrapAdd(p.life, 1);
    if (p.life == 0) e.SetI32(EM_liveCount, base::WrapSub(e.I32(EM_liveCount), 1));
    if (p.life <= 0 || p.life <= e.I32(EM_particleLife)) return;
    EmitterChainByVelocity(e.I32(EM_deathChainEmitter), e.I32(EM_deathChainBurst),
                           e.I32(EM_deathChainFlags), p);
    EmitterKillParticle(e, store, p);
}

// One pass from cursor over the active slots. A script that reallocates the storage (a record
// copy) ends the pass: nothing of the old storage is touched again.
void ParticlePass(EventRecord& e, EmitterStore& store) {
    const uint32_t generation = EmitterStoreGeneration();
    const int32_t slots = EmitterActiveSlots(e, store);
    int32_t start = e.I32(EM_cursor);
    if (start < 0 || start >= slots) {
        start = 0;
        e.SetI32(EM_cursor, 0);
    }
    const CullBox cull = CullBoxOf(e);
    for (int32_t k = 0; k < slots; ++k) {
        const int32_t slot = start + k < slots ? start + k : start + k - slots;
        Particle& p = store.particles[static_cast<size_t>(slot)];
        if (p.life == 0) continue;
        const std::span<TrailPoint> trail =
            store.Trail(slot).first(static_cast<size_t>(EmitterActiveTrail(e, store)) + 1);
        ShiftTrail(trail, p);
        if (p.life > 0) {
            const int32_t motion = e.I32(EM_motionType);
            if (motion >= 0 && motion < PARTICLE_MOTION_COUNT)
                ParticleMotionTable[static_cast<size_t>(motion)](e, p);
            if (EmitterStoreGeneration() != generation) return;
        }
        if (p.life != 1) KeepWorldPosition(e, p);
        if (!cull.on || Inside(cull, e, p))
            Draw(e, p, trail, e);
        else if (p.life > 0)
            p.life = -1;
        Age(e, store, p);
    }
}

// The pass of an emitter that moves its own particles, under the lock it needs.
void MovingPass(EventRecord& e, EmitterStore& store) {
    const bool sprite = DrawTypeIsSprite(e.I32(EM_drawType));
    if (sprite) {
        if (e.I32(EM_templateEvent) != 0) ParticlePass(e, store);
        return;
    }
    if (!LockTarget()) return;
    ParticlePass(e, store);
    nkDraw::UnlockBackBuffer();
}

}  // namespace

void EmitterUpdate(int32_t event) {
    EventRecord* e = EventAt(event);
    if (!e) return;
    const bool shared = IsShared(*e);
    if (shared) DeriveShared(*e, OwnerOf(event, *e).record);
    if (!shared && StateIsActive(e->State())) {
        e->SetI32(EM_emitTimer, base::WrapAdd(e->I32(EM_emitTimer), 1));
        if (e->I32(EM_emitTimer) > e->I32(EM_emitInterval)) {
            e->SetI32(EM_emitTimer, 0);
            EmitterEmit(event);
        }
    }
    if (Blinks(*e)) return;
    e->SetI32(EM_prevDrawOffsetX, e->I32(EM_drawOffsetX));
    e->SetI32(EM_prevDrawOffsetY, e->I32(EM_drawOffsetY));
    FollowParent(*e);
    Wander(*e);

    const Owner owner = OwnerOf(event, *e);
    if (!owner.store || owner.record->I32(EM_liveCount) == 0) return;
    BeginDrawing(*e);
    SetFilters(*e);
    if (!shared && e->I32(EM_motionType) == PARTMOVE_SCRIPT) ParticlePrepareScratch(event, *e);
    // A shared emitter that is not active draws nothing, and so captures nothing to copy back.
    if (!shared || StateIsActive(e->State())) {
        const AdditiveTarget additive(DrawTypeIsAdditive(e->I32(EM_drawType)));
        if (shared)
            DrawAll(*owner.record, *owner.store, *e);
        else
            MovingPass(*e, *owner.store);
    }
    RestoreViewClip();
}

void EmitterDrawOnly(int32_t event) {
    EventRecord* e = EventAt(event);
    if (!e) return;
    const bool shared = IsShared(*e);
    if (shared) DeriveShared(*e, OwnerOf(event, *e).record);
    const Owner owner = OwnerOf(event, *e);
    if (!owner.store || owner.record->I32(EM_liveCount) == 0 || Blinks(*e)) return;
    FollowParent(*e);
    BeginDrawing(*e);
    if (!shared || StateIsActive(e->State())) DrawAll(*owner.record, *owner.store, *e);
    RestoreViewClip();
}

}  // namespace display
