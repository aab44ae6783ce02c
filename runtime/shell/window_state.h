// What the window procedure keeps between frames: the mouse for the scripts to read, the click
// latches the next frame takes, and the window's own state.
#pragma once

#include <cstdint>

namespace runtime {

// The mouse in game-screen pixels relative to the client area (script variables sMse_X, sMse_Y).
inline int32_t sMse_X = 0;
inline int32_t sMse_Y = 0;

// The two buttons' latches: clicked and double-clicked are raised by a press and a double click
// and cleared after every main-loop iteration; held follows the button.
struct MouseButtons {
    int32_t leftClicked = 0, rightClicked = 0;
    int32_t leftHeld = 0, rightHeld = 0;
    int32_t leftDouble = 0, rightDouble = 0;
};
inline MouseButtons g_clickLatches;

inline int32_t g_windowShown = 1;  // 0 while minimised
inline int32_t g_closeState = 0;   // 0 open, 1 closing, 2 shut down
inline int32_t g_cursorShown = 1;  // the system cursor shows over the client area
inline int32_t g_clientOriginX = 0, g_clientOriginY = 0;  // the client area on the desktop
inline int32_t g_windowDestroyed = 0;                     // the main loop ends at its next turn

}  // namespace runtime
