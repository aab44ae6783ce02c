// Small game folders made for one behaviour each, compiled from the source form here and played
// by the real executable headless. Their last frames are compared with golden images, which
// were looked at by hand once when they were made (MORV_UPDATE_GOLDEN=1 writes them anew), and
// the temporary state they write with its dump in tests/golden, so that a changed byte reads
// as a changed line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/image_fixtures.h"
#include "whole_game.h"

namespace {

using test_support::WriteFile;

// Two scenes of 64 x 48. Scene 1 runs four frames, then hands scene 2 a global (g7), a variable
// of an event that carries its variables over (i0 of event 0) and a kept array (event 1), and
// changes scene. Scene 2 places a sprite by each of them; on its tenth frame it asks for full
// screen, which restarts the game through the temporary state, once (g8 remembers it). The new
// instance comes back in scene 2 with everything as it was and goes on.
constexpr const char* kScene = R"(scene-file
[0]
  width 64
  height 48
[1]
  image "cells.bmp"
  events "one.dat"
[2]
  image "cells.bmp"
  events "two.dat"
)";

constexpr const char* kSceneOne = R"(event-file
update-count 3
view 0 0 64 48
color-key black
[0] object active             # hands the values over on its fourth frame
  cInitX = 2
  cInitY = 2
  dLayer = -1
  dBMPID = 0
  cellWidth = 8
  cellHeight = 8
  baseCellX2 = 8
  baseCellY2 = 8
  motionPattern = 3
  scriptEvent = 3
  cDataCp = 1
[1] array kept-array          # kept over the scene change
  values 0: 1 2 0 4
[2] object active             # drawn in this scene only
  cInitX = 30
  cInitY = 30
  dLayer = -1
  dBMPID = 0
  cellWidth = 8
  cellHeight = 8
  baseCellX1 = 8
  baseCellX2 = 16
  baseCellY2 = 8
[3] script 0
  line 0: IfGreaterEqual cScrCnt 0 4.0 @done
  line 1: SetVar g7 0 3.0
  line 2: SetVar i0 0 5.0
  line 3: SetArrayElement 1 2 0 6.0
  line 4: ChangeScene 2
  line 5 done: End
)";

constexpr const char* kSceneTwo = R"(event-file
update-count 3
view 0 0 64 48
color-key black
[0] object active             # at (8 i0, 8 g7): (40, 24)
  dLayer = -1
  dBMPID = 0
  cellWidth = 8
  cellHeight = 8
  baseCellX2 = 8
  baseCellY2 = 8
  motionPattern = 3
  scriptEvent = 3
  cDataCp = 1
[1] array 0                   # takes the kept array's values
[2] object active             # at (8 x element 2, its frame count): (48, 1), a pixel lower a frame
  cInitX = 48
  cInitY = 4
  dLayer = -1
  dBMPID = 0
  cellWidth = 8
  cellHeight = 8
  baseCellX1 = 8
  baseCellX2 = 16
  baseCellY2 = 8
  motionPattern = 3
  scriptEvent = 4
[3] script 0
  line 0: SetVar cXnpos i0
  line 1: MulVar cXnpos 0 8.0
  line 2: SetVar cYnpos g7
  line 3: MulVar cYnpos 0 8.0
  line 4: IfGreaterEqual cScrCnt 0 10.0 @done
  line 5: IfEqual g8 0 0 @done
  line 6: SetVar g8 0 1.0
  line 7: SetVar sScreen 0 1.0
  line 8 done: End
[4] script 0
  line 0: GetArrayElement f0 1 0 2
  line 1: MulVar f0 0 8.0
  line 2: SetVar cXnpos f0
  line 3: SetVar cYnpos cScrCnt
)";

// Two cells of 8 x 8: white with a black (transparent) corner, and red.
std::string Cells() {
    using namespace image_fixtures;
    std::vector<std::vector<uint32_t>> rows(8, std::vector<uint32_t>(16, 0xFFFFFF));
    rows[0][0] = 0;
    for (auto& row : rows)
        for (int32_t x = 8; x < 16; ++x) row[x] = 0xE02020;
    return AsString(MakeBmp({40, 16, 8, 24, 0, {}, {}, PackRows(24, rows)}));
}

// Compares a game file's dump with the golden dump tests/golden/`name`; MORV_UPDATE_GOLDEN=1
// writes it anew.
void ExpectDumpMatchesGolden(const std::string& file, const std::string& name) {
    const std::string golden = MORV_TEST_SOURCE_DIR "/golden/" + name;
    const std::string dump = test_support::DumpGameFile(file);
    if (std::getenv("MORV_UPDATE_GOLDEN")) WriteFile(golden, dump);
    EXPECT_EQ(dump, test_support::ReadFile(golden)) << name;
}

TEST(GameFolders, ValuesCrossTheSceneChangeAndTheRestart) {
    const std::string game = test_support::CompileGameFolder({{"scene.scn.src", kScene},
                                                              {"one.dat.src", kSceneOne},
                                                              {"two.dat.src", kSceneTwo},
                                                              {"cells.bmp", Cells()}});
    // The headless instance ends at the restart and names the new one's options.
    const auto first = test_support::PlayHeadless(game, {"-wm", "window"}, "", 40);
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    const std::vector<std::string> options = test_support::RestartOptions(first.stderrText);
    EXPECT_EQ(options,
              (std::vector<std::string>{"-reload", "-wm", "full", "-vs", "90", "-va", "90"}));
    ExpectDumpMatchesGolden(game + "/mrvtemp.bin", "carry_over_temp_state.src");
    // Started so, it comes back in scene 2 and goes on: the red sprite lower down.
    const auto second = test_support::PlayHeadless(game, options, "", 20);
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    EXPECT_EQ(second.stderrText, "");
    test_support::ExpectFrameMatchesGolden(game + "/shot.png", "carry_over_64x48.png");
}

}  // namespace
