#include "runtime/vars/system_vars.h"

#include "engine/draw/screen.h"
#include "engine/system/input.h"
#include "platform/input.h"
#include "runtime/shell/display_choice.h"
#include "runtime/shell/options.h"
#include "runtime/shell/window_state.h"

namespace runtime::vars {
namespace {

// The engine takes the new position at its next poll when it follows the cursor itself.
void WarpTo(int32_t x, int32_t y) {
    platform::GetInput().WarpCursor({x, y});
    if (nkSystem::g_inputMode & nkSystem::INPUTMODE_MOUSE_ABSOLUTE) {
        nkSystem::g_mouseX = x;
        nkSystem::g_mouseY = y;
        nkSystem::g_mouseMoved = 1;
    }
}

// The window mode the game runs in, counting the window that the start-up question opened
// (mode 0, answered no) as the plain window it is.
int32_t RunningWindowMode() { return g_windowMode == WINMODE_ASK ? WINMODE_WINDOW : g_windowMode; }

float Percent(float factor) { return base::StoreFloat(static_cast<double>(factor) * 100.0); }
float Factor(float percent) { return base::StoreFloat(static_cast<double>(percent) * 0.01); }

}  // namespace

float PadButtonNumber(int32_t pad) {
    const nkSystem::PadState* state = nkSystem::PadFor(pad);
    if (!state) return 0.0f;
    int32_t held = 0, last = 0;
    for (int32_t p = 0; p < nkSystem::PAD_BUTTONS; ++p)
        if (state->Raw(p) != 0) {
            ++held;
            last = p + 1;
        }
    return held == 1 ? static_cast<float>(last) : 0.0f;
}

float GetVar_sMse_IS(const uint8_t*) { return FlagValue(nkSystem::sMse_IS); }

void SetVar_sMse_IS(uint8_t*, float value) {
    if (ToInt32(value) != 0)
        nkSystem::ClipCursorToClient();
    else
        nkSystem::ReleaseCursorClip();
}

// No scaling from screen to window pixels: in a scaled window the next move reads it scaled.
void SetVar_sMse_X(uint8_t*, float value) {
    sMse_X = ToInt32(value);
    WarpTo(sMse_X, sMse_Y);
}

void SetVar_sMse_Y(uint8_t*, float value) {
    sMse_Y = ToInt32(value);
    WarpTo(sMse_X, sMse_Y);
}

void SetVar_sSleepW(uint8_t*, float value) {
    const int32_t mode = ToInt32(value);
    g_sleepMode = mode == SLEEP_ZERO || mode == SLEEP_NONE ? mode : SLEEP_ONCE;
}

void SetVar_sRfMode(uint8_t*, float value) {
    if (!g_noVsyncLock) nkDraw::g_refreshMode = ToInt32(value);
    g_passRefreshMode = 1;
}

float GetVar_sScreen(const uint8_t*) {
    if (g_fullScreenChoice != 0) return 1.0f;
    if (g_windowMode >= WINMODE_X2 && g_windowMode <= WINMODE_QUARTER)
        return static_cast<float>(g_windowMode - 1);
    return 0.0f;
}

void SetVar_sScreen(uint8_t*, float value) {
    const int32_t n = ToInt32(value);
    if (n < 0 || n > 6) return;
    const int32_t mode = n == 0 ? WINMODE_WINDOW : n == 1 ? WINMODE_FULL : n + 1;
    if (mode == WINMODE_FULL) {
        if (g_fullScreenChoice == 0) g_restartMode = WINMODE_FULL;
    } else if (g_fullScreenChoice == 1 || RunningWindowMode() != mode) {
        g_restartMode = mode;
    }
}

// A window takes the desktop's depth whatever it is asked for: there the request is posted only
// when that would change the depth, so that no restart comes back as it was.
void SetVar_sColor(uint8_t*, float value) {
    const int32_t want32 = ToFlag(value);
    if (want32 == (g_color32 != 0 ? 1 : 0)) return;
    if (g_fullScreenChoice == 0 && (g_desktopDepth == 32) == (g_color32 != 0)) return;
    g_restartColor = want32 ? 2 : 1;
}

float GetVar_sSndVol(const uint8_t*) { return Percent(g_soundVolume); }
void SetVar_sSndVol(uint8_t*, float value) { g_soundVolume = Factor(value); }
float GetVar_sAudVol(const uint8_t*) { return Percent(g_mediaVolume); }
void SetVar_sAudVol(uint8_t*, float value) { g_mediaVolume = Factor(value); }

}  // namespace runtime::vars
