// Flow and conditions: ending a run, jumps, branches on variables and on other events' states,
// a counter loop, the compare family and subroutine calls of other scripts.
#pragma once

#include <cstdint>

namespace commands {

// Declares the script commands that steer a run, one free function per command, all sharing one
// signature: the index of the running event, then four integer operands whose meaning depends on
// the command. Nothing is returned, so an outcome can reach the caller only through state outside
// the call. The trailing number is the command's slot, and the list is kept in ascending slot
// order, with gaps.
void EvCmdFirstRunBranch(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);   // 1
void EvCmdBranchIfNonZero(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);  // 4
void EvCmdGoto(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);             // 5
void EvCmdEnd(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);              // 8
void EvCmdLoopVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);          // 16
void EvCmdCallEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);        // 20
// Slots 39 to 44 are consecutive but do not pair each test with its negation throughout: going by
// the names, 39 and 40 are opposites, while 41 is opposed by 44 and 42 by 43.
void EvCmdIfEqual(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);          // 39
void EvCmdIfNotEqual(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);       // 40
void EvCmdIfLessEqual(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);      // 41
void EvCmdIfGreaterEqual(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);   // 42
void EvCmdIfLess(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);           // 43
void EvCmdIfGreater(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);        // 44
void EvCmdBranchIfActive(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);   // 72
void EvCmdGotoIfInRange(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);    // 126
void EvCmdCallIfInRange(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);    // 127
void EvCmdCallIfElse(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);       // 206
void EvCmdBranchIfStopped(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);  // 233
void EvCmdBranchIfErased(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);   // 234

}  // namespace commands
