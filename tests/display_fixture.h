// Events for the display-type tests.
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "runtime/event/event_record.h"
#include "runtime/event/object_body.h"

namespace test_support {

// An active object drawing the cell `source` of scene image 0 at (x, y) by `drawFn`: cell size
// and stretched size those of the rectangle, no turn, zoom 100, blend 50.
inline runtime::EventRecord SpriteRecord(int32_t drawFn, float x, float y,
                                         const base::Rect& source) {
    using namespace runtime;
    EventRecord e;
    e.SetState(EVSTATE_ACTIVE);
    e.SetKind(EVKIND_OBJECT);
    e.SetI32(OBJ_dDrawFn, drawFn);
    e.SetF32(OBJ_dXdwpos, x);
    e.SetF32(OBJ_dYdwpos, y);
    e.SetI32(OBJ_dDrawX1, source.left);
    e.SetI32(OBJ_dDrawY1, source.top);
    e.SetI32(OBJ_dDrawX2, source.right);
    e.SetI32(OBJ_dDrawY2, source.bottom);
    e.SetI32(OBJ_CELL_WIDTH, source.Width());
    e.SetI32(OBJ_CELL_HEIGHT, source.Height());
    e.SetF32(OBJ_dSXsiz, static_cast<float>(source.Width()));
    e.SetF32(OBJ_dSYsiz, static_cast<float>(source.Height()));
    e.SetF32(OBJ_dZoom, 100);
    e.SetI32(OBJ_dBlend, 50);
    return e;
}

}  // namespace test_support
