/*
 * Advances an object's animation one frame at a time, forward or backward, looping or stopping at
 * the end. Each step goes through AnimStep, which either counts down the wait or finds the frame
 * range, lets the rule pick the next frame, stores it and recuts the source rectangle. The state
 * between calls lives in the object's record, so the rules are pure functions of frame and range.
 */
#include "runtime/motion/animation.h"

#include "base/wrap.h"
#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"

namespace runtime {

namespace {

// Animation k ends at word 4 + k of the animation-data body; word 256 is the last of the body.
constexpr int32_t ANIM_FIRST_WORD = 4;
constexpr int32_t ANIM_LAST_WORD = static_cast<int32_t>(EVENT_BODY_SIZE / 4) - 1;

struct Step {
    int64_t frame;
    bool end;
};

// With previousLast 3 and last 7, frame 7 wraps to 4 and reports the end, while a frame below the
// range enters at 4 without reporting it.
Step ForwardLoop(int64_t f0, FrameRange r) {
    const int64_t f = f0 > r.previousLast ? f0 + 1 : r.previousLast + 1;
    if (f > r.last) return {r.previousLast + 1, true};
    return {f, false};
}

Step BackwardLoop(int64_t f0, FrameRange r) {
    const int64_t f = f0 > r.last ? r.last : f0 - 1;
    if (f <= r.previousLast) return {r.last, true};
    return {f, false};
}

// The end is reported one step after the last frame is reached: with frames 4 to 7, 6 gives 7
// without it and 7 gives 7 with it.
Step ForwardOnce(int64_t f0, FrameRange r) {
    int64_t f = f0 > r.previousLast ? f0 + 1 : r.previousLast + 1;
    if (f > r.last + 1) f = r.previousLast + 1;  // far beyond: re-enter at the start
    if (f > r.last) return {r.last, true};
    return {f, false};
}

// For animation 0 this also covers a negative last frame: the frame then settles on 0.
Step BackwardOnce(int64_t f0, FrameRange r) {
    int64_t f = f0 > r.last ? r.last : f0 - 1;
    if (f < r.previousLast) f = r.last;  // far below: re-enter at the end
    if (f <= r.previousLast) return {r.previousLast + 1, true};
    return {f, false};
}

int32_t AnimStep(EventRecord& object, Step (*rule)(int64_t, FrameRange)) {
    object.SetI32(OBJ_cRetVal, 1);
    const int16_t animation = object.I16(OBJ_cNowAnm);
    const int32_t counter = object.I32(OBJ_cAnmCnt);
    // A changed animation cuts the wait short, so its first frame shows at once.
    if (counter != 0 && animation == object.I32(OBJ_LAST_ANIM)) {
        object.SetI32(OBJ_cAnmCnt, base::WrapSub(counter, 1));
        return 1;
    }
    FrameRange range;
    // Without a range the frame, the counter and the remembered animation all stay untouched.
    if (!AnimFindRange(object, animation, range)) return 1;
    const Step step = rule(object.I16(OBJ_cNowFrm), range);
    const int16_t frame = static_cast<int16_t>(step.frame);
    object.SetI16(OBJ_cNowFrm, frame);
    if (step.end) object.SetI32(OBJ_cRetVal, 0);
    object.SetI32(OBJ_LAST_ANIM, animation);
    AnimSetSourceRect(object, frame);
    // A cAnimSp of 2 gives two waiting calls, so the frame changes on every third call.
    object.SetI32(OBJ_cAnmCnt, object.I32(OBJ_cAnimSp));
    return object.I32(OBJ_cRetVal);
}

}  // namespace

bool AnimFindRange(const EventRecord& object, int32_t animation, FrameRange& range) {
    const EventRecord* data = EventAt(object.I32(OBJ_ANIM_EVENT));
    if (data == nullptr || animation < 0 || ANIM_FIRST_WORD + animation > ANIM_LAST_WORD)
        return false;
    const size_t word = 4 * static_cast<size_t>(ANIM_FIRST_WORD + animation);
    range.last = data->I32(word);
    // Animation 2 reads its last frame from word 6 and previousLast from word 5; animation 0 has
    // no predecessor, so word 3 is not read.
    range.previousLast = animation == 0 ? -1 : data->I32(word - 4);
    return true;
}

void AnimSetSourceRect(EventRecord& object, int32_t frame) {
    const int32_t cellsPerRow = object.I32(OBJ_CELLS_PER_ROW);
    if (cellsPerRow <= 0) return;
    const int32_t width = object.I32(OBJ_CELL_WIDTH);
    const int32_t height = object.I32(OBJ_CELL_HEIGHT);
    // Frame 10 on a sheet of 4 cells per row, each 32 by 48, is column 2 of row 2: left 64, top 96
    // plus cAnimY.
    const int32_t left = base::WrapMul(frame % cellsPerRow, width);
    const int32_t top =
        base::WrapAdd(base::WrapMul(frame / cellsPerRow, height), object.I32(OBJ_BASE_Y1));
    object.SetI32(OBJ_dDrawX1, left);
    object.SetI32(OBJ_dDrawX2, base::WrapAdd(left, width));
    object.SetI32(OBJ_dDrawY1, top);
    object.SetI32(OBJ_dDrawY2, base::WrapAdd(top, height));
}

int32_t AnimStepForwardLoop(EventRecord& object) { return AnimStep(object, &ForwardLoop); }
int32_t AnimStepBackwardLoop(EventRecord& object) { return AnimStep(object, &BackwardLoop); }
int32_t AnimStepForwardOnce(EventRecord& object) { return AnimStep(object, &ForwardOnce); }
int32_t AnimStepBackwardOnce(EventRecord& object) { return AnimStep(object, &BackwardOnce); }

}  // namespace runtime
