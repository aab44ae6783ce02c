#include "commands/animation.h"

#include "runtime/motion/animation.h"
#include "runtime/script/command_operands.h"

namespace commands {

using namespace runtime;

namespace {

// The frames of one animation as the commands read them: animation k >= 1 starts after the low
// 16 bits of the word before its own.
struct Frames {
    int64_t first = 0, last = 0;
};

// The frames of animation k of self, when self has animation data to show them with.
bool FramesOf(const EventRecord& e, int32_t animation, Frames& frames) {
    FrameRange range;
    if (e.I32(OBJ_ANIM_EVENT) == 0 || e.I32(OBJ_CELLS_PER_ROW) <= 0 ||
        !AnimFindRange(e, animation, range))
        return false;
    frames.first = animation == 0 ? 0 : int64_t{static_cast<int16_t>(range.previousLast)} + 1;
    frames.last = range.last;
    return true;
}

// Shows frame f of animation k.
void ShowFrame(EventRecord& e, int16_t animation, int64_t frame) {
    const int16_t shown = static_cast<int16_t>(frame);
    e.SetI16(OBJ_cNowFrm, shown);
    e.SetI32(OBJ_LAST_ANIM, animation);
    AnimSetSourceRect(e, shown);
}

// The animation operand: a1, or variable a2 truncated, kept in 16 bits as cNowAnm is.
int16_t AnimationOperand(const EventRecord& e, int32_t a1, int32_t a2) {
    return static_cast<int16_t>(PlainValue(e, a2, a1));
}

void Step(int32_t self, int32_t (*step)(EventRecord&)) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, 0);
    Frames frames;
    if (me->State() == EVSTATE_STOPPED || !FramesOf(*me, me->I16(OBJ_cNowAnm), frames)) return;
    step(*me);
}

}  // namespace

void EvCmdSetAnimation(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int16_t animation = AnimationOperand(*me, a1, a2);
    Frames frames;
    if (!FramesOf(*me, animation, frames)) return;
    me->SetI16(OBJ_cNowAnm, animation);
    ShowFrame(*me, animation, frames.first);
    me->SetI32(OBJ_cAnmCnt, me->I32(OBJ_cAnimSp));
}

void EvCmdStepAnimation(int32_t self, int32_t, int32_t, int32_t, int32_t) {
    Step(self, &AnimStepForwardLoop);
}
void EvCmdStepAnimationB(int32_t self, int32_t, int32_t, int32_t, int32_t) {
    Step(self, &AnimStepForwardOnce);
}
void EvCmdStepAnimationC(int32_t self, int32_t, int32_t, int32_t, int32_t) {
    Step(self, &AnimStepBackwardLoop);
}
void EvCmdStepAnimationD(int32_t self, int32_t, int32_t, int32_t, int32_t) {
    Step(self, &AnimStepBackwardOnce);
}

// The percentage is a whole number, from a variable as well; below 0 it counts as 0.
void EvCmdSetScale(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t percent = PlainValue(*me, a2, a1);
    const double scale = (percent < 0 ? 0 : percent) * 0.01;
    me->SetF32(OBJ_dSXsiz, base::StoreFloat(me->I32(OBJ_CELL_WIDTH) * scale));
    me->SetF32(OBJ_dSYsiz, base::StoreFloat(me->I32(OBJ_CELL_HEIGHT) * scale));
}

// The script moves cNowFrm itself; this holds it within the animation and says where it stands.
void EvCmdUpdateAnimation(int32_t self, int32_t a1, int32_t, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    StoreVar(*me, a1, 0);
    const int16_t animation = me->I16(OBJ_cNowAnm);
    Frames frames;
    if (me->State() == EVSTATE_STOPPED || !FramesOf(*me, animation, frames)) return;
    if (const int32_t wait = me->I32(OBJ_cAnmCnt);
        wait != 0 && animation == me->I32(OBJ_LAST_ANIM)) {
        me->SetI32(OBJ_cAnmCnt, base::WrapSub(wait, 1));
        return;
    }
    int32_t report = 1;
    int64_t frame = me->I16(OBJ_cNowFrm);
    if (frame <= frames.first) {
        frame = frames.first;
        report = 2;
    }
    if (frame >= frames.last) {
        frame = frames.last;
        report = 3;
    }
    StoreVar(*me, a1, report);
    ShowFrame(*me, animation, frame);
    me->SetI32(OBJ_cAnmCnt, me->I32(OBJ_cAnimSp));
}

// A figure that turns keeps its step: frame 3 of one walk becomes frame 3 of the other, or
// the first frame when the new animation is shorter. The wait counter runs on.
void EvCmdSetAnimationMapped(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int16_t animation = AnimationOperand(*me, a1, a2);
    const int16_t old = me->I16(OBJ_cNowAnm);
    Frames from, to;
    if (!FramesOf(*me, animation, to)) return;
    if (old > 0 && !FramesOf(*me, old, from)) return;
    const int64_t start = old > 0 ? from.first : 0;
    const int64_t offset = me->I16(OBJ_cNowFrm) - start;
    me->SetI16(OBJ_cNowAnm, animation);
    if (animation == me->I32(OBJ_LAST_ANIM)) return;
    int64_t frame = to.first + (offset > 0 ? offset : 0);
    if (frame > to.last) frame = to.first;
    ShowFrame(*me, animation, frame);
}

}  // namespace commands
