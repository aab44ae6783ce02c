// A game of the effect display types compiled from the source form and played by the real
// executable headless in both depths: a number with its minus sign, bitmap-font text, raster
// lines, an opening panel and the debug overlay. The last frame is compared with a golden image
// and its key pixels worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/image_fixtures.h"
#include "whole_game.h"

namespace {

constexpr const char* kScene = R"(scene-file
[0]
  width 64
  height 48
[1]
  image "fx.bmp"
  events "stage.dat"
)";

// Every object draws from fx.bmp, at its initial point, in no layer.
std::string Object(int32_t index, const char* what, int32_t drawFn, int32_t x, int32_t y,
                   const std::string& fields) {
    return "[" + std::to_string(index) + "] object active    # " + what +
           "\n  dDrawFn = " + std::to_string(drawFn) + "\n  cInitX = " + std::to_string(x) +
           "\n  cInitY = " + std::to_string(y) + "\n  dBMPID = 0\n  dLayer = -1\n" + fields;
}

std::string StageSource() {
    return std::string("event-file\nupdate-count 5\nview 0 0 64 48\ncolor-key black\n") +
           Object(0, "-305 right-aligned at x 60: digit cells of 4 x 6, 1 apart", 22, 60, 2,
                  "  l0 = -305\n  cellsPerRow = 11\n  cellWidth = 4\n  cellHeight = 6\n"
                  "  dGapSz = 1\n") +
           Object(1, "the label \"%d\" with l0 42 in the font of the sheet's second row", 38, 2, 40,
                  "  l0 = 42\n  label = \"%d\"\n  cellsPerRow = 11\n  cellWidth = 4\n"
                  "  cellHeight = 6\n  dGapSz = 1\n") +
           Object(2, "every other line of the gradient, twice", 10, 30, 30,
                  "  dDwSize = 2\n  baseCellX1 = 16\n  baseCellX2 = 24\n  cAnimY = 12\n"
                  "  baseCellY2 = 20\n  cellWidth = 8\n  cellHeight = 8\n") +
           Object(3, "the white panel opened 4 from its centre", 24, 40, 14,
                  "  dDwType = 1\n  dDwSize = 4\n  baseCellX2 = 16\n  cAnimY = 12\n"
                  "  baseCellY2 = 20\n  cellWidth = 16\n  cellHeight = 8\n") +
           Object(4, "the debug box of 20 x 20, its index printed", 37, 2, 20,
                  "  dSXsiz = 20\n  dSYsiz = 20\n  cHitX2 = 10\n  cHitY2 = 10\n"
                  "  cHitRan = 4\n  centreOffsetX = 10\n  centreOffsetY = 10\n");
}

// The cell (column, row) of the first two rows of 4 x 6 cells: its own colour, black (the key)
// in its top-left pixel.
uint32_t CellColour(int32_t column, int32_t row) {
    return static_cast<uint32_t>(20 + 20 * column) << 16 |
           static_cast<uint32_t>(60 + 120 * row) << 8 | 0x80;
}

std::string Sheet() {
    using namespace image_fixtures;
    std::vector<std::vector<uint32_t>> rows(24, std::vector<uint32_t>(44, 0));
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 44; ++x) {
            uint32_t& p = rows[y][x];
            if (y < 12)
                p = x % 4 == 0 && y % 6 == 0 ? 0 : CellColour(x / 4, y / 6);
            else if (y < 20 && x < 16)
                p = 0xFFFFFF;
            else if (y < 20 && x < 24)
                p = static_cast<uint32_t>((y - 12) * 32 + 31);  // blue by row
        }
    return AsString(MakeBmp({40, 44, 24, 24, 0, {}, {}, PackRows(24, rows)}));
}

class EffectsGame : public ::testing::TestWithParam<int32_t> {
protected:
    // A colour as the screen shows it: cut to the depth's channels, widened again.
    uint32_t Shown(uint32_t rgb) const {
        if (GetParam() == 32) return rgb;
        const uint32_t r = rgb >> 19 & 31, g = rgb >> 10 & 63, b = rgb >> 3 & 31;
        return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
    }
};

TEST_P(EffectsGame, EachTypeDrawsWhereWorkedOut) {
    const std::string game = test_support::CompileGameFolder(
        {{"scene.scn.src", kScene}, {"stage.dat.src", StageSource()}, {"fx.bmp", Sheet()}});
    const std::vector<std::string> options = test_support::DepthOptions(GetParam());
    const auto run = test_support::PlayHeadless(game, options, "", 20);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    int32_t width = 0, height = 0;
    const std::vector<uint32_t> shot =
        test_support::ReadFramePixels(game + "/shot.png", width, height);
    ASSERT_EQ(shot.size(), 64u * 48u);
    const auto at = [&](int32_t x, int32_t y) { return shot[static_cast<size_t>(y * 64 + x)]; };
    const struct {
        const char* what;
        int32_t x, y;
        uint32_t rgb;
    } cases[] = {
        {"the ones digit 5", 61, 3, CellColour(5, 0)},
        {"its keyed corner", 60, 2, 0},
        {"the tens digit 0", 56, 3, CellColour(0, 0)},
        {"the hundreds digit 3", 51, 3, CellColour(3, 0)},
        {"the minus cell", 46, 3, CellColour(10, 0)},
        {"the glyph 4 (cell 20)", 3, 41, CellColour(9, 1)},
        {"the glyph 2 (cell 18), 5 on", 8, 41, CellColour(7, 1)},
        {"raster row 12, first", 31, 30, 31},
        {"raster row 12, repeated", 31, 31, 31},
        {"raster row 14", 31, 32, 95},
        {"the panel's piece", 44, 16, 0xFFFFFF},
        {"the panel's piece, last pixel", 51, 19, 0xFFFFFF},
        {"left of the piece", 43, 16, 0},
        {"below the piece", 51, 20, 0},
        {"the debug box's corner", 21, 39, 0xFFFFFF},
        {"the debug box's left edge", 2, 38, 0xFFFFFF},
    };
    for (const auto& c : cases) EXPECT_EQ(at(c.x, c.y), Shown(c.rgb)) << c.what;
    test_support::ExpectFrameMatchesGolden(game + "/shot.png",
                                           "effects_game_" + std::to_string(GetParam()) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Depths, EffectsGame, ::testing::Values(16, 32),
                         [](const auto& info) { return "bits" + std::to_string(info.param); });

}  // namespace
