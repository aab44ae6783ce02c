// What the main loop and the game frame keep: the phase, the pacing settings and measurements
// the scripts read, the drawing guard, pending requests, and the input state that each frame's
// drain and hold counters fill.
#pragma once

#include <cstdint>

#include "runtime/shell/window_state.h"
#include "runtime/vars/globals.h"  // g0-g99, which the boot clears

namespace runtime {

enum AppPhase : int32_t { APPPHASE_NONE = 0, APPPHASE_BOOT = 1, APPPHASE_SCENE = 2 };
inline int32_t g_appPhase = APPPHASE_NONE;
inline int32_t g_bootPass = 0;
inline int32_t g_screenFailed = 0;

inline int32_t g_frameLimiter = 1;    // sRefrsh: not 0, the frame waits and presents
inline int32_t g_frameInterval = 14;  // sSleepT: the interval of the last frame, in ms
inline float g_fps = 0;               // sFpsDat: frames per second over the last two seconds
inline int32_t g_frameGuard = 0;      // set from the end of a frame's drawing to its end
inline int32_t g_saveRequest = 0;     // a save command asked for slot g_saveSlot
inline int32_t g_restartMode = 0, g_restartColor = 0;  // posted by sScreen and sColor
inline int32_t sScrOut = 0;     // the screen tint in percent, -100 black to 100 white
inline float sHitCom = 0.999f;  // the hit tests' tolerance

// Frames each input has been held (sCt_U ... sCtB4_C), 0 when it is not.
struct HoldCounters {
    int32_t up = 0, right = 0, down = 0, left = 0, space = 0;
    int32_t button1 = 0, button2 = 0, button3 = 0, button4 = 0;
};
inline HoldCounters g_holdCounters;

// sMse_LC, sMse_RC, sMse_LP, sMse_RP, sMse_LD, sMse_RD: the window's latches gathered since the
// last drawn frame.
inline MouseButtons g_mouseButtons;

// What input playback raises for one frame.
struct VirtualPad {
    int32_t up = 0, right = 0, down = 0, left = 0;
    int32_t button1 = 0, button2 = 0, button3 = 0, button4 = 0;
};
inline VirtualPad g_virtualPad;

}  // namespace runtime
