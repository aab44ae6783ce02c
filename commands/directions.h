// Velocity by direction: set and add velocity along a direction of 256, 128, 64, 32, 16 or
// 4096 steps, keep the polar form (cMAngle, cMSpeed) in step with it, move along a direction,
// aim at events and measure directions and distances to them, and read the velocity's
// direction as a small compass code.
#pragma once

#include <cstdint>

namespace commands {

// 48, 56, 59, 62, 65, 207 (256 to 16 steps, 4096): velocity := speed (a3, or variable a4)
// along direction (a1, or variable a2), cMAngle and cMSpeed to match.
void EvCmdSetVelocityDir256(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdSetVelocityDir128(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdSetVelocityDir64(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdSetVelocityDir32(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdSetVelocityDir16(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdSetPolarVelocity4096(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 49, 57, 60, 63, 66, 208: the same added to the velocity, the polar form from the sum.
void EvCmdAddVelocityDir256(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdAddVelocityDir128(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdAddVelocityDir64(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdAddVelocityDir32(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdAddVelocityDir16(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdAddVelocityDir4096(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 55, 58, 61, 64, 67, 209: variable a3 := the direction to event a1 (or variable a2).
void EvCmdGetDirToEvent256(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdGetDirToEvent128(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdGetDirToEvent64(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdGetDirToEvent32(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdGetDirToEvent16(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdGetDirToEvent4096(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 46: aim the velocity at an event. 71: variable a1 := the distance to one.
void EvCmdAimAtEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdGetDistanceToEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 85: move by the polar form. 90, 224: move along a direction of 256 or 4096 steps.
void EvCmdMovePolar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdMoveDir256(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdMoveDir4096(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 110, 115, 143: variable a1 := the velocity's direction in 16, 32 or 8 steps; cRetVal 1,
// or 0 when it is too slow or too fast for the grid.
void EvCmdVelocityDirCode(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdVelocityDirCodeB(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdVelocityDirCodeC(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 111: add a vector to the polar form only. 113: velocity := factor (variable a4) times
// itself + acceleration a3 along a direction. 125: turn and speed up the polar form.
void EvCmdAddPolarVelocity(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdAccelerateDir256(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdAddPolar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

}  // namespace commands
