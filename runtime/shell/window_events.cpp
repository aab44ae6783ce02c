#include "runtime/shell/window_events.h"

#include "engine/draw/screen.h"
#include "engine/media/media.h"
#include "engine/music/music.h"
#include "engine/system/input.h"
#include "platform/display.h"
#include "platform/input.h"
#include "runtime/save/save_file.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/display_choice.h"
#include "runtime/shell/options.h"
#include "runtime/shell/restart.h"
#include "runtime/shell/shutdown.h"
#include "runtime/shell/window_state.h"

namespace runtime {
namespace {

// The client position in screen pixels: a window larger or smaller than the screen scales it,
// the product taken first so that a x2 window halves it.
int32_t ToScreen(int32_t position, int32_t screenSize, int32_t windowSize) {
    if (nkDraw::g_fullScreen || windowSize <= 0) return position;
    return static_cast<int32_t>(int64_t{position} * screenSize / windowSize);
}

void OnMouseMoved(int32_t x, int32_t y) {
    sMse_X = ToScreen(x, nkDraw::g_screenWidth, nkDraw::g_windowWidth);
    sMse_Y = ToScreen(y, nkDraw::g_screenHeight, nkDraw::g_windowHeight);
}

// A double click comes in place of the second press: it raises only its own latch.
void OnMouseButton(int32_t button, int32_t change) {
    if (button != 0 && button != 1) return;
    MouseButtons& latches = g_clickLatches;
    int32_t& held = button == 0 ? latches.leftHeld : latches.rightHeld;
    int32_t& clicked = button == 0 ? latches.leftClicked : latches.rightClicked;
    int32_t& twice = button == 0 ? latches.leftDouble : latches.rightDouble;
    if (change == platform::MOUSE_DOWN) held = clicked = 1;
    if (change == platform::MOUSE_UP) held = 0;
    if (change == platform::MOUSE_DOUBLE) twice = 1;
}

void OnFocus(bool gained) {
    nkSystem::SetActive(gained ? 1 : 0);
    if (gained) {
        nkSystem::StartFrameTimer();
        nkSystem::UpdateMousePosition(1);
    } else if (!g_cursorShown) {
        platform::GetInput().ShowCursor(true);
        g_cursorShown = 1;
    }
}

void OnKeyPressed(int32_t key, bool alt) {
    // A key with Alt held is a system key, which waits for the input devices.
    if (alt && !nkSystem::g_inputReady) return;
    AppOnKeyDown(key, alt);
    // The system's own handling of Alt+F4 closes the window, even while a scene loads.
    if (alt && key == VK_F4) platform::PostEvent({platform::EventType::CloseRequested});
}

}  // namespace

void AppOnKeyDown(int32_t key, bool alt) {
    if (g_busy) return;
    if (key == VK_ESCAPE || (key == VK_F4 && alt)) {
        AppReleaseGameData();
        AppShutdown();
    } else if (key == VK_RETURN && alt) {
        SaveWriteTempState();
        if (g_fullScreenChoice == 1)
            AppRestart(WINMODE_WINDOW, g_desktopDepth == 32 ? 2 : 1);
        else
            AppRestart(WINMODE_FULL, 0);
    }
}

void AppOnClose() {
    if (g_closeState == 0) {
        g_closeState = 1;
        AppShutdown();
    } else if (g_closeState == 1) {
        AppShutdown();
    }
    platform::GetDisplay().Close();
    g_windowDestroyed = 1;
}

void AppWindowEvent(const platform::PlatformEvent& event) {
    using platform::EventType;
    switch (event.type) {
        case EventType::WindowMoved:
            g_clientOriginX = event.a;
            g_clientOriginY = event.b;
            break;
        case EventType::WindowMinimized:
            nkSystem::SetActive(0);
            g_windowShown = 0;
            break;
        case EventType::WindowRestored:
        case EventType::WindowResized: g_windowShown = 1; break;
        case EventType::Exposed: nkDraw::Repaint(); break;
        case EventType::CloseRequested: AppOnClose(); break;
        case EventType::FocusGained: OnFocus(true); break;
        case EventType::FocusLost: OnFocus(false); break;
        case EventType::KeyPressed: OnKeyPressed(event.a, event.b != 0); break;
        case EventType::MouseMoved: OnMouseMoved(event.a, event.b); break;
        case EventType::MouseButton: OnMouseButton(event.a, event.b); break;
        case EventType::AudioEnded: break;
        case EventType::MusicEnded: nkMusic::OnMciNotify(); break;
        case EventType::MediaEnded: nkMedia::PumpEvents(); break;
    }
}

}  // namespace runtime
