// Hit tests of the running event against the active objects of a range: boxes (with the
// tolerance sHitCom, within a depth window, zoomed), circles (plain, zoomed, bouncing off and
// kept inside), solid boxes that push one side out, a fixed rectangle, and the group of self
// and its children. Partners learn of a hit through cHitEvt and cHitDir; ranges are cut to the
// table.
#pragma once

#include <cstdint>

namespace commands {

// 19, 53: boxes with tolerance, circles; the range a1..a2, or variables a3, a4 giving it.
// cRetVal := the partners hit, cHitEvt := the last of them.
void EvCmdHitBoxRange(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdHitCircleRange(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 75, 117: circles that bounce self off, or keep it inside, with speed factor a3 (hundredths)
// or variable a4.
void EvCmdHitCircleBounce(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdHitCirclePush(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 91, 93: solid boxes; 91 pushes self out, 93 the partners. Variable a3 := the side bits,
// a4 the sides resolved (0: none).
void EvCmdHitBoxList(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdHitBoxListB(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 105, 212: boxes within depth tolerance a3 (hundredths), plain or zoomed; 210, 211: zoomed
// boxes and circles.
void EvCmdHitBoxDepth(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdHitRectZoom(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdHitCircleScaled(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdHitBoxDepthB(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 175: cRetVal := 1 when self's box meets the rectangle (a1, a2)-(a3, a4), else 0.
void EvCmdHitRect(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 251, 252: self and its children against the range, boxes or circles.
void EvCmdGroupHitBox(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdGroupHitCircle(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

}  // namespace commands
