// A tile-map game compiled from the source form and played by the real executable headless in
// both depths: a sprite falls onto the map's floor, stops on it, and turns the floor cell under
// it red. Its last frame is compared with a golden image and its key pixels worked out by hand.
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
  image "tiles.bmp"
  map "stage.map"
  events "stage.dat"
)";

// An 8 x 6 map of 8-pixel tiles: a white floor (tile 1) along the bottom row, one blue tile
// (3) in the air.
constexpr const char* kMap = R"(map
width 8
height 6
tile-size 8
sheet 0
tiles-per-row 4
outside 0
area 8 6
cells
  00 00 00 00 00 00 00 00
  00 00 00 00 00 00 00 00
  00 00 00 00 00 00 00 00
  00 00 00 00 00 00 03 00
  00 00 00 00 00 00 00 00
  01 01 01 01 01 01 01 01
)";

// The map, and the red sprite falling 3 pixels a frame from (20, 0) until it lands with its
// 8 x 8 box half a pixel above the floor, at y 32.5; then the cell under it becomes tile 2.
constexpr const char* kStage = R"(event-file
update-count 3
view 0 0 64 48
color-key black
[0] tilemap active
  mapNumber = 0
  dDrawFn = 0
[1] object active
  cInitX = 20
  dLayer = -1
  dBMPID = 0
  cellWidth = 8
  cellHeight = 8
  baseCellX1 = 16
  baseCellX2 = 24
  baseCellY2 = 8
  cHitX2 = 7
  cHitY2 = 7
  motionPattern = 1
  scriptEvent = 2
[2] script active
  line 0: SetVar cYadd 0 3.0
  line 1: MapCollide 0 i0 1 1
  line 2: IfNotEqual i0 0 0 @done    # not landed: nothing more
  line 3: NoOp                # the frame's commit writes over this line's operands
  line 4: SetVar f0 cXnpos
  line 5: SetVar f1 0 44.0
  line 6: SetVar i1 0 2.0
  line 7: SetMapTile i1 0 f0 f1
  line 8 done: End
)";

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF;

// Tiles 0-3 of 8 x 8: black, white, red, blue (colours the 16-bit screen shows unchanged).
std::string Tiles() {
    using namespace image_fixtures;
    const uint32_t colours[] = {0, kWhite, kRed, kBlue};
    std::vector<std::vector<uint32_t>> rows(8, std::vector<uint32_t>(32));
    for (auto& row : rows)
        for (int32_t x = 0; x < 32; ++x) row[x] = colours[x / 8];
    return AsString(MakeBmp({40, 32, 8, 24, 0, {}, {}, PackRows(24, rows)}));
}

class MapGame : public ::testing::TestWithParam<int32_t> {};

TEST_P(MapGame, TheSpriteLandsAndTurnsTheFloorRed) {
    const std::string game = test_support::CompileGameFolder({{"scene.scn.src", kScene},
                                                              {"stage.map.src", kMap},
                                                              {"stage.dat.src", kStage},
                                                              {"tiles.bmp", Tiles()}});
    const std::vector<std::string> options = test_support::DepthOptions(GetParam());
    const auto run = test_support::PlayHeadless(game, options, "", 40);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    int32_t width = 0, height = 0;
    const std::vector<uint32_t> shot =
        test_support::ReadFramePixels(game + "/shot.png", width, height);
    ASSERT_EQ(shot.size(), 64u * 48u);
    const auto at = [&](int32_t x, int32_t y) { return shot[static_cast<size_t>(y * 64 + x)]; };
    EXPECT_EQ(at(0, 40), kWhite);
    EXPECT_EQ(at(15, 47), kWhite);
    EXPECT_EQ(at(16, 40), kRed);  // column 2, under the sprite's left edge
    EXPECT_EQ(at(23, 47), kRed);
    EXPECT_EQ(at(24, 40), kWhite);
    EXPECT_EQ(at(48, 24), kBlue);
    EXPECT_EQ(at(55, 31), kBlue);
    EXPECT_EQ(at(47, 24), 0u);
    // The sprite stands on the floor, drawn at y 32.
    EXPECT_EQ(at(20, 32), kRed);
    EXPECT_EQ(at(27, 39), kRed);
    EXPECT_EQ(at(20, 31), 0u);
    EXPECT_EQ(at(28, 35), 0u);
    test_support::ExpectFrameMatchesGolden(game + "/shot.png",
                                           "map_game_" + std::to_string(GetParam()) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Depths, MapGame, ::testing::Values(16, 32),
                         [](const auto& info) { return "bits" + std::to_string(info.param); });

}  // namespace
