// Movement of the running event by position: apply its velocity, follow, orbit or ride a
// parent or another event, keep within an area, sit at the mouse, place the next event on a
// circle, and zoom from depth. A parent or event named outside the table does nothing.
#pragma once

#include <cstdint>

namespace commands {

// 28, 29: next position += velocity; 29 adds the parent's velocity as well.
void EvCmdApplyVelocity(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdApplyVelocityWithParent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 35: clamp into event a1's area (0: the view) widened by a2, a3, stopping at its edges.
void EvCmdKeepInArea(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 84: next position := the mouse. 106: place the next event on a circle around self.
void EvCmdMoveToMouse(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdMoveAngleSum(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 120, 231: follow the parent, by initial point or centre on centre; 121, 122: read its
// velocity; 202: orbit it. They set cRetVal 1 while the parent is active, else 0.
void EvCmdFollowParent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdFollowParentCentred(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdGetParentVelocity(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdGetParentVelocitySum(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdOrbitParent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 201: dZoom from the depth cZnpos. 258: add event a1's last movement.
void EvCmdZoomFromDepth(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdRideEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

}  // namespace commands
