/*
 * Checks the debug print commands by the text they hand to the printer, and the drawing commands
 * by the pixels they leave on the screen. For the first group the printer pointer is swapped for
 * CapturePrint, which collects the calls in g_printed. For the second, a 64 x 48 screen is filled
 * with one background value and Drawn lists the pixels that differ from it, in both pixel depths.
 * Some commands are called directly with variable numbers, others go through a script line of
 * CommandScene. Printer, clip, draw colour and scene images are globals, so they are set or put
 * back around the tests.
 */
#include <chrono>
#include <string>
#include <vector>

#include "commands/debug_print.h"
#include "commands/drawing.h"
#include "draw_fixture.h"
#include "engine/draw/primitives.h"
#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/shell/app_state.h"
#include "tests/script_fixture.h"

namespace {

using namespace runtime;
using test_support::CommandScene;
using test_support::VarNumber;

constexpr int32_t kSelf = CommandScene::kSelf;

struct Printed {
    int32_t x, y;
    std::string text;
};
// Global because CapturePrint is a free function with no object to store its calls in.
std::vector<Printed> g_printed;
void CapturePrint(int32_t x, int32_t y, const std::string& text) { g_printed.push_back({x, y, text}); }

class DebugPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_printed.clear();
        commands::g_debugPrinter = &CapturePrint;
    }
    // Without this, later prints in the same process would still go to g_printed.
    void TearDown() override { commands::g_debugPrinter = &commands::PrintWithSysFont; }
    CommandScene scene;
};

TEST_F(DebugPrintTest, FormatsTheValueNameAndBits) {
    scene.Assign(kSelf, "f0=2.5 i0=-3 cXpos=100");
    scene.Assign(3, "b0=5 b1=-1 f1=7.25");
    // The last argument is an event number for two of the handlers, and they treat 0 differently:
    // EvCmdDebugPrintEventVar takes it as self, event 2, while EvCmdDebugPrintVarBits takes it as
    // event 0. The bit form prints 24 bits, so -1 gives 24 ones.
    const struct {
        const char* what;
        void (*handler)(int32_t, int32_t, int32_t, int32_t, int32_t);
        int32_t var, a4;
        std::string text;  // empty: nothing printed
    } cases[] = {
        {"a float", &commands::EvCmdDebugPrintVar, VarNumber("f0"), 0, "2.50"},
        {"an integer", &commands::EvCmdDebugPrintVar, VarNumber("i0"), 0, "-3.00"},
        {"named", &commands::EvCmdDebugPrintVarNamed, VarNumber("cXpos"), 0, "2)cXpos=100.00"},
        {"a free number", &commands::EvCmdDebugPrintVarNamed, 680, 0, "2)---=0.00"},
        {"below the table", &commands::EvCmdDebugPrintVarNamed, -1, 0, "2)---=0.00"},
        {"number 0", &commands::EvCmdDebugPrintVarNamed, 0, 0, "2)=0.00"},
        {"another event", &commands::EvCmdDebugPrintEventVar, VarNumber("f1"), 3, "3)f1=7.25"},
        {"self for event 0", &commands::EvCmdDebugPrintEventVar, VarNumber("cXpos"), 0, "2)cXpos=100.00"},
        {"cEvtID is the event's", &commands::EvCmdDebugPrintEventVar, VarNumber("cEvtID"), 3, "3)cEvtID=3.00"},
        {"an event outside the table", &commands::EvCmdDebugPrintEventVar, VarNumber("f1"), 9, ""},
        {"bits of 5", &commands::EvCmdDebugPrintVarBits, VarNumber("b0"), 3, "3)b0=00000000 00000000 00000101"},
        {"bits of -1", &commands::EvCmdDebugPrintVarBits, VarNumber("b1"), 3, "3)b1=11111111 11111111 11111111"},
        {"bits of event 0", &commands::EvCmdDebugPrintVarBits, VarNumber("cEvtID"), 0,
         "0)cEvtID=00000000 00000000 00000000"},
        {"bits outside the table", &commands::EvCmdDebugPrintVarBits, VarNumber("b0"), -1, ""},
    };
    for (const auto& c : cases) {
        g_printed.clear();
        // Event 5 is neither self nor an event named in the table, so a handler that switches the
        // current event and does not restore it is noticed.
        g_curEvent = 5;
        c.handler(kSelf, c.var, 16, 24, c.a4);
        EXPECT_EQ(g_curEvent, 5) << c.what;
        // An empty name is not an empty text: number 0 still prints "2)=0.00".
        if (c.text.empty()) {
            EXPECT_TRUE(g_printed.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(g_printed.size(), 1u) << c.what;
        EXPECT_EQ(g_printed[0].text, c.text) << c.what;
        EXPECT_EQ(g_printed[0].x, 16);
        EXPECT_EQ(g_printed[0].y, 24);
    }
}

class DrawCommandTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        Start(64, 48);
        nkDraw::g_viewRect = {0, 0, 64, 48};
        nkDraw::SetClipRect(0, 0, 64, 48);
        nkDraw::FillRectRaw(0, 0, 64, 48, kBackground);
        commands::g_drawColor = 0;
    }
    // A shape drawn in exactly this pixel value would count as not drawn.
    static constexpr uint32_t kBackground = 0x421;
    // Points come row by row and from left to right within a row. The vectors are compared in
    // order, so expected lists must be sorted by y and then x.
    static std::vector<std::pair<int32_t, int32_t>> Drawn() {
        std::vector<std::pair<int32_t, int32_t>> points;
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 64; ++x)
                if (Get(Screen(), x, y) != kBackground) points.emplace_back(x, y);
        return points;
    }
};

TEST_P(DrawCommandTest, FillColourIsWhiteWhenNoComponentIsPositive) {
    // White is chosen from the components before conversion: 0, 0, 1 becomes pixel 0 in 16 bits
    // and stays black. The 16-bit values fit a scaling by 31 / 255, rounded down: 16 gives 1, 8
    // gives 0 and 200 gives 24, hence 0x0818.
    const struct {
        int32_t r, g, b;
        uint32_t pixel16, pixel32;
    } cases[] = {
        {0, 0, 0, 0xFFFF, 0xFFFFFF},  {0, 0, -5, 0xFFFF, 0xFFFFFF}, {0, 0, 1, 0, 1},
        {255, 0, 0, 0xF800, 0xFF0000}, {0, 255, 0, 0x07C0, 0x00FF00}, {16, 8, 200, 0x0818, 0x1008C8},
    };
    for (const auto& c : cases) {
        commands::EvCmdSetFillColor(kSelf, c.r, c.g, c.b, 0);
        const uint32_t expected = Is16() ? c.pixel16 : c.pixel32;
        EXPECT_EQ(Get(Screen(), 0, 0), expected) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(Get(Screen(), 63, 47), expected);
    }
}

TEST_P(DrawCommandTest, ShapesAreRelativeToSelfAndClipped) {
    CommandScene scene;
    scene.Assign(kSelf, "f0=300 f1=0 f2=0");
    scene.Run({"SetDrawColor f0 f1 f2"});
    // 300 - 256 = 44, and red is the lowest byte of the colour.
    EXPECT_EQ(commands::g_drawColor, 44u) << "300 cut to 8 bits";
    // Equal components make the byte order irrelevant, and adding this grey to the background
    // changes the pixel.
    commands::g_drawColor = 0x808080;

    using Points = std::vector<std::pair<int32_t, int32_t>>;
    // Positions move by minus cXnpos: 10.5 is rounded to 11, so x 0 to 3 lands on 11 to 14. Both
    // end points are drawn. The right edge of the draw rectangle is not: 20 to 23 leaves x 20, 21
    // and 22.
    const struct {
        const char* what;
        const char* command;
        const char* vars;
        Points drawn;
    } cases[] = {
        {"a line, at cXnpos -10.5 moved by 11", "DrawLine f0 f1 f2 f3", "cXnpos=-10.5 f0=0 f1=5 f2=3 f3=5",
         {{11, 5}, {12, 5}, {13, 5}, {14, 5}}},
        {"a box's corners", "DrawBox f0 f1 f2 f3", "f0=10 f1=10 f2=12 f3=12",
         {{10, 10}, {11, 10}, {12, 10}, {10, 11}, {12, 11}, {10, 12}, {11, 12}, {12, 12}}},
        {"a filled box, corners in any order", "FillBox f0 f1 f2 f3", "f0=3 f1=2 f2=2 f3=1",
         {{2, 1}, {3, 1}, {2, 2}, {3, 2}}},
        {"an additive line", "DrawLineB f0 f1 f2 f3", "f0=1 f1=1 f2=2 f3=1", {{1, 1}, {2, 1}}},
        {"within self's draw rectangle", "DrawLine f0 f1 f2 f3", "dDwType=1 f0=0 f1=3 f2=63 f3=3",
         {{20, 3}, {21, 3}, {22, 3}}},
    };
    for (const auto& c : cases) {
        nkDraw::FillRectRaw(0, 0, 64, 48, kBackground);
        // Variables keep their values from row to row, so the -10.5 of the first row would shift
        // the others. The row's own assignments must come after these resets, or its dDwType=1
        // would be lost.
        scene[kSelf].SetI32(OBJ_dDwType, 0);
        scene[kSelf].SetF32(OBJ_cXnpos, 0);
        scene[kSelf].SetI32(OBJ_dDrawX1, 20);
        scene[kSelf].SetI32(OBJ_dDrawY1, 0);
        scene[kSelf].SetI32(OBJ_dDrawX2, 23);
        scene[kSelf].SetI32(OBJ_dDrawY2, 48);
        scene.Assign(kSelf, c.vars);
        scene.Run({c.command});
        EXPECT_EQ(Drawn(), c.drawn) << c.what;
        EXPECT_EQ(nkDraw::g_clipRight, 64) << c.what << ": the view is the clip again";
    }
}

TEST_P(DrawCommandTest, HugeShapesFinishAtOnceWithOnlyClippedPixels) {
    CommandScene scene;
    scene.Run({"SetDrawColor f1 f1 f1"});
    const auto start = std::chrono::steady_clock::now();
    // The line is 2,000,000,000 pixels long and 64 of them are visible, so the time limit rules
    // out stepping along it.
    scene.Assign(kSelf, "f0=-1e9 f1=4 f2=1e9 f3=4");
    scene.Run({"DrawLine f0 f1 f2 f3"});
    EXPECT_EQ(Drawn().size(), 64u);
    nkDraw::FillRectRaw(0, 0, 64, 48, kBackground);
    // A circle around (0, 0) with a radius of 1e9. The radius squared, 1e18, does not fit in 32
    // bits.
    scene.Assign(kSelf, "f0=-1e9 f1=-1e9 f2=1e9 f3=1e9");
    scene.Run({"DrawEllipse f0 f1 f2 f3"});
    EXPECT_TRUE(Drawn().empty()) << "the outline passes far outside the screen";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_P(DrawCommandTest, ColourKeyModeReachesBothCopiesAndTheWorkObject) {
    const int32_t image = MakeObject(4, 4, [](int32_t, int32_t) { return 1u; });
    const int32_t copy = MakeObject(4, 4, [](int32_t, int32_t) { return 1u; });
    const int32_t work = MakeObject(4, 4, [](int32_t, int32_t) { return 1u; });
    // With a count of 2, the copy of image i is at i + 2. The zeros are entries without a draw
    // object.
    g_sceneImages = {image, 0, copy, 0};
    g_sceneImageCount = 2;
    g_workObject = work;
    commands::EvCmdSetColorKeyMode(kSelf, 2, 255, 0, 255);
    for (int32_t slot : {image, copy, work}) EXPECT_EQ(nkDraw::g_drawObjects[slot].colorKey, 0xFF00FF) << slot;
    // Mode 3 leaves the key as mode 2 set it; 1, 2, 3 would show if it were applied. Mode 0
    // ignores the colour as well and sets the key to 0.
    commands::EvCmdSetColorKeyMode(kSelf, 3, 1, 2, 3);
    for (int32_t slot : {image, copy, work}) EXPECT_EQ(nkDraw::g_drawObjects[slot].colorKey, 0xFF00FF) << slot;
    commands::EvCmdSetColorKeyMode(kSelf, 0, 1, 2, 3);
    for (int32_t slot : {image, copy, work}) EXPECT_EQ(nkDraw::g_drawObjects[slot].colorKey, 0) << slot;
    // These globals refer to draw objects of this test and must not carry over to the next.
    g_sceneImages.clear();
    g_sceneImageCount = 0;
    g_workObject = 0;
}

// TEST_P bodies run only for the parameters given by an instantiation.
INSTANTIATE_BOTH_DEPTHS(DrawCommandTest);

}  // namespace
