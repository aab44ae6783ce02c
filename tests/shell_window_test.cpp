// The window's handling of its events: the mouse in screen pixels, focus, minimising, closing,
// and the shortcut keys; and the window events the headless input reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/draw/screen.h"
#include "engine/system/input.h"
#include "platform/backend.h"
#include "platform/display.h"
#include "platform/event_queue.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_input.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/end_request.h"
#include "runtime/shell/shutdown.h"
#include "runtime/shell/window_events.h"
#include "runtime/shell/window_state.h"
#include "test_support.h"

namespace {

using namespace runtime;
using platform::EventType;
namespace headless = platform::headless;

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        g_busy = 0;
        g_closeState = g_windowDestroyed = 0;
        g_quitting = g_releaseDone = g_shutdownDone = 0;
        g_clickLatches = {};
        g_windowShown = g_cursorShown = 1;
        g_endRequested = false;
    }
    void TearDown() override {
        nkSystem::Release();
        nkSystem::SetActive(0);
        nkDraw::Release();
        platform::ShutdownBackend();
        g_busy = 0;
        g_closeState = g_windowDestroyed = 0;
        g_quitting = g_releaseDone = g_shutdownDone = 0;
        nkDraw::g_fullScreen = 1;
        nkDraw::g_windowWidth = nkDraw::g_windowHeight = 0;
    }

    // The screen in a window of the given presentation size (0: the screen's).
    static void Open(int32_t width, int32_t height, int32_t windowWidth, int32_t windowHeight,
                     bool fullScreen = false) {
        nkDraw::g_fullScreen = fullScreen ? 1 : 0;
        nkDraw::g_desktopWindow = 0;
        nkDraw::g_windowWidth = windowWidth;
        nkDraw::g_windowHeight = windowHeight;
        ASSERT_EQ(nkDraw::Screen(width, height, 1), 1);
        platform::ClearEvents();
    }

    static std::vector<platform::PlatformEvent> Posted() {
        std::vector<platform::PlatformEvent> events;
        platform::DispatchEvents([&](const platform::PlatformEvent& e) { events.push_back(e); });
        return events;
    }
};

TEST_F(Window, TheMouseInScreenPixels) {
    const struct {
        const char* what;
        int32_t windowWidth, windowHeight;
        bool fullScreen;
        int32_t x, y;
    } cases[] = {
        {"same size", 0, 0, false, 101, 51},
        {"half size", 320, 240, false, 202, 102},
        {"double size", 1280, 960, false, 50, 25},  // the product first, then the division
        {"full screen", 0, 0, true, 101, 51},
    };
    for (const auto& c : cases) {
        Open(640, 480, c.windowWidth, c.windowHeight, c.fullScreen);
        AppWindowEvent({EventType::MouseMoved, 101, 51});
        EXPECT_EQ(sMse_X, c.x) << c.what;
        EXPECT_EQ(sMse_Y, c.y) << c.what;
        nkDraw::Release();
        nkSystem::Release();
    }
}

TEST_F(Window, FocusAndMinimising) {
    Open(320, 240, 0, 0);
    AppWindowEvent({EventType::FocusGained});
    EXPECT_EQ(nkSystem::g_inputActive, 1);
    EXPECT_EQ(nkSystem::g_frameDelta, 0.0f);
    g_cursorShown = 0;
    AppWindowEvent({EventType::FocusLost});
    EXPECT_EQ(nkSystem::g_inputActive, 0);
    EXPECT_EQ(g_cursorShown, 1);
    EXPECT_TRUE(headless::CursorShown());
    AppWindowEvent({EventType::FocusGained});
    AppWindowEvent({EventType::WindowMinimized});
    EXPECT_EQ(nkSystem::g_inputActive, 0);
    EXPECT_EQ(g_windowShown, 0);
    AppWindowEvent({EventType::WindowRestored});
    EXPECT_EQ(g_windowShown, 1);
    AppWindowEvent({EventType::WindowMoved, -20, 300});
    EXPECT_EQ(g_clientOriginX, -20);
    EXPECT_EQ(g_clientOriginY, 300);
    const uint32_t presents = headless::PresentCount();
    AppWindowEvent({EventType::Exposed});
    EXPECT_EQ(headless::PresentCount(), presents + 1);
}

// Esc and Alt+Enter do nothing while a scene loads; a close request ends the game all the
// same, once.
TEST_F(Window, ShortcutsWaitForTheSceneButCloseDoesNot) {
    Open(320, 240, 0, 0);
    g_busy = 1;
    AppWindowEvent({EventType::KeyPressed, VK_ESCAPE, 0});
    AppWindowEvent({EventType::KeyPressed, VK_RETURN, 1});
    EXPECT_TRUE(nkDraw::DisplayReady());
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(g_closeState, 0);

    AppWindowEvent({EventType::CloseRequested});
    EXPECT_FALSE(nkDraw::DisplayReady());
    EXPECT_EQ(g_closeState, 2);
    EXPECT_EQ(g_windowDestroyed, 1);
    EXPECT_FALSE(platform::GetDisplay().IsOpen());
    EXPECT_TRUE(Posted().empty());  // the shutdown does not ask a closing window to close
}

TEST_F(Window, EscAndAltF4EndTheGame) {
    for (const auto& [key, alt] : {std::pair{VK_ESCAPE, 0}, std::pair{VK_F4, 1}}) {
        Open(320, 240, 0, 0);
        g_closeState = g_windowDestroyed = 0;
        g_quitting = g_releaseDone = g_shutdownDone = 0;
        AppWindowEvent({EventType::KeyPressed, key, alt});
        EXPECT_FALSE(nkDraw::DisplayReady()) << key;
        EXPECT_EQ(g_closeState, 2) << key;
        std::vector<platform::PlatformEvent> closes = Posted();
        ASSERT_FALSE(closes.empty()) << key;
        for (const auto& close : closes) AppWindowEvent(close);
        EXPECT_EQ(g_windowDestroyed, 1) << key;
    }
    // F4 alone is no shortcut, and Alt+F4 before the input devices exist is not seen.
    g_closeState = g_windowDestroyed = 0;
    g_quitting = g_releaseDone = g_shutdownDone = 0;
    AppWindowEvent({EventType::KeyPressed, VK_F4, 0});
    AppWindowEvent({EventType::KeyPressed, VK_F4, 1});
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(g_closeState, 0);
}

// Alt+Enter asks for a restart through the temporary state; while that cannot be written (here
// the game folder is gone) the game goes on in its window.
TEST_F(Window, AltEnterWithoutATemporaryStateKeepsTheGame) {
    const std::string dir = test_support::MakeScratchDir();
    ASSERT_TRUE(platform::SetGameDirectory(dir));
    std::filesystem::remove(dir);
    Open(320, 240, 0, 0);
    AppWindowEvent({EventType::KeyPressed, VK_RETURN, 1});
    EXPECT_TRUE(nkDraw::DisplayReady());
    EXPECT_TRUE(Posted().empty());
}

// The headless input tells the window what the scripted devices did: key presses with the Alt
// state, moves, and a second press soon after the first as a double click.
TEST_F(Window, ScriptedInputReachesTheWindow) {
    std::string error;
    ASSERT_TRUE(
        headless::LoadInputScript("frame 1\nkey lalt down\nkey enter down\nbutton 0 down\n"
                                  "button 0 up\nbutton 0 down\nmove 3 -2\n"
                                  "frame 2\nbutton 0 up\nbutton 1 down\n",
                                  error))
        << error;
    Open(320, 240, 0, 0);
    nkSystem::SetActive(1);
    platform::GetInput().Update();
    struct Seen {
        EventType type;
        int32_t a, b;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    for (const auto& e : Posted()) seen.push_back({e.type, e.a, e.b});
    EXPECT_EQ(seen, (std::vector<Seen>{
                        {EventType::KeyPressed, 0xA4, 1},  // the left Alt key itself
                        {EventType::KeyPressed, VK_RETURN, 1},
                        {EventType::MouseButton, 0, platform::MOUSE_DOWN},
                        {EventType::MouseButton, 0, platform::MOUSE_UP},
                        {EventType::MouseButton, 0, platform::MOUSE_DOUBLE},
                        {EventType::MouseMoved, 3, 0},
                        {EventType::MouseMoved, 3, 0},
                    }));
    headless::AdvanceClock(600);  // past the double-click time
    platform::GetInput().Update();
    seen.clear();
    for (const auto& e : Posted()) seen.push_back({e.type, e.a, e.b});
    EXPECT_EQ(seen, (std::vector<Seen>{{EventType::MouseButton, 0, platform::MOUSE_UP},
                                       {EventType::MouseButton, 1, platform::MOUSE_DOWN}}));
}

}  // namespace
