// The text window: a text of the scene drawn character by character into the running event's
// image in ten styles, with codes for colour, font, size, pauses, variables, jumps, inline
// pictures, pages and choices; and the setters of its block.
#pragma once

#include <cstdint>

namespace commands {

// 167: one call of text a1 (or the value of variable a2 when a2 is not 0; jumps and choices
// write the next text number there) with the block at base a3. While choosing, a4 says what
// moves the selection: 1 up and down, 2 left and right, 4 the mouse.
void EvCmdTextWindow(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 168: per call, line gap, background. 169: large size, small size, style. 170: scroll step,
// scroll mode, delay. 171: the shadow colour.
void EvCmdSetTextSpeed(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdSetTextParams14B(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdSetTextParams18(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EvCmdSetTextParams23(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

}  // namespace commands
