// Animation steps: an object walks through the frames of its current animation, whose range
// comes from its animation-data event, and cuts its source rectangle from the sheet.
#pragma once

#include <cstdint>

#include "runtime/event/event_record.h"

namespace runtime {

// The frames of animation k: from the frame after `previousLast` through `last`. Animation 0
// starts at frame 0, as if the animation before it ended at -1. Kept in 64 bits so that words
// near the int32 limits cannot overflow the rules.
struct FrameRange {
    int64_t previousLast = -1;
    int64_t last = 0;
};
// The range of animation k from the object's animation-data event; false when that event is
// not in the table or k has no word in its body (k below 0 or past word 256).
bool AnimFindRange(const EventRecord& object, int32_t animation, FrameRange& range);

// Each advances the object's frame by one step of its rule and returns cRetVal: 0 on the step
// that wraps (loops) or that finds the final frame already reached (once), else 1. While the
// wait counter runs and the animation is unchanged, a step only counts down.
int32_t AnimStepForwardLoop(EventRecord& object);
int32_t AnimStepBackwardLoop(EventRecord& object);
int32_t AnimStepForwardOnce(EventRecord& object);
int32_t AnimStepBackwardOnce(EventRecord& object);

// Cuts the source rectangle of `frame` from the object's sheet, cAnimY added to the top. A sheet
// without cells per row has no cell for the frame: the rectangle stays as it was.
void AnimSetSourceRect(EventRecord& object, int32_t frame);

}  // namespace runtime
