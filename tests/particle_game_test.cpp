// A fountain of additive particles compiled from the source form and played by the real
// executable headless in both depths: sparks rise from the middle of the screen, fall under
// gravity and bounce on a tile floor and a tile in the air. Its last frame is compared with a
// golden image; the pixels the bounces keep free are checked by hand.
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
  map "floor.map"
  events "fountain.dat"
)";

// 8 x 6 tiles of 8 pixels: a grey floor (tile 1) along the bottom row, a blue tile (2) in the air.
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
  00 00 00 00 00 00 02 00
  00 00 00 00 00 00 00 00
  01 01 01 01 01 01 01 01
)";

// The map, then the fountain: two sparks every fourth frame from (32, 20), heading up within
// a quarter turn, at 1.5 to 2.5 pixels a frame, 0.1 of gravity, bouncing at 60 % on tiles 1-3,
// drawn as additive dots fading from orange to purple over 150 frames.
constexpr const char* kStage = R"(event-file
update-count 2
view 0 0 64 48
color-key black
[0] tilemap active
  mapNumber = 0
  dDrawFn = 0
[1] emitter active
  slotCount = 96
  particleLife = 150
  burstCount = 2
  emitInterval = 3
  originX = 32
  originY = 20
  directionRange = 64
  directionOffset = 32
  speed = 150
  speedRange = 100
  timeStep = 100
  gravityY = 10
  motionType = 3
  drawType = 20
  collisionMapEvent = 0
  solidLow = 1
  solidHigh = 3
  bouncePercent = 60
  startRed = 255
  startGreen = 160
  startBlue = 40
  endRed = 80
  endBlue = 120
)";

// A grey that both depths show unchanged.
constexpr uint32_t kGrey = 0x848284, kBlue = 0x0000FF;

std::string Tiles() {
    using namespace image_fixtures;
    const uint32_t colours[] = {0, kGrey, kBlue, 0};
    std::vector<std::vector<uint32_t>> rows(8, std::vector<uint32_t>(32));
    for (auto& row : rows)
        for (int32_t x = 0; x < 32; ++x) row[x] = colours[x / 8];
    return AsString(MakeBmp({40, 32, 8, 24, 0, {}, {}, PackRows(24, rows)}));
}

class ParticleGame : public ::testing::TestWithParam<int32_t> {};

TEST_P(ParticleGame, AFountainBouncesOnTheTiles) {
    const std::string game = test_support::CompileGameFolder({{"scene.scn.src", kScene},
                                                              {"floor.map.src", kMap},
                                                              {"fountain.dat.src", kStage},
                                                              {"tiles.bmp", Tiles()}});
    const std::vector<std::string> options = test_support::DepthOptions(GetParam());
    const auto run = test_support::PlayHeadless(game, options, "", 120);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    int32_t width = 0, height = 0;
    const std::vector<uint32_t> shot =
        test_support::ReadFramePixels(game + "/shot.png", width, height);
    ASSERT_EQ(shot.size(), 64u * 48u);
    const auto at = [&](int32_t x, int32_t y) { return shot[static_cast<size_t>(y * 64 + x)]; };
    int32_t sparks = 0;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 64; ++x)
            if (at(x, y) != 0 && !(x >= 48 && x < 56 && y >= 24 && y < 32)) ++sparks;
    EXPECT_GT(sparks, 20) << "the fountain runs";
    // A spark that reaches the floor is pushed back half a pixel short of its box's reach: its
    // centre stays above 39, so the row above the floor is never drawn.
    for (int32_t x = 0; x < 64; ++x) EXPECT_EQ(at(x, 39), 0u) << x;
    // Sparks add onto the floor nowhere; the floor is drawn before them and they never enter it.
    for (int32_t x = 0; x < 64; ++x) EXPECT_EQ(at(x, 44), kGrey) << x;
    test_support::ExpectFrameMatchesGolden(
        game + "/shot.png", "particle_fountain_" + std::to_string(GetParam()) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Depths, ParticleGame, ::testing::Values(16, 32),
                         [](const auto& info) { return "bits" + std::to_string(info.param); });

}  // namespace
