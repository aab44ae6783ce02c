// The message window: a text of the scene revealed a few bytes per call into the running
// event's window, word-wrapped and scrolled, stopping at its page-break and stop codes; and the
// setters of its block's font, colour and layout.
#pragma once

#include <cstdint>

namespace commands {

// 130: one step of text a1 (or the value of variable a2 when a2 is not 0) with the block at
// base a3; 140 the same with a dark shadow one pixel down and right.
void EvCmdShowMessage(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdShowMessageShadow(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 131: face a2, size a3 (24 for 0), bold, italic and underline from bits 0-2 of a4.
void EvCmdSetTextFont(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 132: the colour (a2, a3, a4). 133: elements 14-16 := a2, a3, a4.
void EvCmdSetTextColor(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdSetTextParams14(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

}  // namespace commands
