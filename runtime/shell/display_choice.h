// The choice between full screen and a window of one of several sizes, from the window mode, the
// scene-0 settings and the desktop, asking the player when nothing else decides.
#pragma once

#include <cstdint>

namespace runtime {

// Scene-0 settings that the start-up applies (width -1: the desktop's size).
inline int32_t g_settingWidth = 640;
inline int32_t g_settingHeight = 480;
inline int32_t g_askFullScreen = 1;
inline int32_t g_color32 = 0;  // the back buffer is 32-bit (else 16-bit)

inline int32_t g_desktopDepth = 32;
// The game runs full screen (script variable sScreen, and what Alt+Enter switches from).
inline int32_t g_fullScreenChoice = 0;

inline constexpr const char* kAskFullScreenText = "フルスクリーンモードで起動しますか？";

struct Desktop {
    int32_t depth = 32;
    int32_t width = 0, height = 0;
};

struct DisplayChoice {
    int32_t fullScreenChoice = 1;
    int32_t fullScreen = 1;                     // exclusive full screen (nkDraw::g_fullScreen)
    int32_t desktopWindow = 0;                  // a borderless window of the desktop's size
    int32_t clientWidth = 0, clientHeight = 0;  // the client area, when the start-up sets it
    int32_t windowWidth = 0, windowHeight = 0;  // the presentation size; 0 = the screen's
    int32_t color32 = 0;
};

// The display for `windowMode` (a WindowMode); `askYes` is asked the full-screen question
// when the mode is 0 and the ask setting is 1.
DisplayChoice ChooseDisplay(int32_t windowMode, const Desktop& desktop, bool (*askYes)());
// Chooses by g_windowMode on the real desktop and stores the choice in the display globals.
void AppChooseDisplay();

}  // namespace runtime
