#include "runtime/shell/display_choice.h"

#include "engine/draw/screen.h"
#include "platform/display.h"
#include "platform/message_box.h"
#include "runtime/shell/options.h"

namespace runtime {
namespace {

// The size rule: the width setting -1 takes the desktop as a borderless window, or on a desktop
// of fewer than 16 bits exclusive full screen at 640 x 480; any other width is taken as it is.
void SizeByRule(DisplayChoice& choice, const Desktop& desktop) {
    if (g_settingWidth != -1) {
        choice.clientWidth = g_settingWidth;
        choice.clientHeight = g_settingHeight;
    } else if (desktop.depth >= 16) {
        choice.clientWidth = desktop.width;
        choice.clientHeight = desktop.height;
        choice.desktopWindow = 1;
    } else {
        choice.clientWidth = 640;
        choice.clientHeight = 480;
        choice.fullScreen = 1;
    }
}

void Window(DisplayChoice& choice, const Desktop& desktop) {
    choice.fullScreenChoice = 0;
    choice.fullScreen = 0;
    choice.desktopWindow = 0;
    SizeByRule(choice, desktop);
}

void Scaled(DisplayChoice& choice, int32_t width, int32_t height) {
    choice.clientWidth = choice.windowWidth = width;
    choice.clientHeight = choice.windowHeight = height;
}

bool AskPlayer() { return platform::AskYesNo(platform::kMessageCaption, kAskFullScreenText); }

}  // namespace

DisplayChoice ChooseDisplay(int32_t windowMode, const Desktop& desktop, bool (*askYes)()) {
    DisplayChoice choice;
    if (windowMode == WINMODE_ASK)
        windowMode = g_askFullScreen != 1 || askYes() ? WINMODE_FULL : WINMODE_WINDOW;
    const int32_t w = g_settingWidth, h = g_settingHeight;
    switch (windowMode) {
        case WINMODE_FULL:
            // Full screen at the desktop's size when the width setting asks for it, where the
            // system had no size and its screen set-up failed.
            if (w == -1) {
                choice.clientWidth = desktop.depth >= 16 ? desktop.width : 640;
                choice.clientHeight = desktop.depth >= 16 ? desktop.height : 480;
            }
            choice.color32 = g_color32;
            return choice;
        case WINMODE_X2:
        case WINMODE_X3:
        case WINMODE_X4: {
            Window(choice, desktop);
            const int32_t k = windowMode - WINMODE_X2 + 2;
            if (w != -1 && int64_t{k} * w < desktop.width && int64_t{k} * h < desktop.height)
                Scaled(choice, k * w, k * h);
            break;
        }
        case WINMODE_HALF:
        case WINMODE_QUARTER: {
            Window(choice, desktop);
            const int32_t d = windowMode == WINMODE_HALF ? 2 : 4;
            if (w != -1) Scaled(choice, w / d, h / d);
            break;
        }
        default: Window(choice, desktop); break;
    }
    // A window always takes the desktop's depth, whatever the setting or "-color" said.
    choice.color32 = desktop.depth == 32 ? 1 : 0;
    return choice;
}

void AppChooseDisplay() {
    platform::Display& display = platform::GetDisplay();
    const platform::DisplayMode mode = display.DesktopMode();
    g_desktopDepth = display.DesktopBits();
    const DisplayChoice choice =
        ChooseDisplay(g_windowMode, {g_desktopDepth, mode.width, mode.height}, &AskPlayer);
    g_fullScreenChoice = choice.fullScreenChoice;
    g_color32 = choice.color32;
    nkDraw::g_fullScreen = choice.fullScreen;
    nkDraw::g_desktopWindow = choice.desktopWindow;
    nkDraw::g_clientWidth = choice.clientWidth;
    nkDraw::g_clientHeight = choice.clientHeight;
    nkDraw::g_windowWidth = choice.windowWidth;
    nkDraw::g_windowHeight = choice.windowHeight;
}

}  // namespace runtime
