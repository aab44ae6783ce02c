// Small games that play the event commands frame by frame, compiled from the source form and
// played by the real executable headless in both depths. Their last frames are compared with
// golden images that were looked at by hand when they were made (MORV_UPDATE_GOLDEN=1 writes
// them anew).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/image_fixtures.h"
#include "whole_game.h"

namespace {

struct Depth {
    int32_t bits;
    std::vector<std::string> options;
};
// A window takes the desktop's depth, 32 here; full screen takes the one asked for.
const Depth kDepths[] = {{32, {"-wm", "window"}}, {16, {"-wm", "full", "-color", "16"}}};

// Cells of 8 x 8 side by side from x 0: a yellow bullet of 4 x 4 in the top-left corner of the
// first, a red spawner with a white middle in the second; black is transparent.
std::string Cells() {
    using namespace image_fixtures;
    std::vector<std::vector<uint32_t>> rows(8, std::vector<uint32_t>(16, 0));
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            if (x < 4 && y < 4) rows[y][x] = 0xF0E040;
            rows[y][8 + x] = (x >= 3 && x <= 4 && y >= 3 && y <= 4) ? 0xFFFFFF : 0xE02020;
        }
    return AsString(MakeBmp({40, 16, 8, 24, 0, {}, {}, PackRows(24, rows)}));
}

constexpr const char* kFanScene = R"(scene-file
[0]
  width 96
  height 64
[1]
  image "cells.bmp"
  events "fan.dat"
)";

// The spawner, event 0, stands with its top-left at (44, 28): its centre is (48, 32). On its
// first run it fans 8 bullets out from its centre, one every 32 of 256 steps from straight up,
// at 1.5 pixels a frame; on its ninth run 8 more from events 9-16, turned half a step (16).
// Each bullet runs MovePolar once a frame, so that after n runs it stands n x 1.5 pixels out
// along its direction from (46, 30), the top-left of a bullet centred on the spawner. On the
// last frame the outer ring has run 17 times, 25.5 pixels out: the top bullet is drawn at
// (46, 4), the right one at (71, 30), the upper right one at (64, 11); the inner ring has run
// 9 times, 13.5 pixels out: direction 16 at (51, 17), direction 48 at (58, 24).
constexpr const char* kFanEvents = R"(event-file
update-count 18
view 0 0 96 64
color-key black
[0] object active
  cInitX = 44
  cInitY = 28
  dLayer = -1
  dBMPID = 0
  cellWidth = 8
  cellHeight = 8
  baseCellX1 = 8
  baseCellX2 = 16
  baseCellY2 = 8
  motionPattern = 3
  scriptEvent = 17
  f0 = 8                      # the fan: count, first direction, speed, step
  f1 = 0
  f2 = 1.5
  f3 = 32
  f4 = 2                      # the offset of a bullet's top-left from the spawner's
  f5 = 2
[1] object stopped
  dLayer = -1
  dBMPID = 0
  cellWidth = 4
  cellHeight = 4
  baseCellX2 = 4
  baseCellY2 = 4
  motionPattern = 3
  scriptEvent = 18
[17] script 0
  line 0: IfEqual cScrCnt 0 1.0 @second   # a failed test jumps
  line 1: SpawnFan 1 8 f0 f4
  line 2 second: IfEqual cScrCnt 0 9.0 @done
  line 3: SetVar f1 0 16.0
  line 4: SpawnFan 1 16 f0 f4
  line 5 done: End
[18] script 0
  line 0: MovePolar
)";

// Events 2-16 are copies of bullet 1.
std::string FanEvents() {
    std::string events = kFanEvents;
    const size_t first = events.find("[1] object stopped");
    const size_t end = events.find("[17]");
    const std::string bullet = events.substr(first, end - first);
    std::string copies;
    for (int32_t i = 2; i <= 16; ++i)
        copies += "[" + std::to_string(i) + "]" + bullet.substr(bullet.find(' '));
    return events.insert(end, copies);
}

class CommandGames : public ::testing::TestWithParam<Depth> {};

TEST_P(CommandGames, AFanOfBulletsMovesByTheirDirections) {
    const std::string game = test_support::CompileGameFolder(
        {{"scene.scn.src", kFanScene}, {"fan.dat.src", FanEvents()}, {"cells.bmp", Cells()}});
    const auto run = test_support::PlayHeadless(game, GetParam().options, "", 24);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.stderrText, "");
    test_support::ExpectFrameMatchesGolden(
        game + "/shot.png", "command_fan_" + std::to_string(GetParam().bits) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Depths, CommandGames, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return "bits" + std::to_string(info.param.bits); });

}  // namespace
