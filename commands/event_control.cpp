#include "commands/event_control.h"

#include <limits>

#include "commands/event_state.h"
#include "runtime/motion/direction.h"
#include "runtime/script/command_operands.h"

namespace commands {

using namespace runtime;

namespace {

// Launch placement modes: at self's position, the same with self's velocity, centre on centre,
// and that with the velocity. Any other mode only starts the event where it is.
enum LaunchMode : int32_t { AT_SELF = 1, AT_SELF_MOVING = 2, CENTRED = 3, CENTRED_MOVING = 4 };

// Pausing a motion pattern moves it to its twin whose MotionTable slot does nothing; resuming
// moves it back. Other patterns are neither paused nor resumed.
constexpr int32_t kPausedPatterns[][2] = {{0, 11}, {1, 4}, {3, 5}, {6, 7}, {8, 9}};

// Visits the objects (kind 1) of the range in `state`, upward or downward, while `visit` asks
// for more. The state is tested as each event is reached, after the earlier ones were handled.
template <typename Visit>
void ForEachObject(EventRange range, bool downward, int32_t state, Visit visit) {
    for (int32_t n = range.first; n <= range.last; ++n) {
        const int32_t i = downward ? range.last - (n - range.first) : n;
        EventRecord* e = EventAt(i);
        if (e == nullptr || e->Kind() != EVKIND_OBJECT || e->State() != state) continue;
        if (!visit(i, *e)) return;
    }
}

void Start(int32_t self, EventRecord& e) {
    e.SetState(EVSTATE_ACTIVE);
    e.SetI32(OBJ_cActEvt, self);
}

void Store(EventRecord& e, size_t field, double value) { e.SetF32(field, base::StoreFloat(value)); }

// After its reset, t stands at self's next position moved by (dx, dy), this frame and the last
// alike, so that it does not seem to have moved there.
void PlaceAtSelf(EventRecord& t, const EventRecord& me, double dx, double dy, bool withZ) {
    for (const size_t field : {OBJ_cXnpos, OBJ_cXpos})
        Store(t, field, static_cast<double>(me.F32(OBJ_cXnpos)) + dx);
    for (const size_t field : {OBJ_cYnpos, OBJ_cYpos})
        Store(t, field, static_cast<double>(me.F32(OBJ_cYnpos)) + dy);
    if (withZ)
        for (const size_t field : {OBJ_cZnpos, OBJ_cZpos}) t.SetF32(field, me.F32(OBJ_cZnpos));
}

void Launch(int32_t self, int32_t index, EventRecord& t, int32_t mode, bool withZ) {
    const EventRecord& me = *SelfRecord(self);
    if (mode >= AT_SELF && mode <= CENTRED_MOVING) {
        const bool centred = mode >= CENTRED;
        const int32_t dx = centred ? base::WrapSub(me.I32(OBJ_CENTRE_X), t.I32(OBJ_CENTRE_X)) : 0;
        const int32_t dy = centred ? base::WrapSub(me.I32(OBJ_CENTRE_Y), t.I32(OBJ_CENTRE_Y)) : 0;
        t.SetI32(OBJ_cInitX, base::WrapAdd(base::FloatToInt(me.F32(OBJ_cXnpos)), dx));
        t.SetI32(OBJ_cInitY, base::WrapAdd(base::FloatToInt(me.F32(OBJ_cYnpos)), dy));
        if (withZ) t.SetI32(OBJ_INIT_Z, base::FloatToInt(me.F32(OBJ_cZnpos)));
        EvCmdResetEvent(index, 0, 0, 0, 0);
        PlaceAtSelf(t, me, dx, dy, withZ);
        if (mode == AT_SELF_MOVING || mode == CENTRED_MOVING) {
            t.SetF32(OBJ_cXadd, me.F32(OBJ_cXadd));
            t.SetF32(OBJ_cYadd, me.F32(OBJ_cYadd));
            if (withZ) t.SetF32(OBJ_cZadd, me.F32(OBJ_cZadd));
        }
    }
    Start(self, t);
}

void LaunchRange(int32_t self, int32_t a1, int32_t a2, int32_t limit, int32_t mode, bool downward) {
    if (SelfRecord(self) == nullptr) return;
    int32_t taken = 0;
    ForEachObject(ClampRange(a1, a2), downward, EVSTATE_STOPPED, [&](int32_t i, EventRecord& t) {
        Launch(self, i, t, mode, true);
        return ++taken != limit;
    });
}

// Places t at self moved by the offset, as the spawning commands do, its initial point the
// truncated spawn point.
void SpawnAt(int32_t self, int32_t index, EventRecord& t, double dx, double dy) {
    const EventRecord& me = *SelfRecord(self);
    t.SetI32(OBJ_cInitX, base::FloatToInt(static_cast<double>(me.F32(OBJ_cXnpos)) + dx));
    t.SetI32(OBJ_cInitY, base::FloatToInt(static_cast<double>(me.F32(OBJ_cYnpos)) + dy));
    t.SetI32(OBJ_INIT_Z, base::FloatToInt(me.F32(OBJ_cZnpos)));
    EvCmdResetEvent(index, 0, 0, 0, 0);
    PlaceAtSelf(t, me, dx, dy, true);
}

void SpawnRange(int32_t self, int32_t a1, int32_t a2, int32_t limit, int32_t offsets,
                bool downward) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const double dx = VarValue(*me, offsets), dy = VarValue(*me, base::WrapAdd(offsets, 1));
    int32_t taken = 0;
    ForEachObject(ClampRange(a1, a2), downward, EVSTATE_STOPPED, [&](int32_t i, EventRecord& t) {
        SpawnAt(self, i, t, dx, dy);
        Start(self, t);
        return ++taken != limit;
    });
}

void SpawnLinkedRange(int32_t self, int32_t a1, int32_t a2, int32_t limit, bool downward) {
    if (SelfRecord(self) == nullptr) return;
    int32_t taken = 0;
    ForEachObject(ClampRange(a1, a2), downward, EVSTATE_STOPPED, [&](int32_t i, EventRecord& t) {
        EvCmdResetEvent(i, 0, 0, 0, 0);
        t.SetI32(OBJ_cParent, base::WrapSub(self, i));
        Start(self, t);
        return ++taken != limit;
    });
}

void FindFirst(int32_t self, int32_t a1, int32_t a2, int32_t state) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    int32_t found = 0;
    ForEachObject(ClampRange(a1, a2), false, state, [&](int32_t i, EventRecord&) {
        found = i;
        return false;
    });
    SetRetVal(*me, found);
}

// cRetVal := the active object of the range whose centre is nearest self's among those that
// `accepts`; the lowest index wins a tie, and 0 stands for none.
template <typename Accepts>
void FindNearest(int32_t self, int32_t a1, int32_t a2, Accepts accepts) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, 0);
    const double x = CentreX(*me), y = CentreY(*me);
    float best = std::numeric_limits<float>::max();
    ForEachObject(ClampRange(a1, a2), false, EVSTATE_ACTIVE, [&](int32_t i, EventRecord& e) {
        if (!accepts(i, e)) return true;
        const double dx = CentreX(e) - x, dy = CentreY(e) - y;
        const double d2 = dx * dx + dy * dy;
        if (d2 < best) {
            SetRetVal(*me, i);
            best = base::StoreFloat(d2);
        }
        return true;
    });
}

// A paused object keeps being drawn; a paused emitter draws its particles without moving them.
void Pause(EventRecord& e, bool pause) {
    if (e.State() < EVSTATE_STOPPED) return;
    const int32_t kind = e.Kind();
    if (KindHasObjectHead(kind)) {
        const int32_t pattern = e.I32(OBJ_MOTION_PATTERN);
        for (const auto& pair : kPausedPatterns)
            if (pattern == pair[pause ? 0 : 1]) {
                e.SetI32(OBJ_MOTION_PATTERN, pair[pause ? 1 : 0]);
                return;
            }
    } else if (kind == (pause ? EVKIND_EMITTER : EVKIND_EMITTER_DRAW_ONLY)) {
        e.SetKind(pause ? EVKIND_EMITTER_DRAW_ONLY : EVKIND_EMITTER);
    }
}

// Event a1, or variable a2; 0 names every event but self.
void PauseEvents(int32_t self, int32_t a1, int32_t a2, bool pause) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    if (const int32_t index = PlainValue(*me, a2, a1); index != 0) {
        if (EventRecord* e = EventOperand(self, index)) Pause(*e, pause);
        return;
    }
    for (int32_t i = 0; i < g_eventCount; ++i)
        if (i != self) Pause(*EventAt(i), pause);
}

}  // namespace

void EvCmdFindErasedEvent(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    FindFirst(self, a1, a2, EVSTATE_ERASED);
}
void EvCmdFindStoppedEvent(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    FindFirst(self, a1, a2, EVSTATE_STOPPED);
}

void EvCmdLaunchEvents(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    LaunchRange(self, a1, a2, a3, a4, false);
}
void EvCmdLaunchEventsReverse(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    LaunchRange(self, a1, a2, a3, a4, true);
}

// Only events without a parent are taken, and they keep the depth of their own reset.
void EvCmdLaunchUnlinkedEvents(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    if (SelfRecord(self) == nullptr) return;
    int32_t taken = 0;
    ForEachObject(ClampRange(a1, a2), false, EVSTATE_STOPPED, [&](int32_t i, EventRecord& t) {
        if (t.I32(OBJ_cParent) != 0) return true;
        Launch(self, i, t, a4, false);
        return ++taken != a3;
    });
}

// Variable a3 names the event to skip; variable 0 reads 0, so a3 = 0 skips event 0.
void EvCmdFindNearestEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t skip = VarInt(*me, a3);
    FindNearest(self, a1, a2, [skip](int32_t i, const EventRecord&) { return i != skip; });
}

void EvCmdFindNearestOnLayer(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t layer = PlainValue(*me, a4, a3);
    FindNearest(self, a1, a2,
                [layer](int32_t, const EventRecord& e) { return e.I32(OBJ_dLayer) == layer; });
}

void EvCmdSpawnAtOffset(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SpawnRange(self, a1, a2, a3, a4, false);
}
void EvCmdSpawnAtOffsetReverse(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SpawnRange(self, a1, a2, a3, a4, true);
}

// Variables a3.. hold the count, the first direction, the speed and the direction step;
// a4, a4 + 1 the offset. A count of 0 or less still spawns one event.
void EvCmdSpawnFan(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t count = VarInt(*me, a3);
    int32_t direction = VarInt(*me, base::WrapAdd(a3, 1));
    const float speed = VarValue(*me, base::WrapAdd(a3, 2));
    const int32_t step = VarInt(*me, base::WrapAdd(a3, 3));
    const double dx = VarValue(*me, a4), dy = VarValue(*me, base::WrapAdd(a4, 1));
    int32_t spawned = 0;
    ForEachObject(ClampRange(a1, a2), false, EVSTATE_STOPPED, [&](int32_t i, EventRecord& t) {
        SpawnAt(self, i, t, dx, dy);
        direction &= g_dir.mask;
        t.SetI32(OBJ_cMAngle, direction);
        t.SetF32(OBJ_cMSpeed, speed);
        Store(t, OBJ_cXadd, speed * DirSin(direction));
        Store(t, OBJ_cYadd, speed * DirNegCos(direction));
        Start(self, t);
        direction = base::WrapAdd(direction, step);
        return ++spawned < count;
    });
}

void EvCmdPauseEvents(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    PauseEvents(self, a1, a2, true);
}
void EvCmdResumeEvents(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    PauseEvents(self, a1, a2, false);
}

// a4 not 0 also clears cScrCnt, so that the event starts again from its initial values.
void EvCmdStopEvents(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    if (SelfRecord(self) == nullptr) return;
    int32_t taken = 0;
    ForEachObject(ClampRange(a1, a2), false, EVSTATE_ACTIVE, [&](int32_t, EventRecord& e) {
        e.SetState(EVSTATE_STOPPED);
        if (a4 != 0) e.SetI32(OBJ_cScrCnt, 0);
        return ++taken != a3;
    });
}

void EvCmdCountEvents(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, 0);
    int32_t count = 0;
    ForEachObject(ClampRange(a1, a2), false, EVSTATE_ACTIVE, [&](int32_t, EventRecord&) {
        ++count;
        return true;
    });
    if (a3 != 0) StoreVar(*me, a3, count);
    SetRetVal(*me, count);
}

void EvCmdSpawnLinked(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    SpawnLinkedRange(self, a1, a2, a3, false);
}
void EvCmdSpawnLinkedReverse(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    SpawnLinkedRange(self, a1, a2, a3, true);
}

void EvCmdCopyParentState(int32_t self, int32_t, int32_t, int32_t, int32_t) {
    const EventRecord* parent = ParentOf(self);
    if (parent != nullptr) SelfRecord(self)->SetState(parent->State());
}

// Active while the parent is active and shows the linked frame, else stopped.
void EvCmdSyncParentState(int32_t self, int32_t, int32_t, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr || me->I32(OBJ_cParent) == 0) return;
    const EventRecord* parent = ParentOf(self);
    if (parent == nullptr) return;
    const bool shown =
        StateIsActive(parent->State()) && parent->I16(OBJ_cNowFrm) == me->I32(OBJ_LINKED_FRAME);
    me->SetState(shown ? EVSTATE_ACTIVE : EVSTATE_STOPPED);
}

}  // namespace commands
