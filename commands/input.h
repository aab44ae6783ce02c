// Input and virtual-pad commands: velocity from the arrows, the joysticks or any source, the
// horizontal acceleration with friction, the pad byte and its change test, joystick and key
// branches, the keyboard scan, and the assignment of physical to virtual joystick buttons.
#pragma once

#include <cstdint>

namespace commands {

// The pad byte of this frame: 1 up, 2 right, 4 down, 8 left, 16-128 buttons 1-4, each from the
// virtual pad, the keys (arrows, left Shift, Z, X, C) or joystick 1.
uint8_t BuildPadByte();
// The same bits from the keys and joystick 1 alone, as the input record keeps them.
uint8_t BuildPadBits();
// 1 when the pad byte differs from the remembered one, which then takes it; else 0.
int32_t PadChanged();

void EvCmdMoveByInput8(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);        // 21
void EvCmdMoveByInput8B(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);       // 51
void EvCmdMoveHorizAccel(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);      // 83
void EvCmdMoveByInput8Any(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);     // 86
void EvCmdPadChanged(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);          // 107
void EvCmdPadAny(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);              // 108
void EvCmdMove4Keys(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);           // 146
void EvCmdMove4Joy1(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);           // 147
void EvCmdMove4Joy2(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);           // 148
void EvCmdMove8Keys(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);           // 149
void EvCmdMove8Joy1(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);           // 150
void EvCmdMove8Joy2(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);           // 151
void EvCmdMoveHorizAccelKeys(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);  // 152
void EvCmdMoveHorizAccelJoy1(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);  // 153
void EvCmdMoveHorizAccelJoy2(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);  // 154
void EvCmdMove4JoyN(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);           // 158
void EvCmdMove8JoyN(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);           // 159
void EvCmdMoveHorizAccelJoyN(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);  // 160
void EvCmdGetJoyDirBits(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);       // 161
void EvCmdBranchOnJoyDir(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);      // 162
void EvCmdBranchOnJoyButton(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);   // 163
void EvCmdScanKeys(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);            // 164
void EvCmdBranchOnKey(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);         // 165
void EvCmdMapJoyButton(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);        // 166
void EvCmdBindPadButton(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);       // 239
void EvCmdAssignPadButton(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);     // 242

}  // namespace commands
