// Small games that play the event commands frame by frame, compiled from the source form and
// played by the real executable headless in both depths. Their last frames are compared with
// golden images that were looked at by hand when they were made (MORV_UPDATE_GOLDEN=1 writes
// them anew).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/image_fixtures.h"
#include "whole_game.h"

namespace {

using test_support::Depth;
using test_support::kDepths;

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

// A sheet of 136 x 48: the player (8 x 8, green) at x 0, the ball (6 x 6, yellow) at 8, a wall
// (8 x 24, grey) at 16, a floor (64 x 8, blue) at 24, a ring of radius 24 (48 x 48) at 88.
constexpr uint32_t kPlayerColour = 0x20C020, kBallColour = 0xF0E040;
std::string Sheet() {
    using namespace image_fixtures;
    std::vector<std::vector<uint32_t>> rows(48, std::vector<uint32_t>(136, 0));
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 136; ++x) {
            uint32_t& p = rows[y][x];
            if (x < 8 && y < 8) p = kPlayerColour;
            if (x >= 8 && x < 14 && y < 6) p = kBallColour;
            if (x >= 16 && x < 24 && y < 24) p = 0x909090;
            if (x >= 24 && x < 88 && y < 8) p = 0x3050E0;
            const double dx = x - 88 + 0.5 - 24, dy = y + 0.5 - 24,
                         d = std::sqrt(dx * dx + dy * dy);
            if (x >= 88 && d >= 23.5 && d < 24.5) p = 0xA0A0A0;
        }
    return AsString(MakeBmp({40, 136, 48, 24, 0, {}, {}, PackRows(24, rows)}));
}

constexpr const char* kSolidScene = R"(scene-file
[0]
  width 128
  height 64
[1]
  image "sheet.bmp"
  events "solid.dat"
)";

// The player (0) moves (2, 1.5) a frame into the floor (1) and then the wall (2), which push
// it out; the ball (3) runs at 3 a frame inside the ring (4), radius 24 about (96, 32), which
// keeps the ball's circle of radius 3 within it.
constexpr const char* kSolidEvents = R"(event-file
update-count 7
view 0 0 128 64
color-key black
[0] object active             # the player
  cInitX = 10
  cInitY = 10
  dLayer = -1
  dBMPID = 0
  cellWidth = 8
  cellHeight = 8
  baseCellX2 = 8
  baseCellY2 = 8
  cHitX2 = 8
  cHitY2 = 8
  motionPattern = 3
  scriptEvent = 5
[1] object active             # the floor, from (0, 40)
  cInitY = 40
  cYpos = 40
  cYnpos = 40
  dLayer = -1
  dBMPID = 0
  cellWidth = 64
  cellHeight = 8
  baseCellX1 = 24
  baseCellX2 = 88
  baseCellY2 = 8
  cHitX2 = 64
  cHitY2 = 8
[2] object active             # the wall, from (56, 16)
  cInitX = 56
  cInitY = 16
  cXpos = 56
  cYpos = 16
  cXnpos = 56
  cYnpos = 16
  dLayer = -1
  dBMPID = 0
  cellWidth = 8
  cellHeight = 24
  baseCellX1 = 16
  baseCellX2 = 24
  baseCellY2 = 24
  cHitX2 = 8
  cHitY2 = 24
[3] object active             # the ball, its centre at (96, 40), running right
  cInitX = 93
  cInitY = 37
  dLayer = -1
  dBMPID = 0
  cellWidth = 6
  cellHeight = 6
  baseCellX1 = 8
  baseCellX2 = 14
  baseCellY2 = 6
  centreOffsetX = 3
  centreOffsetY = 3
  cHitRan = 3
  cMAngle = 64
  cMSpeed = 3
  motionPattern = 3
  scriptEvent = 6
[4] object active             # the ring
  cInitX = 72
  cInitY = 8
  cXpos = 72
  cYpos = 8
  cXnpos = 72
  cYnpos = 8
  dLayer = -1
  dBMPID = 0
  cellWidth = 48
  cellHeight = 48
  baseCellX1 = 88
  baseCellX2 = 136
  baseCellY2 = 48
  centreOffsetX = 24
  centreOffsetY = 24
  cHitRan = 24
[5] script 0
  line 0: SetVar cXadd 0 2.0
  line 1: SetVar cYadd 0 1.5
  line 2: ApplyVelocity
  line 3: HitBoxList 1 2 i0 15
[6] script 0
  line 0: MovePolar
  line 1: HitCirclePush 4 4 1.0
)";

// The top-left pixel of a colour in a frame (within 16 per channel, for 16-bit frames), or
// (-1, -1).
std::pair<int32_t, int32_t> FindColour(const std::vector<uint32_t>& pixels, int32_t width,
                                       uint32_t colour) {
    const auto near = [colour](uint32_t p) {
        for (int32_t shift : {0, 8, 16}) {
            const int32_t a = (p >> shift) & 0xFF, b = (colour >> shift) & 0xFF;
            if (a - b > 16 || b - a > 16) return false;
        }
        return true;
    };
    int32_t left = -1, top = -1;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (!near(pixels[i])) continue;
        const int32_t x = static_cast<int32_t>(i) % width, y = static_cast<int32_t>(i) / width;
        if (left < 0 || x < left) left = x;
        if (top < 0 || y < top) top = y;
    }
    return {left, top};
}

TEST_P(CommandGames, SolidBoxesAndABallInARing) {
    // Drawn top-left corners after n runs of the scripts. The player: (10 + 2n, 10 + 1.5n)
    // until its box meets the floor's top at 40 - 0.999 on run 15, which sets its bottom one
    // pixel above the floor: y 31; from run 19 it meets the wall too, which holds its right
    // side one pixel left of x 56: x 47. The ball: right by 3 a run from x 93 until its centre
    // is 22.47 from the ring's on run 7 (more than 24 - 3); it is pulled back 1.47 along
    // direction 207, towards the ring's centre, and turns to direction 222 (207 + 128 + 207 -
    // 64); on run 21 it meets the ring again at the top left (direction 107, back 2.70, turns
    // to 120), on run 35 at the bottom (direction 4, back 1.89, turns to 16).
    struct Step {
        int32_t runs;
        std::pair<int32_t, int32_t> player, ball;
    };
    const Step steps[] = {
        {6, {22, 19}, {111, 37}}, {7, {24, 20}, {112, 36}}, {8, {26, 22}, {110, 34}},
        {14, {38, 31}, {97, 22}}, {15, {40, 31}, {94, 20}}, {19, {47, 31}, {85, 12}},
        {21, {47, 31}, {82, 10}}, {22, {47, 31}, {83, 13}}, {35, {47, 31}, {91, 49}},
        {36, {47, 31}, {92, 47}},
    };
    const std::string game = test_support::CompileGameFolder(
        {{"scene.scn.src", kSolidScene}, {"solid.dat.src", kSolidEvents}, {"sheet.bmp", Sheet()}});
    for (const Step& step : steps) {
        // The scripts first run on the 8th frame of the main loop: two of boot, one for each
        // resource, and the scene's start.
        const auto run = test_support::PlayHeadless(game, GetParam().options, "", step.runs + 7);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        int32_t width = 0, height = 0;
        const std::vector<uint32_t> pixels =
            test_support::ReadFramePixels(game + "/shot.png", width, height);
        ASSERT_EQ(width, 128);
        EXPECT_EQ(FindColour(pixels, width, kPlayerColour), step.player) << step.runs << " runs";
        EXPECT_EQ(FindColour(pixels, width, kBallColour), step.ball) << step.runs << " runs";
    }
    test_support::ExpectFrameMatchesGolden(
        game + "/shot.png", "command_solid_" + std::to_string(GetParam().bits) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Depths, CommandGames, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return "bits" + std::to_string(info.param.bits); });

}  // namespace
