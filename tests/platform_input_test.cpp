// The input pieces both backends share, and the headless input script.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/event_queue.h"
#include "platform/headless/headless_input.h"
#include "platform/headless/input_script.h"
#include "platform/input.h"
#include "platform/input_devices.h"
#include "test_support.h"

namespace {

using platform::headless::InputScript;
using platform::headless::ParseInputScript;
using platform::headless::ScriptedChange;

// Pushing three records more than the buffer holds must lose records 0, 1 and 2, so reading starts
// at offset 3. Take hands out the oldest records first and removes them, which is why the second
// Take gets the size less two and the last one gets none.
TEST(InputBuffer, DropsTheOldestRecordWhenFull) {
    platform::InputBuffer buffer;
    for (uint32_t i = 0; i < platform::kInputBufferSize + 3; ++i) buffer.Push({i, 0, 0, i});
    EXPECT_EQ(buffer.Count(), platform::kInputBufferSize);
    platform::InputRecord out[platform::kInputBufferSize];
    ASSERT_EQ(buffer.Take(out, 2), 2u);
    EXPECT_EQ(out[0].offset, 3u);
    EXPECT_EQ(out[1].offset, 4u);
    EXPECT_EQ(buffer.Take(out, platform::kInputBufferSize), platform::kInputBufferSize - 2);
    // The second Take wrote size - 2 records, so the last of them sits at index size - 3. It is
    // the last record pushed, whose i was size + 2.
    EXPECT_EQ(out[platform::kInputBufferSize - 3].offset, platform::kInputBufferSize + 2);
    EXPECT_EQ(buffer.Take(out, 5), 0u);
}

// A virtual key is down as long as at least one of the scan codes mapped to it is down. Letting go
// of one Enter while the other is still held must therefore not report VK_RETURN as up.
TEST(KeyStates, VirtualKeysFollowEveryKeyThatHoldsThem) {
    platform::KeyStates keys;
    keys.SetKey(0x1C, true);  // Enter and keypad Enter are both VK_RETURN
    keys.SetKey(0x9C, true);
    keys.SetKey(0x1C, false);
    EXPECT_TRUE(keys.Down(0x0D));
    keys.SetKey(0x9C, false);
    EXPECT_FALSE(keys.Down(0x0D));

    // A Shift key shows under two codes, the general 0x10 and the one for its side. Here 0xA1 goes
    // down for the right key and 0xA0 for the left must stay up.
    keys.SetKey(0x36, true);  // right Shift
    EXPECT_TRUE(keys.Down(0x10));
    EXPECT_TRUE(keys.Down(0xA1));
    EXPECT_FALSE(keys.Down(0xA0));
    keys.SetKey(0xB8, true);  // right Alt
    EXPECT_TRUE(keys.Down(0x12));
    keys.SetMouseButton(1, true);
    EXPECT_TRUE(keys.Down(0x02));
    // Nothing is expected of button 7 itself. The call only has to return and leave the states in
    // order for Clear.
    keys.SetMouseButton(7, true);
    keys.Clear();
    for (const int32_t vk : {0x10, 0x12, 0xA1, 0x02}) EXPECT_FALSE(keys.Down(vk)) << vk;
    // Codes outside the table, negative or too large, read as not down.
    EXPECT_FALSE(keys.Down(-1));
    EXPECT_FALSE(keys.Down(1000));
}

TEST(KeyStates, ScanCodesMapToVirtualKeysByPosition) {
    // Position matters, not only the legend: keypad 7 at 0x47 gives 0x67, a code of its own, while
    // the Up arrow at 0xC8 gives 0x26. The last two rows are scan codes without a virtual key, for
    // which the answer is 0.
    const struct {
        uint8_t scan, vk;
    } cases[] = {
        {0x01, 0x1B}, {0x02, '1'},  {0x0B, '0'},  {0x10, 'Q'},  {0x1E, 'A'},  {0x2C, 'Z'},
        {0x2D, 'X'},  {0x2E, 'C'},  {0x39, 0x20}, {0x3B, 0x70}, {0x58, 0x7B}, {0x47, 0x67},
        {0x52, 0x60}, {0xC8, 0x26}, {0xCB, 0x25}, {0xCD, 0x27}, {0xD0, 0x28}, {0x2A, 0xA0},
        {0x9D, 0xA3}, {0x70, 0x15}, {0x79, 0x1C}, {0x7B, 0x1D}, {0x7D, 0xDC}, {0x73, 0xE2},
        {0x00, 0x00}, {0xFF, 0x00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::VirtualKeyForScanCode(c.scan), c.vk) << int(c.scan);
}

TEST(Display, PresentRectKeepsTheFramesAspectInFullScreen) {
    EXPECT_EQ(platform::PresentRect(1280, 960, 640, 480, false), (base::Rect{0, 0, 1280, 960}));
    // The smaller of the two scales wins: 1920 / 640 is 3 and 1080 / 480 is 2.25, so the picture
    // is 1440 x 1080. The 480 columns left over are split into bars of 240 on either side. On the
    // square screen below, the scale is 1.6 and the bars are 128 rows high.
    EXPECT_EQ(platform::PresentRect(1920, 1080, 640, 480, true), (base::Rect{240, 0, 1680, 1080}));
    EXPECT_EQ(platform::PresentRect(1024, 1024, 640, 480, true), (base::Rect{0, 128, 1024, 896}));
    // An empty frame has no aspect to keep, so the whole client area is used.
    EXPECT_EQ(platform::PresentRect(800, 600, 0, 0, true), (base::Rect{0, 0, 800, 600}));
}

TEST(CursorMapping, FullScreenPointsMapThroughThePresentRectangle) {
    // The scale is 2.25 both ways. Client (960, 540) lies 720 columns into the picture, and 720 /
    // 2.25 is 320. Client column 1679 gives 1439 / 2.25, which rounds down to 639.
    const base::Rect present{240, 0, 1680, 1080};  // 640 x 480 on a 1920 x 1080 desktop
    const struct {
        platform::Point client, screen;
    } cases[] = {
        {{240, 0}, {0, 0}},  {{1679, 1079}, {639, 479}}, {{960, 540}, {320, 240}},
        {{100, -5}, {0, 0}}, {{1900, 2000}, {639, 479}},  // the bars clamp to the edge
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ScreenFromClient(present, 640, 480, c.client), c.screen)
            << c.client.x << "," << c.client.y;
    // A pixel sent to the client and back must return unchanged, which forbids plain rounding down
    // on the way out. Pixel 1 starts at 2.25 client columns: offset 2 would map back to pixel 0,
    // while offset 3 maps back to 1.
    for (const platform::Point pixel : {platform::Point{0, 0}, {1, 1}, {639, 479}, {333, 17}})
        EXPECT_EQ(platform::ScreenFromClient(present, 640, 480,
                                             platform::ClientFromScreen(present, 640, 480, pixel)),
                  pixel);
}

TEST(InputScript, ReadsEveryCommand) {
    InputScript script;
    std::string error;
    // "key 0" must be read as the key named 0, scan code 0x0B, and not as scan code 0. Joystick 16
    // is accepted although the script declares only two, so the count does not limit the joy
    // lines.
    ASSERT_TRUE(
        ParseInputScript("# a comment\n"
                         "joysticks 2\n"
                         "frame 3   # third poll\n"
                         "key z down\n"
                         "key 0x9C up\n"
                         "key Up down\n"
                         "key f12 down\n"
                         "key 0 down\n"
                         "button 1 down\n"
                         "move 7 0\n"
                         "move -1 2\n"
                         "frame 10\n"
                         "wheel -2\n"
                         "joy 2 button 31 down\n"
                         "joy 1 axis slider1 65535\n"
                         "joy 16 pov 3 -1\n",
                         script, error))
        << error;
    EXPECT_EQ(script.joysticks, 2);
    // The device is 0 for the keyboard, 1 for the mouse and n + 1 for joystick n, so joystick 16
    // is device 17. A move makes one change for each distance that is not zero: "move 7 0" gives
    // one and "move -1 2" gives two. Each wheel step counts 120, so -2 becomes -240, stored as
    // unsigned. Buttons add their number to a base offset, as mouse button 1 at 13 and joystick
    // button 31 at 79 show.
    const ScriptedChange expected[] = {
        {3, 0, 0x2C, 0x80},
        {3, 0, 0x9C, 0},
        {3, 0, 0xC8, 0x80},
        {3, 0, 0x58, 0x80},
        {3, 0, 0x0B, 0x80},
        {3, 1, 13, 0x80},
        {3, 1, 0, 7},
        {3, 1, 0, 0xFFFFFFFF},
        {3, 1, 4, 2},
        {10, 1, 8, static_cast<uint32_t>(-240)},
        {10, 3, 79, 0x80},
        {10, 2, 28, 65535},
        {10, 17, 44, 0xFFFFFFFF},
    };
    // The count has to match before the loop, which indexes the changes by the length of the
    // expected list.
    ASSERT_EQ(script.changes.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const ScriptedChange& got = script.changes[i];
        EXPECT_EQ(got.frame, expected[i].frame) << i;
        EXPECT_EQ(got.device, expected[i].device) << i;
        EXPECT_EQ(got.offset, expected[i].offset) << i;
        EXPECT_EQ(got.data, expected[i].data) << i;
    }
}

// Each case is refused with the number of the offending line and one exact message. Frames must
// strictly increase, so repeating frame 2 is an error. The last case breaks the word limit as well
// as the form of move, and the word limit must be the one reported.
TEST(InputScript, RefusesABadLineWhole) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"key z down\n", "line 1: a frame line must come first"},
        {"frame 2\nframe 2\n", "line 2: frames must increase"},
        {"frame 1\njoysticks 1\n", "line 2: joysticks must come before the first frame"},
        {"joysticks 17\n", "line 1: joysticks 0-16 expected"},
        {"frame 1\nkey nosuch down\n", "line 2: key takes a scan code or key name"},
        {"frame 1\nkey 0x100 down\n", "line 2: key takes a scan code or key name"},
        {"frame 1\nkey z pressed\n", "line 2: down or up expected"},
        {"frame 1\nbutton 4 down\n", "line 2: button 0-3 expected"},
        {"frame 1\njoy 17 button 0 down\n", "line 2: joy takes a joystick 1-16 and three words"},
        {"frame 1\njoy 1 axis w 3\n", "line 2: unknown axis"},
        {"frame 1\njoy 1 pov 4 0\n", "line 2: pov 0-3 expected"},
        {"frame 1\njoy 1 axis x 99999999999\n", "line 2: a 32-bit value expected"},
        {"frame 1\nmove 1\n", "line 2: move takes two distances"},
        {"frame 1\njump\n", "line 2: unknown command"},
        {"frame 1\nmove 1 2 3 4 5 6 7\n", "line 2: too many words"},
    };
    for (const auto& c : cases) {
        InputScript script;
        // None of the scripts sets 5, so finding it afterwards shows that the parser left the
        // caller's count alone.
        script.joysticks = 5;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, script, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(script.joysticks, 5);  // nothing of a refused script is kept
    }
}

TEST(InputScript, TheHeadlessBackendPlaysTheFileMorvInputNames) {
    const std::string dir = test_support::MakeScratchDir();
    test_support::WriteFile(dir + "/input.txt", "joysticks 3\nframe 2\nkey z down\n");
    // The variable has to be set while the backend is selected, since that is when the script is
    // read. It is removed straight afterwards so that later tests do not pick it up.
    setenv("MORV_INPUT", (dir + "/input.txt").c_str(), 1);
    platform::SelectBackend(platform::BackendKind::Headless);
    unsetenv("MORV_INPUT");
    platform::Input& input = platform::GetInput();
    ASSERT_TRUE(input.Open({}));
    EXPECT_EQ(input.JoystickCount(), 3);
    ASSERT_TRUE(input.Acquire(platform::kKeyboardDevice));
    platform::InputRecord records[4];
    // Read takes the room in the array through count and returns the number of records in it. The
    // first Read leaves 0 there, so count must be set to 4 again before the next.
    uint32_t count = 4;
    // Each Update is one poll and the first is frame 1, so a change scripted for frame 2 must not
    // be there yet.
    input.Update();
    ASSERT_TRUE(input.Read(platform::kKeyboardDevice, records, count));
    EXPECT_EQ(count, 0u);
    input.Update();
    count = 4;
    ASSERT_TRUE(input.Read(platform::kKeyboardDevice, records, count));
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(records[0].offset, 0x2Cu);
    EXPECT_EQ(records[0].data, platform::kButtonDown);
    EXPECT_TRUE(input.KeyDown('Z'));
    platform::ShutdownBackend();
}

// As with the real window, whose events come in one pump before the frame: the window hears of
// a scripted change at the pump before the poll of its frame, and the devices buffer it at that
// poll, so that both show in the same frame.
TEST(InputScript, TheWindowHearsOfAChangeBeforeThePollThatBuffersIt) {
    platform::SelectBackend(platform::BackendKind::Headless);
    std::string error;
    ASSERT_TRUE(platform::headless::LoadInputScript("frame 2\nkey z down\nmove 7 3\n", error));
    platform::Input& input = platform::GetInput();
    ASSERT_TRUE(input.Open({}));
    ASSERT_TRUE(input.Acquire(platform::kKeyboardDevice));
    ASSERT_TRUE(input.Acquire(platform::kMouseDevice));
    // Dispatches what is queued and keeps the key presses and mouse moves with their first
    // argument, the virtual key or the x position. Dispatching empties the queue, so each call
    // shows only what came since the last one.
    const auto window = [] {
        std::vector<std::pair<platform::EventType, int32_t>> seen;
        platform::DispatchEvents([&](const platform::PlatformEvent& e) {
            if (e.type == platform::EventType::KeyPressed ||
                e.type == platform::EventType::MouseMoved)
                seen.emplace_back(e.type, e.a);
        });
        return seen;
    };
    const auto buffered = [&](int32_t device) {
        platform::InputRecord records[4];
        uint32_t count = 4;
        input.Read(device, records, count);
        return count;
    };
    // Drops events queued during the setup, so that only those of the pumps below are seen.
    platform::ClearEvents();
    platform::GetDisplay().PumpEvents();
    input.Update();  // poll 1
    EXPECT_TRUE(window().empty());
    platform::GetDisplay().PumpEvents();
    // "move 7 3" is two changes, one per axis, and each sends its own MouseMoved. The second
    // changes only y, so x is 7 in both.
    EXPECT_EQ(window(), (std::vector<std::pair<platform::EventType, int32_t>>{
                            {platform::EventType::KeyPressed, 'Z'},
                            {platform::EventType::MouseMoved, 7},
                            {platform::EventType::MouseMoved, 7}}));
    // Key state and cursor position already follow the pump, while the buffered records wait for
    // the poll.
    EXPECT_TRUE(input.KeyDown('Z'));
    EXPECT_EQ(input.CursorPos(), (platform::Point{7, 3}));
    EXPECT_EQ(buffered(platform::kKeyboardDevice), 0u) << "the devices wait for the poll";
    platform::GetDisplay().PumpEvents();  // a second pump changes nothing
    EXPECT_TRUE(window().empty());
    input.Update();  // poll 2
    EXPECT_TRUE(window().empty());
    EXPECT_EQ(buffered(platform::kKeyboardDevice), 1u);
    EXPECT_EQ(buffered(platform::kMouseDevice), 2u);
    platform::ShutdownBackend();
}

// A script that cannot be read ends the run before it starts: a headless run without its input
// would play on unattended.
TEST(InputScript, AnUnreadableFileEndsTheRunAtOnce) {
    const std::string dir = test_support::MakeScratchDir();
    // The program runs as a process of its own, because its exit code and error text are what is
    // checked. The scratch directory has no none.txt, so the script cannot be opened.
    const auto result =
        test_support::RunMorv(dir, {}, {"MORV_HEADLESS=1", "MORV_INPUT=" + dir + "/none.txt"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.stderrText,
              "morv: MORV_INPUT \"" + dir + "/none.txt\" is not a file that can be read\n");
}

}  // namespace
