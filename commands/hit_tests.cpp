#include "commands/hit_tests.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/motion/direction.h"
#include "runtime/script/command_operands.h"
#include "runtime/shell/frame_state.h"

namespace commands {

using namespace runtime;

namespace {

// Side bits of a partner relative to a reference event, and of a solid box's resolution.
constexpr int32_t SIDE_ABOVE = 1, SIDE_RIGHT = 2, SIDE_BELOW = 4, SIDE_LEFT = 8;

// The start of a group's bounding box, wider than any box of a game.
constexpr double kGroupBoxStart = 16777296.0;

struct Box {
    float left, top, right, bottom;
};

float Sum(float position, int32_t offset) {
    return base::StoreFloat(static_cast<double>(position) + offset);
}

// The hit box at the next position, or at the previous one for the side bits.
Box BoxAt(const EventRecord& e, size_t x, size_t y) {
    return {Sum(e.F32(x), e.I32(OBJ_cHitX1)), Sum(e.F32(y), e.I32(OBJ_cHitY1)),
            Sum(e.F32(x), e.I32(OBJ_cHitX2)), Sum(e.F32(y), e.I32(OBJ_cHitY2))};
}
Box NextBox(const EventRecord& e) { return BoxAt(e, OBJ_cXnpos, OBJ_cYnpos); }
Box PreviousBox(const EventRecord& e) { return BoxAt(e, OBJ_cXpos, OBJ_cYpos); }

double CellWidth(const EventRecord& e) {
    return static_cast<double>(int64_t{e.I32(OBJ_dDrawX2)} - e.I32(OBJ_dDrawX1));
}
double CellHeight(const EventRecord& e) {
    return static_cast<double>(int64_t{e.I32(OBJ_dDrawY2)} - e.I32(OBJ_dDrawY1));
}
double Zoom(const EventRecord& e) { return e.F32(OBJ_dZoom) * 0.01; }

// The hit box scaled by dZoom about the centre of the drawn cell, whose halves are exact as
// where the display types zoom the cell.
Box ZoomedBox(const EventRecord& e) {
    const double w = CellWidth(e) / 2, h = CellHeight(e) / 2, z = Zoom(e);
    const int32_t x1 = e.I32(OBJ_cHitX1), y1 = e.I32(OBJ_cHitY1);
    const float left = base::StoreFloat(w + e.F32(OBJ_cXnpos) - (w - x1) * z);
    const float top = base::StoreFloat(h + e.F32(OBJ_cYnpos) - (h - y1) * z);
    return {left, top,
            base::StoreFloat(left + static_cast<double>(int64_t{e.I32(OBJ_cHitX2)} - x1) * z),
            base::StoreFloat(top + static_cast<double>(int64_t{e.I32(OBJ_cHitY2)} - y1) * z)};
}

// Edges included; the partner's box c is widened by `tolerance` on every side.
bool Overlap(const Box& s, const Box& c, double tolerance) {
    return s.left <= c.right + tolerance && s.top <= c.bottom + tolerance &&
           s.right >= c.left - tolerance && s.bottom >= c.top - tolerance;
}

// Where partner c was, by the previous boxes, relative to s.
int32_t SideBits(const EventRecord& c, const EventRecord& s) {
    const Box cb = PreviousBox(c), sb = PreviousBox(s);
    return (cb.bottom < sb.top ? SIDE_ABOVE : 0) | (cb.left > sb.right ? SIDE_RIGHT : 0) |
           (cb.top > sb.bottom ? SIDE_BELOW : 0) | (cb.right < sb.left ? SIDE_LEFT : 0);
}

double Distance2(double dx, double dy) { return dx * dx + dy * dy; }
double CentreDistance2(const EventRecord& a, const EventRecord& b) {
    return Distance2(CentreX(b) - CentreX(a), CentreY(b) - CentreY(a));
}
// The direction from a's centre to b's, in DirCount steps.
int32_t DirectionBetween(const EventRecord& a, const EventRecord& b) {
    return DirFromVector(CentreX(b) - CentreX(a), CentreY(b) - CentreY(a));
}
double RadiusSum(const EventRecord& a, const EventRecord& b) {
    return static_cast<double>(int64_t{a.I32(OBJ_cHitRan)} + b.I32(OBJ_cHitRan));
}
int32_t Opposite(int32_t direction) { return (direction + g_dir.count / 2) & g_dir.mask; }

bool IsPartner(int32_t self, int32_t i, const EventRecord& e) {
    return i != self && e.Kind() == EVKIND_OBJECT && StateIsActive(e.State());
}

// The range of the tests whose bounds variables a3, a4 may give instead.
EventRange RangeOperand(const EventRecord& me, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    return ClampRange(PlainValue(me, a3, a1), PlainValue(me, a4, a2));
}

// The range tests' protocol: every partner hit learns self in cHitEvt; self counts them in
// cRetVal and ends with the last one in cHitEvt. `hits` also sets the partner's cHitDir.
template <typename Hits>
void TestRange(int32_t self, EventRange range, Hits hits) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    me->SetI32(OBJ_cHitEvt, 0);
    SetRetVal(*me, 0);
    for (int32_t i = range.first; i <= range.last; ++i) {
        EventRecord& c = *EventAt(i);
        if (!IsPartner(self, i, c) || !hits(*me, c)) continue;
        c.SetI32(OBJ_cHitEvt, self);
        me->SetI32(OBJ_cHitEvt, i);
        SetRetVal(*me, base::WrapAdd(me->I32(OBJ_cRetVal), 1));
    }
}

bool WithinDepth(const EventRecord& me, const EventRecord& c, double tolerance) {
    const double z = me.F32(OBJ_cZnpos), cz = c.F32(OBJ_cZnpos);
    return z - tolerance <= cz && cz <= z + tolerance;
}

// The bounce and the containment turn the motion about the line of centres and scale its speed.
void Reflect(EventRecord& me, int32_t mirror, int32_t direction, double factor) {
    me.SetF32(OBJ_cMSpeed, base::StoreFloat(factor * me.F32(OBJ_cMSpeed)));
    me.SetI32(OBJ_cMAngle,
              base::WrapSub(base::WrapAdd(mirror, direction), me.I32(OBJ_cMAngle)) & g_dir.mask);
}

void CircleResponse(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4, bool inside) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const double factor = PairValue(*me, a4, a3);
    TestRange(self, ClampRange(a1, a2), [&](EventRecord& s, EventRecord& c) {
        const double d2 = CentreDistance2(s, c);
        const int32_t own = s.I32(OBJ_cHitRan), other = c.I32(OBJ_cHitRan);
        const double reach = inside ? static_cast<double>(int64_t{other} - own) : RadiusSum(s, c);
        if (inside ? !(d2 > reach * reach) : !(d2 < reach * reach)) return false;
        const int32_t toward = DirectionBetween(s, c);
        c.SetI32(OBJ_cHitDir, inside ? Opposite(toward) : toward);
        // Out of the partner by the overlap, or back in by as much as self pokes out.
        const double distance = std::sqrt(d2);
        const double hundredths =
            inside ? 100.0 * own - (100.0 * other - 100 * distance) : 100 * reach - 100 * distance;
        EventMoveByDirection(self, inside ? toward : Opposite(toward), 0,
                             base::FloatToInt(hundredths), 0);
        Reflect(s, Opposite(toward), toward, factor);
        return true;
    });
}

// The zoomed centre and radius of the scaled circle test.
struct Circle {
    double x, y, r;
};
Circle ZoomedCircle(const EventRecord& e) {
    const double w = CellWidth(e) / 2, h = CellHeight(e) / 2, z = Zoom(e);
    return {w + e.F32(OBJ_cXnpos) - z * (w - e.I32(OBJ_CENTRE_X)),
            h + e.F32(OBJ_cYnpos) - z * (h - e.I32(OBJ_CENTRE_Y)), e.I32(OBJ_cHitRan) * z};
}

// Solid boxes. A partner is resolved on one side; with several partners only a side alone
// (1, 2, 4 or 8) is, so that a partner met at a corner does not push self along its edge.
enum class Push { NONE, DOWN_FROM_ABOVE, UP_FROM_BELOW, LEFT_OF, RIGHT_OF };

Push PushFor(int32_t sides, bool single) {
    if (sides == SIDE_ABOVE || (single && (sides == 3 || sides == 9))) return Push::DOWN_FROM_ABOVE;
    if (sides == SIDE_BELOW || (single && (sides == 6 || sides == 12))) return Push::UP_FROM_BELOW;
    if (sides == SIDE_RIGHT) return Push::LEFT_OF;
    if (sides == SIDE_LEFT) return Push::RIGHT_OF;
    return Push::NONE;
}

void Place(EventRecord& e, size_t field, double value) { e.SetF32(field, base::StoreFloat(value)); }

// Slot 93: c moves one pixel clear of self's box s; no velocity changes.
void PushPartner(EventRecord& c, const Box& s, Push push) {
    switch (push) {
        case Push::DOWN_FROM_ABOVE: Place(c, OBJ_cYnpos, s.top - 1.0 - c.I32(OBJ_cHitY2)); break;
        case Push::UP_FROM_BELOW: Place(c, OBJ_cYnpos, s.bottom + 1.0 - c.I32(OBJ_cHitY1)); break;
        case Push::LEFT_OF: Place(c, OBJ_cXnpos, s.right + 1.0 - c.I32(OBJ_cHitX1)); break;
        case Push::RIGHT_OF: Place(c, OBJ_cXnpos, s.left - 1.0 - c.I32(OBJ_cHitX2)); break;
        case Push::NONE: break;
    }
}

bool Vertical(Push push) { return push == Push::DOWN_FROM_ABOVE || push == Push::UP_FROM_BELOW; }

// Slot 91, one partner: self's edge is set one pixel clear of c's box o, and self stops on
// that axis.
void PlaceSelf(EventRecord& me, const Box& o, Push push) {
    switch (push) {
        case Push::DOWN_FROM_ABOVE:
            Place(me, OBJ_cYnpos, o.bottom + 1.0 - me.I32(OBJ_cHitY1));
            break;
        case Push::UP_FROM_BELOW: Place(me, OBJ_cYnpos, o.top - 1.0 - me.I32(OBJ_cHitY2)); break;
        case Push::LEFT_OF: Place(me, OBJ_cXnpos, o.left - 1.0 - me.I32(OBJ_cHitX2)); break;
        case Push::RIGHT_OF: Place(me, OBJ_cXnpos, o.right + 1.0 - me.I32(OBJ_cHitX1)); break;
        case Push::NONE: return;
    }
    me.SetF32(Vertical(push) ? OBJ_cYadd : OBJ_cXadd, 0.0f);
}

// Slot 91, several partners: self moves by as far as it still reaches into c's box o, after
// the partners resolved before; false when it no longer does.
bool MoveSelfOut(EventRecord& me, const Box& o, Push push) {
    const Box s = NextBox(me);
    double by = 0;  // down or right when positive
    switch (push) {
        case Push::DOWN_FROM_ABOVE:
            by = std::max(0.0, o.bottom - static_cast<double>(s.top) + 1);
            break;
        case Push::UP_FROM_BELOW:
            by = std::min(0.0, o.top - static_cast<double>(s.bottom) - 1);
            break;
        case Push::LEFT_OF: by = std::min(0.0, o.left - static_cast<double>(s.right) - 1); break;
        case Push::RIGHT_OF: by = std::max(0.0, o.right - static_cast<double>(s.left) + 1); break;
        case Push::NONE: break;
    }
    if (by == 0) return false;
    const size_t position = Vertical(push) ? OBJ_cYnpos : OBJ_cXnpos;
    Place(me, position, static_cast<double>(me.F32(position)) + by);
    me.SetF32(Vertical(push) ? OBJ_cYadd : OBJ_cXadd, 0.0f);
    return true;
}

void SolidBoxes(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t mask, bool moveSelf) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    me->SetI32(OBJ_cHitEvt, 0);
    SetRetVal(*me, 0);
    std::vector<int32_t> partners;
    const EventRange range = ClampRange(a1, a2);
    const Box mine = NextBox(*me);
    for (int32_t i = range.first; i <= range.last; ++i) {
        const EventRecord& c = *EventAt(i);
        if (IsPartner(self, i, c) && Overlap(mine, NextBox(c), sHitCom)) partners.push_back(i);
    }
    if (partners.empty()) {
        StoreVar(*me, a3, 0);
        return;
    }
    const bool single = partners.size() == 1;
    int32_t allSides = 0, count = 0;
    for (auto it = partners.rbegin(); it != partners.rend(); ++it) {
        EventRecord& c = *EventAt(*it);
        const int32_t sides = SideBits(c, *me);
        allSides |= sides;
        c.SetI32(OBJ_cHitEvt, 0);
        const int32_t resolved = sides & mask;
        const Push push = PushFor(resolved, single);
        if (push == Push::NONE) continue;
        bool moved = true;
        if (!moveSelf)
            PushPartner(c, NextBox(*me), push);
        else if (single)
            PlaceSelf(*me, NextBox(c), push);
        else
            moved = MoveSelfOut(*me, NextBox(c), push);
        if (moved) me->SetI32(OBJ_cHitEvt, *it);
        c.SetI32(OBJ_cHitEvt, self);
        c.SetI32(OBJ_cHitDir, resolved);
        ++count;
    }
    SetRetVal(*me, count);
    StoreVar(*me, a3, allSides);
}

// The group: self when it is an active object, and the active objects whose parent is self,
// in index order; only the table's events are looked at.
std::vector<int32_t> GroupOf(int32_t self) {
    std::vector<int32_t> members;
    for (int32_t i = 0; i < g_eventCount; ++i) {
        const EventRecord& e = *EventAt(i);
        if (e.Kind() != EVKIND_OBJECT || !StateIsActive(e.State())) continue;
        const int32_t link = e.I32(OBJ_cParent);
        if (i == self || (link != 0 && base::WrapAdd(i, link) == self)) members.push_back(i);
    }
    return members;
}

template <typename MemberHits>
void GroupTest(int32_t self, EventRange range, bool withBounds, MemberHits hits) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    me->SetI32(OBJ_cHitEvt, 0);
    SetRetVal(*me, 0);
    const std::vector<int32_t> members = GroupOf(self);
    double left = kGroupBoxStart, top = kGroupBoxStart;
    double right = -kGroupBoxStart, bottom = -kGroupBoxStart;
    for (const int32_t j : members) {
        const Box b = NextBox(*EventAt(j));
        left = std::min<double>(left, b.left);
        top = std::min<double>(top, b.top);
        right = std::max<double>(right, b.right);
        bottom = std::max<double>(bottom, b.bottom);
    }
    for (int32_t i = range.first; i <= range.last; ++i) {
        EventRecord& c = *EventAt(i);
        if (c.Kind() != EVKIND_OBJECT || !StateIsActive(c.State()) ||
            std::binary_search(members.begin(), members.end(), i))
            continue;
        const Box cb = NextBox(c);
        if (withBounds && !(left <= cb.right + sHitCom && top <= cb.bottom + sHitCom &&
                            right >= cb.left - sHitCom && bottom >= cb.top - sHitCom))
            continue;
        bool hit = false;
        for (const int32_t j : members) {
            if (!hits(*EventAt(j), c)) continue;
            c.SetI32(OBJ_cHitEvt, self);
            hit = true;
        }
        if (!hit) continue;
        me->SetI32(OBJ_cHitEvt, i);
        SetRetVal(*me, base::WrapAdd(me->I32(OBJ_cRetVal), 1));
    }
}

}  // namespace

void EvCmdHitBoxRange(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    TestRange(self, RangeOperand(*me, a1, a2, a3, a4), [](EventRecord& s, EventRecord& c) {
        if (!Overlap(NextBox(s), NextBox(c), sHitCom)) return false;
        c.SetI32(OBJ_cHitDir, SideBits(c, s));
        return true;
    });
}

// Touching circles, at exactly the sum of the radii, do not hit.
void EvCmdHitCircleRange(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    TestRange(self, RangeOperand(*me, a1, a2, a3, a4), [](EventRecord& s, EventRecord& c) {
        const double r = RadiusSum(s, c);
        if (!(r * r > CentreDistance2(s, c))) return false;
        c.SetI32(OBJ_cHitDir, DirectionBetween(s, c));
        return true;
    });
}

// Self is moved out of each partner along the line of centres, its length cut to hundredths,
// and its motion mirrored about that line; later partners see the moved self.
void EvCmdHitCircleBounce(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    CircleResponse(self, a1, a2, a3, a4, false);
}

// A partner counts when self's circle pokes out of it; self is moved back in by that much.
void EvCmdHitCirclePush(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    CircleResponse(self, a1, a2, a3, a4, true);
}

void EvCmdHitBoxList(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SolidBoxes(self, a1, a2, a3, a4, true);
}
void EvCmdHitBoxListB(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SolidBoxes(self, a1, a2, a3, a4, false);
}

void EvCmdHitBoxDepth(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    const double tolerance = a3 * 0.01;
    TestRange(self, ClampRange(a1, a2), [tolerance](EventRecord& s, EventRecord& c) {
        if (!WithinDepth(s, c, tolerance) || !Overlap(NextBox(s), NextBox(c), 0)) return false;
        c.SetI32(OBJ_cHitDir, SideBits(c, s));
        return true;
    });
}

void EvCmdHitRectZoom(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    TestRange(self, ClampRange(a1, a2), [](EventRecord& s, EventRecord& c) {
        return Overlap(ZoomedBox(s), ZoomedBox(c), 0);
    });
}

// Zoomed circles; the direction the partner learns is that of the unzoomed centres.
void EvCmdHitCircleScaled(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    TestRange(self, ClampRange(a1, a2), [](EventRecord& s, EventRecord& c) {
        const Circle a = ZoomedCircle(s), b = ZoomedCircle(c);
        const float r = base::StoreFloat(b.r + a.r);
        if (!(static_cast<double>(r) * r > Distance2(b.x - a.x, b.y - a.y))) return false;
        c.SetI32(OBJ_cHitDir, DirectionBetween(s, c));
        return true;
    });
}

void EvCmdHitBoxDepthB(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    const double tolerance = a3 * 0.01;
    TestRange(self, ClampRange(a1, a2), [tolerance](EventRecord& s, EventRecord& c) {
        return WithinDepth(s, c, tolerance) && Overlap(ZoomedBox(s), ZoomedBox(c), 0);
    });
}

void EvCmdHitRect(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const Box b = NextBox(*me);
    SetRetVal(*me, a3 >= b.left && a4 >= b.top && b.right >= a1 && b.bottom >= a2 ? 1 : 0);
}

void EvCmdGroupHitBox(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    GroupTest(self, RangeOperand(*me, a1, a2, a3, a4), true,
              [](const EventRecord& member, EventRecord& c) {
                  if (!Overlap(NextBox(member), NextBox(c), sHitCom)) return false;
                  c.SetI32(OBJ_cHitDir, SideBits(c, member));
                  return true;
              });
}

void EvCmdGroupHitCircle(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    GroupTest(self, RangeOperand(*me, a1, a2, a3, a4), false,
              [](const EventRecord& member, EventRecord& c) {
                  const double r = RadiusSum(member, c);
                  if (!(r * r > CentreDistance2(member, c))) return false;
                  c.SetI32(OBJ_cHitDir, DirectionBetween(member, c));
                  return true;
              });
}

}  // namespace commands
