#include "runtime/motion/motion_table.h"

#include "commands/event_state.h"
#include "engine/system/input.h"
#include "runtime/motion/animation.h"
#include "runtime/motion/route.h"
#include "runtime/script/command_operands.h"
#include "runtime/script/script_runner.h"
#include "runtime/shell/window_state.h"

namespace runtime {

constinit std::array<MotionFn, MOTION_PATTERN_COUNT> MotionTable = [] {
    std::array<MotionFn, MOTION_PATTERN_COUNT> table{};
    table.fill(&NoOp);
    return table;
}();

void NoOp(int32_t) {}

namespace {

void ResetIfNotStarted(int32_t event, const EventRecord& e) {
    if (e.I32(OBJ_cScrCnt) == 0) commands::EvCmdResetEvent(event, 0, 0, 0, 0);
}

void CountFrame(EventRecord& e) { e.SetI32(OBJ_cScrCnt, base::WrapAdd(e.I32(OBJ_cScrCnt), 1)); }

void CountIfActive(EventRecord& e) {
    if (StateIsActive(e.State())) CountFrame(e);
}

void FollowRoute(int32_t event, const EventRecord& e) {
    if (e.I32(OBJ_cPthEvt) != 0) RouteStep(event);
}

void AddVelocity(EventRecord& e, size_t position, size_t velocity) {
    e.SetF32(position, base::StoreFloat(static_cast<double>(e.F32(position)) + e.F32(velocity)));
}

void ApplyVelocity(EventRecord& e) {
    AddVelocity(e, OBJ_cXnpos, OBJ_cXadd);
    AddVelocity(e, OBJ_cYnpos, OBJ_cYadd);
    AddVelocity(e, OBJ_cZnpos, OBJ_cZadd);
}

// Patterns 6 and 8: the step's result, or -1 when the event did not animate this frame. The state
// is tested once, before the route step: a node that stops or erases the follower with the reset
// flag clears the count, and counting the frame anyway keeps the follower from being reset on its
// next run.
int32_t AnimateOnRoute(int32_t event) {
    EventRecord* e = SelfRecord(event);
    if (e == nullptr || e->I32(OBJ_ANIM_EVENT) == 0) return -1;
    ResetIfNotStarted(event, *e);
    if (!StateIsActive(e->State())) return -1;
    FollowRoute(event, *e);
    ApplyVelocity(*e);
    const int32_t result = AnimStepForwardLoop(*e);
    CountFrame(*e);
    return result;
}

}  // namespace

void MotionInitTable() {
    MotionTable.fill(&NoOp);
    MotionTable[0] = &MotionPlain;
    MotionTable[1] = &MotionMoveAndRunScript;
    MotionTable[2] = &MotionFollowMouse;
    MotionTable[3] = &EventRunScript;
    MotionTable[6] = &MotionAnimOnce;
    MotionTable[8] = &MotionAnimLoop;
    MotionTable[10] = &MotionFollowParent;
}

void MotionRun(int32_t event) {
    const EventRecord* e = SelfRecord(event);
    if (e == nullptr) return;
    const int32_t pattern = e->I32(OBJ_MOTION_PATTERN);
    if (static_cast<uint32_t>(pattern) >= static_cast<uint32_t>(MOTION_PATTERN_COUNT)) return;
    MotionTable[static_cast<uint32_t>(pattern)](event);
}

void MotionPlain(int32_t event) {
    EventRecord* e = SelfRecord(event);
    if (e == nullptr) return;
    ResetIfNotStarted(event, *e);
    if (!StateIsActive(e->State())) return;
    FollowRoute(event, *e);
    CountFrame(*e);  // as patterns 6 and 8: active was tested before the route step
}

void MotionMoveAndRunScript(int32_t event) {
    const int32_t script = ScriptBeginRun(event);
    if (script < 0) return;
    EventRecord* e = SelfRecord(event);
    if (e == nullptr) return;
    if (StateIsActive(e->State())) {
        FollowRoute(event, *e);
        ApplyVelocity(*e);
    }
    ScriptRunLines(event, script);
}

// On its first frame the pattern also puts the system cursor on the object's initial point, so
// that the object does not jump to wherever the pointer happened to be.
void MotionFollowMouse(int32_t event) {
    EventRecord* e = SelfRecord(event);
    if (e == nullptr) return;
    if (e->I32(OBJ_cScrCnt) == 0) {
        commands::EvCmdResetEvent(event, 0, 0, 0, 0);
        const int32_t x = e->I32(OBJ_cInitX), y = e->I32(OBJ_cInitY);
        platform::GetInput().WarpCursor({x, y});
        if (nkSystem::g_inputMode & nkSystem::INPUTMODE_MOUSE_ABSOLUTE) {
            nkSystem::g_mouseX = x;
            nkSystem::g_mouseY = y;
            nkSystem::g_mouseMoved = 1;
        }
    }
    e->SetF32(OBJ_cXnpos, static_cast<float>(sMse_X));
    e->SetF32(OBJ_cYnpos, static_cast<float>(sMse_Y));
    if (e->I32(OBJ_ANIM_EVENT) != 0 && StateIsActive(e->State())) {
        AnimStepForwardLoop(*e);
        CountIfActive(*e);
    }
}

// A one-shot animation stops its object on the step that wraps back to the first frame.
void MotionAnimOnce(int32_t event) {
    if (AnimateOnRoute(event) != 0) return;
    if (EventRecord* e = SelfRecord(event)) e->SetState(EVSTATE_STOPPED);
}

void MotionAnimLoop(int32_t event) { AnimateOnRoute(event); }

// The follower shows only while its parent is active and shows the follower's linked frame.
void MotionFollowParent(int32_t event) {
    EventRecord* e = SelfRecord(event);
    if (e == nullptr || e->I32(OBJ_cParent) == 0) return;
    const EventRecord* parent = EventAt(base::WrapAdd(event, e->I32(OBJ_cParent)));
    if (parent == nullptr) return;
    ResetIfNotStarted(event, *e);
    e->SetF32(OBJ_cXnpos,
              base::StoreFloat(e->I32(OBJ_cInitX) + static_cast<double>(parent->F32(OBJ_cXnpos))));
    e->SetF32(OBJ_cYnpos,
              base::StoreFloat(e->I32(OBJ_cInitY) + static_cast<double>(parent->F32(OBJ_cYnpos))));
    const bool shown =
        StateIsActive(parent->State()) && parent->I16(OBJ_cNowFrm) == e->I32(OBJ_LINKED_FRAME);
    e->SetState(shown ? EVSTATE_ACTIVE : EVSTATE_STOPPED);
    CountIfActive(*e);
}

}  // namespace runtime
