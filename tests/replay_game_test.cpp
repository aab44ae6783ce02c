// A whole game that records the player's input and plays it back: the real executable plays a
// short walk from scripted keys while recording it, saves the record and the game; a fresh copy
// of the game loads the record, plays it back without any keys and saves the game at the same
// frame. Both saves hold the same bytes, in both colour depths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/event/object_body.h"
#include "runtime/save/save_layout.h"
#include "runtime/vars/vars.h"
#include "tests/whole_game.h"
#include "tools/gamedata/source_form.h"

namespace {

using test_support::Depth;
using test_support::kDepths;

constexpr const char* kScene = R"(scene-file
[0]
  width 64
  height 48
[1]
  events "boot.dat"
[2]
  events "walk.dat"
)";

// With a record to play, plays it with its seed; without one, records from the clock's seed.
constexpr const char* kBoot = R"(event-file
update-count 1
view 0 0 64 48
[0] object active
  motionPattern = 3
  scriptEvent = 1
[1] script 0
  line 0: LoadRecord 1
  line 1: IfEqual cRetVal 0 1.0 @record
  line 2: SetVar g1 0 2.0
  line 3: ChangeScene 2
  line 4: End
  line 5 record: ClearRecord
  line 6: SetRandomSeed 0
  line 7: SetVar g1 0 1.0
  line 8: ChangeScene 2
)";

// Event 0 records or plays the pad before the walker reads it; the walker moves 8-way, drifts
// by a random amount, counts the pad's changes and its hold of the right arrow; on the 90th
// frame the game is saved with the mode cleared (and both ways through the scripts leave the
// same words), and a recording saves its record.
constexpr const char* kWalk = R"(event-file
update-count 3
view 0 0 64 48
[0] object active
  motionPattern = 3
  scriptEvent = 3
[1] object active
  cInitX = 32
  cInitY = 24
  motionPattern = 1
  scriptEvent = 4
[2] object active
  motionPattern = 3
  scriptEvent = 5
[3] script 0
  line 0: IfEqual g1 0 1.0 @play
  line 1: RecordInput
  line 2: End
  line 3 play: PlayRecordedInput
  line 4: End
[4] script 0
  line 0: MoveByInput8B 1.5
  line 1: RandomVar f0 -0.5 0.5
  line 2: AddVar cXnpos f0
  line 3: PadChanged
  line 4: AddVar i0 cRetVal
  line 5: AddVar i1 sCt_R
[5] script 0
  line 0: AddVar g2 0 1.0
  line 1: IfEqual g2 0 90.0 @done
  line 2: IfEqual g1 0 1.0 @save
  line 3: SaveRecord 1
  line 4 save: SetVar g1 0 0
  line 5: SetVar cRetVal 0 0
  line 6: SaveGame 1
  line 7 done: End
)";

constexpr const char* kWalkInput = R"(frame 20
key right down
frame 30
key up down
frame 40
key right up
frame 45
key z down
frame 50
key up up
key left down
frame 60
key z up
frame 70
key left up
key down down
frame 80
key down up
)";

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(ReplayGame, APlayedBackRecordLeavesTheSameSave) {
    // Each compile starts from an empty folder: the files of a run are read before the next.
    const auto compile = [] {
        return test_support::CompileGameFolder(
            {{"scene.scn.src", kScene}, {"boot.dat.src", kBoot}, {"walk.dat.src", kWalk}});
    };
    std::vector<uint8_t> first;
    for (const Depth& depth : kDepths) {
        const std::string recording = compile();
        const auto recorded = test_support::PlayHeadless(recording, depth.options, kWalkInput, 120);
        ASSERT_EQ(recorded.exitCode, 0) << recorded.stderrText;
        const std::string record = test_support::ReadFile(recording + "/record1.dat");
        const std::string saved = test_support::ReadFile(recording + "/save1.dat");
        const std::string savedDump = test_support::DumpGameFile(recording + "/save1.dat");
        ASSERT_FALSE(record.empty()) << depth.bits;
        ASSERT_FALSE(saved.empty()) << depth.bits;

        const std::string playing = compile();
        test_support::WriteFile(playing + "/record1.dat", record);
        const auto played = test_support::PlayHeadless(playing, depth.options, "", 120);
        ASSERT_EQ(played.exitCode, 0) << played.stderrText;
        // Compared as dumps, so that a difference reads as changed lines.
        EXPECT_EQ(test_support::DumpGameFile(playing + "/save1.dat"), savedDump)
            << depth.bits << " bits";
        EXPECT_TRUE(test_support::ReadFile(playing + "/save1.dat") == saved);

        // The record carries the clock's seed, and the walk really went somewhere.
        const std::optional<commands::ReplayFile> replay = gamedata::ReadReplayFile(Bytes(record));
        ASSERT_TRUE(replay);
        EXPECT_EQ(replay->seed, 946684800u);
        const std::optional<runtime::SaveImage> image = runtime::SaveParse(Bytes(saved), 0);
        ASSERT_TRUE(image);
        const runtime::EventRecord& walker = image->events[1];
        EXPECT_NE(walker.F32(runtime::OBJ_cXnpos), 32.0f);
        EXPECT_LT(walker.F32(runtime::OBJ_cYnpos), 24.0f);
        const auto word = [&](const char* name) {
            return walker.I32(static_cast<size_t>(runtime::FindVar(name)->offset));
        };
        EXPECT_GT(word("i0"), 2) << "pad changes";
        EXPECT_EQ(word("i1"), 210) << "1 + 2 + ... + 20 frames of the right arrow held";
        if (first.empty())
            first = Bytes(saved);
        else
            EXPECT_EQ(Bytes(saved), first) << "the depth changes nothing";
    }
}

}  // namespace
