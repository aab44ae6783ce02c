// Variable and arithmetic commands: copies within an event and between events, arithmetic,
// bit operations, moves within limits and decimal digits.
#pragma once

#include <cstdint>

namespace commands {

// The pair (a2, a3) is read from self even when a4 names another event to receive it; nothing is
// stored unless both exist.
void EvCmdSetVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);            // 6
void EvCmdGetEventVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);       // 7
void EvCmdAddVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);            // 14
void EvCmdMulVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);            // 15
void EvCmdAndVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);            // 22
void EvCmdXorVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);            // 23
// With a4 = 500 the limit is 5.0, so 4 + 3 stores 5. The test looks at the result alone: a
// variable already at 9 drops to 5 even when 0 is added.
void EvCmdAddVarLimited(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);     // 26
void EvCmdSubVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);            // 32
void EvCmdSubVarLimited(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);     // 33
// With a4 = 100 and a step of 5, 3 becomes 1 and -3 becomes -1. A value already inside the band is
// moved out to its edge.
void EvCmdDecayVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);          // 45
// For -305, position 3 stores 3 and returns 1; position 4 lies past the number, so it stores 0 and
// returns 0. The value 0 still returns 1 at position 1.
void EvCmdGetDigit(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);          // 68
// A count of 33 shifts by 1, and a count of 32 leaves the number unshifted.
void EvCmdShiftRightVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);     // 69
void EvCmdShiftLeftVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);      // 70
void EvCmdOrVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);             // 73
void EvCmdSetEventVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);       // 74
void EvCmdDivVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);            // 98
void EvCmdClampVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);          // 109
void EvCmdMulAddVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);         // 114
void EvCmdAbsVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);            // 141
// With a4 = 100 this reads variables 120 and 121. The first is written before the second is read,
// so when self is the source and a1 is 121, a2 receives the new value.
void EvCmdGetEventVarPair(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);   // 172
void EvCmdGetEventVarB(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);      // 173
void EvCmdGetEventVarPairB(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);  // 174
// The divisor is truncated before it is tested: 2.9 divides by 2, and 0.5 counts as 0.
void EvCmdModVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);            // 193

}  // namespace commands
