// Animation commands: choose, step and clamp the running event's animation and set its drawn
// size. An event without animation data it can show (no data event in the table, an animation
// without frame words, or a sheet without cells per row) is left as it is.
#pragma once

#include <cstdint>

namespace commands {

// 54: animation a1 (or variable a2), restarted at its first frame.
void EvCmdSetAnimation(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 80, 81, 225, 226: one step forward or backward, looping or once; cRetVal 0 at the end, on a
// stopped event or without data.
void EvCmdStepAnimation(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdStepAnimationB(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdStepAnimationC(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdStepAnimationD(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 112: drawn size := cell size times percentage a1 (or variable a2).
void EvCmdSetScale(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 179: clamps the frame into the animation, paced by cAnimSp; variable a1 := 0 (nothing done),
// 1, 2 (at the first frame) or 3 (at the last).
void EvCmdUpdateAnimation(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 238: animation a1 (or variable a2), keeping the frame's place within the animation.
void EvCmdSetAnimationMapped(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

}  // namespace commands
