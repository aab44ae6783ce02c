/*
 * Draws message texts step by step through the message window commands and checks both the
 * progress they store and the pixels they leave. A step reads and writes a block of the event's
 * own variables, so what one call stores is where the next goes on. Text goes to the screen, or
 * into a scene image when the event names one. A stub font makes characters solid boxes, so
 * counting pixels of the text colour tells how much was drawn.
 */
#include <string>
#include <vector>

#include "commands/message_window.h"
#include "commands/text_params.h"
#include "draw_fixture.h"
#include "engine/draw/fonts.h"
#include "platform/text.h"
#include "runtime/data/text_file.h"
#include "runtime/event/object_body.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/shell/app_state.h"
#include "tests/script_fixture.h"

namespace {

using namespace runtime;
using namespace commands;
using test_support::CommandScene;
using test_support::VarNumber;

constexpr int32_t kSelf = CommandScene::kSelf;
constexpr uint32_t kBackground = 0x421;

std::string Sjis(const char* utf8) { return *platform::Utf8ToCp932(utf8); }

// Boxes for characters: at size 24 a single byte is 11 pixels of ink in 12, a double byte 23 in 24.
class MessageTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        platform::SetFontSystem(platform::MakeStubFontSystem({}));
        Start(160, 120);
        nkDraw::SetClipRect(0, 0, 160, 120);
        nkDraw::FillRectRaw(0, 0, 160, 120, kBackground);
        g_workObject = MakeObject(160, 160, [](int32_t, int32_t) { return 0u; });
        scene = std::make_unique<CommandScene>();
        base = VarNumber("i0");
        EventRecord& me = Self();
        me.SetI32(OBJ_dBMPID, -1);
        // The corners are inclusive: 96 by 48 pixels hold two lines of four double-byte characters
        // at size 24.
        SetWindow(0, 0, 95, 47);
        TextBlock(me, base).Set(TP_RED, 255);
        TextBlock(me, base).Set(TP_GREEN, 255);
        TextBlock(me, base).Set(TP_BLUE, 255);
    }
    void TearDown() override {
        scene.reset();
        g_texts = {};
        g_sceneImages.clear();
        g_sceneTextures.clear();
        g_sceneImageCount = 0;
        g_workObject = 0;
        DrawTest::TearDown();
        platform::SetFontSystem(nullptr);
    }
    EventRecord& Self() { return (*scene)[kSelf]; }
    void SetWindow(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        Self().SetI32(OBJ_cHitX1, x1);
        Self().SetI32(OBJ_cHitY1, y1);
        Self().SetI32(OBJ_cHitX2, x2);
        Self().SetI32(OBJ_cHitY2, y2);
    }
    TextBlock Block() { return TextBlock(Self(), base); }
    // The fill before the call leaves just the pixels drawn by this step, so the ink counts show
    // that a step redraws the whole visible page rather than adding to it.
    void Step(int32_t text, bool shadow = false) {
        nkDraw::FillRectRaw(0, 0, 160, 120, kBackground);
        (shadow ? EvCmdShowMessageShadow : EvCmdShowMessage)(kSelf, text, 0, base, 0);
    }
    static int32_t Ink(const platform::Surface& surface, uint32_t value) {
        int32_t count = 0;
        for (uint32_t pixel : All(surface)) count += pixel == value;
        return count;
    }
public:
    struct Progress {
        // shown and pageStart are byte offsets that include codes such as %p. state is 0 while
        // text is being revealed, 1 at a page break, 2 at a stop and 3 at the end.
        int32_t state, shown, pageStart;
        friend bool operator==(const Progress&, const Progress&) = default;
    };

protected:
    Progress Now() { return {Block().Get(TP_STATE), Block().Get(TP_SHOWN), Block().Get(TP_PAGE_START)}; }

    std::unique_ptr<CommandScene> scene;
    int32_t base = 0;
};

void PrintTo(const MessageTest::Progress& p, std::ostream* out) {
    *out << "{" << p.state << ", " << p.shown << ", " << p.pageStart << "}";
}

TEST_P(MessageTest, StepsRevealPagesAndStops) {
    const int32_t single = 11 * 24, wide = 23 * 24;
    // One character per call reaches byte 6 in three steps, and a fourth call finds the end and
    // sets state 3; a larger budget does so in the same step. After %p the page starts at 4 and AB
    // is gone, while after %s it stays 0 and AB is drawn again with CD. The mark adds a wide box
    // to a step that waits. Ten kana exceed the eight that fit, so two characters, 4 bytes, scroll
    // away.
    const struct {
        const char* what;
        std::string text;
        int32_t perCall, mark;
        std::vector<Progress> steps;
        std::vector<int32_t> ink;  // pixels of text after each step
    } cases[] = {
        {"double bytes one at a time", Sjis("あいう"), 1, 0, {{0, 2, 0}, {0, 4, 0}, {0, 6, 0}, {3, 6, 0}},
         {wide, 2 * wide, 3 * wide, 3 * wide}},
        {"a page break", "AB%pCD", 10, 0, {{1, 4, 4}, {3, 6, 4}}, {2 * single, 2 * single}},
        {"a page break with the mark", "AB%pCD", 10, 1, {{1, 4, 4}, {3, 6, 4}}, {2 * single + wide, 2 * single}},
        {"a stop goes on on its page", "AB%sCD", 10, 1, {{2, 4, 0}, {3, 6, 0}}, {2 * single + wide, 4 * single}},
        {"other codes and tabs are blanks", "A%cB\tC", 10, 0, {{3, 6, 0}}, {3 * single}},
        {"a lone lead byte at the end", "A\x82", 1, 0, {{0, 1, 0}, {0, 2, 0}, {3, 2, 0}}, {single, single + wide, single + wide}},
        {"a lone % at the end", "A%", 1, 0, {{0, 1, 0}, {0, 2, 0}, {3, 2, 0}}, {single, single, single}},
        {"a long page scrolls whole characters away", Sjis("あいうえおかきくけこ"), 100, 0, {{3, 20, 4}},
         {8 * wide}},
    };
    for (const auto& c : cases) {
        g_texts.messages = {"", c.text};
        Block().Set(TP_STATE, TPSTATE_RESTART);
        Block().Set(TP_PER_CALL, c.perCall);
        Block().Set(TP_MARK, c.mark);
        // Zero makes the step work the line count out from the window height, here 48 / 24 = 2,
        // and store it.
        Block().Set(TP_LINES, 0);
        for (size_t k = 0; k < c.steps.size(); ++k) {
            Step(1);
            EXPECT_EQ(Now(), c.steps[k]) << c.what << ", step " << k;
            EXPECT_EQ(Ink(Screen(), Color(0xFFFFFF)), c.ink[k]) << c.what << ", step " << k;
        }
        EXPECT_EQ(Block().Get(TP_TEXT_ID), 1) << c.what;
        EXPECT_EQ(Block().Get(TP_LINES), 2) << c.what << ": 48 pixels of size 24";
    }
}

TEST_P(MessageTest, OffsetsAndNumbersFromTheScriptAreChecked) {
    g_texts.messages = {"ABCDEFG"};
    Block().Set(TP_PER_CALL, 1);
    Step(0);
    // The shown offset is raised to the page start, 4, before one character is added, which gives
    // 5.
    Block().Set(TP_PAGE_START, 4);
    Block().Set(TP_SHOWN, 1);  // below the page start
    Step(0);
    EXPECT_EQ(Now(), (Progress{0, 5, 4}));
    Block().Set(TP_PAGE_START, 400);
    Block().Set(TP_SHOWN, -3);
    Step(0);
    EXPECT_EQ(Now(), (Progress{3, 7, 7})) << "offsets beyond the text";
    Block().Set(TP_PER_CALL, 2000000000);
    Block().Set(TP_STATE, TPSTATE_RESTART);
    Step(0);
    EXPECT_EQ(Now(), (Progress{3, 7, 0})) << "a huge budget";

    const Progress before = Now();
    for (int32_t text : {1, -1}) Step(text);
    EXPECT_EQ(Now(), before) << "a text outside the table does nothing";

    // A window lower than a line ends the step after the restart.
    SetWindow(0, 0, 95, 10);
    // An 11 pixel window holds 11 / 24 = 0 lines. The restart still takes effect, so the state
    // becomes 0, and because the line count remains 0, the later step with a taller window works
    // it out again.
    Block().Set(TP_LINES, 0);
    Block().Set(TP_STATE, TPSTATE_RESTART);
    Step(0);
    EXPECT_EQ(Block().Get(TP_STATE), 0);
    EXPECT_EQ(Block().Get(TP_LINES), 0);
    EXPECT_EQ(Ink(Screen(), Color(0xFFFFFF)), 0);
    SetWindow(0, 0, 95, 99);
    Step(0);
    EXPECT_EQ(Block().Get(TP_LINES), 4) << "100 pixels at size 24";

    // An alignment outside 0-2 draws nothing and goes on.
    Block().Set(TP_ALIGN, 3);
    Block().Set(TP_STATE, TPSTATE_RESTART);
    Step(0);
    EXPECT_EQ(Block().Get(TP_SHOWN), 7);
    EXPECT_EQ(Ink(Screen(), Color(0xFFFFFF)), 0);
}

TEST_P(MessageTest, TheImageIsRestoredAtEveryStep) {
    const int32_t image = MakeObject(96, 48, [](int32_t, int32_t) { return 0x7u; });
    const int32_t copy = MakeObject(96, 48, [](int32_t, int32_t) { return 0x7u; });
    // The second half of the table holds the clean copies, so image k has its copy at k +
    // g_sceneImageCount. This is why id 1 counts as no image below although the vector has an
    // entry there.
    g_sceneImages = {image, copy};
    g_sceneTextures.resize(1);
    g_sceneImageCount = 1;
    Self().SetI32(OBJ_CELL_WIDTH, 96);
    Self().SetI32(OBJ_CELL_HEIGHT, 48);
    g_texts.messages = {"AAAA", "A"};
    Block().Set(TP_PER_CALL, 100);

    Self().SetI32(OBJ_dBMPID, 1);  // the image count: no image
    Step(0);
    EXPECT_EQ(Block().Get(TP_SHOWN), 4) << "the step goes on without its image";
    EXPECT_EQ(Ink(Object(image), 0x7), 96 * 48);

    Self().SetI32(OBJ_dBMPID, 0);
    Step(0);
    EXPECT_EQ(Ink(Object(image), Color(0xFFFFFF)), 4 * 11 * 24);
    Step(1);
    EXPECT_EQ(Ink(Object(image), Color(0xFFFFFF)), 11 * 24) << "no text of the earlier step remains";
    EXPECT_EQ(Ink(Object(image), 0x7), 96 * 48 - 11 * 24);
    EXPECT_EQ(Ink(Screen(), Color(0xFFFFFF)), 0);

    // The shadow lies one pixel down and right, under the text.
    Step(1, true);
    // The shadow box, 11 by 24 and shifted by (1, 1), is covered by the text except for its right
    // column of 24 pixels and 10 more in its bottom row.
    EXPECT_EQ(Ink(Object(image), Color(0xFFFFFF)), 11 * 24);
    EXPECT_EQ(Ink(Object(image), Color(0x101010)), 24 + 10);
    EXPECT_EQ(Get(Object(image), 11, 24), Color(0x101010));
}

TEST_P(MessageTest, SettersFillTheBlock) {
    EvCmdSetTextFont(kSelf, base, 3, 0, 5);
    EvCmdSetTextColor(kSelf, base, 1, 2, 3);
    EvCmdSetTextParams14(kSelf, base, 90, 1, 1);
    // Size 0 becomes 24, and style 5 is split into the flags 1, 0, 1; the middle one is italic, as
    // style 2 shows further down. The loop relies on the eleven fields lying side by side from
    // TP_FACE.
    const int32_t expected[] = {3, 24, 1, 0, 1, 1, 2, 3, 90, 1, 1};
    for (int32_t k = 0; k < 11; ++k) EXPECT_EQ(Block().Get(TP_FACE + k), expected[k]) << k;
    EvCmdSetTextFont(kSelf, base, 0, 30, 2);
    EXPECT_EQ(Block().Get(TP_SIZE), 30);
    EXPECT_EQ(Block().Get(TP_ITALIC), 1);
    EvCmdSetTextColor(kSelf, 679, 1, 2, 3);  // the block runs past the variables: no write, no read
}

INSTANTIATE_BOTH_DEPTHS(MessageTest);

}  // namespace
