// The particle motion types that go beyond the formulas: gravity or jitter with collision
// against a tile map (bounce, free or chained bursts), and particles moved by a script that runs
// on the scratch record as a stand-in object.
#include <algorithm>
#include <cstdlib>

#include "base/convert.h"
#include "base/wrap.h"
#include "display/particles/particles.h"
#include "runtime/data/map_file.h"
#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"
#include "runtime/motion/direction.h"
#include "runtime/script/script_runner.h"

namespace display {

using namespace runtime;
using base::FloatToInt;
using base::StoreFloat;

namespace {

struct Box {
    double x1 = -1, y1 = -1, x2 = 1, y2 = 1;
};

// The sprite types collide with the template's hit box about its centre, the others with
// (-1, -1, 1, 1).
Box CollisionBox(const EventRecord& e) {
    if (!DrawTypeIsSprite(e.I32(EM_drawType))) return {};
    const EventRecord* t = EventAt(e.I32(EM_templateEvent));
    if (!t) return {};
    const double cx = t->I32(OBJ_CENTRE_X), cy = t->I32(OBJ_CENTRE_Y);
    return {t->I32(OBJ_cHitX1) - cx, t->I32(OBJ_cHitY1) - cy, t->I32(OBJ_cHitX2) - cx,
            t->I32(OBJ_cHitY2) - cy};
}

// The map the emitter collides with: its collision event must be a tile map of a loaded map
// with tiles of some size; anything else disables the collision.
const TileMap* CollisionMap(const EventRecord& e) {
    const EventRecord* m = EventAt(e.I32(EM_collisionMapEvent));
    if (!m || m->Kind() != EVKIND_TILEMAP) return nullptr;
    const int32_t number = TileMapView(*m).MapNumber();
    if (number < 0 || static_cast<size_t>(number) >= g_tileMaps.size()) return nullptr;
    const TileMap& map = g_tileMaps[static_cast<size_t>(number)];
    if (map.tileSize <= 0 || map.width <= 0 || map.height <= 0 ||
        map.cells.size() < static_cast<size_t>(map.width) * static_cast<size_t>(map.height))
        return nullptr;
    return &map;
}

// Truncated toward zero: a box up to a tile left of or above the map still meets row or
// column 0, as the system has it.
int32_t CellOf(double position, int32_t tileSize) { return FloatToInt(position / tileSize); }

struct Collision {
    EventRecord& e;
    Particle& p;
    const TileMap& map;
    Box box;
    int32_t ts;
    int32_t c0, r0, c1, r1;  // new cell range, clamped to the map
    int32_t iL, iT, iR, iB;  // old edges, not clamped
    int32_t ax, ay;          // |velocity x 100| before any reflection

    bool Solid(int32_t row, int32_t column) const {
        const int32_t v = map.cells[static_cast<size_t>(row) * static_cast<size_t>(map.width) +
                                    static_cast<size_t>(column)];
        const int32_t low = e.I32(EM_solidLow);
        return v >= low && v <= std::max(low, e.I32(EM_solidHigh));
    }
    float Reflected(float v) const { return StoreFloat(-(e.I32(EM_bouncePercent) * 0.01 * v)); }
    void Top() {
        p.y = StoreFloat(static_cast<double>(iT) * ts - box.y1);
        p.vy = Reflected(p.vy);
    }
    void Bottom() {
        p.y = StoreFloat((static_cast<double>(iB) + 1) * ts - box.y2 - 0.5);
        p.vy = Reflected(p.vy);
    }
    void Left() {
        p.x = StoreFloat(static_cast<double>(iL) * ts - box.x1);
        p.vx = Reflected(p.vx);
    }
    void Right() {
        p.x = StoreFloat((static_cast<double>(iR) + 1) * ts - box.x2 - 0.5);
        p.vx = Reflected(p.vx);
    }
    using Response = void (Collision::*)();

    // A corner: the row's cells but the corner one, then the column's; every solid cell
    // responds once more. Neither met: the corner cell alone was hit, and the velocity before
    // any reflection decides (equal magnitudes take the row's response).
    void Corner(int32_t row, int32_t firstColumn, int32_t lastColumn, Response rowResponse,
                int32_t column, int32_t firstRow, int32_t lastRow, Response columnResponse) {
        bool met = false;
        for (int32_t k = firstColumn; k <= lastColumn; ++k)
            if (Solid(row, k)) {
                (this->*rowResponse)();
                met = true;
            }
        for (int32_t j = firstRow; j <= lastRow; ++j)
            if (Solid(j, column)) {
                (this->*columnResponse)();
                met = true;
            }
        if (!met) (this->*(ax < ay ? columnResponse : rowResponse))();
    }

    // The response by the side bits; other sets free the particle.
    void Bounce(int32_t sides) {
        switch (sides) {
            case 1: Top(); break;
            case 2: Right(); break;
            case 4: Bottom(); break;
            case 8: Left(); break;
            case 3:
                Corner(r0, c0, c1 - 1, &Collision::Top, c1, r0 + 1, r1, &Collision::Right);
                break;
            case 6:
                Corner(r1, c0, c1 - 1, &Collision::Bottom, c1, r0, r1 - 1, &Collision::Right);
                break;
            case 9:
                Corner(r0, c0 + 1, c1, &Collision::Top, c0, r0 + 1, r1, &Collision::Left);
                break;
            case 12:
                Corner(r1, c0 + 1, c1, &Collision::Bottom, c0, r0, r1 - 1, &Collision::Left);
                break;
            default: p.life = -1; break;
        }
    }
};

int32_t Magnitude(float v) {
    return static_cast<int32_t>(std::llabs(int64_t{FloatToInt(static_cast<double>(v) * 100)}));
}

void Collide(EventRecord& e, Particle& p, double ox, double oy) {
    const TileMap* map = CollisionMap(e);
    if (!map) return;
    const Box box = CollisionBox(e);
    const int32_t ts = map->tileSize;
    Collision c{e,
                p,
                *map,
                box,
                ts,
                std::max(CellOf(p.x + box.x1, ts), 0),
                std::max(CellOf(p.y + box.y1, ts), 0),
                std::min(CellOf(p.x + box.x2, ts), map->width - 1),
                std::min(CellOf(p.y + box.y2, ts), map->height - 1),
                CellOf(ox + box.x1, ts),
                CellOf(oy + box.y1, ts),
                CellOf(ox + box.x2, ts),
                CellOf(oy + box.y2, ts),
                Magnitude(p.vx),
                Magnitude(p.vy)};
    if (c.r0 > c.r1) return;
    int32_t sides = 0;
    bool found = false;
    for (int32_t j = c.r0; j <= c.r1; ++j)
        for (int32_t k = c.c0; k <= c.c1; ++k) {
            if (!c.Solid(j, k)) continue;
            found = true;
            if (j < c.iT) sides |= 1;
            if (k > c.iR) sides |= 2;
            if (j > c.iB) sides |= 4;
            if (k < c.iL) sides |= 8;
        }
    if (!found) return;

    const int32_t action = e.I32(EM_collisionAction);
    if (action < 0 || action > 5) return;
    if (action == 2 || action == 5)
        EmitterChainFromParticle(e.I32(EM_deathChainEmitter), e.I32(EM_deathChainBurst),
                                 e.I32(EM_deathChainFlags), p);
    if (action >= 3)
        EmitterChainFromParticle(e.I32(EM_collisionChainEmitter), e.I32(EM_collisionChainBurst),
                                 e.I32(EM_collisionChainFlags), p);
    if (action != 0 && action != 3) {
        p.life = -1;
        return;
    }
    c.Bounce(sides);
    ParticleHeadingFromVelocity(p);
}

}  // namespace

void ParticleMoveBounce(EventRecord& e, Particle& p) {
    const double ox = p.x, oy = p.y;
    ParticleGravityStep(e, p);
    ParticleLinearStep(e, p);
    ParticleHeadingFromVelocity(p);
    Collide(e, p, ox, oy);
}

void ParticleMoveBounceWander(EventRecord& e, Particle& p) {
    const double ox = p.x, oy = p.y;
    const ParticleJitter jitter = ParticleDrawJitter(e);
    ParticleGravityStep(e, p);
    p.vx = StoreFloat(p.vx + jitter.x);
    p.vy = StoreFloat(p.vy + jitter.y);
    ParticleLinearStep(e, p);
    ParticleHeadingFromVelocity(p);
    Collide(e, p, ox, oy);
}

// Once per pass: the scratch record as the particles' stand-in object. Its parent link is
// relative like every object's, so it is set to reach the emitter's parent event itself.
void ParticlePrepareScratch(int32_t event, const EventRecord& e) {
    EventRecord* s = EventScratch();
    if (!s) return;
    s->SetI32(OBJ_cActEvt, event);
    const EventRecord* t =
        DrawTypeIsSprite(e.I32(EM_drawType)) ? EventAt(e.I32(EM_templateEvent)) : nullptr;
    if (t) {
        const int32_t cx = t->I32(OBJ_CENTRE_X), cy = t->I32(OBJ_CENTRE_Y);
        s->SetI32(OBJ_cHitRan, t->I32(OBJ_cHitRan));
        s->SetI32(OBJ_cHitX1, base::WrapSub(t->I32(OBJ_cHitX1), cx));
        s->SetI32(OBJ_cHitY1, base::WrapSub(t->I32(OBJ_cHitY1), cy));
        s->SetI32(OBJ_cHitX2, base::WrapSub(t->I32(OBJ_cHitX2), cx));
        s->SetI32(OBJ_cHitY2, base::WrapSub(t->I32(OBJ_cHitY2), cy));
    } else {
        s->SetI32(OBJ_cHitRan, 1);
        s->SetI32(OBJ_cHitX1, -1);
        s->SetI32(OBJ_cHitY1, -1);
        s->SetI32(OBJ_cHitX2, 1);
        s->SetI32(OBJ_cHitY2, 1);
    }
    s->SetI32(OBJ_cInitX, e.I32(EM_originX));
    s->SetI32(OBJ_cInitY, e.I32(EM_originY));
    s->SetI32(OBJ_SCRIPT_EVENT, e.I32(EM_scriptEvent));
    const int32_t parent = e.I32(EM_parentEvent);
    s->SetI32(OBJ_cParent, parent != 0 && EventAt(parent) ? parent - g_eventCount : 0);
    for (size_t k = 0; k < OBJ_B_COUNT; ++k) s->SetI32(OBJ_b0 + 4 * k, 0);
    for (size_t k = 0; k < OBJ_F_COUNT; ++k) s->SetF32(OBJ_f0 + 4 * k, 0);
    for (size_t k = 0; k < OBJ_L_COUNT; ++k) s->SetI32(OBJ_l0 + 4 * k, 0);
    for (size_t k = 0; k < OBJ_I_COUNT; ++k) s->SetI32(OBJ_i0 + 4 * k, 0);
}

// The particle's fields in, the emitter's script run on the stand-in, the fields out. The
// trail shift has just put trail point 0 at (x, y), so the previous position is the position.
void ParticleMoveScript(EventRecord& e, Particle& p) {
    EventRecord* s = EventScratch();
    if (!s) return;
    s->SetI32(OBJ_cMAngle, FloatToInt(p.heading));
    s->SetF32(OBJ_cMSpeed, p.speed);
    s->SetI32(OBJ_cScrCnt, p.life);
    s->SetI32(OBJ_cNowFlg, p.life == 1 ? 0 : 1);
    s->SetKind(EVKIND_OBJECT);
    s->SetState(EVSTATE_ACTIVE);
    s->SetF32(OBJ_dSXsiz, p.w);
    s->SetF32(OBJ_dSYsiz, p.h);
    s->SetF32(OBJ_cXadd, p.vx);
    s->SetF32(OBJ_cYadd, p.vy);
    s->SetF32(OBJ_cXnpos, p.x);
    s->SetF32(OBJ_cYnpos, p.y);
    s->SetF32(OBJ_cXpos, p.x);
    s->SetF32(OBJ_cYpos, p.y);
    s->SetF32(OBJ_cXlsadd, 0);
    s->SetF32(OBJ_cYlsadd, 0);
    s->SetI32(OBJ_cRetVal, 0);
    s->SetI32(OBJ_LINKED_FRAME, 0);
    s->SetI32(OBJ_cHitDir, 0);
    s->SetI32(OBJ_cHitEvt, 0);

    const uint32_t generation = EmitterStoreGeneration();
    EventRunScript(g_eventCount);
    // A script that copied records has freed the storage this particle lived in.
    if (EmitterStoreGeneration() != generation) return;
    s = EventScratch();
    if (!s) return;
    if (s->State() < 299) p.life = e.I32(EM_particleLife);
    p.x = s->F32(OBJ_cXnpos);
    p.y = s->F32(OBJ_cYnpos);
    p.w = s->F32(OBJ_dSXsiz);
    p.h = s->F32(OBJ_dSYsiz);
    p.vx = s->F32(OBJ_cXadd);
    p.vy = s->F32(OBJ_cYadd);
    p.heading = static_cast<float>(s->I32(OBJ_cMAngle));
    p.speed = s->F32(OBJ_cMSpeed);
}

}  // namespace display
