// Event control: find erased, stopped or nearest objects in a range, launch and spawn stopped
// ones at self, stop and count a range, pause and resume motion, follow the parent's state.
// Ranges a1..a2 are cut to the table; an event named outside it does nothing.
#pragma once

#include <cstdint>

namespace commands {

// 24, 25: cRetVal := the lowest erased (stopped) object of the range a1..a2, else 0.
void EvCmdFindErasedEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdFindStoppedEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 34, 87, 144: start up to a3 stopped objects of the range (0: all), upward or downward, placed
// by mode a4; 144 takes only those without a parent and leaves their depth.
void EvCmdLaunchEvents(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdLaunchEventsReverse(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdLaunchUnlinkedEvents(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 77, 88: the same, placed at self moved by variables a4, a4 + 1.
void EvCmdSpawnAtOffset(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdSpawnAtOffsetReverse(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 123: a fan from the variables a3.. (count, direction, speed, step), offset as 77.
void EvCmdSpawnFan(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 180, 181: start stopped objects as children of self.
void EvCmdSpawnLinked(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdSpawnLinkedReverse(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 50, 116: cRetVal := the nearest active object, skipping variable a3's event (50) or on the
// layer a3 or variable a4 (116); 0 for none.
void EvCmdFindNearestEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdFindNearestOnLayer(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 82: stop up to a3 active objects; a4 also clears their cScrCnt. 89: count them.
void EvCmdStopEvents(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdCountEvents(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 78, 79: pause or resume event a1 or variable a2's, or with 0 every event but self.
void EvCmdPauseEvents(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdResumeEvents(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 232, 236: self's state from its parent's; 236 also by the parent's frame.
void EvCmdCopyParentState(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdSyncParentState(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

}  // namespace commands
