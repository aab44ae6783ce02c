/*
 * Runs EvCmdTextWindow on a small image and checks where the characters land, how the parameter
 * block moves on, and which variables text codes and choices write. The block lies in the
 * variables of self from i0 on and carries a text from one call to the next, so a test advances
 * the text by calling again. Start stores a text, asks for a restart and makes the first call;
 * Call continues from there. ChoiceTest builds on the same fixture with a text that ends in a
 * choice. The stub font draws boxes, so pen positions and ink counts can be worked out by hand.
 */
#include <string>
#include <vector>

#include "commands/text_params.h"
#include "commands/text_window.h"
#include "draw_fixture.h"
#include "platform/fonts.h"
#include "platform/text.h"
#include "runtime/data/text_file.h"
#include "runtime/event/object_body.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/frame_state.h"
#include "runtime/shell/window_state.h"
#include "tests/script_fixture.h"

namespace {

using namespace runtime;
using namespace commands;
using test_support::CommandScene;
using test_support::VarNumber;

constexpr int32_t kSelf = CommandScene::kSelf;

// The window of self draws into image 0 (96 x 64) through its layer; hit box (4, 4)-(71, 47),
// boxes for characters (a single byte at size 24 has 11 pixels of ink in 12).
class TextWindowTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        platform::SetFontSystem(platform::MakeStubFontSystem({}));
        Start(160, 120);
        nkDraw::SetClipRect(0, 0, 160, 120);
        g_workObject = MakeObject(160, 160, [](int32_t, int32_t) { return 0u; });
        image = MakeObject(96, 64, [](int32_t, int32_t) { return 0u; });
        layer = MakeObject(96, 64, [](int32_t, int32_t) { return 0u; });
        // The window draws into image 0, and its layer follows after the images, at index 0 + 1.
        g_sceneImages = {image, layer};
        g_sceneTextures.resize(1);
        g_sceneImageCount = 1;
        scene = std::make_unique<CommandScene>();
        // The number of the first variable of the block; the command gets it as an argument, and
        // Block uses the same one.
        base = VarNumber("i0");
        Self().SetI32(OBJ_dBMPID, 0);
        Self().SetI32(OBJ_CELL_WIDTH, 96);
        Self().SetI32(OBJ_CELL_HEIGHT, 64);
        Self().SetI32(OBJ_cHitX1, 4);
        Self().SetI32(OBJ_cHitY1, 4);
        Self().SetI32(OBJ_cHitX2, 71);
        Self().SetI32(OBJ_cHitY2, 47);
        Self().SetI32(OBJ_dDrawY2, 100);
        // Large enough to reveal most test texts in one call. The row with the 100-digit number
        // relies on its being exactly 100.
        Block().Set(TP_PER_CALL, 100);
        for (int32_t element : {TP_RED, TP_GREEN, TP_BLUE}) Block().Set(element, 255);
    }
    void TearDown() override {
        scene.reset();
        // Texts, images and pad state are globals, so they are emptied here and do not reach the
        // next test.
        g_texts = {};
        g_sceneImages.clear();
        g_sceneTextures.clear();
        g_sceneImageCount = 0;
        g_workObject = 0;
        g_virtualPad = {};
        DrawTest::TearDown();
        platform::SetFontSystem(nullptr);
    }
    EventRecord& Self() { return (*scene)[kSelf]; }
    // A view on the record of self and not a copy: Set on the temporary changes what the next call
    // of the command reads.
    TextBlock Block() { return TextBlock(Self(), base); }
    // A call on text 0 holding `text`, its number in variable f0.
    void Call(int32_t a4 = 0) { EvCmdTextWindow(kSelf, 0, VarNumber("f0"), base, a4); }
    // f0 goes back to 0 each time, because jumps and choices write another text number into it.
    // This overload hides the base class's Start for the screen size, which the using declaration
    // below makes available again.
    void Start(const std::string& text) {
        g_texts.messages = {text};
        scene->Set(kSelf, "f0", 0);
        Block().Set(TP_STATE, TPSTATE_RESTART);
        Call();
    }
    // Counts over the whole object, so it also finds ink outside the window. Color turns the
    // colour into the pixel value of the current depth.
    int32_t Ink(int32_t slot, uint32_t colorref) {
        int32_t count = 0;
        for (uint32_t pixel : All(Object(slot))) count += pixel == Color(colorref);
        return count;
    }
    using DrawTest::Start;

    std::unique_ptr<CommandScene> scene;
    int32_t base = 0, image = 0, layer = 0;
};

TEST_P(TextWindowTest, StylesDrawTheirPassesAtTheirOffsets) {
    // At size 1 a character is one pixel: each pass shows where it lands, later passes on top.
    const struct {
        int32_t style;
        std::vector<std::string> rows;  // M main, S shadow, D dark, H half-way, . none
    } cases[] = {
        {0, {"M....", ".....", "....."}}, {1, {"M....", ".S...", "....."}}, {2, {"SSS..", "SMS..", "SSS.."}},
        {3, {"M....", "S....", "....."}}, {4, {"SSS..", "SMS..", "SSD.."}}, {5, {"DSS..", "SMS..", "SSS.."}},
        {6, {"MMM..", ".....", "....."}}, {7, {"MMM..", ".SSS.", "....."}}, {8, {"SSSSS", "SMMMS", "SSSSS"}},
        {9, {"M....", ".H...", "..S.."}}, {10, {".....", ".....", "....."}},
    };
    Block().Set(TP_SIZE, 1);
    // Zeroed first, so the shadow colour can only come from EvCmdSetTextParams23.
    for (int32_t element : {TP_SHADOW_RED, TP_SHADOW_GREEN, TP_SHADOW_BLUE}) Block().Set(element, 0);
    EvCmdSetTextParams23(kSelf, base, 32, 128, 200);
    // Red is the lowest byte. D is the shadow colour less 64 per component, wrapped to 8 bits: 32
    // gives 224, 128 gives 64, 200 gives 136. H is the mean of main and shadow, rounded down: (255
    // + 32) / 2 = 143, then 191 and 227.
    const uint32_t colors[] = {0xFFFFFF, 0xC88020, 0x8840E0, 0xE3BF8F};  // M, S, D (224, 64, 136), H
    for (const auto& c : cases) {
        EvCmdSetTextParams14B(kSelf, base, 0, 0, c.style);
        Start("A");
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 5; ++x) {
                const char want = c.rows[size_t(y)][size_t(x)];
                // The letter's position in "MSDH" is the index into colors, so the two orders must
                // agree.
                const uint32_t expected = want == '.' ? 0 : Color(colors[std::string("MSDH").find(want)]);
                EXPECT_EQ(Get(Object(image), 4 + x, 4 + y), expected) << "style " << c.style << " at " << x << "," << y;
            }
    }
}

TEST_P(TextWindowTest, CodesChangeTheBlockAndTheVariables) {
    // TP_SHOWN counts characters of the source text, codes included: "%b70=1" ends at 6. A jump
    // puts it back to 0 and the new text number into f0. Pen values start at 4 and grow by half
    // the size per character: 12 at size 24, 24 under %fl, 6 under %fs. An item without a number
    // after its colon has the value -1, and the colon is then drawn as text.
    const struct {
        const char* what;
        std::string text;
        const char* before;  // assignments on self
        std::vector<std::pair<int32_t, int32_t>> elements;
        const char* after;
    } cases[] = {
        {"%cd clamps at 16", "%cd", "", {}, ""},
        {"%b toggles", "%b5", "b5=0", {}, "b5=1"},
        {"%b toggles back", "%b5", "b5=3", {}, "b5=0"},
        {"%b sets", "%b5=7", "b5=0", {}, "b5=7"},
        {"%b out of range", "%b70=1", "b5=0", {{TP_SHOWN, 6}}, "b5=0"},
        {"%g sets a global", "%g3=9", "g3=0", {}, "g3=9"},
        {"%ib without y, not set", "%ib3:12:", "b3=0 f0=0", {{TP_SHOWN, 8}}, "f0=0"},
        {"%ib without y, set", "%ib3:12:", "b3=1 f0=0", {{TP_SHOWN, 0}}, "f0=12"},
        {"%ib with y", "%ib3:12:7", "b3=0 f0=0", {}, "f0=7"},
        {"%j", "AB%j5", "f0=0", {{TP_SHOWN, 0}, {TP_PAGE_START, 0}}, "f0=5"},
        {"%j too large", "%j100000", "f0=0", {{TP_SHOWN, 8}}, "f0=0"},
        {"%t30", "A%t30B", "", {{TP_WAIT, 30}, {TP_SHOWN, 6}}, ""},
        {"%T sets the delay and the wait", "%T4A", "", {{TP_DELAY, 4}, {TP_WAIT, 4}}, ""},
        {"%fl raises by the base size", "%flAB", "", {{TP_SIZE_MODE, 1}, {TP_PEN_X, 4 + 48}}, ""},
        {"%fs and %fB", "%fs%fBA", "", {{TP_SIZE_MODE, 2}, {TP_BOLD, 1}, {TP_PEN_X, 4 + 6}}, ""},
        {"an item with a value", "A%3:12B", "", {{ItemXElement(3), 16}, {ItemYElement(3), 4}, {ItemValueElement(3), 12}}, ""},
        {"an item without one", "%4:x", "", {{ItemXElement(4), 4}, {ItemValueElement(4), -1}, {TP_PEN_X, 4 + 12 * 2}}, ""},
        {"a 100-digit run", "%b" + std::string(100, '9') + "=1A", "b5=0", {{TP_SHOWN, 104}, {TP_PEN_X, 4}}, "b5=0"},  // the code runs past the budget
        {"an unknown code", "%zA", "", {{TP_PEN_X, 4 + 24}}, ""},
        {"a tab", "\tA", "", {{TP_PEN_X, 4 + 24 + 12}}, ""},
        {"%? picks the first item", "%2A%5B%?", "", {{TP_STATE, TPSTATE_CHOOSING}, {TP_CHOICE, 2}, {TP_CHOICE_X, 4}}, ""},
    };
    for (const auto& c : cases) {
        // Codes leave these elements changed, so each row needs them back at 0.
        for (int32_t element : std::initializer_list<int32_t>{TP_SIZE_MODE, TP_BOLD, TP_DELAY, TP_WAIT}) Block().Set(element, 0);
        for (int32_t element : {TP_RED, TP_GREEN, TP_BLUE}) Block().Set(element, 40);
        scene->Assign(kSelf, c.before);
        // Start is not used here, so f0 stays as the row before left it unless the row assigns it.
        // After %j5 it is 5 while only text 0 exists, which is why the next row sets f0=0.
        g_texts.messages = {c.text};
        Block().Set(TP_STATE, TPSTATE_RESTART);
        Call();
        for (const auto& [element, value] : c.elements) EXPECT_EQ(Block().Get(element), value) << c.what << ", element " << element;
        if (*c.after) scene->ExpectVars(kSelf, c.after, c.what);
    }
    // %cl adds 32 to each component and stops at 255: 250 becomes 255, 10 becomes 42.
    Block().Set(TP_RED, 250);
    Block().Set(TP_GREEN, 10);
    Block().Set(TP_BLUE, 10);
    g_texts.messages = {"%cl"};
    Block().Set(TP_STATE, TPSTATE_RESTART);
    Call();
    EXPECT_EQ(BlockColor(Block(), TP_RED), 0x2A2AFFu) << "%cl: 255, 42, 42";
}

TEST_P(TextWindowTest, TheWaitCountsDownBeforeTheRest) {
    // A uses one of the two characters and the code begins within the budget. It is read to its
    // end, so the call stops at 4.
    Block().Set(TP_PER_CALL, 2);
    Start("A%t3BC");
    EXPECT_EQ(Block().Get(TP_SHOWN), 4) << "the budget ends after the code";
    // Three calls only lower the wait, from 3 to 0. The one after them reveals B and C.
    for (int32_t k = 0; k < 3; ++k) {
        Call();
        EXPECT_EQ(Block().Get(TP_SHOWN), 4) << k;
        EXPECT_EQ(Block().Get(TP_WAIT), 2 - k) << k;
    }
    Call();
    EXPECT_EQ(Block().Get(TP_SHOWN), 6);
}

TEST_P(TextWindowTest, ALineWrapsBeforeTheCharacterThatDoesNotFit) {
    // A and B take x 4 to 28. C would end at 40, which already counts as too far. The lower edge
    // moves to 60 so that the second line, from 30 to 54, fits.
    Self().SetI32(OBJ_cHitX2, 40);
    Self().SetI32(OBJ_cHitY2, 60);
    Start("ABCD");
    EXPECT_EQ(Block().Get(TP_SHOWN), 2) << "C, at 28 + 12 = 40, is left for the next call";
    EXPECT_EQ(Block().Get(TP_PEN_X), 4);
    // A line is 24 high with 2 more pixels before the next.
    EXPECT_EQ(Block().Get(TP_PEN_Y), 4 + 26);
    Call();
    EXPECT_EQ(Block().Get(TP_SHOWN), 4);
    EXPECT_EQ(Get(Object(image), 4, 30), Color(0xFFFFFF)) << "C at the start of the next line";
    EXPECT_EQ(Ink(image, 0xFFFFFF), 4 * 11 * 24);
}

TEST_P(TextWindowTest, TheBottomEndsThePageOrScrolls) {
    // The step is 10, so the pen goes from 30 up to 20. Mode 2 then writes B in the same call, and
    // its line end takes the pen to 20 + 26 = 46. With the step cut to 1 the pen is at 29.
    const struct {
        const char* what;
        int32_t mode, drawY2;
        int32_t shown, penY;
    } cases[] = {
        {"mode 0 scrolls one step and reveals nothing", 0, 100, 3, 20},
        {"mode 2 scrolls and writes on", 2, 100, 6, 46},
        {"a step cut to 0 or less is 1", 0, 40, 3, 29},
    };
    for (const auto& c : cases) {
        Self().SetI32(OBJ_dDrawY2, c.drawY2);
        EvCmdSetTextParams18(kSelf, base, 10, c.mode, 0);
        Start("A\r\nB\r\nC");  // the second line, at 30, would end below the window's 47
        ASSERT_EQ(Block().Get(TP_PEN_Y), 30) << c.what;
        Call();
        EXPECT_EQ(Block().Get(TP_STATE), TPSTATE_RUNNING) << c.what;
        EXPECT_EQ(Block().Get(TP_SHOWN), c.shown) << c.what;
        EXPECT_EQ(Block().Get(TP_PEN_Y), c.penY) << c.what;
    }
    EvCmdSetTextParams18(kSelf, base, 10, 1, 0);
    Start("A\r\nB\r\nC");
    Call();
    EXPECT_EQ(Block().Get(TP_STATE), TPSTATE_PAGE) << "mode 1 ends the page before the line";
    EXPECT_EQ(Block().Get(TP_SHOWN), 3);
    EXPECT_EQ(Block().Get(TP_PAGE_START), 3);
    // The window stays in the page state until something sets it running; the test does it here.
    Block().Set(TP_STATE, TPSTATE_RUNNING);
    Call();
    EXPECT_EQ(Block().Get(TP_PEN_Y), 4 + 26) << "the next page starts at the top";
    // Only B is left: the new page has cleared A, and C would again start at 30, too low to fit.
    EXPECT_EQ(Ink(image, 0xFFFFFF), 11 * 24);
}

TEST_P(TextWindowTest, PicturesOfOtherEventsAreChecked) {
    const int32_t picture = MakeObject(8, 8, [](int32_t, int32_t) { return 0x5u; });
    // Two images, then their two layers. Index 2 is inside the list but is the window's layer, so
    // as a picture number it has to be refused.
    g_sceneImages = {image, picture, layer, 0};
    g_sceneTextures.resize(2);
    EventRecord& other = (*scene)[3];
    other.SetI32(OBJ_CELL_WIDTH, 8);
    other.SetI32(OBJ_dDrawX2, 8);
    other.SetI32(OBJ_dDrawY2, 8);
    // The pen moves by the cell width, 4 + 8 = 12, even when no picture can be drawn. A drawn one
    // leaves 8 x 8 = 64 pixels.
    const struct {
        const char* what;
        int32_t bmp;
        int32_t penX, ink;
    } cases[] = {{"a picture", 1, 12, 64}, {"an image out of range", 2, 12, 0}, {"a negative image", -1, 12, 0}};
    for (const auto& c : cases) {
        other.SetI32(OBJ_dBMPID, c.bmp);
        Start("%e3");
        EXPECT_EQ(Block().Get(TP_PEN_X), c.penX) << c.what;
        int32_t count = 0;
        for (uint32_t pixel : All(Object(image))) count += pixel == 0x5u;
        EXPECT_EQ(count, c.ink) << c.what;
    }
    Start("%e9A%e5");  // outside the table, and an event that is not running
    // Only A moved the pen, by 12; neither code takes up any width.
    EXPECT_EQ(Block().Get(TP_PEN_X), 16);
    EXPECT_EQ(Block().Get(TP_STATE), TPSTATE_END);

    // A window whose image is outside the scene's does nothing.
    Self().SetI32(OBJ_dBMPID, 2);
    Block().Set(TP_STATE, TPSTATE_RESTART);
    Call();
    // The restart is still pending: the command returned before it touched the block.
    EXPECT_EQ(Block().Get(TP_STATE), TPSTATE_RESTART);
}

// Items 0, 2 and 5 on two rows; the choosing reads the virtual pad.
class ChoiceTest : public TextWindowTest {
protected:
    void SetUp() override {
        TextWindowTest::SetUp();
        // Leaves room for the second line, from 30 to 54, which holds item 5.
        Self().SetI32(OBJ_cHitY2, 60);
        Start("%0:10A%2:12B\r\n%5C%?");
        // Has to follow Start, which replaces the list with a single text. Choosing writes 10 or
        // 12 into f0, and the next call takes f0 as its text number.
        g_texts.messages.resize(13, "x");  // the items' values name texts that exist
        // The first call ends with the first line; this one writes C and reaches %?.
        Call();
        ASSERT_EQ(Block().Get(TP_STATE), TPSTATE_CHOOSING);
        Press({});
    }
    // One call with the given pad state. A direction counts again only after a call without it.
    void Press(VirtualPad pad, int32_t a4 = 3) {
        g_virtualPad = pad;
        Call(a4);
    }
};

TEST_P(ChoiceTest, DirectionsMoveOncePerPressAndWrap) {
    EXPECT_EQ(Block().Get(TP_CHOICE), 0);
    // Items are visited in the order 0, 2, 5 and round again. The rows without a name release the
    // pad. With a4 3 both axes work; left is ignored under 1 and up under 2. Each row starts from
    // the choice the row before left.
    const struct {
        const char* what;
        VirtualPad pad;
        int32_t a4, choice;
    } steps[] = {
        {"down", {.down = 1}, 3, 2},
        {"held", {.down = 1}, 3, 2},
        {"let go", {}, 3, 2},
        {"down", {.down = 1}, 3, 5},
        {"", {}, 3, 5},
        {"down wraps", {.down = 1}, 3, 0},
        {"", {}, 3, 0},
        {"up wraps", {.up = 1}, 3, 5},
        {"", {}, 3, 5},
        {"left with a4 1", {.left = 1}, 1, 5},
        {"", {}, 3, 5},
        {"up with a4 2", {.up = 1}, 2, 5},
        {"", {}, 3, 5},
        {"left with a4 2", {.left = 1}, 2, 2},
    };
    for (const auto& step : steps) {
        Press(step.pad, step.a4);
        EXPECT_EQ(Block().Get(TP_CHOICE), step.choice) << step.what;
    }
    // Item 2 begins after A, one character of 12 from the left edge.
    EXPECT_EQ(Block().Get(TP_CHOICE_X), 4 + 12);
    scene->ExpectVars(kSelf, "f0=12", "the value of item 2");
    Press({});
    scene->ExpectVars(kSelf, "f0=12", "written on every call");
    // Item 5 carries no value, so f0 falls back to 0, the number of the text with the items.
    Block().Set(TP_CHOICE, 5);
    Press({});
    scene->ExpectVars(kSelf, "f0=0", "an item without a value gives the text");
    Block().Set(TP_CHOICE, 12);
    Press({});
    scene->ExpectVars(kSelf, "f0=0", "a choice outside the items");
    EXPECT_EQ(Block().Get(TP_STATE), TPSTATE_CHOOSING);
}

TEST_P(ChoiceTest, TheMousePicksTheNearestCornerOnItsLine) {
    // The mouse is in screen coordinates: the window's origin at (10, 20) plus the corner (4, 4)
    // puts item 0 at (14, 24).
    Self().SetF32(OBJ_cXnpos, 10);
    Self().SetF32(OBJ_cYnpos, 20);
    // In the first row the mouse is 20 right of item 0 and 8 right of item 2. In the second it is
    // 2 right of item 0 and still left of item 2. The last row expects the 5 chosen by the third,
    // so the order matters.
    const struct {
        int32_t x, y, choice;
    } cases[] = {
        {10 + 4 + 20, 20 + 4 + 3, 2},   // right of items 0 and 2: 2 is nearer
        {10 + 4 + 2, 20 + 4 + 10, 0},   // right of item 0 only
        {10 + 4 + 1, 20 + 30 + 5, 5},   // the second line
        {10 + 4 + 20, 20 + 2, 5},       // above every item: the selection stays
    };
    for (const auto& c : cases) {
        sMse_X = c.x;
        sMse_Y = c.y;
        Press({}, 4);
        EXPECT_EQ(Block().Get(TP_CHOICE), c.choice) << c.x << "," << c.y;
    }
}

INSTANTIATE_BOTH_DEPTHS(TextWindowTest);
// A derived fixture does not run the tests of its base, and its own need a separate instantiation.
INSTANTIATE_BOTH_DEPTHS(ChoiceTest);

}  // namespace
