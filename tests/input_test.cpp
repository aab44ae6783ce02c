// The merged input queue, key states, pads and cursor confinement, on the headless devices.
#include "engine/system/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/system/pads.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_input.h"
#include "platform/input.h"
#include "tests/heap_count.h"

namespace {

namespace headless = platform::headless;
using nkSystem::InputEvent;

// The fields of an InputEvent that the tests compare, copied out because g_inputEvent holds just
// the latest event.
struct Seen {
    uint8_t kind;
    uint8_t device;
    uint16_t code;
    int32_t value;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Used by GoogleTest when a comparison fails. The casts make the one-byte fields print as numbers
// and not as characters.
std::ostream& operator<<(std::ostream& out, const Seen& e) {
    return out << "{kind " << int(e.kind) << ", device " << int(e.device) << ", code " << e.code
               << ", value " << e.value << "}";
}

class Input : public ::testing::Test {
protected:
    // The mouse variables are globals and outlast a test, so they are zeroed here. Some tests also
    // call SetUp and TearDown by hand to run several cases from a fresh state.
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        nkSystem::g_mouseX = nkSystem::g_mouseY = nkSystem::g_mouseMoved = 0;
    }
    // The devices are released while the backend that made them still exists, so ShutdownBackend
    // comes last.
    void TearDown() override {
        nkSystem::Release();
        nkSystem::SetActive(0);
        platform::ShutdownBackend();
    }

    // Loads the script, opens the devices for a 640 x 480 screen and makes the game active.
    void Start(const std::string& script, bool fullScreen = false, int32_t windowScale = 1) {
        // A failed ASSERT leaves Start but not the test that called it, so the later expectations
        // still run and may fail as a consequence.
        std::string error;
        ASSERT_TRUE(headless::LoadInputScript(script, error)) << error;
        platform::InputScreen screen;
        screen.fullScreen = fullScreen;
        screen.windowWidth = 640 * windowScale;
        screen.windowHeight = 480 * windowScale;
        ASSERT_EQ(nkSystem::Init(screen), 1);
        nkSystem::SetActive(1);
    }

    // One poll and the frame's drain.
    static std::vector<Seen> Frame() {
        // Each poll moves the script on by one frame, so the nth call of Frame after Start sees
        // the records under "frame n".
        nkSystem::PollInput();
        std::vector<Seen> seen;
        while (nkSystem::PopInputEvent(1)) {
            // The next pop overwrites g_inputEvent, so its fields are copied at once.
            const InputEvent& e = nkSystem::g_inputEvent;
            seen.push_back({e.kind, e.device, e.code, e.value});
        }
        return seen;
    }
};

// What a quiet frame yields: Frame returns this one entry and not an empty vector. A frame with
// real events has no such entry after them.
constexpr Seen kNone{nkSystem::INPUTKIND_NONE, 0, 0xFFFF, 0};

TEST_F(Input, AnEmptyFrameGivesOneNoneEventWhenAskedForTheLast) {
    Start("frame 2\nkey z down\n");
    nkSystem::PollInput();
    // With 0 an empty queue gives no event at all; the none event below comes only from asking
    // with 1.
    EXPECT_EQ(nkSystem::PopInputEvent(0), 0);
    ASSERT_EQ(nkSystem::PopInputEvent(1), 1);
    EXPECT_EQ(nkSystem::g_inputEvent.kind, nkSystem::INPUTKIND_NONE);
    EXPECT_EQ(nkSystem::g_inputEvent.code, nkSystem::INPUTCODE_NONE);
    // The drain stops right after the none event: the next frame still gives its first event.
    EXPECT_EQ(Frame(), (std::vector<Seen>{{1, 0, 0x2C, 1}}));
    EXPECT_EQ(Frame(), (std::vector<Seen>{kNone}));
}

// One scripted frame and its outcome. The two position events carry code 4096 for x and 4100 for
// y, the wheel 4104, and button n has 268 + n.
struct MouseCase {
    const char* name;
    bool fullScreen;
    bool confined;
    platform::Point start;  // g_mouseX, g_mouseY in full screen; the cursor in a window
    const char* script;
    std::vector<Seen> events;
    platform::Point mouse;  // g_mouseX, g_mouseY afterwards
};

// In full screen the position is a running sum of moves, doubled from 5 upwards: 7 and 5 from
// (100, 50) add 14 and 10 and give (114, 60). From (630, 5) a move of 20, -20 gives (670, -35),
// which confinement limits to (639, 0).
TEST_F(Input, MouseRecordsInFullScreenAndInAWindow) {
    // clang-format off
    const MouseCase cases[] = {
        {"buttons", false, false, {0, 0}, "button 0 down\nbutton 0 up\nbutton 3 down\n",
         {{2, 0, 268, 1}, {2, 0, 268, 0}, {2, 0, 271, 1}}, {0, 0}},
        {"small moves count once", true, false, {100, 50}, "move 3 -4\n",
         {{2, 0, 4096, 103}, {2, 0, 4100, 46}}, {103, 46}},
        {"moves of 5 or more count double", true, false, {100, 50}, "move 7 5\n",
         {{2, 0, 4096, 114}, {2, 0, 4100, 60}}, {114, 60}},
        {"confined to the screen", true, true, {630, 5}, "move 20 -20\n",
         {{2, 0, 4096, 639}, {2, 0, 4100, 0}}, {639, 0}},
        {"unconfined, the position runs on", true, false, {630, 5}, "move 20 -20\n",
         {{2, 0, 4096, 670}, {2, 0, 4100, -35}}, {670, -35}},
        {"a wheel notch counts double", true, false, {10, 20}, "wheel 1\n",
         {{2, 0, 4104, 240}}, {10, 20}},
        {"a window takes the cursor, whatever the move", false, false, {100, 100}, "move 7 -2\n",
         {{2, 0, 4096, 107}, {2, 0, 4100, 98}}, {0, 0}},
        {"a window keeps the wheel's delta", false, false, {100, 100}, "wheel -1\n",
         {{2, 0, 4104, -240}}, {0, 0}},
    };
    // clang-format on
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture has already run SetUp once, and its TearDown follows the last case's own.
        // Both therefore have to stand being called twice in a row.
        SetUp();
        Start(std::string("frame 1\n") + c.script, c.fullScreen);
        // Full screen starts confined, so the unconfined cases must undo that. A window starts
        // free, and the call changes nothing there.
        if (!c.confined) nkSystem::ReleaseCursorClip();
        // Full screen adds the moves to g_mouseX and g_mouseY, while a window reports where the
        // cursor is. That is why the window cases expect both globals to stay 0 although their
        // events say 107 and 98.
        if (c.fullScreen) {
            nkSystem::g_mouseX = c.start.x;
            nkSystem::g_mouseY = c.start.y;
        } else {
            platform::GetInput().WarpCursor(c.start);
        }
        EXPECT_EQ(Frame(), c.events);
        EXPECT_EQ(nkSystem::g_mouseX, c.mouse.x);
        EXPECT_EQ(nkSystem::g_mouseY, c.mouse.y);
        TearDown();
    }
}

TEST_F(Input, ACursorMovedByTheProgramArrivesAsTwoPositionEvents) {
    Start("");
    platform::GetInput().WarpCursor({30, 40});
    // The flag asks the next poll for the cursor's position. That poll clears it, so the frame
    // after is empty again.
    nkSystem::g_mouseMoved = 1;
    EXPECT_EQ(Frame(), (std::vector<Seen>{{2, 0, 4096, 30}, {2, 0, 4100, 40}}));
    EXPECT_EQ(nkSystem::g_mouseMoved, 0);
    EXPECT_EQ(Frame(), (std::vector<Seen>{kNone}));
}

// Button n has code 560 + n, so button 31 is 591. POV n has 8224 + 4n, so POV 3 is 8236. The
// device field is the joystick's number, counted from 1, and joystick 1's record comes first
// although the script gives it third.
TEST_F(Input, JoysticksGiveTheirNumberAndTheirDevicesValues) {
    Start(
        "joysticks 2\nframe 1\njoy 2 button 0 down\njoy 2 axis x 1000\njoy 1 axis ry -20\n"
        "joy 2 pov 0 -1\njoy 2 pov 3 9000\njoy 2 button 31 up\n");
    EXPECT_EQ(nkSystem::g_joystickCount, 2);
    EXPECT_EQ(nkSystem::g_inputMode, 11);
    // Joysticks in their order, each one's records in theirs.
    EXPECT_EQ(Frame(), (std::vector<Seen>{{3, 1, 8208, -20},
                                          {3, 2, 560, 1},
                                          {3, 2, 8192, 1000},
                                          {3, 2, 8224, -1},
                                          {3, 2, 8236, 9000},
                                          {3, 2, 591, 0}}));
}

// The queue holds 256 events. The 128 presses and releases fill it exactly, so the mouse and the
// joystick are not read in that poll and their records must still be there for the next one.
TEST_F(Input, AFullQueueLeavesTheOtherDevicesForTheNextPoll) {
    std::string script = "joysticks 1\nframe 1\n";
    for (int i = 0; i < 128; ++i) script += "key 0x10 down\nkey 0x10 up\n";
    script += "move 1 0\njoy 1 button 2 down\n";
    Start(script, true);
    const std::vector<Seen> first = Frame();
    ASSERT_EQ(first.size(), 256u);
    for (const Seen& e : first) EXPECT_EQ(e.code, 0x10);
    EXPECT_EQ(Frame(), (std::vector<Seen>{{2, 0, 4096, 1}, {3, 1, 562, 1}}));

    // 255 keys and a move fill the queue: the two position events wait for the next poll.
    script = "frame 1\n";
    // 255 keys leave room for one event, which the move along x takes.
    for (int i = 0; i < 255; ++i) script += "key 0x10 down\n";
    script += "move 1 0\n";
    // A fresh start also puts g_mouseX back to 0, which the expected value of 1 below depends on.
    TearDown();
    SetUp();
    Start(script, true);
    // Set after SetUp, which clears it. It must still be 1 after the full poll, or the request for
    // the two position events would be lost.
    nkSystem::g_mouseMoved = 1;
    const std::vector<Seen> full = Frame();
    ASSERT_EQ(full.size(), 256u);
    EXPECT_EQ(full.back(), (Seen{2, 0, 4096, 1}));
    EXPECT_EQ(nkSystem::g_mouseMoved, 1);
    EXPECT_EQ(Frame().size(), 2u);
}

// The script's frames go on while nothing is read, so input from those frames is lost and not
// delivered later.
TEST_F(Input, NothingIsReadWhileInactiveOrUnfocused) {
    Start("frame 1\nkey z down\nframe 2\nkey z up\nframe 4\nkey x down\nframe 5\nkey c down\n");
    // Start has made the game active, so this takes the devices away before the first poll.
    nkSystem::SetActive(0);
    EXPECT_EQ(Frame(), (std::vector<Seen>{kNone}));  // frame 1: the devices were released
    // Z's press from frame 1 is gone; only its release from frame 2 arrives.
    nkSystem::SetActive(1);
    EXPECT_EQ(Frame(), (std::vector<Seen>{{1, 0, 0x2C, 0}}));
    headless::SetInputFocus(false);
    EXPECT_EQ(Frame(), (std::vector<Seen>{kNone}));
    EXPECT_EQ(Frame(), (std::vector<Seen>{kNone}));  // frame 4: X went to another window
    headless::SetInputFocus(true);
    // The poll acquires the lost devices again.
    EXPECT_EQ(Frame(), (std::vector<Seen>{kNone}));
    // The C press of frame 5, the poll that acquired the devices again, does not turn up late
    // either.
    EXPECT_EQ(Frame(), (std::vector<Seen>{kNone}));
    // A record pushed outside the script shows that the keyboard is being read again.
    headless::PushInput(platform::kKeyboardDevice, 0x2E, platform::kButtonDown);
    EXPECT_EQ(Frame(), (std::vector<Seen>{{1, 0, 0x2E, 1}}));
}

TEST_F(Input, WithoutDevicesTheGameRunsOnWithEmptyFrames) {
    // Start cannot be used here, since it asserts that Init returns 1. Init must fail with 0 and
    // leave a message, and activating and polling afterwards must still work.
    headless::SetInputAvailable(false);
    EXPECT_EQ(nkSystem::Init({}), 0);
    ASSERT_FALSE(headless::Messages().empty());
    EXPECT_EQ(headless::Messages().back().text, "DirectInputが使用できません");
    nkSystem::SetActive(1);
    EXPECT_EQ(Frame(), (std::vector<Seen>{kNone}));
}

// The new state comes from the old one and the key. A key that is down gives 1 from 0 and 3 from
// any other state; a key that is up gives 2 from 1 or 3, and 0 from 2. No poll is needed in
// between.
TEST_F(Input, KeyStateSequence) {
    Start("");
    const struct {
        bool down;
        int32_t state;
    } steps[] = {
        {true, 1}, {true, 3},  {true, 3}, {false, 2}, {false, 0},
        {true, 1}, {false, 2}, {true, 3},  // pressed straight after a release: held at once
    };
    int32_t state = nkSystem::KEYSTATE_UP;
    for (const auto& step : steps) {
        headless::PushInput(platform::kKeyboardDevice, 0x2C, step.down ? platform::kButtonDown : 0);
        nkSystem::UpdateKeyState('Z', &state);
        EXPECT_EQ(state, step.state);
    }
    // The last step left the state at 3, so a key that counts as up turns it into 2 and not 0.
    nkSystem::UpdateKeyState(300, &state);  // no such key: up
    EXPECT_EQ(state, nkSystem::KEYSTATE_RELEASED);
    // Has no result to check; a null state just must not crash.
    nkSystem::UpdateKeyState('Z', nullptr);
}

TEST_F(Input, ConfinementCoversTheScreenOrTheWholeClientArea) {
    Start("", true);
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(headless::CursorClip(), nullptr);
    EXPECT_EQ(*headless::CursorClip(), (base::Rect{0, 0, 640, 480}));
    EXPECT_EQ(nkSystem::sMse_IS, 1);
    // Releasing the devices must also free the cursor. The second half then starts again on the
    // same backend.
    nkSystem::Release();
    EXPECT_EQ(headless::CursorClip(), nullptr);
    EXPECT_EQ(nkSystem::sMse_IS, 0);

    // At scale 2 the client area is 1280 x 960, so a clip taken from the 640 x 480 screen would
    // fail the test below.
    Start("", false, 2);
    EXPECT_EQ(headless::CursorClip(), nullptr);  // a window starts free
    nkSystem::ClipCursorToClient();
    EXPECT_EQ(*headless::CursorClip(), (base::Rect{0, 0, 1280, 960}));
    nkSystem::ReleaseCursorClip();
    EXPECT_EQ(headless::CursorClip(), nullptr);
}

TEST_F(Input, ActivationTakesTheCursorAndStartsTheFrameTimer) {
    Start("");
    platform::GetInput().WarpCursor({12, 34});
    headless::SetClock(5000);
    // A value other than 0, so that the check below proves StartFrameTimer cleared it.
    nkSystem::g_frameDelta = 0.5f;
    nkSystem::StartFrameTimer();
    // Copies the cursor into g_mouseX and g_mouseY and raises g_mouseMoved, so the next poll would
    // report the position as two events.
    nkSystem::UpdateMousePosition(1);
    EXPECT_EQ(nkSystem::g_lastFrameTime, 5000u);
    EXPECT_EQ(nkSystem::g_frameDelta, 0.0f);
    EXPECT_EQ(nkSystem::g_mouseX, 12);
    EXPECT_EQ(nkSystem::g_mouseY, 34);
    EXPECT_EQ(nkSystem::g_mouseMoved, 1);
}

// Four scripted frames give 4 events each: the key, x, y and the axis. The fifth poll finds
// nothing and gives one none event, so 4 x 4 + 1 = 17.
TEST_F(Input, AFrameMakesNoHeapAllocation) {
    std::string script = "joysticks 1\n";
    for (int f = 1; f <= 4; ++f)
        script += "frame " + std::to_string(f) + "\nkey z down\nmove 9 9\njoy 1 axis x 500\n";
    Start(script, true);
    // Taken after Start, because building and loading the script allocate. The loop does not use
    // Frame, whose vector would be counted too.
    const uint64_t before = test_support::HeapAllocations();
    int32_t events = 0;
    for (int f = 0; f < 5; ++f) {
        nkSystem::PollInput();
        while (nkSystem::PopInputEvent(1))
            nkSystem::ApplyPadEvent(nkSystem::g_inputEvent), ++events;
    }
    EXPECT_EQ(test_support::HeapAllocations() - before, 0u);
    EXPECT_EQ(events, 17);
}

// These tests work on the pad records directly and need no backend or script. The records are
// globals, so InitPads restores them before each test.
class Pads : public ::testing::Test {
protected:
    void SetUp() override { nkSystem::InitPads(); }
};

// The record is 184 bytes of 32-bit values: 10 axes from 0, 12 virtual buttons from 40, 12 raw
// buttons from 88 and 12 masks from 136. Raw button 11 is thus at 88 + 44 = 132. At the start,
// mask n has only bit n set.
TEST_F(Pads, RecordLayoutAndStartValues) {
    nkSystem::PadState& pad = nkSystem::g_padStates[1];
    EXPECT_EQ(pad.Mask(0), 1);
    EXPECT_EQ(pad.Mask(11), 1 << 11);
    pad.SetAxis(9, -7);
    pad.SetVirtual(0, 1);
    pad.SetRaw(11, 1);
    EXPECT_EQ(base::LoadLE<int32_t>(pad.bytes, 36), -7);
    EXPECT_EQ(base::LoadLE<int32_t>(pad.bytes, 40), 1);
    EXPECT_EQ(base::LoadLE<int32_t>(pad.bytes, 132), 1);
    EXPECT_EQ(base::LoadLE<int32_t>(pad.bytes, 136), 1);  // mask 0
    // Each field keeps to itself.
    pad.SetAxis(10, 99);
    // Mask 12 would begin at byte 184, just past the record, and axis 10 at byte 40, on virtual
    // button 0. Both writes must be dropped, so button 0 keeps its 1.
    pad.SetMask(12, 99);
    EXPECT_EQ(pad.Virtual(0), 1);
    EXPECT_EQ(pad.Axis(10), 0);
    EXPECT_EQ(nkSystem::g_padStates[2].Axis(0), 0);

    pad.SetAxis(0, 5);
    pad.SetAxis(2, 6);
    pad.SetMask(3, 0);
    // A reset clears axis 0 and the virtual button but keeps axis 2 and the changed mask, so it is
    // no substitute for InitPads.
    nkSystem::ResetPads();
    EXPECT_EQ(pad.Axis(0), 0);
    EXPECT_EQ(pad.Axis(2), 6);
    EXPECT_EQ(pad.Virtual(0), 0);
    EXPECT_EQ(pad.Mask(3), 0);
}

TEST_F(Pads, MasksSpreadAPhysicalButtonOverVirtualButtons) {
    // Bits 0 and 2 are set, so physical button 0 drives virtual buttons 0 and 2 and leaves 1
    // alone.
    nkSystem::g_padStates[1].SetMask(0, 0b101);
    nkSystem::SetPadButtonState(1, 0, 1);
    const nkSystem::PadState& pad = nkSystem::g_padStates[1];
    EXPECT_EQ(pad.Virtual(0), 1);
    EXPECT_EQ(pad.Virtual(1), 0);
    EXPECT_EQ(pad.Virtual(2), 1);
}

TEST_F(Pads, EventsBeyondTheRecordsChangeNothing) {
    // Set before the copy is taken, so it counts as unchanged below; the last events of the test
    // use it.
    nkSystem::g_padStates[6].SetMask(11, -1);
    // Whole records are compared byte by byte, so a stray write into a neighbouring field or pad
    // shows up too.
    uint8_t before[nkSystem::PAD_COUNT][184];
    for (int i = 0; i < nkSystem::PAD_COUNT; ++i)
        std::copy(std::begin(nkSystem::g_padStates[i].bytes),
                  std::end(nkSystem::g_padStates[i].bytes), before[i]);
    // clang-format off
    const InputEvent ignored[] = {
        {3, 7, 560, 1},      // joystick 7 has no record
        {3, 16, 8192, 5},
        {3, 0, 560, 1},      // record 0 belongs to no joystick
        {3, 1, 572, 1},      // physical button 12
        {3, 1, 591, 1},
        {3, 1, 8232, 9000},  // POV 2 and 3 would land on the virtual buttons
        {3, 1, 8236, 9000},
        {1, 1, 0x10, 1},     // not a joystick event
    };
    // clang-format on
    for (const InputEvent& e : ignored) nkSystem::ApplyPadEvent(e);
    // The same limits hold without an event: buttons 12 and -1 and pad 7 are out of range.
    nkSystem::SetPadButtonState(1, 12, 1);
    nkSystem::SetPadButtonState(1, -1, 1);
    nkSystem::SetPadButtonState(7, 0, 1);
    for (int i = 0; i < nkSystem::PAD_COUNT; ++i)
        EXPECT_TRUE(
            std::equal(std::begin(before[i]), std::end(before[i]), nkSystem::g_padStates[i].bytes))
            << i;

    // Valid events on the last record show that the limits do not cut off too much: 571 is button
    // 11, the highest one.
    nkSystem::ApplyPadEvent({3, 6, 571, 1});  // physical 11 with a full mask drives all twelve
    // Code 8228 is (8228 - 8192) / 4 = 9, the last axis. POV 2 at 8232 would give 10, which is why
    // it is ignored above.
    nkSystem::ApplyPadEvent({3, 6, 8228, 18000});
    EXPECT_EQ(nkSystem::g_padStates[6].Raw(11), 1);
    EXPECT_EQ(nkSystem::g_padStates[6].Virtual(0), 1);
    EXPECT_EQ(nkSystem::g_padStates[6].Virtual(11), 1);
    EXPECT_EQ(nkSystem::g_padStates[6].Axis(9), 18000);
}

}  // namespace
