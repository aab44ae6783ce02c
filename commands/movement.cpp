#include "commands/movement.h"

#include <cmath>
#include <numbers>

#include "engine/draw/clip.h"
#include "runtime/motion/direction.h"
#include "runtime/script/command_operands.h"
#include "runtime/shell/window_state.h"

namespace commands {

using namespace runtime;

namespace {

// What a parent command reports: whether the parent is active.
void ReportParent(EventRecord& me, const EventRecord& parent) {
    SetRetVal(me, StateIsActive(parent.State()) ? 1 : 0);
}

void Store(EventRecord& e, size_t field, double value) { e.SetF32(field, base::StoreFloat(value)); }
void Add(EventRecord& e, size_t field, double value) {
    Store(e, field, static_cast<double>(e.F32(field)) + value);
}

void AddVelocityOf(EventRecord& e, const EventRecord& mover) {
    Add(e, OBJ_cXnpos, mover.F32(OBJ_cXadd));
    Add(e, OBJ_cYnpos, mover.F32(OBJ_cYadd));
    Add(e, OBJ_cZnpos, mover.F32(OBJ_cZadd));
}

// Own centre offset from the parent's: what moves one centre onto the other.
double OffsetBetween(const EventRecord& from, const EventRecord& to, size_t field) {
    return static_cast<double>(int64_t{to.I32(field)} - from.I32(field));
}

}  // namespace

void EvCmdApplyVelocity(int32_t self, int32_t, int32_t, int32_t, int32_t) {
    if (EventRecord* me = SelfRecord(self)) AddVelocityOf(*me, *me);
}

void EvCmdApplyVelocityWithParent(int32_t self, int32_t, int32_t, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    AddVelocityOf(*me, *me);
    if (me->I32(OBJ_cParent) == 0) return;
    if (const EventRecord* parent = ParentOf(self)) AddVelocityOf(*me, *parent);
}

// The area is event a1's drawn rectangle (the view when it draws nothing), widened by the
// margins and moved with that event; a1 = 0 is the view, moved with event 0. An area event
// that has not run yet has no place: nothing is kept.
void EvCmdKeepInArea(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    EventRecord* me = SelfRecord(self);
    const EventRecord* area = EventOperand(self, a1);
    if (me == nullptr || area == nullptr) return;
    if (a1 != 0 && area->I32(OBJ_cScrCnt) == 0) return;
    nkDraw::ViewRect r = nkDraw::g_viewRect;
    if (a1 != 0 && area->I32(OBJ_dDwType) != 0)
        r = {area->I32(OBJ_dDrawX1), area->I32(OBJ_dDrawY1), area->I32(OBJ_dDrawX2),
             area->I32(OBJ_dDrawY2)};
    const double ax = area->F32(OBJ_cXnpos), ay = area->F32(OBJ_cYnpos);
    const float left = base::StoreFloat(base::WrapSub(r.x1, a2) + ax);
    const float top = base::StoreFloat(base::WrapSub(r.y1, a3) + ay);
    const float right = base::StoreFloat(base::WrapAdd(r.x2, a2) + ax);
    const float bottom = base::StoreFloat(base::WrapAdd(r.y2, a3) + ay);
    const int32_t width = me->I32(OBJ_CELL_WIDTH), height = me->I32(OBJ_CELL_HEIGHT);
    if (left > me->F32(OBJ_cXnpos)) {
        me->SetF32(OBJ_cXnpos, left);
        me->SetF32(OBJ_cXadd, 0.0f);
    }
    if (top > me->F32(OBJ_cYnpos)) {
        me->SetF32(OBJ_cYnpos, top);
        me->SetF32(OBJ_cYadd, 0.0f);
    }
    if (static_cast<double>(me->F32(OBJ_cXnpos)) + width > right) {
        Store(*me, OBJ_cXnpos, static_cast<double>(right) - width);
        me->SetF32(OBJ_cXadd, 0.0f);
    }
    if (static_cast<double>(me->F32(OBJ_cYnpos)) + height > bottom) {
        Store(*me, OBJ_cYnpos, static_cast<double>(bottom) - height);
        me->SetF32(OBJ_cYadd, 0.0f);
    }
}

void EvCmdMoveToMouse(int32_t self, int32_t, int32_t, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    me->SetF32(OBJ_cXnpos, static_cast<float>(sMse_X));
    me->SetF32(OBJ_cYnpos, static_cast<float>(sMse_Y));
}

// Places the event after self at radius (a3, or variable a4) around self, in the direction
// variable a1 + variable a2, which the next event keeps in its own variable a1. Run by the
// last event it places the scratch record; run by the scratch record there is no next event.
void EvCmdMoveAngleSum(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr || self >= g_eventCount) return;
    EventRecord& next = *SelfRecord(self + 1);
    const int32_t angle = base::WrapAdd(VarInt(*me, a1), VarInt(*me, a2)) & g_dir.mask;
    const double radius = PairValue(*me, a4, a3);
    Store(next, OBJ_cXnpos, me->F32(OBJ_cXnpos) + radius * DirSin(angle));
    Store(next, OBJ_cYnpos, me->F32(OBJ_cYnpos) + radius * DirNegCos(angle));
    StoreVar(next, a1, angle);
}

void EvCmdFollowParent(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    const EventRecord* parent = ParentOf(self);
    if (me == nullptr || parent == nullptr) return;
    Store(*me, OBJ_cXnpos,
          static_cast<double>(VarValue(*me, a1)) + parent->F32(OBJ_cXnpos) + me->I32(OBJ_cInitX));
    Store(*me, OBJ_cYnpos,
          static_cast<double>(VarValue(*me, a2)) + parent->F32(OBJ_cYnpos) + me->I32(OBJ_cInitY));
    ReportParent(*me, *parent);
}

void EvCmdGetParentVelocity(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    const EventRecord* parent = ParentOf(self);
    if (me == nullptr || parent == nullptr) return;
    const float vx = parent->F32(OBJ_cXadd), vy = parent->F32(OBJ_cYadd);
    StoreVar(*me, a1, vx);
    StoreVar(*me, a2, vy);
    ReportParent(*me, *parent);
}

void EvCmdGetParentVelocitySum(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    const EventRecord* parent = ParentOf(self);
    if (me == nullptr || parent == nullptr) return;
    const double vx = static_cast<double>(parent->F32(OBJ_cXadd)) + me->F32(OBJ_cXadd);
    const double vy = static_cast<double>(parent->F32(OBJ_cYadd)) + me->F32(OBJ_cYadd);
    StoreVar(*me, a1, vx);
    StoreVar(*me, a2, vy);
    ReportParent(*me, *parent);
}

// dZoom := -(F / (cZnpos - C)), F = a1 and C = a2 in hundredths (0: 1000 and 100). At the
// depth C itself there is no zoom to give: dZoom stays as it was.
void EvCmdZoomFromDepth(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const float focal = a1 == 0 ? 1000.0f : base::StoreFloat(a1 * 0.01);
    const float depth = a2 == 0 ? 100.0f : base::StoreFloat(a2 * 0.01);
    const double distance = static_cast<double>(me->F32(OBJ_cZnpos)) - depth;
    if (distance == 0) return;
    Store(*me, OBJ_dZoom, -(focal / distance));
}

// Self's centre on the parent's, then moved by its offset (variables a1, a2 plus its initial
// point) turned clockwise by the parent's dAngle: exactly (a4 set), or in DirCount steps with
// the length cut to hundredths. a3 set also copies the parent's dAngle.
void EvCmdOrbitParent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    const EventRecord* parent = ParentOf(self);
    if (me == nullptr || parent == nullptr) return;
    const double toX = OffsetBetween(*me, *parent, OBJ_CENTRE_X);
    const double toY = OffsetBetween(*me, *parent, OBJ_CENTRE_Y);
    Store(*me, OBJ_cXnpos, parent->F32(OBJ_cXnpos) + toX);
    Store(*me, OBJ_cYnpos, parent->F32(OBJ_cYnpos) + toY);
    const double dx = static_cast<double>(VarValue(*me, a1)) + me->I32(OBJ_cInitX) - toX;
    const double dy = static_cast<double>(VarValue(*me, a2)) + me->I32(OBJ_cInitY) - toY;
    const double length = std::sqrt(dx * dx + dy * dy);
    const int32_t turn = parent->I32(OBJ_dAngle);
    if (a4 != 0) {
        const double theta =
            std::atan2(dx, dy) - static_cast<double>(turn) / g_dir.count * 2 * std::numbers::pi;
        Add(*me, OBJ_cXnpos, length * std::sin(theta));
        Add(*me, OBJ_cYnpos, length * std::cos(theta));
    } else {
        const int32_t d = DirFromVector(dx, dy);
        EventMoveByDirection(self, base::WrapAdd(d, turn), 0, base::FloatToInt(length * 100), 0);
    }
    if (a3 != 0) me->SetI32(OBJ_dAngle, turn);
    ReportParent(*me, *parent);
}

void EvCmdFollowParentCentred(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    const EventRecord* parent = ParentOf(self);
    if (me == nullptr || parent == nullptr) return;
    Store(*me, OBJ_cXnpos,
          VarValue(*me, a1) + OffsetBetween(*me, *parent, OBJ_CENTRE_X) + parent->F32(OBJ_cXnpos));
    Store(*me, OBJ_cYnpos,
          VarValue(*me, a2) + OffsetBetween(*me, *parent, OBJ_CENTRE_Y) + parent->F32(OBJ_cYnpos));
    ReportParent(*me, *parent);
}

// Adds the last movement of event a1 (or variable a2): a3 = 0 both axes, 1 x, 2 y, else none.
void EvCmdRideEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const EventRecord* ridden = EventOperand(self, PlainValue(*me, a2, a1));
    if (ridden == nullptr) return;
    if (a3 == 0 || a3 == 1) Add(*me, OBJ_cXnpos, ridden->F32(OBJ_cXlsadd));
    if (a3 == 0 || a3 == 2) Add(*me, OBJ_cYnpos, ridden->F32(OBJ_cYlsadd));
}

}  // namespace commands
