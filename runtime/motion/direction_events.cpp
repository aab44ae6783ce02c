/*
 * Turns the offset between two events into a direction for a script variable, and moves an event
 * along a given direction.
 */
#include "runtime/event/object_body.h"
#include "runtime/motion/direction.h"
#include "runtime/script/command_operands.h"

namespace runtime {

// Returning false leaves dx and dy unset, so a caller must test the result before reading them.
bool EventVectorTo(int32_t self, int32_t target, double& dx, double& dy) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return false;
    // The vector from an event to its own centre would be zero, so it gets cXpos minus cXnpos
    // instead: 30 and 10 give a dx of 20.
    if (target == self) {
        dx = static_cast<double>(me->F32(OBJ_cXpos)) - static_cast<double>(me->F32(OBJ_cXnpos));
        dy = static_cast<double>(me->F32(OBJ_cYpos)) - static_cast<double>(me->F32(OBJ_cYnpos));
        return true;
    }
    const EventRecord* other = EventAt(target);
    if (other == nullptr) return false;
    dx = CentreX(*other) - CentreX(*me);
    dy = CentreY(*other) - CentreY(*me);
    return true;
}

void EventAimAt(int32_t self, int32_t a1, int32_t a2, int32_t a3) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    double dx, dy;
    if (EventVectorTo(self, PlainValue(*me, a2, a1), dx, dy))
        StoreVar(*me, a3, DirFromVector(dx, dy));
}

void EventMoveByDirection(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    // The mask drops the operand's bits outside it before DirSin and DirNegCos use the direction.
    const int32_t direction = PlainValue(*me, a2, a1) & g_dir.mask;
    const double speed = PairValue(*me, a4, a3);
    me->SetF32(OBJ_cXnpos, base::StoreFloat(me->F32(OBJ_cXnpos) + speed * DirSin(direction)));
    me->SetF32(OBJ_cYnpos, base::StoreFloat(me->F32(OBJ_cYnpos) + speed * DirNegCos(direction)));
}

}  // namespace runtime
