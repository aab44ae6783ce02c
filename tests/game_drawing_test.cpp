// A small game that draws with the screen commands and prints a variable in the system font,
// played headless in both depths; its last frame is compared with a golden image looked at by
// hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "whole_game.h"

namespace {

using test_support::Depth;

constexpr const char* kScene = R"(scene-file
[0]
  width 64
  height 48
[1]
  events "draw.dat"
)";

// Object 0 runs script 1 every frame: a dark blue screen, a yellow box with its diagonal, a
// cyan ellipse inside it, a red filled box, an additive line across, and the frame count.
constexpr const char* kEvents = R"(event-file
update-count 2
view 0 0 64 48
color-key black
[0] object active
  dLayer = -1
  motionPattern = 3
  scriptEvent = 1
[1] script 0
  line 0: SetFillColor 0 0 64
  line 1: SetVar f0 0 255.0
  line 2: SetVar f1 0 200.0
  line 3: SetVar f2 0 0
  line 4: SetDrawColor f0 f1 f2
  line 5: SetVar f4 0 2.0
  line 6: SetVar f5 0 2.0
  line 7: SetVar f6 0 61.0
  line 8: SetVar f7 0 30.0
  line 9: DrawBox f4 f5 f6 f7
  line 10: DrawLine f4 f5 f6 f7
  line 11: SetDrawColor f2 f1 f0
  line 12: SetVar f8 0 8.0
  line 13: SetVar f9 0 5.0
  line 14: SetVar f10 0 55.0
  line 15: SetVar f11 0 27.0
  line 16: DrawEllipse f8 f9 f10 f11
  line 17: SetDrawColor f0 f2 f2
  line 18: SetVar f8 0 28.0
  line 19: SetVar f9 0 12.0
  line 20: SetVar f10 0 36.0
  line 21: SetVar f11 0 20.0
  line 22: FillBox f8 f9 f10 f11
  line 23: SetVar f3 0 100.0
  line 24: SetDrawColor f3 f3 f3
  line 25: SetVar f8 0 -20000000.0
  line 26: MulVar f8 0 50.0
  line 27: SetVar f10 0 20000000.0
  line 28: MulVar f10 0 50.0
  line 29: DrawLineB f8 f9 f10 f11
  line 30: DebugPrintVar cScrCnt 4 36 0
)";

class GameDrawing : public ::testing::TestWithParam<Depth> {};

TEST_P(GameDrawing, ShapesAndTheDebugPrintShowOnTheFrame) {
    const std::string game =
        test_support::CompileGameFolder({{"scene.scn.src", kScene}, {"draw.dat.src", kEvents}});
    const auto run = test_support::PlayHeadless(game, GetParam().options, "", 12);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.stderrText, "");
    test_support::ExpectFrameMatchesGolden(
        game + "/shot.png", "drawing_commands_" + std::to_string(GetParam().bits) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Depths, GameDrawing, ::testing::ValuesIn(test_support::kDepths),
                         [](const auto& info) { return "bits" + std::to_string(info.param.bits); });

}  // namespace
