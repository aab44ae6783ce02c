// A game drawing through the Direct3D display types, played headless at both depths: a cell quad
// turned and zoomed, one added at half strength, one multiplied, the free quadrilateral, digits,
// bitmap-font text and the tint pass. Its last frame is compared with a golden image looked at by
// hand once (MORV_UPDATE_GOLDEN=1 writes them anew).
#include <gtest/gtest.h>

#include <string>

#include "tests/image_fixtures.h"
#include "whole_game.h"

namespace {

using test_support::Depth;

constexpr const char* kScene = R"(scene-file
[0]
  width 64
  height 48
[1]
  image3d "cells.bmp"
  events "stage.dat"
)";

// Cells of 8 x 8 in a sheet of 16 x 16: white with a black (transparent) corner, red, and below
// them a green and a blue one; the font cells are the same four, one per row.
constexpr const char* kStage = R"(event-file
update-count 7
view 0 0 64 48
color-key black
[0] object active             # the white cell turned an eighth and twice its size
  cInitX = 4
  cInitY = 4
  dLayer = -1
  dDrawFn = 35
  dBMPID = 0
  cellWidth = 8
  cellHeight = 8
  baseCellX2 = 8
  baseCellY2 = 8
  dZoom = 200
  dAngle = 32
  dBlend = 100
[1] object active             # the red cell added at half strength over the white one
  cInitX = 10
  cInitY = 6
  dLayer = -1
  dDrawFn = 36
  dBMPID = 0
  cellWidth = 8
  cellHeight = 8
  baseCellX1 = 8
  baseCellX2 = 16
  baseCellY2 = 8
  dZoom = 100
  dBlend = 50
[2] object active             # the blue cell on a trapezoid
  dLayer = -1
  dDrawFn = 44
  dBMPID = 0
  cellWidth = 8
  cellHeight = 8
  baseCellX1 = 8
  cAnimY = 8
  baseCellX2 = 16
  baseCellY2 = 16
  dZoom = 100
  dBlend = 100
  f0 = 40
  f1 = 4
  f2 = 52
  f3 = 4
  f4 = 34
  f5 = 22
  f6 = 58
  f7 = 22
[3] object active             # -12 in digit quads: cells per row 2 over the sheet
  cInitX = 24
  cInitY = 30
  dLayer = -1
  dDrawFn = 42
  dBMPID = 0
  cellWidth = 8
  cellHeight = 8
  baseCellX2 = 8
  baseCellY2 = 8
  cellsPerRow = 2
  dZoom = 100
  dBlend = 100
  l0 = -12
[4] object active             # the green cell multiplied over the white one's corner
  cInitX = 2
  cInitY = 14
  dLayer = -1
  dDrawFn = 41
  dBMPID = 0
  cellWidth = 8
  cellHeight = 8
  cAnimY = 8
  baseCellX2 = 8
  baseCellY2 = 16
  dZoom = 100
  dBlend = 100
[5] object active             # text "!" (glyph 1) at the bottom right
  cInitX = 52
  cInitY = 38
  dLayer = -1
  dDrawFn = 46
  dBMPID = 0
  cellWidth = 8
  cellHeight = 8
  cellsPerRow = 2
  dBlend = 100
  label = "!%d"
  l0 = 3
[6] object active             # the red cell drawn, then inverted over itself (dBlend 0)
  cInitX = 40
  cInitY = 36
  dLayer = -1
  dDrawFn = 48
  dBMPID = 0
  cellWidth = 8
  cellHeight = 8
  baseCellX1 = 8
  baseCellX2 = 16
  baseCellY2 = 8
  dZoom = 100
)";

std::string Cells() {
    using namespace image_fixtures;
    std::vector<std::vector<uint32_t>> rows(16, std::vector<uint32_t>(16, 0));
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            rows[y][x] = y < 8 ? (x < 8 ? 0xFFFFFF : 0xE02020) : (x < 8 ? 0x20E020 : 0x2020E0);
    rows[0][0] = 0;
    return AsString(MakeBmp({40, 16, 16, 24, 0, {}, {}, PackRows(24, rows)}));
}

class GameQuads : public ::testing::TestWithParam<Depth> {};

TEST_P(GameQuads, TheLastFrameMatchesItsGoldenImage) {
    const Depth& depth = GetParam();
    const std::string game = test_support::CompileGameFolder(
        {{"scene.scn.src", kScene}, {"stage.dat.src", kStage}, {"cells.bmp", Cells()}});
    const auto run = test_support::PlayHeadless(game, depth.options, "", 12);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    test_support::ExpectFrameMatchesGolden(
        game + "/shot.png", "quads_64x48_bits" + std::to_string(depth.bits) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Depths, GameQuads, ::testing::ValuesIn(test_support::kDepths),
                         [](const ::testing::TestParamInfo<Depth>& info) {
                             return "bits" + std::to_string(info.param.bits);
                         });

}  // namespace
