// Debug print: a variable's value in the system font on the back buffer.
#pragma once

#include <cstdint>
#include <string>

namespace commands {

// Where the printed texts go: the system font at (x, y); tests watch it.
using DebugPrinter = void (*)(int32_t x, int32_t y, const std::string& text);
void PrintWithSysFont(int32_t x, int32_t y, const std::string& text);
inline DebugPrinter g_debugPrinter = &PrintWithSysFont;

// (a1 variable, a2 x, a3 y): 27 "%.2f" of self's variable; 198 "index)name=%.2f"; a4 not 0
// presents the frame at once.
void EvCmdDebugPrintVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdDebugPrintVarNamed(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 230: "index)name=%.2f" of event a4's variable (0: self); 235: its low 24 bits in three groups
// of eight (a4 0 is event 0). cEvtID reads as that event's index meanwhile.
void EvCmdDebugPrintEventVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdDebugPrintVarBits(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

}  // namespace commands
