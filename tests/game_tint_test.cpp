// A game that tints its screen (sScrOut) through the 3D layer, played headless at both depths:
// a script sets the tint on the first frame, and the last frame shows it over the sprite and
// the black around it. Without the 3D layer ("-no3d") the screen is left as drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/image_fixtures.h"
#include "whole_game.h"

namespace {

constexpr const char* kScene = R"(scene-file
[0]
  width 64
  height 48
[1]
  image "cells.bmp"
  events "stage.dat"
)";

// A white sprite at (8, 8) whose script sets the tint from g1 each frame.
constexpr const char* kStage = R"(event-file
update-count 2
view 0 0 64 48
color-key black
[0] object active
  cInitX = 8
  cInitY = 8
  dLayer = -1
  dBMPID = 0
  cellWidth = 8
  cellHeight = 8
  baseCellX2 = 8
  baseCellY2 = 8
  motionPattern = 3
  scriptEvent = 1
[1] script 0
  line 0: SetVar sScrOut 0 TINT
)";

std::string Cells() {
    using namespace image_fixtures;
    std::vector<std::vector<uint32_t>> rows(8, std::vector<uint32_t>(8, 0xFFFFFF));
    return AsString(MakeBmp({40, 8, 8, 24, 0, {}, {}, PackRows(24, rows)}));
}

struct Case {
    const char* name;
    const char* tint;
    std::vector<std::string> options;
    uint32_t sprite, around;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class GameTint : public ::testing::TestWithParam<Case> {};

TEST_P(GameTint, TheLastFrameShowsTheTint) {
    const Case& c = GetParam();
    std::string stage = kStage;
    stage.replace(stage.find("TINT"), 4, c.tint);
    const std::string game = test_support::CompileGameFolder(
        {{"scene.scn.src", kScene}, {"stage.dat.src", stage}, {"cells.bmp", Cells()}});
    const auto run = test_support::PlayHeadless(game, c.options, "", 12);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    int32_t width = 0, height = 0;
    const std::vector<uint32_t> shot = test_support::ReadFramePixels(game + "/shot.png", width, height);
    ASSERT_EQ(shot.size(), 64u * 48u);
    const auto near = [](uint32_t a, uint32_t b) {
        for (int32_t shift = 0; shift <= 16; shift += 8)
            if (std::abs(int32_t(a >> shift & 0xFF) - int32_t(b >> shift & 0xFF)) > 8) return false;
        return true;
    };
    EXPECT_TRUE(near(shot[size_t(10 * 64 + 10)], c.sprite)) << std::hex << shot[size_t(10 * 64 + 10)];
    EXPECT_TRUE(near(shot[size_t(40 * 64 + 40)], c.around)) << std::hex << shot[size_t(40 * 64 + 40)];
}

const std::vector<std::string> k32{"-wm", "window"}, k16{"-wm", "full", "-color", "16"};

INSTANTIATE_TEST_SUITE_P(
    Depths, GameTint,
    ::testing::Values(Case{"darken_bits32", "-50.0", k32, 0x808080, 0}, Case{"darken_bits16", "-50.0", k16, 0x808080, 0},
                      Case{"brighten_bits32", "50.0", k32, 0xFFFFFF, 0x808080},
                      Case{"brighten_bits16", "50.0", k16, 0xFFFFFF, 0x808080},
                      Case{"no3d_bits32", "-50.0", {"-wm", "window", "-no3d"}, 0xFFFFFF, 0},
                      Case{"no3d_bits16", "-50.0", {"-wm", "full", "-color", "16", "-no3d"}, 0xFFFFFF, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
