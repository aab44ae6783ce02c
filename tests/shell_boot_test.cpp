// The boot phase: the one-time initialisation and the turn to the scenes, with the pacing each
// display keeps.
#include <gtest/gtest.h>

#include "engine/draw/objects.h"
#include "engine/draw/screen.h"
#include "engine/draw/text.h"
#include "engine/system/input.h"
#include "engine/system/pads.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "runtime/scene/scene_file.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/display_choice.h"
#include "runtime/shell/end_request.h"
#include "runtime/shell/frame_state.h"
#include "runtime/shell/main_loop.h"
#include "runtime/shell/options.h"
#include "runtime/shell/shutdown.h"
#include "runtime/shell/window_state.h"

namespace {

using namespace runtime;
namespace headless = platform::headless;

class Boot : public ::testing::Test {
protected:
    // The backend goes last, after the input and drawing layers that use it. The globals are then
    // put back by hand, since they would carry over into the next test.
    void TearDown() override {
        AppReleaseGameData();
        nkSystem::Release();
        nkDraw::Release();
        platform::ShutdownBackend();
        g_sceneEntries = {};
        g_fullScreenChoice = g_noVsyncLock = g_reloadStart = g_bootPass = 0;
        g_appPhase = APPPHASE_NONE;
        g_closeState = 0;
        g_quitting = g_releaseDone = g_shutdownDone = 0;
        nkDraw::g_fullScreen = 1;
        nkDraw::g_refreshMode = 1;
    }

    // The screen in a window or full screen on a display of `hz`, after the first boot pass.
    void Start(bool fullScreen, int32_t hz = 60) {
        // The backend, the refresh rate and the window mode must be in place before Screen opens
        // the display. The refresh mode starts at 1, so a later 0 shows that the boot phase chose
        // the timer.
        platform::SelectBackend(platform::BackendKind::Headless);
        headless::SetRefreshRate(hz);
        nkDraw::g_fullScreen = fullScreen ? 1 : 0;
        g_fullScreenChoice = fullScreen ? 1 : 0;
        nkDraw::g_windowWidth = nkDraw::g_windowHeight = 0;
        nkDraw::g_refreshMode = 1;
        ASSERT_EQ(nkDraw::Screen(640, 480, 1), 1);
        g_appPhase = APPPHASE_BOOT;
        g_bootPass = 0;
        g_endRequested = false;
        AppBootPhase();
        ASSERT_EQ(g_bootPass, 1);
    }

    // Such a setting is an entry of scene 0 whose kind tells what its text is for.
    static SceneEntry Setting(int32_t kind, std::string_view text) {
        SceneEntry entry;
        entry.SetScene(0);
        entry.SetKind(kind);
        entry.SetText(text);
        return entry;
    }
};

TEST_F(Boot, TheFirstPassInitialisesOnce) {
    g_sceneEntries = {Setting(SCENESET_TITLE, "one"),
                      Setting(SCENESET_TITLE, "\x83\x65\x83\x58\x83\x67")};  // テスト
    // The pad mask, the global variable and the limiter get values that the first pass has to
    // change, so the checks below cannot pass on leftovers.
    nkSystem::g_padStates[1].SetMask(0, 0);
    g_globalVars[99] = 7;
    g_frameLimiter = 0;
    Start(false);
    EXPECT_EQ(headless::OpenedWindow()->title, "テスト");  // the last title entry
    EXPECT_NE(nkDraw::g_sysFontObject, 0);
    EXPECT_NE(g_workObject, 0);
    EXPECT_EQ(nkDraw::g_drawObjects[g_workObject].width, 640);
    EXPECT_EQ(nkDraw::g_drawObjects[g_workObject].height, 640);  // square
    EXPECT_EQ(nkSystem::g_padStates[1].Mask(0), 1);
    EXPECT_EQ(g_globalVars[99], 0);
    EXPECT_EQ(g_frameLimiter, 1);
    // Boot only asks for scene 1 by marking its load as pending; the phase is still boot, because
    // the turn to the scenes comes in the second pass.
    EXPECT_EQ(g_sceneNumber, 1);
    EXPECT_EQ(g_sceneLoadPending, 1);
    EXPECT_EQ(sHitCom, 0.999f);
    EXPECT_EQ(g_appPhase, APPPHASE_BOOT);
    EXPECT_EQ(headless::PresentCount(), 1u);  // the cleared screen
}

// Presents wait for the display only in full screen at 60 or 120 Hz; a window, or
// "-ws vsync" in one, is paced by the timer.
TEST_F(Boot, TheSecondPassSettlesThePacing) {
    // A display reporting 59 Hz is treated like one of 60, while 75, 144 and a rate of 0 fall back
    // to the timer.
    const struct {
        bool fullScreen;
        int32_t hz;
        int32_t refreshMode;
    } cases[] = {{false, 60, 0}, {true, 60, 1}, {true, 120, 1}, {true, 75, 0},
                 {true, 144, 0}, {true, 0, 0},  {true, 59, 1}};
    for (const auto& c : cases) {
        Start(c.fullScreen, c.hz);
        AppBootPhase();
        EXPECT_EQ(nkDraw::g_refreshMode, c.refreshMode) << c.fullScreen << " " << c.hz;
        EXPECT_EQ(g_appPhase, APPPHASE_SCENE);
        // Each case opens a screen of its own, so the data, input and drawing of this one are
        // released first.
        AppReleaseGameData();
        nkSystem::Release();
        nkDraw::Release();
    }
}

// Full screen at 60 Hz would otherwise keep mode 1; with the lock set, the mode is 0 after the
// first pass already.
TEST_F(Boot, ANoVsyncStartNeverWaitsForTheDisplay) {
    g_noVsyncLock = 1;
    Start(true);
    EXPECT_EQ(nkDraw::g_refreshMode, 0);
}

// Start is not used, because it would open a working screen. The missing font object shows that
// the pass shut down without initialising.
TEST_F(Boot, AFailedScreenShutsDownAtTheFirstPass) {
    platform::SelectBackend(platform::BackendKind::Headless);
    g_screenFailed = 1;
    g_bootPass = 0;
    AppBootPhase();
    EXPECT_EQ(g_closeState, 2);
    EXPECT_EQ(nkDraw::g_sysFontObject, 0);
    // TearDown does not reset this flag, so it is cleared here for the tests that follow.
    g_screenFailed = 0;
}

}  // namespace
