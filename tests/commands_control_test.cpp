// Event control commands: finding, launching, spawning, stopping, counting, pausing and the
// parent's state, on a scene of stopped objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/event_control.h"
#include "runtime/event/object_body.h"
#include "runtime/motion/direction.h"
#include "tests/script_fixture.h"

namespace {

using namespace runtime;
using test_support::ScriptScene;

// Self is object 1, running script 11; objects 2-10 are stopped objects that have run (cScrCnt
// 7), each at its initial point (i, 0).
struct PoolScene : ScriptScene {
    // The table holds events 0 to 11, with the script in the last one. Index 12 is the first slot
    // past it, which the range test uses to catch commands that run too far.
    static constexpr int32_t kSelf = 1, kScript = 11, kEvents = 12;
    PoolScene() : ScriptScene(kEvents) {
        // With 256 directions to a turn, 0 points up, 64 right and 192 left; the fan angles and
        // velocities expected below depend on this.
        DirSetCount(256);
        DirInitAll();
        // Self is left active while the pool below is stopped, so a count over the whole scene
        // starts at 1.
        MakeObject(kSelf, kScript);
        for (int32_t i = 2; i <= 10; ++i) {
            // The positions differ by index, and the run count of 7 can be told from both a reset
            // launch (1) and a cleared count (0).
            MakeObject(i, 0);
            (*this)[i].SetState(EVSTATE_STOPPED);
            (*this)[i].SetI32(OBJ_cScrCnt, 7);
            (*this)[i].SetI32(OBJ_cInitX, i);
            (*this)[i].SetF32(OBJ_cXnpos, static_cast<float>(i));
        }
    }
    // This hides the base class's Run, so the call inside has to name ScriptScene to reach the
    // version that takes an event.
    void Run(const std::vector<std::string>& lines) { ScriptScene::Run(kSelf, lines); }
    // Both ends are included, in index order, so the result lines up with the expected lists.
    std::vector<int32_t> States(int32_t first, int32_t last) {
        std::vector<int32_t> states;
        for (int32_t i = first; i <= last; ++i) states.push_back((*this)[i].State());
        return states;
    }
};
constexpr int32_t kSelf = PoolScene::kSelf;
constexpr int32_t S = EVSTATE_STOPPED, A = EVSTATE_ACTIVE, X = EVSTATE_ERASED;

// The last number picks the placement. Modes 1 and 2 put the target's top-left on self's, 3 and 4
// put centre on centre, and the even ones also hand over self's velocity. Modes 0 and 5 only
// activate the target: its position, velocity and run count stay.
TEST(LaunchEvents, PlacementModes) {
    struct Case {
        const char* line;
        int32_t initX, initY, initZ;
        float x, y, z, vx, vz;
        int32_t scrCnt;  // 1 after a reset, 7 without
    };
    // Self at (10.5, -20.25, 3.75) moving (1, 2, 3), centre offset (8, 8); the target, event
    // 3, has the centre offset (2, 4), its initial point (3, 0, 5) and stands at (3, 0).
    const Case cases[] = {
        {"LaunchEvents 3 3 0 0", 3, 0, 5, 3, 0, 0, 0.5f, 0.5f, 7},
        {"LaunchEvents 3 3 0 5", 3, 0, 5, 3, 0, 0, 0.5f, 0.5f, 7},
        {"LaunchEvents 3 3 0 1", 10, -20, 3, 10.5f, -20.25f, 3.75f, 0, 0, 1},
        {"LaunchEvents 3 3 0 2", 10, -20, 3, 10.5f, -20.25f, 3.75f, 1, 3, 1},
        {"LaunchEvents 3 3 0 3", 16, -16, 3, 16.5f, -16.25f, 3.75f, 0, 0, 1},
        {"LaunchEvents 3 3 0 4", 16, -16, 3, 16.5f, -16.25f, 3.75f, 1, 3, 1},
        // Unlinked: the depth of its own reset, and no depth velocity.
        {"LaunchUnlinkedEvents 3 3 0 2", 10, -20, 5, 10.5f, -20.25f, 5, 1, 0, 1},
        {"LaunchUnlinkedEvents 3 3 0 4", 16, -16, 5, 16.5f, -16.25f, 5, 1, 0, 1},
    };
    for (const Case& c : cases) {
        PoolScene scene;
        EventRecord& me = scene[kSelf];
        me.SetF32(OBJ_cXnpos, 10.5f);
        me.SetF32(OBJ_cYnpos, -20.25f);
        me.SetF32(OBJ_cZnpos, 3.75f);
        me.SetF32(OBJ_cXadd, 1);
        me.SetF32(OBJ_cYadd, 2);
        me.SetF32(OBJ_cZadd, 3);
        // For modes 3 and 4 the target lands at self's position plus self's centre offset minus
        // its own: x 10.5 + 8 - 2 = 16.5, y -20.25 + 8 - 4 = -16.25. The initial point is that cut
        // towards zero, (16, -16), not rounded down to -17.
        me.SetI32(OBJ_CENTRE_X, 8);
        me.SetI32(OBJ_CENTRE_Y, 8);
        EventRecord& t = scene[3];
        t.SetI32(OBJ_CENTRE_X, 2);
        t.SetI32(OBJ_CENTRE_Y, 4);
        t.SetI32(OBJ_INIT_Z, 5);
        // Neither 0 nor self's speed, so the result tells a velocity that was kept (0.5) from one
        // cleared (0) or copied (1 and 3).
        t.SetF32(OBJ_cXadd, 0.5f);
        t.SetF32(OBJ_cZadd, 0.5f);
        scene.Run({c.line});
        EXPECT_EQ(t.State(), A) << c.line;
        // The launcher is recorded in every mode, even those that place nothing.
        EXPECT_EQ(t.I32(OBJ_cActEvt), kSelf) << c.line;
        EXPECT_EQ(t.I32(OBJ_cInitX), c.initX) << c.line;
        EXPECT_EQ(t.I32(OBJ_cInitY), c.initY) << c.line;
        EXPECT_EQ(t.I32(OBJ_INIT_Z), c.initZ) << c.line;
        EXPECT_EQ(t.F32(OBJ_cXnpos), c.x) << c.line;
        EXPECT_EQ(t.F32(OBJ_cYnpos), c.y) << c.line;
        EXPECT_EQ(t.F32(OBJ_cZnpos), c.z) << c.line;
        EXPECT_EQ(t.F32(OBJ_cXadd), c.vx) << c.line;
        EXPECT_EQ(t.F32(OBJ_cZadd), c.vz) << c.line;
        EXPECT_EQ(t.I32(OBJ_cScrCnt), c.scrCnt) << c.line;
        if (c.scrCnt == 1) {  // placed this frame and the last alike
            EXPECT_EQ(t.F32(OBJ_cXpos), c.x) << c.line;
            EXPECT_EQ(t.F32(OBJ_cYpos), c.y) << c.line;
        }
    }
}

TEST(LaunchEvents, ScanOrderCountLimitAndKinds) {
    struct Case {
        const char* line;
        std::vector<int32_t> states;  // of events 2-6
    };
    const Case cases[] = {
        {"LaunchEvents 2 6 0 0", {A, A, X, S, A}},  // a limit of 0 takes them all
        {"LaunchEvents 2 6 2 0", {A, A, X, S, S}},
        {"LaunchEventsReverse 2 6 2 0", {S, A, X, S, A}},
        {"LaunchEvents 6 2 0 0", {S, S, X, S, S}},          // a1 > a2 is empty
        {"LaunchUnlinkedEvents 2 6 2 0", {A, S, X, S, A}},  // 3 has a parent
        {"SpawnAtOffset 2 6 3 0", {A, A, X, S, A}},
        {"SpawnAtOffsetReverse 2 6 1 0", {S, S, X, S, A}},
        {"SpawnLinked 2 6 -1 0", {A, A, X, S, A}},  // below 0 is never reached either
        {"SpawnLinkedReverse 2 6 1 0", {S, S, X, S, A}},
        {"StopEvents 2 6 0 0", {S, S, X, S, S}},  // only active ones are stopped
    };
    for (const Case& c : cases) {
        // A new scene for each line, since the commands change the states they select by.
        PoolScene scene;
        // Only the unlinked launch minds a parent: with a limit of 2 it takes 2, passes over 3, 4
        // and 5, and ends with 6. The reverse launch with the same limit starts at the top and
        // takes 6 and 3. Events that are passed over do not use up the limit.
        scene[3].SetI32(OBJ_cParent, 5);
        scene[4].SetState(X);
        scene[5].SetKind(EVKIND_LAYER);  // a layer is not an object here
        scene.Run({c.line});
        EXPECT_EQ(scene.States(2, 6), c.states) << c.line;
    }
}

TEST(SpawnCommands, OffsetFanAndLinks) {
    PoolScene scene;
    EventRecord& me = scene[kSelf];
    me.SetF32(OBJ_cXnpos, -0.5f);
    me.SetF32(OBJ_cYnpos, 10.0f);
    scene.Assign(kSelf, "f0=1.25 f1=-3 f4=0 f5=64 f6=2 f7=64");  // offset; count, dir, speed, step
    // The commands run in order on one pool. SpawnAtOffset reads its offset from f0 and f1;
    // SpawnFan reads count, direction, speed and step from f4 to f7 and the offset from f0. The
    // fan takes only event 3, which leaves 9 free for SpawnLinked.
    scene.Run({"SpawnAtOffset 2 2 0 f0", "SpawnFan 3 10 f4 f0", "SpawnLinked 9 10 1"});
    EXPECT_EQ(scene[2].I32(OBJ_cInitX), 0);  // trunc(-0.5 + 1.25)
    EXPECT_EQ(scene[2].I32(OBJ_cInitY), 7);
    EXPECT_EQ(scene[2].F32(OBJ_cXnpos), 0.75f);
    EXPECT_EQ(scene[2].F32(OBJ_cYpos), 7.0f);
    EXPECT_EQ(scene[2].I32(OBJ_cActEvt), kSelf);
    // A count of 0 spawns one: right at speed 2.
    EXPECT_EQ(scene.States(3, 5), (std::vector<int32_t>{A, S, S}));
    EXPECT_EQ(scene[3].I32(OBJ_cMAngle), 64);
    EXPECT_EQ(scene[3].F32(OBJ_cMSpeed), 2.0f);
    EXPECT_EQ(scene[3].F32(OBJ_cXadd), 2.0f);
    EXPECT_EQ(scene[3].F32(OBJ_cXnpos), 0.75f);
    // The child keeps its initial point and links back to self.
    EXPECT_EQ(scene[9].State(), A);
    // The link is stored relative to the child: 1 - 9 = -8. The parent's index is the child's own
    // plus this value, and 0 means no parent.
    EXPECT_EQ(scene[9].I32(OBJ_cParent), kSelf - 9);
    EXPECT_EQ(scene[9].F32(OBJ_cXnpos), 9.0f);
    EXPECT_EQ(scene[9].I32(OBJ_cScrCnt), 1);
    EXPECT_EQ(scene[10].State(), S);

    // Three of them, the direction stepped and wrapped into the turn.
    scene.Assign(kSelf, "f4=3 f5=192 f7=64");
    scene.Run({"SpawnFan 4 10 f4 f0"});
    EXPECT_EQ(scene.States(4, 7), (std::vector<int32_t>{A, A, A, S}));
    EXPECT_EQ(scene[4].I32(OBJ_cMAngle), 192);
    EXPECT_EQ(scene[5].I32(OBJ_cMAngle), 0);
    // Direction 0 is straight up, and y grows downwards, hence the minus.
    EXPECT_EQ(scene[5].F32(OBJ_cYadd), -2.0f);
    EXPECT_EQ(scene[6].I32(OBJ_cMAngle), 64);
}

TEST(StopEvents, TheResetFlagClearsTheRunCount) {
    for (const int32_t flag : {0, 1}) {
        PoolScene scene;
        scene[4].SetState(A);
        // The limit of 0 stops every active object in the range, here only event 4; the last
        // number is the reset flag under test.
        scene.Run({"StopEvents 2 6 0 " + std::to_string(flag)});
        EXPECT_EQ(scene[4].State(), S);
        EXPECT_EQ(scene[4].I32(OBJ_cScrCnt), flag ? 0 : 7);
    }
}

// The result goes to cRetVal, where 0 is ambiguous: it can mean event 0, as in the search that
// skips self, or that nothing matched, as on layer 3 up to event 7.
TEST(FindCommands, FirstNearestAndCount) {
    struct Case {
        const char* line;
        int32_t retVal;
    };
    const Case cases[] = {
        {"FindStoppedEvent 2 10", 2},
        {"FindErasedEvent 2 10", 6},  // 4 is an erased layer
        {"FindErasedEvent 7 10", 0},
        {"FindNearestEvent 0 10 0", 1},   // event 0, as near as self and lower, is skipped
        {"FindNearestEvent 0 10 i9", 0},  // i9 names self
        {"FindNearestEvent 2 10 i9", 8},  // 8 and 9 are as near: the lower wins
        {"FindNearestOnLayer 0 10 3", 9},
        {"FindNearestOnLayer 0 10 0 i8", 9},
        {"FindNearestOnLayer 0 7 3", 0},
        {"CountEvents 0 10 i0", 4},
        {"CountEvents 9 100000", 1},
    };
    for (const Case& c : cases) {
        PoolScene scene;
        scene.MakeObject(0, 0);
        scene[4].SetState(X);
        scene[4].SetKind(EVKIND_LAYER);
        scene[6].SetState(X);
        // Self at (0, 0) with centre offset (5, 5); event 0 there too; 8 and 9 at distance 5.
        scene[kSelf].SetI32(OBJ_CENTRE_X, 5);
        scene[kSelf].SetI32(OBJ_CENTRE_Y, 5);
        scene[0].SetF32(OBJ_cXnpos, 5);
        scene[0].SetF32(OBJ_cYnpos, 5);
        // Seen from self's centre (5, 5) these are 3 across and 4 down, so 5 away. Event 5 at (5,
        // 0) is exactly as near and lower, but stopped; the answer 8 thus also shows that only
        // active events are considered.
        for (const int32_t i : {8, 9}) {
            scene[i].SetState(A);
            scene[i].SetF32(OBJ_cXnpos, 8);
            scene[i].SetF32(OBJ_cYnpos, 9);
        }
        // Event 8 is as near and has a lower index, so only the layer test can make 9 the answer.
        scene[9].SetI32(OBJ_dLayer, 3);
        scene.Assign(kSelf, "i9=1 i8=3");
        scene.Run({c.line});
        EXPECT_EQ(scene[kSelf].I32(OBJ_cRetVal), c.retVal) << c.line;
    }
    PoolScene scene;
    scene.Run({"CountEvents 0 10 i0"});
    // The count is written to the named variable as well as to cRetVal.
    EXPECT_EQ(scene.Get(kSelf, "i0"), 1.0f);  // self alone
}

TEST(FindCommands, EqualDistancesGoToTheLowestIndex) {
    PoolScene scene;
    for (const int32_t i : {5, 3, 7}) {
        scene[i].SetState(A);
        scene[i].SetF32(OBJ_cXnpos, 4);
    }
    // Each of the three is 96 away from here. They are activated out of order to show that the
    // index decides the tie.
    scene[kSelf].SetF32(OBJ_cXnpos, 100);
    scene.Run({"FindNearestEvent 2 10 0"});
    EXPECT_EQ(scene[kSelf].I32(OBJ_cRetVal), 3);
}

// Pausing swaps a motion pattern for its partner and resuming swaps it back: 0 with 11, 1 with 4,
// 3 with 5, 6 with 7, 8 with 9. Patterns 2 and 10 have no partner and stay. An emitter changes its
// kind instead, and a route is untouched even with a pattern that has a partner.
TEST(PauseEvents, PatternsKindsAndSelf) {
    struct Case {
        int32_t kind, pattern;
        int32_t pausedKind, pausedPattern;
    };
    const Case cases[] = {
        {EVKIND_OBJECT, 0, EVKIND_OBJECT, 11},
        {EVKIND_OBJECT, 1, EVKIND_OBJECT, 4},
        {EVKIND_LAYER, 3, EVKIND_LAYER, 5},
        {EVKIND_OBJECT, 6, EVKIND_OBJECT, 7},
        {EVKIND_LAYER_BY_Y, 8, EVKIND_LAYER_BY_Y, 9},
        {EVKIND_OBJECT, 2, EVKIND_OBJECT, 2},
        {EVKIND_OBJECT, 10, EVKIND_OBJECT, 10},
        {EVKIND_EMITTER, 0, EVKIND_EMITTER_DRAW_ONLY, 0},
        {EVKIND_ROUTE, 1, EVKIND_ROUTE, 1},
    };
    for (const Case& c : cases) {
        PoolScene scene;
        scene[kSelf].SetI32(OBJ_MOTION_PATTERN, 3);
        EventRecord& e = scene[5];
        e.SetKind(c.kind);
        e.SetI32(OBJ_MOTION_PATTERN, c.pattern);
        scene.Run({"PauseEvents 5"});
        EXPECT_EQ(e.Kind(), c.pausedKind) << c.kind << "/" << c.pattern;
        EXPECT_EQ(e.I32(OBJ_MOTION_PATTERN), c.pausedPattern) << c.kind << "/" << c.pattern;
        // Event 0 stands for all events here, whereas the pause above named only event 5.
        scene.Run({"ResumeEvents 0"});
        EXPECT_EQ(e.Kind(), c.kind) << c.kind << "/" << c.pattern;
        EXPECT_EQ(e.I32(OBJ_MOTION_PATTERN), c.pattern) << c.kind << "/" << c.pattern;
    }
    PoolScene scene;
    // Pattern 3 would become 5 if pausing everything reached self, so the 3 found afterwards shows
    // that the running event is left out.
    scene[kSelf].SetI32(OBJ_MOTION_PATTERN, 3);
    scene[6].SetState(X);  // an erased event stays as it is
    scene[7].SetKind(EVKIND_EMITTER_DRAW_ONLY);
    scene.Set(kSelf, "i0", 4);
    scene.Run({"PauseEvents 0"});
    EXPECT_EQ(scene[kSelf].I32(OBJ_MOTION_PATTERN), 3);
    EXPECT_EQ(scene[4].I32(OBJ_MOTION_PATTERN), 11);
    EXPECT_EQ(scene[6].I32(OBJ_MOTION_PATTERN), 0);
    scene.Run({"ResumeEvents 9 i0", "ResumeEvents 0"});  // the variable names event 4
    EXPECT_EQ(scene[4].I32(OBJ_MOTION_PATTERN), 0);
    EXPECT_EQ(scene[7].Kind(), EVKIND_EMITTER);        // resuming all starts draw-only emitters
    scene.Run({"PauseEvents 99", "ResumeEvents -3"});  // outside the table: nothing
}

// Sync makes self active only while the parent is active and shows the linked frame; copy takes
// the parent's state whatever its frame. Without a parent inside the table both leave self active.
TEST(ParentState, CopyAndSync) {
    struct Case {
        int32_t parent;  // cParent of self
        int32_t parentState, parentFrame;
        const char* line;
        int32_t state;
    };
    const Case cases[] = {
        {2, A, 4, "SyncParentState", A},  {2, A, 3, "SyncParentState", S},
        {2, S, 4, "SyncParentState", S},  {0, S, 4, "SyncParentState", A},
        {20, A, 4, "SyncParentState", A}, {2, S, 4, "CopyParentState", S},
        {0, S, 4, "CopyParentState", A},  {-5, S, 4, "CopyParentState", A},
    };
    for (const Case& c : cases) {
        PoolScene scene;
        // A parent of 2 means event 1 + 2 = 3. The values 20 and -5 lead to 21 and -4, outside the
        // table, and count as no parent.
        scene[kSelf].SetI32(OBJ_cParent, c.parent);
        scene[kSelf].SetI32(OBJ_LINKED_FRAME, 4);
        scene[3].SetState(c.parentState);
        scene[3].SetI16(OBJ_cNowFrm, static_cast<int16_t>(c.parentFrame));
        scene.Run({c.line});
        EXPECT_EQ(scene[kSelf].State(), c.state) << c.line << " parent " << c.parent;
    }
}

TEST(RangeCommands, NeverReachPastTheTable) {
    PoolScene scene;
    // The slot just past the table is dressed up as a stopped object, exactly what launching and
    // finding look for. Were it not a valid candidate, its staying unchanged would prove nothing.
    EventRecord& scratch = scene[PoolScene::kEvents];
    scratch.SetKind(EVKIND_OBJECT);
    scratch.SetState(S);
    // The launch leaves no stopped object from 2 to 10, so a search that ran one slot too far
    // would return 12 instead of 0.
    scene.Run({"LaunchEvents 0 100000 0 1", "FindStoppedEvent -5 100000"});
    EXPECT_EQ(scratch.State(), S);
    EXPECT_EQ(scene[kSelf].I32(OBJ_cRetVal), 0);
    // Now it is active, the state that stopping and counting look for; a count that reached it
    // would be at least 1.
    scratch.SetState(A);
    scene.Run({"StopEvents -100000 100000 0 1", "CountEvents 0 100000"});
    EXPECT_EQ(scratch.State(), A);
    EXPECT_EQ(scene[kSelf].I32(OBJ_cRetVal), 0);
    scratch.SetState(S);
    // The reverse commands begin at the top, so the upper end must be cut to the table before the
    // first look, or the scratch slot would be the first one taken.
    scene.Run(
        {"SpawnLinkedReverse 0 100000", "SpawnFan 0 100000", "SpawnAtOffsetReverse 0 100000"});
    EXPECT_EQ(scratch.State(), S);
}

}  // namespace
