// Animation steps: an object walks through the frames of its current animation, whose range
// comes from its animation-data event, and cuts its source rectangle from the sheet.
#pragma once

#include <cstdint>

#include "runtime/event/event_record.h"

namespace runtime {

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
