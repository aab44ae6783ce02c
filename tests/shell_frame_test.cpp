// The main loop's iteration and the game frame: pacing with a clock the test drives, the frame
// rate, the input drain into held keys, counters and pads, the mouse latches, and the frame's
// drawing, present and end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/display_table.h"
#include "engine/draw/screen.h"
#include "engine/system/input.h"
#include "engine/system/pads.h"
#include "platform/backend.h"
#include "platform/event_queue.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_input.h"
#include "runtime/event/event_update.h"
#include "runtime/save/save_file.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/end_request.h"
#include "runtime/shell/frame_pacing.h"
#include "runtime/shell/frame_state.h"
#include "runtime/shell/main_loop.h"
#include "runtime/shell/options.h"
#include "runtime/shell/shutdown.h"
#include "runtime/shell/window_events.h"
#include "runtime/shell/window_state.h"
#include "tests/event_scene.h"
#include "tests/heap_count.h"

namespace {

using namespace runtime;
namespace headless = platform::headless;

// A clock that moves only when slept on, recording how it was waited on; its sleeps can
// overrun.
class FakeClock : public platform::Clock {
public:
    uint32_t now = 1000;
    uint32_t oversleep = 0;
    std::vector<uint32_t> sleeps;
    int32_t yields = 0, spins = 0;

    uint32_t NowMs() override { return now; }
    void SleepMs(uint32_t ms) override {
        sleeps.push_back(ms);
        now += ms + oversleep;
    }
    platform::LocalTime LocalNow() override { return {}; }
    void Yield() override { ++yields, ++now; }
    void Spin() override { ++spins, ++now; }
};

void ResetShell() {
    g_framePacing = {};
    g_frameLimiter = 1;
    g_frameGuard = 0;
    g_frameLate = 0;
    g_fps = 0;
    g_tempStateSaved = 0;
    g_endRequested = false;
    g_sceneLoadPending = g_busy = 0;
    g_saveRequest = g_restartMode = g_restartColor = 0;
    g_heldKeys = {};
    g_holdCounters = {};
    g_mouseButtons = g_clickLatches = {};
    g_virtualPad = {};
    g_closeState = g_windowDestroyed = 0;
    g_quitting = g_releaseDone = g_shutdownDone = 0;
    g_cursorShown = 1;
    g_sleepMode = SLEEP_ONCE;
    g_noVsyncLock = 0;
    nkDraw::g_refreshMode = 0;
    nkSystem::InitPads();
}

// A 320 x 240 window on the headless backend with a one-event scene, its input scripted and
// the game active, in the scene phase.
class GameFrame : public ::testing::Test {
protected:
    void TearDown() override {
        nkSystem::Release();
        nkSystem::SetActive(0);
        nkDraw::Release();
        scene_.reset();
        platform::ShutdownBackend();
        ResetShell();
        nkDraw::g_fullScreen = 1;
        nkDraw::g_windowWidth = nkDraw::g_windowHeight = 0;
    }

    void Start(const std::string& script = "") {
        scene_ = std::make_unique<test_support::EventScene>(1);
        std::string error;
        ASSERT_TRUE(headless::LoadInputScript(script, error)) << error;
        nkDraw::g_fullScreen = 0;
        nkDraw::g_desktopWindow = 0;
        nkDraw::g_windowWidth = nkDraw::g_windowHeight = 0;
        ASSERT_EQ(nkDraw::Screen(320, 240, 1), 1);
        ResetShell();
        nkSystem::SetActive(1);
        platform::ClearEvents();
        g_appPhase = APPPHASE_SCENE;
    }

    // An object that the frame draws through a display type that records the mouse variables.
    void WatchMouse() {
        scene_->Object(0).SetI32(OBJ_dDrawFn, test_support::RECORDING_DRAW_FN);
        display::DisplayTypeTable[test_support::RECORDING_DRAW_FN] = [](int32_t) {
            seenMouse.push_back(g_mouseButtons);
        };
        seenMouse.clear();
    }

    static int32_t Closes() {
        int32_t closes = 0;
        platform::DispatchEvents([&](const platform::PlatformEvent& e) {
            closes += e.type == platform::EventType::CloseRequested;
        });
        return closes;
    }

    std::unique_ptr<test_support::EventScene> scene_;
    static inline std::vector<MouseButtons> seenMouse;
};

// The one sleep ends a millisecond before the deadline and yields wait out the rest; each
// deadline is the last one plus the interval, so sleeps that overrun do not move the frames.
TEST_F(GameFrame, IntervalsAndTheWaitsForThem) {
    Start();
    struct Case {
        int32_t refresh;
        uint32_t oversleep;
        std::vector<int32_t> intervals;
        std::vector<uint32_t> sleeps;
        int32_t yields;
        std::vector<uint32_t> frameTimes;
    };
    const std::vector<uint32_t> thirds = {1017, 1033, 1050, 1067, 1083, 1100};
    const std::vector<uint32_t> vsync = {1014, 1028, 1042, 1056, 1070, 1084};
    const Case cases[] = {
        {0, 0, {17, 16, 17, 17, 16, 17}, {16, 12, 13, 13, 12, 13}, 6, thirds},
        {0, 1, {17, 16, 17, 17, 16, 17}, {16, 12, 13, 13, 12, 13}, 0, thirds},
        {0, 3, {17, 16, 17, 17, 16, 17}, {16, 10, 11, 11, 10, 11}, 0,
         {1019, 1035, 1052, 1069, 1085, 1102}},
        {1, 0, {14, 14, 14, 14, 14, 14}, {13, 10, 10, 10, 10, 10}, 6, vsync},
    };
    for (const Case& c : cases) {
        g_framePacing = {};
        nkDraw::g_refreshMode = c.refresh;
        FakeClock clock;
        clock.oversleep = c.oversleep;
        std::vector<int32_t> intervals;
        std::vector<uint32_t> frameTimes;
        const uint32_t presents = headless::PresentCount();
        for (int frame = 0; frame < 6; ++frame) {
            AppPaceFrame(clock);
            intervals.push_back(g_frameInterval);
            frameTimes.push_back(clock.now);
            clock.now += 3;  // the next frame's work
        }
        EXPECT_EQ(intervals, c.intervals);
        EXPECT_EQ(clock.sleeps, c.sleeps);
        EXPECT_EQ(clock.yields, c.yields);
        EXPECT_EQ(frameTimes, c.frameTimes) << "oversleep " << c.oversleep;
        EXPECT_EQ(headless::PresentCount() - presents, 6u);
    }
}

// On a clock of microseconds, the one sleep ends 1 ms before the deadline; sleeps of half the
// time left come nearer while more than 0.3 ms is left, and yields wait out the rest. A sleep
// that takes no time ends the short ones.
TEST_F(GameFrame, TheOneSleepComesNearerBySleepsOfHalfTheTimeLeft) {
    Start();
    class MicroClock : public FakeClock {
    public:
        uint64_t us = 1000000, oversleepUs = 0;
        bool sleepsNothing = false;
        std::vector<uint64_t> sleepsUs;

        uint32_t NowMs() override { return static_cast<uint32_t>(us / 1000); }
        uint64_t NowUs() override { return us; }
        void SleepUs(uint64_t time) override {
            sleepsUs.push_back(time);
            if (!sleepsNothing) us += time + oversleepUs;
        }
        void Yield() override { ++yields, us += 50; }
    };
    const struct {
        uint64_t oversleepUs;
        bool sleepsNothing;
        std::vector<uint64_t> sleepsUs;
        int32_t yields;
    } cases[] = {
        {0, false, {16000, 500, 250}, 5},
        {100, false, {16000, 450, 175}, 2},
        {700, false, {16000}, 6},
        {1200, false, {16000}, 0},
        {0, true, {16000, 8500}, 340},
    };
    for (const auto& c : cases) {
        g_framePacing = {};
        MicroClock clock;
        clock.oversleepUs = c.oversleepUs;
        clock.sleepsNothing = c.sleepsNothing;
        AppPaceFrame(clock);  // the first frame: its deadline 17 ms on
        EXPECT_EQ(clock.sleepsUs, c.sleepsUs) << "oversleep " << c.oversleepUs;
        EXPECT_EQ(clock.yields, c.yields) << "oversleep " << c.oversleepUs;
        EXPECT_GE(clock.us, g_framePacing.deadlineUs);
        EXPECT_LT(clock.us, g_framePacing.deadlineUs + std::max<uint64_t>(c.oversleepUs, 50));
    }
}

TEST_F(GameFrame, LateFramesAndTheSleepModes) {
    Start();
    FakeClock clock;
    AppPaceFrame(clock);  // the first frame: a full 17 ms, to 1017
    const uint32_t presents = headless::PresentCount();
    clock.sleeps.clear();

    clock.now += 40;  // behind by more than the interval: no wait, the schedule restarts from now
    AppPaceFrame(clock);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(g_framePacing.deadlineUs, 1057000u);
    EXPECT_EQ(headless::PresentCount(), presents + 1);

    clock.now += 20;  // 3 ms past the deadline of 1074: no wait, and the schedule keeps to it
    AppPaceFrame(clock);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(g_framePacing.deadlineUs, 1074000u);
    EXPECT_EQ(headless::PresentCount(), presents + 2);

    g_frameLate = 1;  // late: neither a wait nor a present, and the schedule restarts from now
    clock.now += 5;
    AppPaceFrame(clock);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(headless::PresentCount(), presents + 2);
    EXPECT_EQ(g_framePacing.deadlineUs, uint64_t{clock.now} * 1000);
    g_frameLate = 0;

    g_sleepMode = SLEEP_ZERO;  // interval 17: yields until it has passed
    AppPaceFrame(clock);
    EXPECT_EQ(clock.yields, 17);
    g_sleepMode = SLEEP_NONE;
    clock.now += 10;  // interval 17, 10 of them gone
    AppPaceFrame(clock);
    EXPECT_EQ(clock.spins, 7);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(headless::PresentCount(), presents + 4);

    g_frameLimiter = 0;  // no wait and no present, but the frame is still timed
    clock.now += 2;
    AppPaceFrame(clock);
    EXPECT_EQ(headless::PresentCount(), presents + 4);
    EXPECT_EQ(clock.spins, 7);
    EXPECT_EQ(g_framePacing.deadlineUs, uint64_t{clock.now} * 1000);
}

// 140 frames in two seconds are 70 a second: presents do not wait for a 60 Hz display, so the
// timer paces. The count runs on over the clock's wrap.
TEST_F(GameFrame, TheFrameRateAndItsFallback) {
    Start();
    for (const bool noVsync : {false, true}) {
        ResetShell();
        g_noVsyncLock = noVsync;
        nkDraw::g_refreshMode = noVsync ? 0 : 1;
        g_frameLimiter = 0;
        FakeClock clock;
        clock.now = 0xFFFFF800u;
        g_framePacing.nextFpsTime = clock.now;
        AppPaceFrame(clock);
        EXPECT_EQ(g_fps, 0.0f);  // the first frame finds nothing counted
        for (int32_t frame = 1; frame < 140; ++frame) {
            clock.now = 0xFFFFF800u + static_cast<uint32_t>(frame * 2000 / 140);
            AppPaceFrame(clock);
        }
        EXPECT_EQ(g_fps, 0.0f);
        EXPECT_EQ(nkDraw::g_refreshMode, noVsync ? 0 : 1);
        clock.now = 0xFFFFF800u + 2000;
        AppPaceFrame(clock);
        EXPECT_EQ(g_fps, 70.0f);
        EXPECT_EQ(nkDraw::g_refreshMode, 0);
    }
    // 130 frames give 65, which keeps the vertical-blank pacing.
    ResetShell();
    nkDraw::g_refreshMode = 1;
    g_frameLimiter = 0;
    FakeClock clock;
    g_framePacing.nextFpsTime = clock.now;
    for (int32_t frame = 0; frame <= 130; ++frame) {
        clock.now = 1000 + static_cast<uint32_t>(frame * 2000 / 130);
        AppPaceFrame(clock);
    }
    EXPECT_EQ(g_fps, 65.0f);
    EXPECT_EQ(nkDraw::g_refreshMode, 1);
}

TEST_F(GameFrame, TheFrameDeltaAcrossTheClockWrap) {
    Start();
    g_appPhase = APPPHASE_NONE;
    nkSystem::g_lastFrameTime = 0xFFFFFFF0u;
    headless::SetClock(0x10);
    AppIterate();
    EXPECT_FLOAT_EQ(nkSystem::g_frameDelta, 0.032f);
    EXPECT_EQ(nkSystem::g_lastFrameTime, 0x10u);
    EXPECT_TRUE(TimeReached(0x10, 0xFFFFFFF0u));
    EXPECT_FALSE(TimeReached(0xFFFFFFF0u, 0x10));
}

TEST_F(GameFrame, HeldKeysAndHoldCounters) {
    Start(
        "joysticks 1\n"
        "frame 1\nkey space down\nkey rshift down\n"
        "frame 2\nkey z down\nkey z up\n"  // a tap within one frame
        "frame 4\nkey space up\njoy 1 axis y -1000\n"
        "frame 5\njoy 1 axis y 0\njoy 1 button 0 down\n"
        "frame 6\nkey lshift down\njoy 1 button 0 up\n");
    std::vector<int32_t> space, up, button1, z, zHeld;
    for (int frame = 1; frame <= 6; ++frame) {
        AppIterate();
        space.push_back(g_holdCounters.space);
        up.push_back(g_holdCounters.up);
        button1.push_back(g_holdCounters.button1);
        z.push_back(g_holdCounters.button2);
        zHeld.push_back(g_heldKeys.z);
    }
    EXPECT_EQ(space, (std::vector{1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(up, (std::vector{0, 0, 0, 1, 0, 0}));
    // Only the left Shift counts; joystick 1's physical button 0 drives virtual button 1.
    EXPECT_EQ(button1, (std::vector{0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(z, (std::vector{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(zHeld, (std::vector{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(g_heldKeys.shift, 1);
    EXPECT_EQ(nkSystem::g_padStates[1].Axis(1), 0);
}

// Joysticks 7 and up have no pad; POVs 2 and 3 and physical buttons from 12 have no field.
TEST_F(GameFrame, InputOutsideThePadRecordsChangesNothing) {
    Start(
        "joysticks 7\n"
        "frame 1\njoy 7 button 0 down\njoy 7 axis x 1000\njoy 1 pov 2 9000\njoy 1 pov 3 0\n"
        "joy 1 button 12 down\njoy 1 button 31 down\n");
    uint8_t before[sizeof nkSystem::g_padStates];
    std::memcpy(before, nkSystem::g_padStates, sizeof before);
    AppIterate();
    EXPECT_EQ(std::memcmp(before, nkSystem::g_padStates, sizeof before), 0);
}

// Down, up, double click, up: the first frame sees the click, the frame of the double click
// sees only that, not a second press.
TEST_F(GameFrame, TheMouseLatchesOfADoubleClick) {
    Start();
    WatchMouse();
    using platform::EventType;
    const struct {
        std::vector<int32_t> changes;  // of the left button, before the frame
        MouseButtons seen;
    } frames[] = {
        {{platform::MOUSE_DOWN}, {.leftClicked = 1, .leftHeld = 1}},
        {{platform::MOUSE_UP}, {}},
        {{platform::MOUSE_DOUBLE}, {.leftDouble = 1}},
        {{platform::MOUSE_UP}, {}},
        {{platform::MOUSE_DOWN, platform::MOUSE_UP}, {.leftClicked = 1}},
    };
    for (const auto& frame : frames) {
        for (const int32_t change : frame.changes)
            AppWindowEvent({EventType::MouseButton, 0, change});
        AppIterate();
    }
    ASSERT_EQ(seenMouse.size(), std::size(frames));
    for (size_t i = 0; i < std::size(frames); ++i) {
        const MouseButtons& seen = seenMouse[i];
        const MouseButtons& expected = frames[i].seen;
        EXPECT_EQ(seen.leftClicked, expected.leftClicked) << "frame " << i + 1;
        EXPECT_EQ(seen.leftHeld, expected.leftHeld) << "frame " << i + 1;
        EXPECT_EQ(seen.leftDouble, expected.leftDouble) << "frame " << i + 1;
        EXPECT_EQ(seen.rightClicked + seen.rightHeld + seen.rightDouble, 0);
    }
    EXPECT_EQ(g_mouseButtons.leftClicked, 0);  // cleared once the frame has drawn
}

// Once the temporary state is written nothing is drawn (the event update does not run), but
// the frames are still paced and presented.
TEST_F(GameFrame, AWrittenTemporaryStateStopsTheDrawing) {
    Start();
    WatchMouse();
    g_tempStateSaved = 1;
    const int32_t phase = g_framePhase;
    const uint32_t presents = headless::PresentCount();
    AppIterate();
    AppIterate();
    EXPECT_EQ(g_framePhase, phase);
    EXPECT_TRUE(seenMouse.empty());
    EXPECT_EQ(headless::PresentCount(), presents + 2);
}

TEST_F(GameFrame, TheLastFramePresentsThenShutsDownOnce) {
    Start();
    g_endRequested = true;  // as the quit command leaves it
    const uint32_t presents = headless::PresentCount();
    AppIterate();
    EXPECT_EQ(headless::PresentCount(), presents + 1);
    EXPECT_FALSE(nkDraw::DisplayReady());
    EXPECT_EQ(nkSystem::g_inputReady, 0);
    EXPECT_EQ(g_closeState, 2);
    AppWindowEvent({platform::EventType::KeyPressed, VK_ESCAPE, 0});  // a second end
    EXPECT_EQ(Closes(), 1);
}

// Whole iterations of the loop, with input, window events, drawing and presents, once the
// first frame has sized the buffers.
TEST_F(GameFrame, AFrameMakesNoHeapAllocation) {
    std::string script = "joysticks 1\n";
    for (int f = 1; f <= 8; ++f)
        script += "frame " + std::to_string(f) + "\nkey z down\nmove 3 3\nbutton 0 down\n" +
                  "joy 1 axis x 500\nkey z up\nbutton 0 up\n";
    Start(script);
    scene_->Object(0);
    AppIterate();
    const uint64_t before = test_support::HeapAllocations();
    for (int f = 0; f < 7; ++f) {
        platform::DispatchEvents(&AppWindowEvent);
        AppIterate();
    }
    EXPECT_EQ(test_support::HeapAllocations() - before, 0u);
    EXPECT_EQ(headless::PresentCount(), 8u);
}

}  // namespace
