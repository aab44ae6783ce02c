// The SDL input backend: SDL events pushed into a real window's event stream, virtual joysticks,
// and the device records they become.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/sdl/sdl_backend.h"

namespace {

using Records = std::vector<std::pair<uint32_t, uint32_t>>;  // offset, data

// Gives each test a fresh backend and window. A test calls OpenInput, queues made-up SDL events,
// and then looks at the records or the key state that the input layer derives from them. No real
// key or mouse is involved.
class SdlInput : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Sdl);
        ASSERT_TRUE(platform::GetDisplay().Open({320, 240, false, false, "morv input test"}));
        // The id exists only once the display has opened its window.
        windowId_ = SDL_GetWindowID(platform::sdl::MainWindow());
    }
    void TearDown() override {
        platform::ShutdownBackend();
        // SDL's event queue belongs to the process, so events a test left unread could otherwise
        // reach the next one.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Opens the devices, takes the focus and acquires the keyboard and the mouse.
    void OpenInput() {
        platform::Input& input = platform::GetInput();
        ASSERT_TRUE(input.Open({}));
        input.Update();
        // Acquiring is expected to fail without the focus, as a later test checks, so the focus
        // event is queued ahead of both calls.
        Focus(SDL_WINDOWEVENT_FOCUS_GAINED);
        ASSERT_TRUE(input.Acquire(platform::kKeyboardDevice));
        ASSERT_TRUE(input.Acquire(platform::kMouseDevice));
    }

    // Only tells the input layer of a focus change; the window's real focus is not touched. SDL
    // copies the pushed event, so a local one will do.
    void Focus(uint8_t change) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = change;
        event.window.windowID = windowId_;
        SDL_PushEvent(&event);
    }

    // Fills in the scancode alone; the key symbol and the modifiers stay 0, so the tests depend on
    // the key's place and not on a layout.
    void Key(SDL_Scancode code, bool down, uint8_t repeat = 0) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.windowID = windowId_;
        event.key.keysym.scancode = code;
        SDL_PushEvent(&event);
    }

    // A refused read and an empty buffer both give an empty list. A test that must tell them apart
    // calls the input's own Read.
    static Records Read(int32_t device) {
        platform::InputRecord records[platform::kInputBufferSize];
        // Goes in as the room in the array and comes back as the number of records.
        uint32_t count = platform::kInputBufferSize;
        Records out;
        if (!platform::GetInput().Read(device, records, count)) return out;
        for (uint32_t i = 0; i < count; ++i) out.emplace_back(records[i].offset, records[i].data);
        return out;
    }

    // Stamped on the focus and key events, which have to name the test's window.
    uint32_t windowId_ = 0;
};

TEST_F(SdlInput, KeysBecomeSetOneScanCodesWithoutRepeats) {
    OpenInput();
    // Keys that set 1 prefixes with E0 are expected with 0x80 added: Enter is 0x1C and keypad
    // Enter 0x9C, left Ctrl 0x1D and right Ctrl 0x9D. Right Shift has no prefix and keeps its own
    // code, 0x36.
    const struct {
        SDL_Scancode sdl;
        uint32_t set1;
    } keys[] = {
        {SDL_SCANCODE_ESCAPE, 0x01},
        {SDL_SCANCODE_1, 0x02},
        {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_Q, 0x10},
        {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_X, 0x2D},
        {SDL_SCANCODE_C, 0x2E},
        {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD},
        {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_RSHIFT, 0x36},
        {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_LALT, 0x38},
        {SDL_SCANCODE_RALT, 0xB8},
        {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_KP_7, 0x47},
        {SDL_SCANCODE_KP_0, 0x52},
        {SDL_SCANCODE_GRAVE, 0x29},
        {SDL_SCANCODE_INTERNATIONAL1, 0x73},
        {SDL_SCANCODE_INTERNATIONAL2, 0x70},
        {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
        {SDL_SCANCODE_INTERNATIONAL4, 0x79},
        {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    };
    for (const auto& key : keys) {
        Key(key.sdl, true);
        Key(key.sdl, true, 1);  // the typing repeat never reaches the buffer
        Key(key.sdl, false);
        // The record's offset is the scan code, with data 0x80 for down and 0 for up. Each read
        // must also empty the buffer, or the next key would find these two records in front of its
        // own.
        EXPECT_EQ(Read(platform::kKeyboardDevice), (Records{{key.set1, 0x80}, {key.set1, 0}}))
            << SDL_GetScancodeName(key.sdl);
    }
    // A key without a scan code must give no record at all, not one at offset 0.
    Key(SDL_SCANCODE_UNKNOWN, true);
    EXPECT_TRUE(Read(platform::kKeyboardDevice).empty());
}

TEST_F(SdlInput, VirtualKeyStateFollowsTheKeysAndClearsWithTheFocus) {
    OpenInput();
    platform::Input& input = platform::GetInput();
    Key(SDL_SCANCODE_Z, true);
    Key(SDL_SCANCODE_RSHIFT, true);
    // This click names no window, its id being 0, and is still expected to count.
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.state = SDL_PRESSED;
    SDL_PushEvent(&click);
    EXPECT_TRUE(input.KeyDown('Z'));
    EXPECT_TRUE(input.KeyDown(0x10));  // either Shift
    // The right Shift sets its own code as well as the shared one above.
    EXPECT_TRUE(input.KeyDown(0xA1));
    EXPECT_TRUE(input.KeyDown(0x01));  // left button
    EXPECT_FALSE(input.KeyDown('X'));

    // No key or button was released, so the state has to be cleared by the focus loss itself;
    // otherwise a key let go in another window would seem held for good.
    Focus(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(input.KeyDown('Z'));
    EXPECT_FALSE(input.KeyDown(0x01));
    // Read directly, because the helper would hide the refusal behind an empty list.
    platform::InputRecord records[4];
    uint32_t count = 4;
    EXPECT_FALSE(input.Read(platform::kKeyboardDevice, records, count));  // unacquired
    EXPECT_FALSE(input.Acquire(platform::kKeyboardDevice));
    // Queued ahead of the focus event, so the press comes while the keyboard is not acquired.
    Key(SDL_SCANCODE_X, true);
    Focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(input.Acquire(platform::kKeyboardDevice));
    EXPECT_TRUE(Read(platform::kKeyboardDevice).empty());  // pressed elsewhere: never reported
}

TEST_F(SdlInput, MouseMotionButtonsAndTheWheel) {
    OpenInput();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 3;
    motion.motion.yrel = -2;
    SDL_PushEvent(&motion);
    // The x movement is 0 here, and only a y record is expected: an axis that did not move is left
    // out.
    motion.motion.xrel = 0;
    motion.motion.yrel = 9;
    SDL_PushEvent(&motion);
    // One notch is 120 and the flipped direction changes the sign: -0.5 gives -60, and 1.0 flipped
    // gives -120.
    const struct {
        float y;
        uint32_t direction;
        int32_t data;
    } wheels[] = {
        {1.0f, SDL_MOUSEWHEEL_NORMAL, 120},
        {1.0f, SDL_MOUSEWHEEL_FLIPPED, -120},
        {-0.5f, SDL_MOUSEWHEEL_NORMAL, -60},
        {0.25f, SDL_MOUSEWHEEL_NORMAL, 30},
    };
    for (const auto& w : wheels) {
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.preciseY = w.y;
        // The whole-number field truncates -0.5 and 0.25 to 0, so those two rows pass only if the
        // precise field is used.
        wheel.wheel.y = static_cast<Sint32>(w.y);
        wheel.wheel.direction = w.direction;
        SDL_PushEvent(&wheel);
    }
    // Five buttons go down but only four records are expected, at offsets 12 to 15, so one press
    // must be dropped.
    for (const uint8_t button :
         {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2}) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = button;
        event.button.state = SDL_PRESSED;
        SDL_PushEvent(&event);
    }
    // Records keep the order of the events. Negative movements are stored in an unsigned field as
    // two's complement, -2 being 0xFFFFFFFE.
    EXPECT_EQ(Read(platform::kMouseDevice), (Records{{0, 3},
                                                     {4, static_cast<uint32_t>(-2)},
                                                     {4, 9},
                                                     {8, 120},
                                                     {8, static_cast<uint32_t>(-120)},
                                                     {8, static_cast<uint32_t>(-60)},
                                                     {8, 30},
                                                     {12, 0x80},
                                                     {13, 0x80},
                                                     {14, 0x80},
                                                     {15, 0x80}}));
}

TEST_F(SdlInput, JoysticksInOrderWithTheDeadZoneRangeAndPov) {
    // The focus events in these tests are made up, and SDL ignores joysticks of a program in the
    // background unless this hint allows them.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The test holds its own reference to the subsystem, since the virtual devices must be
    // attached before the input is opened.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    // Real devices would take places in the list and shift the numbers checked below.
    if (SDL_NumJoysticks() != 0) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        GTEST_SKIP() << "real joysticks are attached";
    }
    ASSERT_GE(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 1, 4, 0),
              0);  // no Y axis
    // SDL's index of the first complete pad, which follows the one-axis device; the input layer
    // must make it joystick 0.
    int first = -1;
    for (int i = 0; i < 17; ++i) {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 12, 1);
        ASSERT_GE(index, 0);
        if (i == 0) first = index;
    }
    platform::Input& input = platform::GetInput();
    OpenInput();
    EXPECT_EQ(input.JoystickCount(), 16);  // the steerless one skipped, the 17th not taken
    // The valid numbers are 0 to 15, so 16 is the first one refused.
    EXPECT_FALSE(input.Acquire(platform::kJoystickDevice + 16));
    ASSERT_TRUE(input.Acquire(platform::kJoystickDevice));

    // SDL hands out the same joystick for a second opening, so changes made through `pad` are seen
    // by the input layer too.
    SDL_Joystick* pad = SDL_JoystickOpen(first);
    ASSERT_NE(pad, nullptr);
    SDL_JoystickSetVirtualAxis(pad, 0, 13107);  // 40 %: inside the dead zone
    input.Update();
    EXPECT_TRUE(Read(platform::kJoystickDevice).empty());
    // With a dead zone of half the range, 75 % becomes (75 - 50) / 50, or 500 of 1000, and full
    // deflection stays 1000. Axis 3 at half deflection must also give 500; a dead zone would bring
    // it down to about 0.
    SDL_JoystickSetVirtualAxis(pad, 0, 32767);
    SDL_JoystickSetVirtualAxis(pad, 1, -32768);
    SDL_JoystickSetVirtualAxis(pad, 2, 24575);  // 75 %: halfway beyond the dead zone
    SDL_JoystickSetVirtualAxis(pad, 3, 16384);  // rotations have no dead zone
    // Directions are in hundredths of a degree clockwise from up, so right-up is 4500; a centred
    // hat reads 0xFFFFFFFF.
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_RIGHTUP);
    SDL_JoystickSetVirtualButton(pad, 3, SDL_PRESSED);
    input.Update();
    // Centring the hat is the only change in this update that may leave a record, which makes it
    // the last one.
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_CENTERED);
    SDL_JoystickSetVirtualAxis(pad, 2, 24580);  // still 500 after the scaling: no record
    input.Update();
    const Records records = Read(platform::kJoystickDevice);
    // Axes lie 4 bytes apart from offset 0, the hat at 32, and button 3 at 48 + 3 = 51.
    const Records expected = {{0, 1000},       {4, static_cast<uint32_t>(-1000)},
                              {8, 500},        {12, 500},
                              {32, 4500},      {51, 0x80},
                              {32, 0xFFFFFFFF}};
    // SDL reports axes, hats and buttons of one update in its own order; compare as sets per
    // update.
    ASSERT_EQ(records.size(), expected.size());
    // The expected records all differ, so equal sizes and finding each of them prove that nothing
    // else was reported.
    for (const auto& record : expected)
        EXPECT_NE(std::find(records.begin(), records.end(), record), records.end())
            << record.first << " " << record.second;
    EXPECT_EQ(records.back(), expected.back());
    SDL_JoystickClose(pad);
    // Called here, ahead of TearDown's own call, so that the backend is done with the joysticks
    // before the test gives up its reference to the subsystem.
    platform::ShutdownBackend();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
