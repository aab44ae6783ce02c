/*
 * Checks the font and text calls of nkDraw at both screen depths by reading back the pixels they
 * leave. One fixture draws with box-shaped stub glyphs, so positions can be worked out exactly;
 * the other uses FreeType for real advances and a comparison with stored images. The font is
 * global state tied to the screen's device context: creating one takes the context, text calls
 * need it, and the screen cannot be locked until the font is released. A new font also brings
 * fresh colours and an opaque background, so SetTextColors has to follow the creation.
 */
#include <cstring>
#include <string>

#include "draw_fixture.h"
#include "engine/draw/fonts.h"
#include "platform/png_writer.h"
#include "platform/text.h"
#include "test_support.h"
#include "whole_game.h"

namespace {

// A raw pixel value, not passed through Color. It differs from the text and fill colours used
// below at both depths, so a pixel that no longer holds it was written by the text.
constexpr uint32_t kBackground = 0xABC;
// The engine takes and compares face names as CP932 bytes while the sources are UTF-8, so the
// names are converted once here.
const std::string kGothic = *platform::Utf8ToCp932("標準ゴシック");
const std::string kMincho = *platform::Utf8ToCp932("標準明朝");
std::string Sjis(const char* utf8) { return *platform::Utf8ToCp932(utf8); }

// Fonts of boxes: a 16-pixel font has 8-pixel single-byte cells, 7 pixels of ink and a blank.
class FontTest : public DrawTest {
protected:
    // The stub goes in before Start, and the engine's face list is filled by the time this
    // returns. The background is painted last, on the new screen.
    void StartWithFaces(std::vector<platform::FaceInfo> faces, int32_t width = 160, int32_t height = 80) {
        platform::SetFontSystem(platform::MakeStubFontSystem(std::move(faces)));
        Start(width, height);
        Paint(Screen(), [](int32_t, int32_t) { return kBackground; });
    }
    // The font is released while its screen and font system still exist. Some tests have released
    // it already, so this may be a second release.
    void TearDown() override {
        nkDraw::ReleaseFont();
        DrawTest::TearDown();
        platform::SetFontSystem(nullptr);
    }
    static std::string Face() { return std::string(nkDraw::g_logFont.faceName); }
    // The pixels of a rectangle that hold `value`, and whether every one does.
    static bool Filled(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t value) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                if (Get(Screen(), x, y) != value) return false;
        return true;
    }
    // Used beside Filled: that one shows ink where it belongs, and this count shows that none
    // landed elsewhere.
    static int32_t CountNot(uint32_t value) {
        int32_t count = 0;
        for (uint32_t pixel : All(Screen())) count += pixel != value;
        return count;
    }
};

TEST_P(FontTest, CreationFillsTheLogicalFontAsTheDesktopTakesIt) {
    StartWithFaces({{"Symbolic", platform::SYMBOL_CHARSET}, {"abc", platform::ANSI_CHARSET}});
    const struct {
        const char* what;
        const char* named;  // null: a standard face
        int32_t face, angle, bold, italic;
        std::string expectedFace;
        int32_t escapement, weight;
        uint8_t italicByte, charset;
    } cases[] = {
        {"bold 1", nullptr, 0, 0, 1, 0, kMincho, 0, 700, 0, 128},
        {"bold 0", nullptr, 1, 0, 0, 1, kGothic, 0, 400, 1, 128},
        {"bold 2 is the default weight", nullptr, 1, 0, 2, 0, kGothic, 0, 0, 0, 128},
        {"italic as a byte", nullptr, 1, 0, 0, 256, kGothic, 0, 400, 0, 128},
        {"angle in tenths", nullptr, 1, 15, 0, 0, kGothic, 150, 400, 0, 128},
        {"face 5 keeps the last face", nullptr, 0, 0, 0, 0, kMincho, 0, 400, 0, 128},
        {"", nullptr, 5, 0, 0, 0, kMincho, 0, 400, 0, 128},
        {"a listed symbol face keeps its charset", "Symbolic", 0, 0, 0, 0, "Symbolic", 0, 400, 0, 2},
        {"a listed face", "abc", 0, 0, 0, 0, "abc", 0, 400, 0, 0},
        {"the match is case-sensitive", "ABC", 0, 0, 0, 0, kGothic, 0, 400, 0, 128},
        {"an unknown face", "Nowhere", 0, 0, 0, 0, kGothic, 0, 400, 0, 128},
    };
    // The rows run in order on one global font. Face 5 names no standard face and keeps the
    // previous one, so the row before it selects face 0.
    for (const auto& c : cases) {
        if (c.named)
            nkDraw::CreateNamedFont(c.named, 20, c.angle, c.bold, c.italic, 1);
        else
            nkDraw::CreateStandardFont(c.face, 20, c.angle, c.bold, c.italic, 1);
        // Bold 1 gives weight 700, bold 0 gives 400 and other values give 0. The angle is stored
        // in tenths, 15 as 150. Italic keeps only its low byte, so 256 becomes 0.
        const platform::LogFont& font = nkDraw::g_logFont;
        EXPECT_EQ(Face(), c.expectedFace) << c.what;
        EXPECT_EQ(font.height, 20) << c.what;
        EXPECT_EQ(font.escapement, c.escapement) << c.what;
        EXPECT_EQ(font.weight, c.weight) << c.what;
        EXPECT_EQ(font.italic, c.italicByte) << c.what;
        EXPECT_EQ(font.underline, 1) << c.what;
        // Standard faces and the fallback ask for charset 128, Shift-JIS. A face found in the list
        // brings its own: 2 for symbols, 0 for ANSI.
        EXPECT_EQ(font.charSet, c.charset) << c.what;
    }
}

TEST_P(FontTest, TheListHoldsTheFirst200Faces) {
    std::vector<platform::FaceInfo> faces;
    for (int i = 0; i < 250; ++i) faces.push_back({"Face" + std::to_string(i), platform::SYMBOL_CHARSET});
    faces[3].face = std::string(40, 'L');  // cut to 35 bytes
    StartWithFaces(faces);
    EXPECT_EQ(nkDraw::g_fontCount, 200);
    EXPECT_STREQ(nkDraw::g_fontEntries[199].face, "Face199");
    EXPECT_EQ(std::string(nkDraw::g_fontEntries[3].face), std::string(35, 'L'));
    nkDraw::CreateNamedFont("Face199", 16, 0, 0, 0, 0);
    // The symbol charset proves that the face was found in the list, since the fallback would have
    // set 128.
    EXPECT_EQ(nkDraw::g_logFont.charSet, platform::SYMBOL_CHARSET);
    nkDraw::CreateNamedFont("Face200", 16, 0, 0, 0, 0);
    EXPECT_EQ(Face(), kGothic) << "the 201st face is not listed";
}

TEST_P(FontTest, DrawTextAlignsEachLineAndClipsToItsRectangle) {
    StartWithFaces({});
    nkDraw::CreateStandardFont(1, 16, 0, 0, 0, 0);
    nkDraw::SetTextColors(0xFFFFFF, 0, 1);
    const uint32_t ink = Color(0xFFFFFF);
    struct Box {
        int32_t left, top;
    };
    const struct {
        const char* what;
        const char* text;
        int32_t align;
        int32_t height;
        std::vector<Box> boxes;  // the 7 x 16 ink of each character
    } cases[] = {
        {"left, CRLF", "AB\r\nC", 0, 32, {{10, 5}, {18, 5}, {10, 21}}},
        {"centred lines", "AB\r\nC", 1, 32, {{52, 5}, {60, 5}, {56, 21}}},
        {"right, LF and CR", "A\nB\rC", 2, 48, {{102, 5}, {102, 21}, {102, 37}}},
        {"'&' is a plain character", "&A", 0, 16, {{10, 5}, {18, 5}}},
        {"align 3 draws nothing", "AB", 3, 0, {}},
    };
    // The rectangle is 100 wide from x = 10 and a character is 8. "AB" is 16 wide, so centred it
    // starts at 10 + (100 - 16) / 2 = 52, and "C" at 56. Right aligned, one character starts at
    // 110 - 8 = 102. CRLF, LF and CR each end one line, and lines are 16 apart.
    for (const auto& c : cases) {
        Paint(Screen(), [](int32_t, int32_t) { return kBackground; });
        // The return value is the height of the text, 16 a line, and 0 for an alignment that is
        // not known.
        EXPECT_EQ(nkDraw::DrawTextBox(10, 5, 110, 60, c.text, c.align), c.height) << c.what;
        for (const Box& box : c.boxes)
            EXPECT_TRUE(Filled(box.left, box.top, box.left + 7, box.top + 16, ink)) << c.what << " at " << box.left;
        EXPECT_EQ(CountNot(kBackground), static_cast<int32_t>(c.boxes.size()) * 7 * 16) << c.what;
    }

    // A line wider than the rectangle, right aligned: cut at the rectangle's left edge and bottom.
    Paint(Screen(), [](int32_t, int32_t) { return kBackground; });
    // Twenty characters are 160 wide, so the line starts at 110 - 160 = -50 and most of it falls
    // left of the rectangle. The height of 10 cuts the 16-pixel cells as well.
    nkDraw::DrawTextBox(10, 5, 110, 15, std::string(20, 'W'), 2);
    EXPECT_TRUE(Filled(0, 0, 10, 80, kBackground));
    EXPECT_TRUE(Filled(0, 15, 160, 80, kBackground));
    EXPECT_TRUE(Filled(103, 5, 109, 15, ink));
}

TEST_P(FontTest, WrappedTextBreaksAtBlanksAndBesideDoubleBytes) {
    StartWithFaces({});
    nkDraw::CreateStandardFont(1, 16, 0, 0, 0, 0);
    const struct {
        std::string text;
        int32_t width, lines;
    } cases[] = {
        {"AAA BBB", 60, 1},
        {"AAA BBB CCC", 60, 2},
        {"AAA BBB    ", 60, 1},  // blanks hang past the edge
        {"AAAAAAAAAA", 60, 1},   // a word too wide stays whole
        {"AAAAAAAAAA B", 60, 2},
        {Sjis("ああああ"), 40, 2},
        {"AB" + Sjis("あい"), 40, 2},
        {Sjis("あ") + "\r\n\r\n" + Sjis("い"), 40, 3},
        {"", 40, 0},
    };
    // Measuring and drawing must break lines alike, or text laid out by the measured height would
    // not fit. In 60 pixels "AAA BBB" takes 56 and stays on one line. Double-byte characters are
    // 16 wide, so 40 pixels hold two of them. An empty line between two breaks still counts, while
    // empty text has no height.
    for (const auto& c : cases) {
        EXPECT_EQ(nkDraw::MeasureTextWrapped(0, 0, c.width, 100, c.text), c.lines * 16) << c.text;
        EXPECT_EQ(nkDraw::DrawTextWrapped(0, 0, c.width, 100, c.text, 0), c.lines * 16) << c.text;
    }
    // The blank at a break is not drawn: "CCC" starts the second line at the left edge.
    nkDraw::SetTextColors(0xFFFFFF, 0, 1);
    // The calls above drew on the screen too, so it is painted over before pixels are counted.
    Paint(Screen(), [](int32_t, int32_t) { return kBackground; });
    nkDraw::DrawTextWrapped(10, 5, 70, 100, "AAA BBB CCC", 0);
    EXPECT_TRUE(Filled(10, 21, 17, 37, Color(0xFFFFFF)));
    // Nine letters of 7 x 16 ink and nothing else, so no blank was filled in.
    EXPECT_EQ(CountNot(kBackground), 9 * 7 * 16);
}

TEST_P(FontTest, AFreshContextFillsTheBackgroundUntilMadeTransparent) {
    StartWithFaces({});
    nkDraw::CreateStandardFont(1, 16, 0, 0, 0, 0);
    // The blank fills x from 4 to 12, the ink of the 'A' runs to 19, and the last column of its
    // cell is background again.
    EXPECT_EQ(nkDraw::TextOut(4, 4, " A"), 1);
    EXPECT_TRUE(Filled(4, 4, 12, 20, Color(0xFFFFFF))) << "a blank on white, opaque";
    EXPECT_TRUE(Filled(12, 4, 19, 20, Color(0))) << "black text";
    EXPECT_TRUE(Filled(19, 4, 20, 20, Color(0xFFFFFF)));

    Paint(Screen(), [](int32_t, int32_t) { return kBackground; });
    // The first colour is the text's and the second the background's.
    nkDraw::SetTextColors(0x0000FF, 0x00FF00, 0);
    nkDraw::TextOut(4, 4, " ");
    EXPECT_TRUE(Filled(4, 4, 12, 20, Color(0x00FF00))) << "transparent 0 leaves the mode opaque";
    nkDraw::SetTextColors(0x0000FF, 0x00FF00, 1);
    Paint(Screen(), [](int32_t, int32_t) { return kBackground; });
    nkDraw::TextOut(4, 4, " A");
    EXPECT_TRUE(Filled(4, 4, 12, 20, kBackground));
    EXPECT_TRUE(Filled(12, 4, 19, 20, Color(0x0000FF)));
}

TEST_P(FontTest, TheContextIsHeldFromCreationToReleaseOnlyOnce) {
    StartWithFaces({});
    platform::LockInfo lock;
    nkDraw::CreateStandardFont(1, 16, 0, 0, 0, 0);
    EXPECT_NE(Screen().Lock(lock), platform::HR::Ok) << "busy while the font is held";
    // If the first font's context were still held after this, the single release below would leave
    // the screen busy and the lock would fail.
    nkDraw::CreateStandardFont(0, 24, 0, 0, 0, 0);  // releases the first
    nkDraw::ReleaseFont();
    ASSERT_EQ(Screen().Lock(lock), platform::HR::Ok);
    Screen().Unlock();
    // Releasing with no font held must do nothing, and text calls then return 0.
    nkDraw::ReleaseFont();
    EXPECT_EQ(nkDraw::TextOut(0, 0, "A"), 0);
    EXPECT_EQ(nkDraw::DrawTextBox(0, 0, 50, 50, "A", 0), 0);
}

TEST_P(FontTest, UnderlineAndEscapementFollowTheText) {
    StartWithFaces({});
    nkDraw::CreateStandardFont(1, 16, 0, 0, 0, 1);
    nkDraw::SetTextColors(0xFFFFFF, 0, 1);
    nkDraw::TextOut(4, 4, "AA");
    // The baseline lies 12 rows down the cell and the line one row under it, at y = 17. It spans
    // both cells, the blank columns included.
    EXPECT_TRUE(Filled(4, 4 + 12 + 1, 20, 4 + 12 + 2, Color(0xFFFFFF))) << "the underline below the baseline";
    nkDraw::ReleaseFont();

    // At 90 degrees the text runs upwards, its cells to the right of the reference line.
    Paint(Screen(), [](int32_t, int32_t) { return kBackground; });
    nkDraw::CreateStandardFont(1, 16, 90, 0, 0, 0);
    nkDraw::TextOut(40, 60, "  ");
    // Two blanks are 16 long and run from y = 60 up to 44, while the cell height of 16 extends
    // right from x = 40. They show as white because the new font's context is opaque again,
    // although the last one had been made transparent.
    EXPECT_TRUE(Filled(40, 44, 56, 60, Color(0xFFFFFF)));
    EXPECT_EQ(CountNot(kBackground), 16 * 16);
}

INSTANTIATE_BOTH_DEPTHS(FontTest);

// The real fonts: the packaged Japanese face, drawn headless.
class RealFontTest : public DrawTest {
protected:
    // Only the font system is chosen here, since each test starts the screen at its own size. It
    // has to be in place before that.
    void SetUp() override {
        DrawTest::SetUp();
        platform::SetFontSystem(platform::MakeFreeTypeFontSystem());
    }
    void TearDown() override {
        nkDraw::ReleaseFont();
        DrawTest::TearDown();
        platform::SetFontSystem(nullptr);
    }
};

TEST_P(RealFontTest, AJapaneseLineIsDrawnWithTheFontsAdvances) {
    Start(240, 40);
    nkDraw::FillRectRaw(0, 0, 240, 40, Color(0x402010));
    const std::string text = *platform::Utf8ToCp932("日本語のテキスト、ABC");
    // An em of 20 pixels: each full-width character of the face advances by one em.
    nkDraw::CreateStandardFont(1, -20, 0, 0, 0, 0);
    // The assertion comes first because the pointer is used directly on the next lines.
    ASSERT_NE(nkDraw::HeldTextDc(), nullptr);
    const int32_t latin = nkDraw::HeldTextDc()->LineWidth("ABC");
    // The text has nine full-width characters, counting the comma, so they take 180 pixels. The
    // Latin letters have widths of their own and are measured instead of assumed.
    EXPECT_EQ(nkDraw::HeldTextDc()->LineWidth(text), 9 * 20 + latin);
    nkDraw::SetTextColors(0xFFFFFF, 0, 1);
    EXPECT_EQ(nkDraw::TextOut(4, 6, text), 1);
    // The held context keeps the screen busy, so it is given back before the pixels are read for
    // the image.
    nkDraw::ReleaseFont();
    const std::string dir = test_support::MakeScratchDir();
    ASSERT_TRUE(platform::WritePng(dir + "/line.png", Screen().View()));
    // Each depth has its own stored image, because 565 rounds the blended edges of the letters
    // differently.
    test_support::ExpectFrameMatchesGolden(dir + "/line.png", "text_japanese_line_" + std::to_string(Depth()) + ".png");
}

TEST_P(RealFontTest, APositiveHeightIsTheCell) {
    Start(64, 64);
    for (int32_t height : {12, 16, 24, 31}) {
        nkDraw::CreateStandardFont(0, height, 0, 0, 0, 0);
        ASSERT_NE(nkDraw::HeldTextDc(), nullptr);
        // A positive height is the whole line cell, so two lines of 31 take 62. A negative one, as
        // in the test above, is the em without the extra space of the line.
        EXPECT_EQ(nkDraw::DrawTextBox(0, 0, 64, 64, "A\nB", 0), 2 * height);
    }
}

INSTANTIATE_BOTH_DEPTHS(RealFontTest);

}  // namespace
