// Event reset and state changes. Besides their command slots, the runners, motion patterns,
// route nodes and launch and area commands call these directly with an event index as self.
#pragma once

#include <cstdint>

namespace commands {

// 9, 10, 11: event a1 (0 = self), or the value of variable a3 when a3 is not 0, goes to
// state 100, 300 or 400; a2 not 0 is the reset flag.
void EvCmdEraseEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdStopEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdStartEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 17: puts self back to its initial values; the operands are not read.
void EvCmdResetEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

}  // namespace commands
