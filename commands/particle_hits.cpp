// The particle hit tests: self, its zoomed shape, or its group against the live particles of
// the emitters in a range, with kills, chained bursts or a count.
#include <algorithm>
#include <vector>

#include "base/wrap.h"
#include "commands/particles.h"
#include "display/particles/emitter.h"
#include "display/particles/particles.h"
#include "runtime/event/object_body.h"
#include "runtime/script/command_operands.h"

namespace commands {

using namespace runtime;

namespace {

// Edges count as contact in Overlaps: a box that ends at x 10 overlaps one that starts at x 10.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool Overlaps(const Box& o) const {
        return left <= o.right && top <= o.bottom && right >= o.left && bottom >= o.top;
    }
};
struct Circle {
    double x = 0, y = 0, radius = 0;
};

// An object's box at its next position.
Box BoxOf(const EventRecord& e, double x, double y) {
    return {x + e.I32(OBJ_cHitX1), y + e.I32(OBJ_cHitY1), x + e.I32(OBJ_cHitX2),
            y + e.I32(OBJ_cHitY2)};
}
Box BoxOf(const EventRecord& e) { return BoxOf(e, e.F32(OBJ_cXnpos), e.F32(OBJ_cYnpos)); }

// dZoom is a percentage: 150 gives a factor of 1.5.
double Zoom(const EventRecord& e) { return e.F32(OBJ_dZoom) * 0.01; }
// The cast comes before the subtraction, so edges far apart cannot overflow int32.
double CellWidth(const EventRecord& e) {
    return static_cast<double>(e.I32(OBJ_dDrawX2)) - e.I32(OBJ_dDrawX1);
}
double CellHeight(const EventRecord& e) {
    return static_cast<double>(e.I32(OBJ_dDrawY2)) - e.I32(OBJ_dDrawY1);
}

// The box scaled by the zoom about the centre of the cell, the object at (x, y).
Box ZoomedBoxOf(const EventRecord& e, double x, double y) {
    // With a cell 32 wide, hit edges 8 and 24, zoom 200 and x 100, w is 16: left is 116 - 8 * 2 =
    // 100 and right is 100 + 16 * 2 = 132, still centred on 116.
    const double w = CellWidth(e) / 2, h = CellHeight(e) / 2, z = Zoom(e);
    const double left = w + x - (w - e.I32(OBJ_cHitX1)) * z;
    const double top = h + y - (h - e.I32(OBJ_cHitY1)) * z;
    return {left, top, left + (static_cast<double>(e.I32(OBJ_cHitX2)) - e.I32(OBJ_cHitX1)) * z,
            top + (static_cast<double>(e.I32(OBJ_cHitY2)) - e.I32(OBJ_cHitY1)) * z};
}

Circle CircleOf(const EventRecord& e) {
    return {static_cast<double>(e.I32(OBJ_CENTRE_X)) + e.F32(OBJ_cXnpos),
            static_cast<double>(e.I32(OBJ_CENTRE_Y)) + e.F32(OBJ_cYnpos),
            static_cast<double>(e.I32(OBJ_cHitRan))};
}
// The offset of the circle's centre from the cell's centre is scaled along with the radius. With a
// cell 32 wide, centre at 20, zoom 50 and x 100, the circle lies at 116 - 0.5 * (16 - 20) = 118.
Circle ZoomedCircleOf(const EventRecord& e) {
    const double w = CellWidth(e) / 2, h = CellHeight(e) / 2, z = Zoom(e);
    return {w + e.F32(OBJ_cXnpos) - z * (w - e.I32(OBJ_CENTRE_X)),
            h + e.F32(OBJ_cYnpos) - z * (h - e.I32(OBJ_CENTRE_Y)), e.I32(OBJ_cHitRan) * z};
}

// One form sets the shape of both sides of a test. The zoomed forms scale self's shape and a
// template's, but not a size given directly in s.
enum class Form { Box, Circle, ZoomedBox, ZoomedCircle };

// A particle's shape: the half size or radius s, or below 0 the template's, placed on the
// particle. With s below 0 and no template the box is inverted, as the system has it.
struct ParticleShape {
    Form form;
    int32_t s;
    // Points to the template's event record, not owned; null when the emitter has no template.
    const EventRecord* t;

    Box BoxAt(const Particle& p) const {
        // With s at -5, no template and the particle at x 100, left is 105 and right 95, so a
        // member's box must span at least 95 to 105 to hit.
        if (s >= 0 || !t)
            return {p.x - static_cast<double>(s), p.y - static_cast<double>(s),
                    p.x + static_cast<double>(s), p.y + static_cast<double>(s)};
        if (form == Form::ZoomedBox) return ZoomedBoxOf(*t, p.x, p.y);
        // The template's centre is laid on the particle: with centre 16, left hit edge 8 and the
        // particle at x 100, the object stands at 84 and the box starts at 92.
        return BoxOf(*t, static_cast<double>(p.x) - t->I32(OBJ_CENTRE_X),
                     static_cast<double>(p.y) - t->I32(OBJ_CENTRE_Y));
    }
    double Radius() const {
        if (s >= 0 || !t) return s;
        return form == Form::ZoomedCircle ? t->I32(OBJ_cHitRan) * Zoom(*t) : t->I32(OBJ_cHitRan);
    }
};

// Squares are compared, which saves the root. The test is strict: radii 3 and 4 at distance 7 give
// 49 > 49, a miss, whereas touching boxes hit.
bool Hits(const Circle& c, double radius, const Particle& p) {
    const double dx = c.x - p.x, dy = c.y - p.y, r = radius + c.radius;
    return r * r > dx * dx + dy * dy;
}

// The action on a particle hit: kill, chained bursts, or nothing but the count.
void Act(int32_t action, const EventRecord& e, const EmitterStore& store, Particle& p) {
    auto death = [&] {
        display::EmitterChainFromParticle(e.I32(EM_deathChainEmitter), e.I32(EM_deathChainBurst),
                                          e.I32(EM_deathChainFlags), p);
    };
    auto collision = [&] {
        display::EmitterChainFromParticle(e.I32(EM_collisionChainEmitter),
                                          e.I32(EM_collisionChainBurst),
                                          e.I32(EM_collisionChainFlags), p);
    };
    // A break leads to the kill below, a return lets the particle live. The chains run ahead of
    // the kill so that they start from the particle as it was hit. Action 0 and unknown numbers
    // fall to the default and leave just the count.
    switch (action) {
        case 1: break;
        case 2: death(); break;
        case 3: collision(); return;
        case 4: collision(); break;
        case 5:
            death();
            collision();
            break;
        default: return;
    }
    display::EmitterKillParticle(e, store, p);
}

// Self, or the group: self and the active objects whose parent is self, in index order.
std::vector<const EventRecord*> Members(int32_t self, bool group) {
    std::vector<const EventRecord*> members;
    auto activeObject = [](const EventRecord& e) {
        return e.Kind() == EVKIND_OBJECT && StateIsActive(e.State());
    };
    const EventRecord* s = SelfRecord(self);
    if (!group) {
        // A lone self is taken whatever its kind or state; in the group loop below self too must
        // be an active object.
        if (s) members.push_back(s);
        return members;
    }
    for (int32_t i = 0; i <= g_eventCount; ++i) {
        const EventRecord& e = g_eventTable[i];
        if (!activeObject(e)) continue;
        // cParent is relative to the child's own index: event 12 with cParent -2 belongs to event
        // 10. Children of children are not gathered. The record at index g_eventCount can join as
        // self but not as a child.
        if (i == self || (i < g_eventCount && base::WrapAdd(i, e.I32(OBJ_cParent)) == self))
            members.push_back(&e);
    }
    return members;
}

// The range, cut to the table, and every emitter in it whatever its state.
void HitParticles(Form form, bool group, int32_t self, int32_t first, int32_t last, int32_t s,
                  int32_t action) {
    EventRecord* selfRecord = SelfRecord(self);
    if (!selfRecord) return;
    SetRetVal(*selfRecord, 0);
    const std::vector<const EventRecord*> members = Members(self, group);
    // Starts inverted, so the first member's box replaces it. With no members it stays inverted.
    Box bounds{16777296.0, 16777296.0, -16777296.0, -16777296.0};
    for (const EventRecord* m : members) {
        const Box b = BoxOf(*m);
        bounds = {std::min(bounds.left, b.left), std::min(bounds.top, b.top),
                  std::max(bounds.right, b.right), std::max(bounds.bottom, b.bottom)};
    }
    int32_t count = 0;
    // With 100 events, a range of -5 to 500 becomes 0 to 99; a range whose first lies past its
    // last tests nothing and reports 0.
    const int32_t end = std::min(last, g_eventCount - 1);
    for (int32_t e = std::max(first, 0); e <= end; ++e) {
        EmitterStore* store = display::EmitterStorage(e);
        if (!store) continue;
        const EventRecord& emitter = g_eventTable[e];
        const int32_t t = emitter.I32(EM_templateEvent);
        // The shape is built anew for each emitter because the template belongs to the emitter,
        // while form and s are shared by the whole range.
        const ParticleShape shape{form, s, t > 0 ? EventAt(t) : nullptr};
        const int32_t slots = display::EmitterActiveSlots(emitter, *store);
        for (int32_t slot = 0; slot < slots; ++slot) {
            Particle& p = store->particles[static_cast<size_t>(slot)];
            // Particles with a life of 1 or less take no part.
            if (p.life < 2) continue;
            const Box box = shape.BoxAt(p);
            // A quick rejection against the box around the whole group. It is limited to plain
            // boxes because bounds is built from unzoomed hit boxes, which say nothing about the
            // members' circles.
            if (group && form == Form::Box && !bounds.Overlaps(box)) continue;
            bool hit = false;
            // The loop goes on after a hit, so Act runs for each member touched: two members on
            // one particle with action 3 start two collision chains.
            for (const EventRecord* m : members) {
                bool memberHit = false;
                switch (form) {
                    case Form::Box: memberHit = BoxOf(*m).Overlaps(box); break;
                    case Form::ZoomedBox:
                        memberHit =
                            ZoomedBoxOf(*m, m->F32(OBJ_cXnpos), m->F32(OBJ_cYnpos)).Overlaps(box);
                        break;
                    case Form::Circle: memberHit = Hits(CircleOf(*m), shape.Radius(), p); break;
                    case Form::ZoomedCircle:
                        memberHit = Hits(ZoomedCircleOf(*m), shape.Radius(), p);
                        break;
                }
                if (!memberHit) continue;
                hit = true;
                Act(action, emitter, *store, p);
            }
            // Counts particles, not contacts: a particle touched by two members adds 1.
            count += hit ? 1 : 0;
        }
    }
    SetRetVal(*selfRecord, count);
}

}  // namespace

// a1 and a2 bound the emitter events, a3 is the particle's half size (below 0 for the template's)
// and a4 the action. The commands below share this layout and differ in form and group.
void EvCmdHitParticles(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    HitParticles(Form::Box, false, self, a1, a2, a3, a4);
}
// Here a3 is a radius.
void EvCmdHitParticlesB(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    HitParticles(Form::Circle, false, self, a1, a2, a3, a4);
}
void EvCmdGroupHitParticles(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    HitParticles(Form::Box, true, self, a1, a2, a3, a4);
}
void EvCmdGroupHitParticlesB(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    HitParticles(Form::Circle, true, self, a1, a2, a3, a4);
}
// Self's box is scaled by its dZoom; an a3 of 0 or more is used unscaled.
void EvCmdHitParticlesC(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    HitParticles(Form::ZoomedBox, false, self, a1, a2, a3, a4);
}
void EvCmdHitParticlesD(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    HitParticles(Form::ZoomedCircle, false, self, a1, a2, a3, a4);
}

}  // namespace commands
