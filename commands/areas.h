// Area commands: the running event against the hit area of a tile map or the view area of an
// event, started while inside and stopped or erased when it leaves by a side of the mask (0:
// every side).
#pragma once

#include <cstdint>

namespace commands {

// 30, 177: inside the area of event a1 (widened by margin a2) self is started; outside, an
// active self is erased (mode a3 = 1), stopped (2) or stopped and reset (3).
void EvCmdActivateInArea(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdActivateInView(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 31, 178: outside, self is stopped, and reset when a2 is not 0; margin a3, mask a4.
void EvCmdStopOutsideArea(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdStopOutsideView(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 38: outside, self is erased; margin a2, mask a3.
void EvCmdEraseOutsideArea(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

}  // namespace commands
