// Motion patterns: what an object, layer or tile map does by itself each frame, chosen by its
// MotionPattern through the MotionTable.
#pragma once

#include <array>
#include <cstdint>

namespace runtime {

inline constexpr int32_t MOTION_PATTERN_COUNT = 12;

using MotionFn = void (*)(int32_t event);
extern std::array<MotionFn, MOTION_PATTERN_COUNT> MotionTable;

void NoOp(int32_t event);
void MotionInitTable();
// Runs the event's own pattern; one outside the table runs NoOp.
void MotionRun(int32_t event);

// The patterns. Those that reset do so first when cScrCnt is 0; active events count cScrCnt.
void MotionPlain(int32_t event);             // 0: route step
void MotionMoveAndRunScript(int32_t event);  // 1: route step and velocity, then the script
void MotionFollowMouse(int32_t event);       // 2: sits at the mouse position
void MotionAnimOnce(int32_t event);          // 6: route, velocity, animation; stops at its end
void MotionAnimLoop(int32_t event);          // 8: route, velocity, animation without end
void MotionFollowParent(int32_t event);      // 10: keeps its offset from the parent

}  // namespace runtime
