// The system, input and global variables: views of the input, the pacing and the display that
// ignore the body, and the setters that act at once or post a restart request.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/draw/screen.h"
#include "engine/system/input.h"
#include "engine/system/pads.h"
#include "platform/backend.h"
#include "platform/event_queue.h"
#include "platform/headless/headless_input.h"
#include "platform/input.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/display_choice.h"
#include "runtime/shell/frame_state.h"
#include "runtime/shell/main_loop.h"
#include "runtime/shell/options.h"
#include "runtime/shell/window_events.h"
#include "runtime/shell/window_state.h"
#include "runtime/vars/globals.h"
#include "runtime/vars/vars.h"
#include "tests/event_scene.h"

namespace {

using namespace runtime;

// Starts each test with the getter and setter tables filled and the globals behind the variables
// at known values. Tests arrange those globals directly, go through Read or Write by script name,
// and then check the other side.
class SystemVars : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        VarInitGetters();
        VarInitSetters();
        Reset();
    }
    void TearDown() override {
        Reset();
        platform::ShutdownBackend();
    }
    // Runs before and after each test, and between the cases of the combined test. The scene
    // number and sHitCom are not covered, so a test that changes one of them sets it back itself.
    static void Reset() {
        g_globalVars.fill(0);
        g_heldKeys = {};
        g_holdCounters = {};
        g_virtualPad = {};
        g_mouseButtons = g_clickLatches = {};
        for (nkSystem::PadState& pad : nkSystem::g_padStates) pad = {};
        nkSystem::sMse_IS = 0;
        g_restartMode = g_restartColor = 0;
        g_fullScreenChoice = 0;
        g_windowMode = WINMODE_ASK;
        g_color32 = 0;
        g_desktopDepth = 32;
        g_soundVolume = g_mediaVolume = 0.9f;
        g_sleepMode = SLEEP_ONCE;
        g_noVsyncLock = g_passRefreshMode = 0;
        nkDraw::g_refreshMode = 1;
        sMse_X = sMse_Y = 0;
    }

    static float Read(const char* name) { return ReadVar(FindVar(name).value().number, body_); }
    static void Write(const char* name, float value) {
        WriteVar(FindVar(name).value().number, body_, value);
    }

    // ReadVar and WriteVar need a record to work on. These variables take nothing from it, so one
    // zeroed block serves all the tests.
    static inline uint8_t body_[1028] = {};
};

// The number is given only when exactly one button is down: 12 alone reads 12, while 3 and 5
// together read 0, the same as no button.
TEST_F(SystemVars, JoystickButtonNumberIsTheOneButtonHeld) {
    const struct {
        std::initializer_list<int32_t> held;  // physical buttons 1-12
        float number;
    } cases[] = {{{}, 0}, {{12}, 12}, {{3, 5}, 0}, {{1}, 1}, {{1, 2, 3}, 0}};
    for (const auto& c : cases) {
        nkSystem::g_padStates[1] = {};
        nkSystem::g_padStates[2] = {};
        // Raw buttons are indexed from zero, so physical button 12 sets index 11.
        for (int32_t button : c.held) nkSystem::g_padStates[1].SetRaw(button - 1, 1);
        EXPECT_EQ(Read("sJ1_BNO"), c.number);
        EXPECT_EQ(Read("sJ2_BNO"), 0.0f) << "joystick 2 has nothing held";
    }
}

// Both records are filled with different values, so a getter that looked at the wrong joystick
// would show. The sign of an axis alone gives the direction: Y at 1 already reads as down, and Y
// at -250 as up.
TEST_F(SystemVars, JoysticksReadTheirOwnRecords) {
    nkSystem::PadState& one = nkSystem::g_padStates[1];
    nkSystem::PadState& two = nkSystem::g_padStates[2];
    one.SetAxis(0, -1000);  // X left
    one.SetAxis(1, 1);      // Y down
    one.SetAxis(8, -1);     // POV 1 centred
    one.SetVirtual(2, 1);   // virtual button 3
    two.SetAxis(1, -250);
    // The slider's value comes through whole, beyond the signed 16-bit range, and a float holds it
    // exactly.
    two.SetAxis(7, 65535);
    const struct {
        const char* name;
        float value;
    } cases[] = {
        {"sJ1_L", 1},  {"sJ1_R", 0},   {"sJ1_D", 1},      {"sJ1_U", 0},     {"sJ1_B3", 1},
        {"sJ1_B1", 0}, {"sJ2_U", 1},   {"sJ2_L", 0},      {"sJ2_B3", 0},    {"sJ1P_X", -1000},
        {"sJ1P_Y", 1}, {"sJ1PV1", -1}, {"sJ2SL2", 65535}, {"sJ2P_Y", -250},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.name), c.value) << c.name;
}

// A global drops its fraction toward zero: 12.9 becomes 12 and -3.5 becomes -3, where rounding
// down would give -4.
TEST_F(SystemVars, GlobalsAreIntegersAndReadOnlyNumbersIgnoreWrites) {
    Write("g0", 12.9f);
    Write("g99", -3.5f);
    EXPECT_EQ(g_globalVars[0], 12);
    EXPECT_EQ(Read("g99"), -3.0f);
    // Two of the read-only variables get a value other than zero, so the reads after the loop
    // prove that they follow their source.
    g_heldKeys.up = 1;
    g_sceneNumber = 5;
    for (const char* name : {"sKArwU", "sScene", "s3DFlg", "sJ1_BNO", "sCt_U"}) {
        const float before = Read(name);
        Write(name, 77);
        EXPECT_EQ(Read(name), before) << name;
    }
    EXPECT_EQ(Read("sKArwU"), 1.0f);
    EXPECT_EQ(Read("sScene"), 5.0f);
    // Later tests share this global and Reset leaves it alone.
    g_sceneNumber = 1;
}

// The value is truncated first and then reduced to 0 or 1. So 0.5 frees the cursor, while -2
// confines it and is stored as 1.
TEST_F(SystemVars, TheConfinementSetterConfinesAndFrees) {
    Write("sMse_IS", 0.5f);  // truncates to 0
    EXPECT_EQ(Read("sMse_IS"), 0.0f);
    Write("sMse_IS", -2);
    EXPECT_EQ(nkSystem::sMse_IS, 1);
    EXPECT_EQ(Read("sMse_IS"), 1.0f);
    Write("sMse_IS", 0);
    EXPECT_EQ(nkSystem::sMse_IS, 0);
}

TEST_F(SystemVars, SpaceReadsTheSameThroughBothNames) {
    g_heldKeys.space = 1;
    EXPECT_EQ(Read("sKeyJSp"), 1.0f);
    EXPECT_EQ(Read("sKeySp"), 1.0f);
    // Equal readings could come from two separate getters; equal table entries show that one
    // function serves both slots.
    EXPECT_EQ(VarGetterTable[84], VarGetterTable[604]);
}

// The setter truncates the number, finds the display it stands for and compares that with the
// current one. Only a difference is posted, and numbers outside 0 to 6 post nothing. The current
// display is full screen whenever the full-screen choice is set, whatever the window mode says: 0
// written with the choice set and the mode still WINMODE_ASK posts WINMODE_WINDOW, but without the
// choice it posts nothing.
TEST_F(SystemVars, TheScreenSetterPostsARestartOnlyIntoAnotherDisplay) {
    constexpr int32_t NONE = 0;
    const struct {
        float n;
        int32_t fullScreenChoice, windowMode, posted;
    } cases[] = {
        {5, 0, WINMODE_HALF, NONE},    // already the half-size window
        {7, 0, WINMODE_WINDOW, NONE},  // no such display
        {7, 1, WINMODE_FULL, NONE},
        {-1, 0, WINMODE_WINDOW, NONE},
        {1, 1, WINMODE_FULL, NONE},  // already full screen
        {1, 0, WINMODE_X3, WINMODE_FULL},
        {0, 1, WINMODE_FULL, WINMODE_WINDOW},
        {0, 1, WINMODE_ASK, WINMODE_WINDOW},
        {2, 0, WINMODE_WINDOW, WINMODE_X2},
        {6, 0, WINMODE_HALF, WINMODE_QUARTER},
        {0, 0, WINMODE_ASK, NONE},  // the window the start-up question opened
        {0, 0, WINMODE_WINDOW, NONE},
        {0, 0, WINMODE_X2, WINMODE_WINDOW},
        {2.9f, 0, WINMODE_X2, NONE},  // truncated to 2
    };
    for (const auto& c : cases) {
        g_fullScreenChoice = c.fullScreenChoice;
        g_windowMode = c.windowMode;
        // A request left from the previous row would otherwise look like this row's result.
        g_restartMode = NONE;
        Write("sScreen", c.n);
        EXPECT_EQ(g_restartMode, c.posted)
            << "n " << c.n << ", full screen " << c.fullScreenChoice << ", mode " << c.windowMode;
    }
}

// The full-screen choice is looked at first and gives 1 even under WINMODE_ASK. Without it the
// window mode decides, and WINMODE_ASK and WINMODE_FULL both read as the plain window, 0.
TEST_F(SystemVars, TheScreenGetterNamesTheDisplay) {
    const struct {
        int32_t fullScreenChoice, windowMode;
        float read;
    } cases[] = {{1, WINMODE_FULL, 1},    {1, WINMODE_ASK, 1}, {0, WINMODE_ASK, 0},
                 {0, WINMODE_WINDOW, 0},  {0, WINMODE_X2, 2},  {0, WINMODE_X4, 4},
                 {0, WINMODE_QUARTER, 6}, {0, WINMODE_FULL, 0}};
    for (const auto& c : cases) {
        g_fullScreenChoice = c.fullScreenChoice;
        g_windowMode = c.windowMode;
        EXPECT_EQ(Read("sScreen"), c.read) << c.fullScreenChoice << " " << c.windowMode;
    }
}

// A posted 1 asks for 16-bit and 2 for 32-bit; 0 means no restart. Any number but zero counts as
// 32-bit, so 5 posts 2 from a 16-bit full screen. In a window the desktop's depth matters too: 0
// written to a 32-bit window posts 1 on a 16-bit desktop but nothing on a 32-bit one.
TEST_F(SystemVars, TheColourSetterPostsOnlyARealChange) {
    const struct {
        float n;
        int32_t fullScreenChoice, color32, desktopDepth, posted;
    } cases[] = {
        {1, 1, 1, 32, 0},  // 32-bit already
        {0, 1, 1, 32, 1},  // to 16-bit
        {5, 1, 0, 32, 2},  // to 32-bit
        {0, 1, 0, 32, 0},
        {0, 0, 1, 32, 0},  // a window keeps the desktop's depth: no restart would change it
        {1, 0, 0, 16, 0},
        {0, 0, 1, 16, 1},  // a 32-bit window on a 16-bit desktop would change
    };
    for (const auto& c : cases) {
        g_fullScreenChoice = c.fullScreenChoice;
        g_color32 = c.color32;
        g_desktopDepth = c.desktopDepth;
        g_restartColor = 0;
        Write("sColor", c.n);
        EXPECT_EQ(g_restartColor, c.posted)
            << c.n << " " << c.fullScreenChoice << " " << c.color32 << " " << c.desktopDepth;
        // The setter only posts the request, so the getter goes on reporting the depth in use.
        EXPECT_EQ(Read("sColor"), c.color32 ? 1.0f : 0.0f) << "the depth itself stays";
    }
}

// Writing divides by 100 and reading multiplies back. There is no cap at 100: 150 is stored as
// 1.5.
TEST_F(SystemVars, VolumesArePercentsOfTheMasterFactors) {
    Write("sSndVol", 50);
    EXPECT_EQ(g_soundVolume, 0.5f);
    EXPECT_EQ(Read("sSndVol"), 50.0f);
    Write("sAudVol", 150);
    EXPECT_EQ(g_mediaVolume, 1.5f);
    EXPECT_EQ(Read("sAudVol"), 150.0f);
    // Set directly, this checks the getter by itself: 0.9 has no exact float form, yet it must
    // read as exactly 90.
    g_soundVolume = 0.9f;
    EXPECT_EQ(Read("sSndVol"), 90.0f);
}

TEST_F(SystemVars, PacingSettings) {
    Write("sRfMode", 0);
    EXPECT_EQ(nkDraw::g_refreshMode, 0);
    EXPECT_EQ(g_passRefreshMode, 1);
    // Lowered again so that the next write has to raise it by itself.
    g_passRefreshMode = 0;
    // With the lock on, writing 1 leaves the refresh mode at the 0 written before, but the mode is
    // still marked to be passed on.
    g_noVsyncLock = 1;  // "-novsync"
    Write("sRfMode", 1);
    EXPECT_EQ(nkDraw::g_refreshMode, 0);
    EXPECT_EQ(g_passRefreshMode, 1) << "a restart still passes the mode on";
    EXPECT_EQ(Read("sRfMode"), 0.0f);

    // Only 0 and -1 have modes of their own; any other number falls back to SLEEP_ONCE. Truncation
    // comes first, so -1.5 counts as -1.
    const struct {
        float written;
        int32_t mode;
    } sleeps[] = {{0, SLEEP_ZERO}, {-1, SLEEP_NONE}, {1, SLEEP_ONCE},
                  {5, SLEEP_ONCE}, {-2, SLEEP_ONCE}, {-1.5f, SLEEP_NONE}};
    for (const auto& c : sleeps) {
        Write("sSleepW", c.written);
        EXPECT_EQ(g_sleepMode, c.mode) << c.written;
        EXPECT_EQ(Read("sSleepW"), static_cast<float>(c.mode));
    }
    g_fps = 59.5f;
    g_frameInterval = 17;
    EXPECT_EQ(Read("sFpsDat"), 59.5f);
    EXPECT_EQ(Read("sSleepT"), 17.0f);
    Write("sHitCom", 0.25f);
    EXPECT_EQ(sHitCom, 0.25f);
    sHitCom = 0.999f;
}

// Each of the three sources is enough by itself to raise a combined test. Joystick 2 gets the same
// input as joystick 1 and must leave them all at 0.
TEST_F(SystemVars, CombinedTestsReadThePadTheKeysAndJoystickOne) {
    const struct {
        const char* what;
        void (*set)();
        float up, down, button2, counterUp;
    } cases[] = {
        {"nothing", [] {}, 0, 0, 0, 0},
        {"the virtual pad", [] { g_virtualPad.up = g_virtualPad.button2 = 1; }, 1, 0, 1, 0},
        {"the keys", [] { g_heldKeys.down = g_heldKeys.z = 1; }, 0, 1, 1, 0},
        {"joystick 1",
         [] {
             nkSystem::g_padStates[1].SetAxis(1, -1);
             nkSystem::g_padStates[1].SetVirtual(1, 1);
         },
         1, 0, 1, 0},
        {"joystick 2 does not count",
         [] {
             nkSystem::g_padStates[2].SetAxis(1, -1);
             nkSystem::g_padStates[2].SetVirtual(1, 1);
         },
         0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Without this the sources of earlier cases would stay raised and hide one that does not
        // work.
        Reset();
        c.set();
        EXPECT_EQ(Read("sKArJ_U"), c.up) << c.what;
        EXPECT_EQ(Read("sKArJ_D"), c.down) << c.what;
        EXPECT_EQ(Read("sKJB2_Z"), c.button2) << c.what;
    }
}

// Frames of the real game loop, whose script copies what it reads into g0-g4.
class SystemVarsInFrames : public SystemVars {
protected:
    // Prepares a scene, its input and a small window, so that each later AppIterate runs one
    // frame. The object in record 0 runs the script in record 1, which copies the variables while
    // the frame is under way; reading them after the frame could miss flags that last only one
    // frame.
    void Start(const std::string& input) {
        scene_ = std::make_unique<test_support::EventScene>(2);
        scene_->Object(0, 0, 0, 1).SetI32(runtime::OBJ_SCRIPT_EVENT, 1);
        // Line 3's operands share their words with the position that the frame's commit pass
        // moves in every record: it holds nothing.
        scene_->WriteScript(1, {"SetVar g0 sMse_LC", "SetVar g1 sMse_LP", "SetVar g2 sCt_U", "NoOp",
                                "SetVar g3 sTr_U", "SetVar g4 sKArJ_U"});
        std::string error;
        ASSERT_TRUE(platform::headless::LoadInputScript(input, error)) << error;
        nkDraw::g_fullScreen = 0;
        nkDraw::g_windowWidth = nkDraw::g_windowHeight = 0;
        ASSERT_EQ(nkDraw::Screen(320, 240, 1), 1);
        nkSystem::SetActive(1);
        // Opening the window and taking the focus may have queued events, which must not reach the
        // first frame under test.
        platform::ClearEvents();
        g_appPhase = APPPHASE_SCENE;
        g_sceneLoadPending = g_busy = 0;
        g_frameLimiter = 0;
    }
    // The input and the screen are released while the backend still exists; the base class shuts
    // it down last.
    void TearDown() override {
        nkSystem::Release();
        nkSystem::SetActive(0);
        nkDraw::Release();
        scene_.reset();
        nkDraw::g_fullScreen = 1;
        nkDraw::g_windowWidth = nkDraw::g_windowHeight = 0;
        g_appPhase = APPPHASE_NONE;
        g_frameLimiter = 1;
        SystemVars::TearDown();
    }
    // What the script saw in one frame.
    static std::vector<int32_t> Seen() {
        return {g_globalVars[0], g_globalVars[1], g_globalVars[2], g_globalVars[3],
                g_globalVars[4]};
    }

    std::unique_ptr<test_support::EventScene> scene_;
};

// A click is latched until a frame has seen it, so a press and release between two frames still
// reads as clicked 1, held 0. The latch lasts one frame, while the held flag follows the button.
TEST_F(SystemVarsInFrames, MouseFlagsShowEachClickForOneFrame) {
    Start("");
    using platform::EventType;
    const struct {
        std::vector<int32_t> changes;  // of the left button, before the frame
        int32_t clicked, held;
    } frames[] = {
        {{platform::MOUSE_DOWN, platform::MOUSE_UP}, 1, 0},  // click and release in between
        {{}, 0, 0},
        {{platform::MOUSE_DOWN}, 1, 1},
        {{}, 0, 1},  // held across frames
        {{}, 0, 1},
        {{platform::MOUSE_UP}, 0, 0},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        for (const int32_t change : frames[i].changes)
            AppWindowEvent({EventType::MouseButton, 0, change});
        AppIterate();
        EXPECT_EQ(Seen()[0], frames[i].clicked) << "frame " << i + 1;
        EXPECT_EQ(Seen()[1], frames[i].held) << "frame " << i + 1;
    }
}

// The counter grows by one for each frame held (1, 2, 3) and falls to 0 on release; the trigger is
// 1 only in the first of those frames. Joystick 1 starts both again in frame 5.
TEST_F(SystemVarsInFrames, CountersAndTriggersOfAHeldKey) {
    Start(
        "joysticks 1\n"
        "frame 1\nkey up down\n"
        "frame 4\nkey up up\n"
        "frame 5\njoy 1 axis y -1000\n"
        "frame 6\njoy 1 axis y 0\n");
    // sCt_U, sTr_U and sKArJ_U at each frame; the virtual pad counts for sKArJ_U alone.
    const std::vector<std::vector<int32_t>> expected = {{1, 1, 1}, {2, 0, 1}, {3, 0, 1}, {0, 0, 0},
                                                        {1, 1, 1}, {0, 0, 1}, {0, 0, 0}};
    for (size_t i = 0; i < expected.size(); ++i) {
        // This is frame 6, when the stick is centred again. The flag is raised once and never
        // lowered here, so the 0 expected in frame 7 also shows that the loop clears the virtual
        // pad.
        if (i == 5) g_virtualPad.up = 1;  // as input playback raises it
        AppIterate();
        EXPECT_EQ((std::vector<int32_t>{Seen()[2], Seen()[3], Seen()[4]}), expected[i])
            << "frame " << i + 1;
    }
}

// Writing one coordinate moves the cursor to both, taking the other from its variable. The written
// numbers are used as window pixels, whereas a reported move is scaled to the screen: 100 * 320 /
// 160 = 200 and 30 * 240 / 120 = 60.
TEST_F(SystemVarsInFrames, WritingThePositionWarpsTheCursorUnscaled) {
    Start("");
    // A window of half the screen's size: the game's 320 x 240 shown in 160 x 120.
    nkDraw::g_windowWidth = 160;
    nkDraw::g_windowHeight = 120;
    ASSERT_TRUE(nkSystem::g_inputMode & nkSystem::INPUTMODE_MOUSE_ABSOLUTE);
    // Assigned directly, so no warp happens yet; the write to sMse_X below has to pick it up.
    sMse_Y = 30;
    Write("sMse_X", 100.7f);
    EXPECT_EQ(sMse_X, 100);
    EXPECT_EQ(nkSystem::g_mouseX, 100);
    EXPECT_EQ(nkSystem::g_mouseY, 30);
    EXPECT_EQ(nkSystem::g_mouseMoved, 1);
    EXPECT_EQ(platform::GetInput().CursorPos(), (platform::Point{100, 30}));
    // The move the window then reports reads in screen pixels: twice as far.
    platform::PlatformEvent event;
    while (platform::PollEvent(event)) AppWindowEvent(event);
    EXPECT_EQ(Read("sMse_X"), 200.0f);
    EXPECT_EQ(Read("sMse_Y"), 60.0f);
}

}  // namespace
