// A message window in a small game: a Japanese text revealed a character a frame in the packaged
// font, word-wrapped in the window, played headless in both depths; its last frame is compared
// with a golden image looked at by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "whole_game.h"

namespace {

using test_support::Depth;

constexpr const char* kScene = R"(scene-file
[0]
  width 240
  height 80
[1]
  text "msg.txt"
  events "window.dat"
)";

constexpr const char* kText = R"(text
---
吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。%p次の頁%%
)";

// Object 0 shows message 0 in its hit box on the screen, two bytes a frame, with a shadow.
constexpr const char* kEvents = R"(event-file
update-count 2
view 0 0 240 80
color-key black
[0] object active
  dLayer = -1
  dBMPID = -1
  cHitX1 = 8
  cHitY1 = 8
  cHitX2 = 231
  cHitY2 = 71
  motionPattern = 3
  scriptEvent = 1
[1] script 0
  line 0: SetFillColor 0 0 96
  line 1: SetTextFont i0 1 20 0
  line 2: SetTextColor i0 255 255 200
  line 3: SetVar i4 0 2.0
  line 4: ShowMessageShadow 0 0 i0
)";

class GameMessage : public ::testing::TestWithParam<Depth> {};

TEST_P(GameMessage, TheWindowRevealsWrappedJapaneseText) {
    const std::string game = test_support::CompileGameFolder(
        {{"scene.scn.src", kScene}, {"msg.txt.src", kText}, {"window.dat.src", kEvents}});
    const auto run = test_support::PlayHeadless(game, GetParam().options, "", 30);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.stderrText, "");
    test_support::ExpectFrameMatchesGolden(
        game + "/shot.png", "message_window_" + std::to_string(GetParam().bits) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Depths, GameMessage, ::testing::ValuesIn(test_support::kDepths),
                         [](const auto& info) { return "bits" + std::to_string(info.param.bits); });

}  // namespace
