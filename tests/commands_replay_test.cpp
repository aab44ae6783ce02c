/*
 * Drives the replay commands frame by frame and checks what they record, save, load and play back,
 * then the text form of the same files. A record is a list of runs, each holding a pad state and
 * the number of frames it lasted, closed by a run of state 255. Recording reads the global keys
 * and joysticks, and playback raises the virtual pad and its hold counters. Since these globals
 * and the random generator outlive a test, the fixture resets them before and after. Saved files
 * are mostly compared as bytes with ones built by ReplayOf.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/random.h"
#include "commands/replay.h"
#include "commands/replay_file.h"
#include "engine/system/pads.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "runtime/event/object_body.h"
#include "runtime/script/script_runner.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/frame_state.h"
#include "tests/script_fixture.h"
#include "tests/test_support.h"
#include "tools/gamedata/source_form.h"

namespace {

using namespace runtime;
using commands::InputRecordEntry;
using test_support::CommandScene;

constexpr int32_t kSelf = CommandScene::kSelf;
// The bit of the right direction in a recorded state, matching its place in the flag list of Play.
constexpr uint8_t kRight = 2;

// The count is passed apart from the entries so that a test can build a file whose header
// disagrees with what follows, such as -2 or 70000 with no entries.
std::vector<uint8_t> ReplayOf(uint32_t seed, int32_t count, std::vector<InputRecordEntry> entries) {
    commands::ReplayFile file;
    file.seed = seed;
    file.count = count;
    file.entries = std::move(entries);
    return commands::ReplayBytes(file);
}

// The replay commands in a game folder, from a cleared record; the input state, the seed and
// the generator are put back afterwards.
class ReplayCommands : public ::testing::Test {
protected:
    // The backend is chosen before the game folder is set, and the folder is a scratch one, so the
    // record files of a test stay out of any real game data.
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        dir_ = test_support::MakeScratchDir();
        ASSERT_TRUE(platform::SetGameDirectory(dir_));
        ResetInput();
        commands::EvCmdClearRecord(kSelf, 0, 0, 0, 0);
    }
    void TearDown() override {
        ResetInput();
        commands::EvCmdClearRecord(kSelf, 0, 0, 0, 0);
        // The seed variable and the generator are separate state, so both go back to 1.
        g_randomSeed = 1;
        base::g_random.Seed(1);
        platform::ShutdownBackend();
    }
    // Covers the sources a recording might pick up as well as the hold counters that playback
    // raises, so a key or axis left over from one test cannot change the runs of another.
    static void ResetInput() {
        g_heldKeys = {};
        g_virtualPad = {};
        g_holdCounters = {};
        for (nkSystem::PadState& pad : nkSystem::g_padStates) pad = {};
        nkSystem::InitPads();
    }

    // One frame of recording with the right arrow held or not; gives cRetVal.
    int32_t Record(bool right) {
        g_heldKeys.right = right;
        return Call(&commands::EvCmdRecordInput);
    }
    // One frame of playback: the pad flags it raised as bits, and cRetVal.
    struct Played {
        uint8_t bits;
        int32_t retVal;
        friend bool operator==(const Played&, const Played&) = default;
    };
    Played Play() {
        g_virtualPad = {};  // the frame clears it after the drawing
        const int32_t retVal = Call(&commands::EvCmdPlayRecordedInput);
        const VirtualPad& pad = g_virtualPad;
        // The order fixes the bits: entry k becomes 1 << k, so up is 1, right 2, down 4, left 8
        // and the buttons 16 to 128.
        const int32_t flags[8] = {pad.up,      pad.right,   pad.down,    pad.left,
                                  pad.button1, pad.button2, pad.button3, pad.button4};
        uint8_t bits = 0;
        for (int32_t k = 0; k < 8; ++k)
            if (flags[k]) bits = static_cast<uint8_t>(bits | 1 << k);
        return {bits, retVal};
    }
    int32_t Call(runtime::EvCmdHandler handler, int32_t a1 = 0, int32_t a2 = 0) {
        // The commands here report 0 or 1, so -7 remaining afterwards shows that a command set no
        // result at all.
        scene_[kSelf].SetI32(OBJ_cRetVal, -7);
        handler(kSelf, a1, a2, 0, 0);
        return scene_[kSelf].I32(OBJ_cRetVal);
    }
    std::vector<uint8_t> Read(const std::string& name) const {
        const std::string bytes = test_support::ReadFile(dir_ + "/" + name);
        return {bytes.begin(), bytes.end()};
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        test_support::WriteFile(dir_ + "/" + name, std::string(bytes.begin(), bytes.end()));
    }

    std::string dir_;
    CommandScene scene_;
};

TEST_F(ReplayCommands, RecordingRunsOfOneStateAndSavingThem) {
    g_randomSeed = 77;
    // Ten equal frames make one run of length 10. The saved count is 2 because the end mark is an
    // entry too.
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(Record(false), 1);
    EXPECT_EQ(Call(&commands::EvCmdSaveRecord, 1), 1);
    EXPECT_EQ(Read("record1.dat"), ReplayOf(77, 2, {{0, {}, 10}, {255, {}, 0}}));

    // Saving does not close the record in memory: the new frames follow the run of 10, and the end
    // mark appears once, at the end of the second file.
    for (int32_t i = 0; i < 3; ++i) Record(true);
    // With 0 as the file number, the number comes from the variable named by the next argument, so
    // 2 selects record2.dat.
    scene_.Set(kSelf, "i0", 2);
    EXPECT_EQ(Call(&commands::EvCmdSaveRecord, 0, test_support::VarNumber("i0")), 1);
    EXPECT_EQ(Read("record2.dat"), ReplayOf(77, 3, {{0, {}, 10}, {kRight, {}, 3}, {255, {}, 0}}));

    // Joystick 1 counts, the virtual pad does not; all eight held record the end mark.
    commands::EvCmdClearRecord(kSelf, 0, 0, 0, 0);
    g_virtualPad.up = 1;
    Record(false);
    // A positive value on axis 1 is recorded as down, bit 4. It stays set for the frame after this
    // one.
    nkSystem::g_padStates[1].SetAxis(1, 5);
    Record(false);
    // Right is left at 0 here because Record sets it. With everything held the state is 255, the
    // same value as the end mark, so the file shows 255 twice: once with 1 frame and once as the
    // real end with 0.
    g_heldKeys = {1, 0, 1, 1, 0, 1, 1, 1, 1};
    Record(true);
    Call(&commands::EvCmdSaveRecord, 3);
    EXPECT_EQ(Read("record3.dat"),
              ReplayOf(77, 4, {{0, {}, 1}, {4, {}, 1}, {255, {}, 1}, {255, {}, 0}}));
}

TEST_F(ReplayCommands, PlayingBackRaisesThePadAndItsHoldCounters) {
    Write("record1.dat", ReplayOf(5, 3, {{0, {}, 10}, {kRight, {}, 3}, {255, {}, 0}}));
    EXPECT_EQ(Call(&commands::EvCmdLoadRecord, 1), 1);
    EXPECT_EQ(g_randomSeed, 5u);
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(Play(), (Played{0, 1})) << "frame " << i;
    for (int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(Play(), (Played{kRight, 1}));
        // The counter follows the frames played within the run, 1, 2, 3, just as for a key held
        // that long.
        EXPECT_EQ(g_holdCounters.right, i);
        EXPECT_EQ(g_holdCounters.up, 0);
    }
    EXPECT_EQ(Play(), (Played{0, 0}));
    EXPECT_EQ(Play(), (Played{0, 0})) << "stays finished";
    // Playing used the record up: it is loaded again to be played again.
    Call(&commands::EvCmdLoadRecord, 1);
    EXPECT_EQ(Play(), (Played{0, 1}));
}

TEST_F(ReplayCommands, PlaybackPassesOverRunsWithoutFramesAndStopsAtTheEndMark) {
    struct Case {
        const char* what;
        std::vector<InputRecordEntry> entries;
        std::vector<Played> played;
    };
    // Each list of expected frames finishes with {0, 0}, so a run that lasts too long fails as
    // well as one that is missing. The last case has no end mark and must stop when the entries
    // run out.
    const Case cases[] = {
        {"two empty runs in a row",
         {{0, {}, 0}, {0, {}, 0}, {1, {}, 2}, {255, {}, 0}},
         {{1, 1}, {1, 1}, {0, 0}}},
        {"a negative count is empty", {{4, {}, -5}, {8, {}, 1}, {255, {}, 0}}, {{8, 1}, {0, 0}}},
        {"all eight held read as the end",
         {{0, {}, 1}, {255, {}, 2}, {1, {}, 1}},
         {{0, 1}, {0, 0}}},
        {"runs after an end mark are not played",
         {{0, {}, 1}, {255, {}, 0}, {1, {}, 1}},
         {{0, 1}, {0, 0}}},
        {"nothing but empty runs", {{3, {}, 0}, {3, {}, 0}, {3, {}, 0}}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        Write("record1.dat", ReplayOf(1, static_cast<int32_t>(c.entries.size()), c.entries));
        ASSERT_EQ(Call(&commands::EvCmdLoadRecord, 1), 1) << c.what;
        for (const Played& expected : c.played) EXPECT_EQ(Play(), expected) << c.what;
    }
}

TEST_F(ReplayCommands, ShortFilesLoadAsFarAsTheyAreWhole) {
    std::vector<uint8_t> cut = ReplayOf(9, 3, {{kRight, {}, 1}, {1, {}, 1}, {255, {}, 0}});
    // An entry takes 8 bytes, so 12 removes one and a half and leaves a single whole entry behind
    // the header, whose count still says 3.
    cut.resize(cut.size() - 12);  // the last entry and half of the one before
    Write("record1.dat", cut);
    Write("record2.dat", {1, 2, 3});
    // A seed different from the file's shows that the 9 below was loaded even though the command
    // reports 0.
    g_randomSeed = 4;
    EXPECT_EQ(Call(&commands::EvCmdLoadRecord, 1), 0);
    EXPECT_EQ(g_randomSeed, 9u);
    EXPECT_EQ(Play(), (Played{kRight, 1}));
    EXPECT_EQ(Play(), (Played{0, 0}));

    EXPECT_EQ(Call(&commands::EvCmdLoadRecord, 2), 0);
    EXPECT_EQ(g_randomSeed, 9u) << "no seed in three bytes";
    // The failed load still dropped the earlier record, so there is nothing to play.
    EXPECT_EQ(Play(), (Played{0, 0}));
    EXPECT_EQ(Call(&commands::EvCmdLoadRecord, 3), 0) << "no file";
}

TEST_F(ReplayCommands, TheRecordIsFullAfter65534Changes) {
    // The first frame opens run 1 and the 65534 changes open one each, which makes 65535 runs, the
    // most a record holds.
    Record(false);
    for (int32_t change = 1; change <= 65534; ++change)
        ASSERT_EQ(Record(change % 2 == 1), 1) << change;
    EXPECT_EQ(Record(true), 0);
    // This state equals that of the last run, yet the frame is refused too: once full, the record
    // does not even lengthen its last run, which is why that entry keeps a length of 1.
    EXPECT_EQ(Record(false), 0);
    EXPECT_EQ(Call(&commands::EvCmdSaveRecord, 1), 1);
    const commands::ReplayFile file = commands::ReplayParse(Read("record1.dat"));
    ASSERT_EQ(file.count, 65535);
    ASSERT_TRUE(file.complete);
    // There was no room for an end mark. The last change is an even one, so the file ends with a
    // run in which nothing is held.
    EXPECT_EQ(file.entries.back(), (InputRecordEntry{0, {}, 1}));
}

TEST_F(ReplayCommands, TheSeedStartsTheRandomNumbers) {
    // Seed 0 means taking the clock, which is pinned here so that the result is known.
    platform::headless::SetUnixTime(1234567);
    Call(&commands::EvCmdSetRandomSeed, 0);
    EXPECT_EQ(g_randomSeed, 1234567u);
    Call(&commands::EvCmdSetRandomSeed, -3);
    EXPECT_EQ(g_randomSeed, 1234567u);

    Call(&commands::EvCmdSetRandomSeed, 5);
    EXPECT_EQ(g_randomSeed, 5u);
    // A separate generator with the same seed gives the numbers to expect, so the test does not
    // depend on particular values.
    base::Random expected;
    expected.Seed(5);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(base::g_random.Next(), expected.Next());

    // A loaded record reseeds with its own seed.
    Write("record1.dat", ReplayOf(5, 0, {}));
    // Moves the generator away from seed 5, so that a match below can only come from the load. The
    // expected one is seeded again because it has already given three numbers.
    base::g_random.Seed(99);
    Call(&commands::EvCmdLoadRecord, 1);
    expected.Seed(5);
    EXPECT_EQ(base::g_random.Next(), expected.Next());
}

TEST(ReplaySource, FilesDumpAndCompileBackByteForByte) {
    std::vector<uint8_t> cut = ReplayOf(3, 4, {{0, {}, 10}, {2 + 16, {1, 0, 7}, 3}});
    cut.push_back(0xAB);
    // Besides a normal record, these have headers that disagree with their entries, the largest
    // seed, spare bytes that are not zero and a stray byte at the end. The text form has to carry
    // all of it to give back equal bytes.
    const std::vector<uint8_t> files[] = {
        ReplayOf(77, 3, {{0, {}, 10}, {kRight, {}, 3}, {255, {}, 0}}),
        ReplayOf(0xFFFFFFFF, -2, {}),
        ReplayOf(1, 70000, {}),
        cut,
    };
    for (const std::vector<uint8_t>& file : files) {
        const std::optional<std::string> source =
            gamedata::DumpFile(file, gamedata::FileKind::Replay);
        ASSERT_TRUE(source);
        std::string error;
        const auto compiled = gamedata::CompileSource(*source, &error);
        ASSERT_TRUE(compiled) << error << "\n" << *source;
        EXPECT_EQ(*compiled, file) << *source;
    }
    // A whole record is told apart without being named.
    const std::optional<std::string> dumped = gamedata::DumpFile(files[0], std::nullopt);
    ASSERT_TRUE(dumped);
    // No count is written here because it equals the number of entries; an empty state is shown as
    // a dash and 255 as end.
    EXPECT_EQ(*dumped, "replay-file\nseed 77\nentry - 10\nentry right 3\nentry end 0\n");
    EXPECT_EQ(gamedata::DumpFile(std::vector<uint8_t>{1, 2, 3}, gamedata::FileKind::Replay),
              std::nullopt);

    std::string error;
    // A state may be named or given as a number: up+b4 is 1 + 128 and 0x11 is 17. The compiler
    // adds no end mark of its own, so the count is 2.
    const auto compiled = gamedata::CompileSource(
        "replay-file\nseed 2\nentry up+b4 1 spare 00 01 02\nentry 0x11 2\n", &error);
    ASSERT_TRUE(compiled) << error;
    EXPECT_EQ(*compiled, ReplayOf(2, 2, {{1 + 128, {0, 1, 2}, 1}, {17, {}, 2}}));
    EXPECT_FALSE(gamedata::CompileSource("replay-file\nentry jump 1\n", &error));
    EXPECT_NE(error.find("line 2: unknown pad state \"jump\""), std::string::npos) << error;
}

}  // namespace
