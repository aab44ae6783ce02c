#include "draw_fixture.h"
#include "engine/draw/text.h"

namespace {

constexpr uint32_t kBackground = 0xABC;

class TextTest : public DrawTest {
protected:
    void StartWithFont(int32_t width = 160, int32_t height = 40) {
        Start(width, height);
        nkDraw::g_sysFontObject = nkDraw::LoadObject("SYSFONT", nkDraw::DOKIND_VIDEO, nullptr);
        ASSERT_NE(nkDraw::g_sysFontObject, 0);
        Paint(Screen(), [](int32_t, int32_t) { return kBackground; });
    }
    void TearDown() override {
        nkDraw::g_sysFontObject = 0;
        DrawTest::TearDown();
    }
    // True when the screen's w x h block at (x, y) equals the font image's at (left, top).
    static bool SameBlock(const platform::Surface& font, int32_t left, int32_t top, int32_t x, int32_t y, int32_t w,
                          int32_t h) {
        for (int32_t j = 0; j < h; ++j)
            for (int32_t i = 0; i < w; ++i)
                if (Get(Screen(), x + i, y + j) != Get(font, left + i, top + j)) return false;
        return true;
    }
    static bool Untouched(int32_t x, int32_t y, int32_t w, int32_t h) {
        for (int32_t j = 0; j < h; ++j)
            for (int32_t i = 0; i < w; ++i)
                if (Get(Screen(), x + i, y + j) != kBackground) return false;
        return true;
    }
    // The system font's cell of character c.
    static bool SysCellAt(unsigned char c, int32_t x, int32_t y) {
        return SameBlock(Object(nkDraw::g_sysFontObject), (c - 32) % 16 * 8, (c - 32) / 16 * 8, x, y, 8, 8);
    }
};

TEST_P(TextTest, SysPrintDrawsTheCapThenEightPixelCellsAndGapsOutsideTheFont) {
    StartWithFont();
    nkDraw::SysPrint(4, 2, "%s", "A\x01\x80%B");
    EXPECT_TRUE(SysCellAt(127, 4, 2));
    EXPECT_TRUE(SysCellAt('A', 12, 2));
    EXPECT_TRUE(Untouched(20, 2, 16, 8)) << "a control character and a byte of 0x80 leave gaps";
    EXPECT_TRUE(SysCellAt('%', 36, 2)) << "the text is an argument, not a format";
    EXPECT_TRUE(SysCellAt('B', 44, 2));
    EXPECT_TRUE(Untouched(52, 2, 100, 8));
}

TEST_P(TextTest, SysPrintCutsTheTextAt258Characters) {
    StartWithFont();
    const std::string text(300, 'A');
    // Character k of the text (the cap is 0) lands at x + 8k: the 258th 'A' at 8, a 259th at 16.
    nkDraw::SysPrint(8 - 258 * 8, 0, "%s", text.c_str());
    EXPECT_TRUE(SysCellAt('A', 0, 0));
    EXPECT_TRUE(SysCellAt('A', 8, 0));
    EXPECT_TRUE(Untouched(16, 0, 144, 8));
}

TEST_P(TextTest, FontPrintTakesGridCellsKeyedAndSpacesThem) {
    StartWithFont();
    // 10 cells of 16 x 16 a row; each cell holds its own number, with a keyed (0) corner pixel.
    const int32_t font = MakeObject(160, 160, [](int32_t x, int32_t y) {
        return x % 16 == 0 && y % 16 == 0 ? 0u : static_cast<uint32_t>(1 + x / 16 + 10 * (y / 16));
    });
    nkDraw::FontPrint(3, 5, font, 10, 16, 16, 2, "%s", "0A");
    EXPECT_TRUE(SameBlock(Object(font), 6 * 16 + 1, 16, 4, 5, 15, 16)) << "'0' is cell 16: column 6, row 1";
    EXPECT_EQ(Get(Screen(), 3, 5), kBackground) << "the key stays transparent";
    EXPECT_TRUE(SameBlock(Object(font), 3 * 16 + 1, 3 * 16, 22, 5, 15, 16)) << "'A' is cell 33, 18 pixels on";
    EXPECT_TRUE(Untouched(38, 0, 100, 40));

    Paint(Screen(), [](int32_t, int32_t) { return kBackground; });
    for (int32_t cellsPerRow : {0, -3}) nkDraw::FontPrint(3, 5, font, cellsPerRow, 16, 16, 2, "%s", "0A");
    EXPECT_TRUE(Untouched(0, 0, 160, 40));
}

INSTANTIATE_BOTH_DEPTHS(TextTest);

}  // namespace
