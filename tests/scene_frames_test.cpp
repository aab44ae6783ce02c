// A scene compiled with morv-build, played frame by frame through the event update: a scripted
// object, a route follower, looping and one-shot animations, and a layer with a member. The
// values expected were worked out by hand from the rules of each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/convert.h"
#include "base/random.h"
#include "data_fixture.h"
#include "display/display_table.h"
#include "engine/draw/clip.h"
#include "engine/draw/screen.h"
#include "runtime/data/event_file.h"
#include "runtime/event/event_update.h"
#include "runtime/event/object_body.h"
#include "runtime/motion/direction.h"
#include "runtime/shell/main_loop.h"
#include "runtime/vars/vars.h"
#include "tests/event_scene.h"

namespace {

using namespace runtime;

// Routes and animation data keep state 0: the commit pass rewrites the words of any record in
// the frame, whatever its kind.
constexpr const char* kStage = R"(event-file
update-count 8
range 8 1
view 0 0 320 240

[0] object active             # moves 1.5 a frame and draws a random value each frame
  cInitX = 100
  cInitY = 50
  motionPattern = 1
  scriptEvent = 4
  dLayer = -1
  dDrawFn = 7
[1] route 0
  startSpeed = 2
  acceleration = 0.5
  node 0: 1 0 4 0             # pass
  node 1: 2 300 4 6           # accelerate up to 3.0
  node 2: 5 3 14 6            # wait 3
  node 3: 0 0 14 0            # restart
[2] array 0                   # animation 0 ends at frame 3, animation 1 at 7
  @0x010 i32 = 3
  @0x014 i32 = 7
[3] object active             # follows the route from its anchor (0, 0)
  cPthEvt = 1
  dLayer = -1
  dDrawFn = 7
[4] script active
  line 0: AddVar cXnpos 0 1.5
  line 1: AddVar i2 0 1.0
  line 2: RandomVar f0 1.0 3.0
[5] object active             # animation 1, a step every other frame, for ever
  cInitX = 50
  cInitY = 60
  motionPattern = 8
  animationEvent = 2
  initialAnimation = 1
  initialFrame = 4
  cAnimSp = 1
  cellsPerRow = 4
  cellWidth = 16
  cellHeight = 16
  dLayer = -1
  dDrawFn = 7
[6] object active             # animation 0 once: stops on the wrap
  cInitX = 70
  cInitY = 80
  motionPattern = 6
  animationEvent = 2
  cellsPerRow = 4
  cellWidth = 16
  cellHeight = 16
  dLayer = -1
  dDrawFn = 7
[7] layer active              # scrolls its members by (5, -3)
  cInitX = 5
  cInitY = -3
  dLayer = 1
[8] object active
  cInitX = 20
  cInitY = 30
  dLayer = 1
  dDrawFn = 7
)";

// State expected after the given number of updates, not before them.
struct Expected {
    int32_t frame;
    float followerX, followerY;
    // Index of the last route node reached; -1 until node 0 is reached, and again after the
    // restart.
    int16_t followerNode;
    int16_t loopFrame;
    int16_t onceFrame;
    // 400 while the object is active, 300 once its animation has stopped it.
    int32_t onceState;
};

using CompiledScene = GameFolderTest;

TEST_F(CompiledScene, PlaysFrameByFrameAsWorkedOutByHand) {
    // A fatal failure inside a helper returns from the helper only; this wrapper ends the test
    // too, so that no half-built scene is played.
    ASSERT_NO_FATAL_FAILURE(Compile("stage.dat", kStage));
    ASSERT_TRUE(EventLoadFile("stage.dat"));

    AppInitHandlerTables();
    DirInitAll();
    test_support::RecordDraws();
    // Screen and clip are globals, set by hand to the stage's 320 by 240 view. The same rectangle
    // is expected in each recorded draw.
    nkDraw::g_screenWidth = 320;
    nkDraw::g_screenHeight = 240;
    nkDraw::SetClipRect(0, 0, 320, 240);
    // The phase must start at 0 for the check against e.frame % 2 to hold.
    g_framePhase = g_frameLate = g_frameSkipOn = 0;
    base::g_random.Seed(1);
    // A second generator that has to start where Seed(1) puts the game's, so both give the same
    // sequence if drawn from equally often.
    base::Random random;

    // A leg that ends exactly on its node reaches it one frame later: x is 2, 4, then 4 with node
    // 0 in frame 3. A step that would overshoot is cut and reaches the node at once: 13 plus 3
    // becomes 14 with node 2 in frame 11. The wait holds frames 12 and 13. The looping animation
    // shows 4 + (frame / 2) % 4, so frame 8 wraps from 7 to 4, the first frame after animation 0.
    const Expected frames[] = {
        {1, 2, 0, -1, 4, 1, 400},   {2, 4, 0, -1, 5, 2, 400},   {3, 4, 0, 0, 5, 3, 400},
        {4, 4, 2, 0, 6, 0, 300},    {5, 4, 4, 0, 6, 0, 300},    {6, 4, 6, 0, 7, 0, 300},
        {7, 4, 6, 1, 7, 0, 300},    {8, 7, 6, 1, 4, 0, 300},    {9, 10, 6, 1, 4, 0, 300},
        {10, 13, 6, 1, 5, 0, 300},  {11, 14, 6, 2, 5, 0, 300},  {12, 14, 6, 2, 6, 0, 300},
        {13, 14, 6, 2, 6, 0, 300},  {14, 14, 3, 2, 7, 0, 300},  {15, 14, 0, 2, 7, 0, 300},
        {16, 14, 0, -1, 4, 0, 300}, {17, 11, 0, -1, 4, 0, 300}, {20, 4, 0, 0, 6, 0, 300},
    };
    int32_t played = 0;
    for (const Expected& e : frames) {
        std::vector<test_support::DrawCall> draws;
        float randomValue = 0;
        // Rows may skip frames, as from 17 to 20; the frames between are played without checks,
        // and draws and randomValue keep the last one.
        while (played < e.frame) {
            // Cleared before each update, so the recording holds a single frame.
            test_support::ClearDrawCalls();
            EventUpdateAll();
            ++played;
            // Repeats the script's RandomVar from 1.0 to 3.0: a draw of 16384 gives 1 + 0.5 * 2 =
            // 2. It must run once per update, skipped rows included, or the two generators drift
            // apart. The sum is a double and is brought to float before comparing.
            randomValue = base::StoreFloat(1.0f + random.Next() / 32768.0 * 2.0);
            draws = test_support::DrawCalls();
        }
        const std::string at = "frame " + std::to_string(e.frame);
        const EventRecord& scripted = *EventAt(0);
        // Multiples of 1.5 this small are exact in a float, so equality is a fair test.
        EXPECT_EQ(scripted.F32(OBJ_cXnpos), 100 + 1.5f * e.frame) << at;
        EXPECT_EQ(scripted.I32(OBJ_cScrCnt), e.frame + 1) << at;
        EXPECT_EQ(ReadVar(FindVar("f0")->number, scripted.Body()), randomValue) << at;
        const EventRecord& follower = *EventAt(3);
        EXPECT_EQ(follower.F32(OBJ_cXnpos), e.followerX) << at;
        EXPECT_EQ(follower.F32(OBJ_cYnpos), e.followerY) << at;
        EXPECT_EQ(follower.F32(OBJ_cXpos), e.followerX) << at;  // committed
        EXPECT_EQ(follower.I16(OBJ_cPtNPoi), e.followerNode) << at;
        EXPECT_EQ(EventAt(5)->I16(OBJ_cNowFrm), e.loopFrame) << at;
        // Four cells of 16 pixels make a row: frame 5 is column 1 and starts at 16, frame 7 at 48.
        EXPECT_EQ(EventAt(5)->I32(OBJ_dDrawX1), 16 * (e.loopFrame % 4)) << at;
        EXPECT_EQ(EventAt(6)->I16(OBJ_cNowFrm), e.onceFrame) << at;
        EXPECT_EQ(EventAt(6)->State(), e.onceState) << at;
        EXPECT_EQ(g_framePhase, e.frame % 2) << at;

        // Drawn in index order, the one-shot object only while active, the member last.
        std::vector<test_support::DrawCall> expected = {
            {0, 100 + 1.5f * e.frame, 50, 0, {0, 0, 320, 240}},
            {3, e.followerX, e.followerY, 0, {0, 0, 320, 240}},
            {5, 50, 60, 0, {0, 0, 320, 240}},
        };
        // In frame 4 the wrap has already changed the state to 300, so the object is missing from
        // that frame's draws.
        if (e.onceState == 400) expected.push_back({6, 70, 80, 0, {0, 0, 320, 240}});
        // The layer's scroll is subtracted from the member's position: 20 - 5 = 15 and 30 - (-3) =
        // 33.
        expected.push_back({8, 15, 33, 0, {0, 0, 320, 240}});
        EXPECT_EQ(draws, expected) << at;
    }
    // The display table is global; filling it with NoOp keeps this test's draw handlers out of
    // later tests.
    display::DisplayTypeTable.fill(&display::NoOp);
}

}  // namespace
