#include "commands/event_state.h"

#include <iterator>

#include "runtime/motion/animation.h"
#include "runtime/script/command_operands.h"

namespace commands {

using namespace runtime;

namespace {

inline constexpr int32_t NOW_FLAG_ERASED = 2;  // cNowFlg of an erased object
inline constexpr int32_t RESET_WORK[OBJ_WORK_COUNT] = {1, 0, 0, 0};

// The source rectangle of the initial frame. Animation strips start at x 0 of the image, so
// the base cell's x1 is not added; a sheet without cells per row has no cell to show and the
// rectangle stays as it was.
void ResetSourceRect(EventRecord& e) {
    if (e.I32(OBJ_ANIM_EVENT) == 0) {
        e.SetI32(OBJ_dDrawX1, e.I32(OBJ_BASE_X1));
        e.SetI32(OBJ_dDrawY1, e.I32(OBJ_BASE_Y1));
        e.SetI32(OBJ_dDrawX2, e.I32(OBJ_BASE_X2));
        e.SetI32(OBJ_dDrawY2, e.I32(OBJ_BASE_Y2));
        return;
    }
    AnimSetSourceRect(e, e.I16(OBJ_INIT_FRAME));
}

void Reset(EventRecord& e) {
    const float x = static_cast<float>(e.I32(OBJ_cInitX));
    const float y = static_cast<float>(e.I32(OBJ_cInitY));
    const float z = static_cast<float>(e.I32(OBJ_INIT_Z));
    e.SetF32(OBJ_cXnpos, x);
    e.SetF32(OBJ_cXpos, x);
    e.SetF32(OBJ_cYnpos, y);
    e.SetF32(OBJ_cYpos, y);
    e.SetF32(OBJ_cZnpos, z);
    e.SetF32(OBJ_cZpos, z);
    for (const size_t field : {OBJ_cXadd, OBJ_cYadd, OBJ_cZadd, OBJ_cXlsadd, OBJ_cYlsadd})
        e.SetF32(field, 0.0f);
    // The follower restarts at its route's own speed; a link to anything but a route of the
    // table keeps the speed it had.
    if (const int32_t route = e.I32(OBJ_cPthEvt); route != 0) {
        const EventRecord* path = EventAt(route);
        if (path != nullptr && path->Kind() == EVKIND_ROUTE)
            e.SetF32(OBJ_cPtNSpd, path->F32(ROUTE_START_SPEED));
    }
    const int16_t animation = e.I16(OBJ_INIT_ANIM);
    e.SetI16(OBJ_cNowAnm, animation);
    e.SetI32(OBJ_LAST_ANIM, animation);
    e.SetI32(OBJ_cAnmCnt, e.I32(OBJ_cAnimSp));
    e.SetI16(OBJ_cPtNPoi, -1);
    for (const size_t field : {OBJ_cPtWait, OBJ_ROUTE_ORIGIN_X, OBJ_ROUTE_ORIGIN_Y})
        e.SetI16(field, 0);
    for (size_t k = 0; k < std::size(RESET_WORK); ++k) e.SetI32(OBJ_WORK + 4 * k, RESET_WORK[k]);
    e.SetI16(OBJ_cNowFrm, e.I16(OBJ_INIT_FRAME));
    e.SetI32(OBJ_cScrCnt, 1);
    e.SetI32(OBJ_cNowFlg, 0);
    ResetSourceRect(e);
}

// Moves the event named by the operands into `target`. Nothing at all happens to an event
// already in that state.
void ChangeState(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t target) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t index = PlainValue(*me, a3, a1);
    EventRecord* e = EventOrSelf(self, index);
    if (e == nullptr || e->State() == target) return;
    e->SetState(target);
    const bool reset = a2 != 0;
    const int32_t kind = e->Kind();
    if (KindHasObjectHead(kind)) {
        if (target == EVSTATE_ERASED) e->SetI32(OBJ_cNowFlg, NOW_FLAG_ERASED);
        if (target != EVSTATE_ACTIVE && reset) e->SetI32(OBJ_cScrCnt, 0);
        if (target == EVSTATE_ACTIVE) {
            if (index != 0 && index != self) e->SetI32(OBJ_cActEvt, self);
            if (reset) Reset(*e);
        }
    } else if (KindIsEmitter(kind) && reset) {
        e->SetI32(EMITTER_DERIVED_READY, 0);
    }
}

}  // namespace

void EvCmdEraseEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    ChangeState(self, a1, a2, a3, EVSTATE_ERASED);
}
void EvCmdStopEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    ChangeState(self, a1, a2, a3, EVSTATE_STOPPED);
}
void EvCmdStartEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    ChangeState(self, a1, a2, a3, EVSTATE_ACTIVE);
}

void EvCmdResetEvent(int32_t self, int32_t, int32_t, int32_t, int32_t) {
    if (EventRecord* e = SelfRecord(self)) Reset(*e);
}

}  // namespace commands
