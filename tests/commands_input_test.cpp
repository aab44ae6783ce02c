/*
 * Runs input commands as script lines against a simulated keyboard, virtual pad and joysticks,
 * then checks the variables, event fields and pad state they leave. Two kinds of source feed the
 * commands: globals that the tests write directly, and key states that arrive as events through
 * the headless backend. Start values such as -1 or 9 tell a command that wrote a result from one
 * that left it alone.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "commands/input.h"
#include "engine/system/pads.h"
#include "platform/backend.h"
#include "platform/headless/headless_input.h"
#include "platform/input.h"
#include "runtime/event/object_body.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/frame_state.h"
#include "tests/script_fixture.h"

namespace {

using namespace runtime;
using test_support::CommandScene;

constexpr int32_t kSelf = CommandScene::kSelf;

// The input state the commands read, cleared around each test; key states come from the
// headless keyboard.
class InputCommands : public ::testing::Test {
protected:
    // The backend is selected before GetInput opens it, and a failed Open ends the test here.
    // Clear runs again in TearDown because these globals outlive the fixture.
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        ASSERT_TRUE(platform::GetInput().Open({}));
        Clear();
    }
    void TearDown() override {
        Clear();
        platform::ShutdownBackend();
    }
    // InitPads comes after the zeroing, so what it sets up is not wiped again. Keys pushed through
    // Key are not released here; a test that needs them up pushes the release itself.
    static void Clear() {
        g_heldKeys = {};
        g_virtualPad = {};
        g_padByteMemory = 0;
        for (nkSystem::PadState& pad : nkSystem::g_padStates) pad = {};
        nkSystem::InitPads();
    }
    static void Key(uint32_t scanCode, bool down) {
        platform::headless::PushInput(platform::kKeyboardDevice, scanCode,
                                      down ? platform::kButtonDown : 0);
    }
    // The index is the joystick number used in script lines. Buttons inside a PadState count from
    // 0, so Virtual(3) is virtual button 4.
    static nkSystem::PadState& Joy(int32_t n) { return nkSystem::g_padStates[n]; }
    static void Stick(int32_t n, int32_t x, int32_t y) {
        Joy(n).SetAxis(0, x);
        Joy(n).SetAxis(1, y);
    }

    CommandScene scene_;
};

struct BranchCase {
    const char* line;   // jumps to @yes or @no
    const char* after;  // i2 is 1 after @yes, 2 after @no
};

void RunBranchCases(CommandScene& scene, std::initializer_list<BranchCase> cases) {
    for (const BranchCase& c : cases) {
        // i2 = 0 afterwards means that neither label was reached, which is how a command that
        // doesn't jump shows. cRetVal starts at -1 to expose a command that leaves it alone.
        scene.Assign(kSelf, "i0=-1 i1=-1 i2=0 cRetVal=-1");
        // The End after the tested line catches a command that falls through; without it the
        // script would run on into the yes branch and look like a jump.
        scene.Run({c.line, "End", "yes: SetVar i2 0 1.0", "End", "no: SetVar i2 0 2.0"});
        scene.ExpectVars(kSelf, c.after, c.line);
    }
}

// What a case holds: "U R D L" arrows, "u r d l" pad flags, joystick 1 and 2 axes.
struct Held {
    const char* arrows = "";
    const char* pad = "";
    int32_t joy1x = 0, joy1y = 0, joy2x = 0, joy2y = 0;
};

// Writes released states as well as held ones, so a case also lets go of what the previous one
// held and the loops need no Clear in between.
void Hold(const Held& h) {
    const std::string arrows = h.arrows, pad = h.pad;
    g_heldKeys.up = arrows.find('U') != std::string::npos;
    g_heldKeys.right = arrows.find('R') != std::string::npos;
    g_heldKeys.down = arrows.find('D') != std::string::npos;
    g_heldKeys.left = arrows.find('L') != std::string::npos;
    g_virtualPad.up = pad.find('u') != std::string::npos;
    g_virtualPad.right = pad.find('r') != std::string::npos;
    g_virtualPad.down = pad.find('d') != std::string::npos;
    g_virtualPad.left = pad.find('l') != std::string::npos;
    nkSystem::g_padStates[1].SetAxis(0, h.joy1x);
    nkSystem::g_padStates[1].SetAxis(1, h.joy1y);
    nkSystem::g_padStates[2].SetAxis(0, h.joy2x);
    nkSystem::g_padStates[2].SetAxis(1, h.joy2y);
}

TEST_F(InputCommands, VelocityFromEachSource) {
    struct Case {
        const char* line;
        Held held;
        float x, y;
        int32_t anim;  // cNowAnm after the line (9 before)
    };
    // Diagonals scale the speed by 0.7071, giving 1.4142 for speed 2. The exact root, 1.4142136,
    // lies outside the few units in the last place that EXPECT_FLOAT_EQ allows.
    constexpr float kDiagonal = 2 * 7071 * 0.0001f;
    // The sign of an axis counts, not its size: 300 and 1 both give full speed. In the Any rows
    // cNowAnm follows a numeric keypad: 5 for nothing held, 1 down-left, 4 left, 7 up-left. In
    // four-way movement vertical beats horizontal for joysticks too: joystick 2 at (-1, 1) gives
    // (0, 2).
    const Case cases[] = {
        {"MoveByInput8 2.0", {"UR"}, 0, -2, 9},  // vertical wins in four ways
        {"MoveByInput8B 2.0", {"UR"}, kDiagonal, -kDiagonal, 9},
        {"MoveByInput8Any 2.0", {"UR"}, kDiagonal, -kDiagonal, 9},
        {"MoveByInput8 2.0", {"UD", "", -500}, -2, 0, 9},  // both arrows cancel the joystick's Y
        {"MoveByInput8 2.0", {"", "ud", 0, -500}, 0, 0, 9},
        {"MoveByInput8 2.0", {"", "", 0, 300}, 0, 2, 9},
        {"MoveByInput8B 2.0", {"", "r", 0, 300}, kDiagonal, kDiagonal, 9},
        {"MoveByInput8B 2.0", {"LR", "", 400}, 0, 0, 9},
        {"MoveByInput8Any 2.0", {}, 0, 0, 5},
        {"MoveByInput8Any 2.0", {"", "dl"}, -kDiagonal, kDiagonal, 1},
        {"MoveByInput8Any 2.0", {"L"}, -2, 0, 4},
        {"MoveByInput8Any 2.0", {"U", "l"}, -kDiagonal, -kDiagonal, 7},
        {"Move4Keys 2.0", {"UD"}, 0, 0, 9},
        {"Move4Keys 2.0", {"UDL", "u", 0, -9}, -2, 0, 9},  // only the arrows
        {"Move8Keys 2.0", {"DR"}, kDiagonal, kDiagonal, 9},
        {"Move4Joy1 2.0", {"U", "", 5, 0}, 2, 0, 9},
        {"Move8Joy1 2.0", {"", "", -5, -5}, -kDiagonal, -kDiagonal, 9},
        {"Move4Joy2 2.0", {"", "", 0, 0, -1, 1}, 0, 2, 9},
        {"Move8Joy2 2.0", {"", "", 0, 0, 1, 1}, kDiagonal, kDiagonal, 9},
        {"Move8JoyN 2.0 0 2", {"", "", 0, 0, -1, 0}, -2, 0, 9},
        {"Move4JoyN 2.0 0 7", {"U"}, 9, 9, 9},  // no joystick 7: nothing changes
        {"Move8JoyN 2.0 0 0", {"U"}, 9, 9, 9},
        {"MoveByInput8 0 f0", {"R"}, 1.5f, 0, 9},  // the speed from a variable
    };
    for (const Case& c : cases) {
        Hold(c.held);
        EventRecord& me = scene_[kSelf];
        // No row's speed can produce 9, so a row expecting 9, 9 proves that a wrong joystick
        // number leaves the velocity alone instead of zeroing it.
        me.SetF32(OBJ_cXadd, 9);
        me.SetF32(OBJ_cYadd, 9);
        me.SetI16(OBJ_cNowAnm, 9);
        scene_.Set(kSelf, "f0", 1.5f);
        scene_.Run({c.line});
        EXPECT_FLOAT_EQ(me.F32(OBJ_cXadd), c.x) << c.line << " " << c.held.arrows;
        EXPECT_FLOAT_EQ(me.F32(OBJ_cYadd), c.y) << c.line << " " << c.held.arrows;
        EXPECT_EQ(me.I16(OBJ_cNowAnm), c.anim) << c.line;
    }
}

TEST_F(InputCommands, HorizontalAccelerationClampBandAndFriction) {
    struct Case {
        const char* line;  // f0 holds the friction where a4 names it
        Held held;
        float before, friction, after;
    };
    // Operands are top speed, its variable, step and friction variable; the JoyN forms start with
    // the joystick number instead of a literal top speed. For MoveHorizAccel with top 3 and step
    // 0.5, 3.6 is beyond 3.5 and loses friction 0.25 to reach 3.35, while 3.1 goes to 3. With no
    // direction held, friction stops at 0: 0.1 less 0.25 gives 0, not -0.15.
    const Case cases[] = {
        {"MoveHorizAccelKeys 3.0 0 0.5", {"R"}, 2.9f, 0, 3},
        {"MoveHorizAccel 3.0 0 0.5", {"R"}, 2.9f, 0, 3},
        {"MoveHorizAccel 3.0 0 0.5 f0", {"R"}, 3.6f, 0.25f, 3.35f},  // pushed past: slows down
        {"MoveHorizAccel 3.0 0 0.5 f0", {"R"}, 3.1f, 0.25f, 3},      // within a step: held
        {"MoveHorizAccelKeys 3.0 0 0.5 f0", {"R"}, 3.6f, 0.25f, 3},  // the clamp
        {"MoveHorizAccel 3.0 0 0.5 f0", {"L"}, -3.6f, 0.25f, -3.35f},
        {"MoveHorizAccel 3.0 0 0.5", {"", "l"}, 1, 0, 0.5f},
        {"MoveHorizAccelKeys 3.0 0 0.5 f0", {}, 0.1f, 0.25f, 0},
        {"MoveHorizAccelKeys 3.0 0 0.5 f0", {}, -1, 0.25f, -0.75f},
        {"MoveHorizAccelKeys 3.0 0 0.5", {"LR"}, 1, 0, 0.75f},  // half the step as friction
        {"MoveHorizAccelJoy1 3.0 0 0.5", {"R", "", -1}, 0, 0, -0.5f},
        {"MoveHorizAccelJoy2 3.0 0 0.5", {"", "", 0, 0, 1}, 2.9f, 0, 3},
        {"MoveHorizAccelJoyN 2 f1 0.5", {"", "", 0, 0, 1}, 1.9f, 0, 2},  // f1 = 2
        {"MoveHorizAccelJoyN 2 0 0.5", {"", "", 0, 0, 1}, 0, 0, 0},      // no variable: top speed 0
        {"MoveHorizAccelJoyN 9 f1 0.5", {"", "", 0, 0, 1}, 1, 0, 1},
    };
    for (const Case& c : cases) {
        Hold(c.held);
        EventRecord& me = scene_[kSelf];
        me.SetF32(OBJ_cXadd, c.before);
        me.SetF32(OBJ_cYadd, 7);
        scene_.Assign(kSelf, "f0=" + std::to_string(c.friction) + " f1=2");
        scene_.Run({c.line});
        EXPECT_FLOAT_EQ(me.F32(OBJ_cXadd), c.after) << c.line << " from " << c.before;
        EXPECT_EQ(me.F32(OBJ_cYadd), 7) << c.line;
    }
}

TEST_F(InputCommands, PadByteChangeAndAnyTests) {
    g_heldKeys.right = 1;
    g_heldKeys.z = 1;
    Joy(1).SetVirtual(3, 1);
    EXPECT_EQ(commands::BuildPadByte(), 2 + 32 + 128);
    // PadChanged compares the byte with g_padByteMemory and stores the new one, so the second call
    // sees no difference although the keys are still down.
    scene_.Run({"PadChanged", "SetVar i0 cRetVal", "PadChanged", "SetVar i1 cRetVal"});
    scene_.ExpectVars(kSelf, "i0=1 i1=0", "twice in a frame");
    EXPECT_EQ(g_padByteMemory, 2 + 32 + 128);

    // PadAny remembers only while something is held.
    Clear();
    g_padByteMemory = 5;
    scene_.Run({"PadAny", "SetVar i0 cRetVal"});
    scene_.ExpectVars(kSelf, "i0=0", "nothing held");
    EXPECT_EQ(g_padByteMemory, 5);
    // Up comes from the virtual pad and down from the stick; the byte keeps both bits instead of
    // cancelling them, 1 + 4 + 16 = 21.
    g_virtualPad.up = g_virtualPad.button1 = 1;
    Stick(1, 0, 1);
    // PadAny stores its byte in the memory that PadChanged also uses, so the PadChanged right
    // after it reports no change.
    scene_.Run({"PadAny", "SetVar i0 cRetVal", "PadChanged", "SetVar i1 cRetVal"});
    scene_.ExpectVars(kSelf, "i0=1 i1=0", "up, down and button 1 held");
    EXPECT_EQ(g_padByteMemory, 1 + 4 + 16);
}

TEST_F(InputCommands, JoystickDirectionsAndButtons) {
    Stick(2, 10, -10);
    Joy(2).SetVirtual(4, 1);
    // A test that fails on a valid joystick and button jumps to @no, while joystick 0 or 7 and
    // button 0 or 13 set cRetVal to 0 and jump nowhere, leaving i2 at 0.
    RunBranchCases(
        scene_, {
                    {"GetJoyDirBits i1 2", "i1=3 cRetVal=-1"},
                    {"GetJoyDirBits i1 7", "i1=-1"},
                    {"BranchOnJoyDir 2 2 @yes @no", "cRetVal=1 i2=1"},
                    {"BranchOnJoyDir 2 4 @yes @no", "cRetVal=0 i2=2"},
                    {"BranchOnJoyDir 2 3 @yes @no", "cRetVal=0 i2=2"},  // two bits at once: false
                    {"BranchOnJoyDir 0 1 @yes @no", "cRetVal=0 i2=0"},
                    {"BranchOnJoyButton 2 5 @yes @no", "cRetVal=1 i2=1"},
                    {"BranchOnJoyButton 2 4 @yes @no", "cRetVal=0 i2=2"},
                    {"BranchOnJoyButton 2 13 @yes @no", "cRetVal=0 i2=0"},
                    {"BranchOnJoyButton 2 0 @yes @no", "cRetVal=0 i2=0"},
                    {"BranchOnJoyButton 7 5 @yes @no", "cRetVal=0 i2=0"},
                });
}

TEST_F(InputCommands, KeyScanAndKeyBranch) {
    Key(0x2C, true);  // Z, virtual key 0x5A
    Key(0x2D, true);  // X, 0x58
    // i0 receives the highest held key in the range and cRetVal the number held there: 0x58 to
    // 0x59 contains X alone, so 88 and 1. Unlike a wrong joystick number, a key number out of
    // range still jumps to @no.
    RunBranchCases(
        scene_,
        {
            {"ScanKeys i0", "i0=90 cRetVal=2"},
            {"ScanKeys i0 0x58 0x59", "i0=88 cRetVal=1"},
            {"ScanKeys i0 200 0x58", "i0=88 cRetVal=1"},  // a first key past 165 starts at 1
            {"ScanKeys i0 0x5B", "i0=0 cRetVal=0"},
            {"ScanKeys i0 0x59 0x58", "i0=90 cRetVal=1"},  // a last key below the first is 165
            {"BranchOnKey 0x5A @yes @no", "cRetVal=1 i2=1"},
            {"BranchOnKey 0x41 @yes @no", "cRetVal=0 i2=2"},
            {"BranchOnKey 1000 @yes @no", "cRetVal=0 i2=2"},
            {"BranchOnKey -1 @yes @no", "cRetVal=0 i2=2"},
        });

    // With a4 the key counts only on the call where it becomes the highest held.
    scene_.Assign(kSelf, "i1=0");
    // i1 remembers the previous highest key. The first call finds 90 against 0 and reports it; the
    // next two find the same 90 and report nothing, while i1 keeps it.
    const char* expected[] = {"i0=90 cRetVal=2 i1=90", "i0=0 cRetVal=0 i1=90",
                              "i0=0 cRetVal=0 i1=90"};
    for (const char* after : expected) {
        scene_.Run({"ScanKeys i0 0 0 i1"});
        scene_.ExpectVars(kSelf, after, "held");
    }
    // With Z up the highest key falls from 90 to 88. That differs from i1, so X is reported as new
    // although it was down the whole time.
    Key(0x2C, false);
    scene_.Run({"ScanKeys i0 0 0 i1"});
    scene_.ExpectVars(kSelf, "i0=88 cRetVal=1 i1=88", "Z released");
    Key(0x2D, false);
    scene_.Run({"ScanKeys i0 0 0 i1"});
    scene_.ExpectVars(kSelf, "i0=0 cRetVal=0 i1=0", "all released");
    scene_.Run({"ScanKeys i0 0 0 i1"});
    scene_.ExpectVars(kSelf, "i0=0 cRetVal=0 i1=0", "none again");
}

TEST_F(InputCommands, ButtonAssignments) {
    struct Case {
        const char* line;
        bool pressed;  // physical buttons 3 and 8 of joystick 2 are down
        int32_t mask;  // of physical button 3 afterwards, 0b1100 before
        int32_t retVal;
        int32_t virtual4;  // virtual button 4 of joystick 2 afterwards, down before
    };
    // Mask bit n - 1 stands for virtual button n: 0b1100 is buttons 3 and 4, and i0 = 6 gives
    // 0b100000. MapJoyButton names the physical button before the virtual one, AssignPadButton the
    // other way round. Replacing the mask also releases virtual button 4; the adding form of
    // BindPadButton gives 0b1101 and keeps it down.
    const Case cases[] = {
        {"MapJoyButton 2 3 4", false, 0b1000, -1, 0},
        {"MapJoyButton 2 3 0 i0", false, 0b100000, -1, 0},  // i0 = 6
        {"MapJoyButton 2 3 13", false, 0b1100, -1, 1},
        {"MapJoyButton 2 13 4", false, 0b1100, -1, 1},
        {"MapJoyButton 7 3 4", false, 0b1100, -1, 1},
        {"AssignPadButton 2 0 3", false, 0, -1, 0},       // drives nothing
        {"AssignPadButton 2 1 0 i1", false, 0b1, -1, 0},  // i1 = 3
        {"AssignPadButton 2 13 3", false, 0b1100, -1, 1},
        {"AssignPadButton 2 1 0", false, 0b1100, -1, 1},
        {"BindPadButton 2 1", true, 0b1, 3, 0},
        {"BindPadButton 2 1 0 1", true, 0b1101, 3, 1},  // added beside what it drove
        {"BindPadButton 2 0 i0", true, 0b100000, 3, 0},
        {"BindPadButton 2 1", false, 0b1100, 0, 1},  // nothing pressed yet
        {"BindPadButton 2 13", true, 0b1100, -1, 1},
        {"BindPadButton 0 1", true, 0b1100, -1, 1},
    };
    for (const Case& c : cases) {
        Clear();
        Joy(2).SetMask(2, 0b1100);
        Joy(2).SetVirtual(3, 1);
        if (c.pressed) {
            Joy(2).SetRaw(2, 1);
            Joy(2).SetRaw(7, 1);  // a later one held too: the first counts
        }
        scene_.Assign(kSelf, "i0=6 i1=3 cRetVal=-1");
        scene_.Run({c.line});
        EXPECT_EQ(Joy(2).Mask(2), c.mask) << c.line;
        EXPECT_EQ(scene_.Get(kSelf, "cRetVal"), c.retVal) << c.line;
        EXPECT_EQ(Joy(2).Virtual(3), c.virtual4) << c.line;
    }
}

}  // namespace
