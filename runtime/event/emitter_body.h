// The words of the particle emitter body (kinds 15 and 16) that event commands touch; the
// particle system owns the rest of the layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/event/event_record.h"

namespace runtime {

inline constexpr size_t EMITTER_CLIP_X1 = 0x140;         // int32 x 4: the emitter's clip rectangle
inline constexpr size_t EMITTER_DERIVED_READY = 0x150;   // int32, 0: derive again at the next burst
inline constexpr size_t EMITTER_ACTIVE_CLIP_X1 = 0x154;  // int32 x 4: the clip the routines use

inline bool KindIsEmitter(int32_t kind) {
    return kind == EVKIND_EMITTER || kind == EVKIND_EMITTER_DRAW_ONLY;
}

}  // namespace runtime
