/*
 * Runs MotionRun one frame at a time on a single event and checks what each motion pattern moves,
 * counts, scripts and animates. The fixture sets up a route, a script and animation data. Self
 * then rebuilds the moving event, a test changes the few fields it is about, and the results are
 * read back from the event record. A frame count of 0 means not started, so the count decides
 * whether a run resets the event first. The mouse test also works on input globals that outlive
 * the scene, and puts them back at its end.
 */
#include <gtest/gtest.h>

#include "engine/system/input.h"
#include "platform/input.h"
#include "runtime/motion/motion_table.h"
#include "runtime/motion/route.h"
#include "runtime/shell/window_state.h"
#include "tests/event_scene.h"

namespace {

using namespace runtime;

// Event numbers in a scene made with room for 6, so 5 is the last one and a number such as 99 lies
// outside the table.
constexpr int32_t kSelf = 1, kRoute = 2, kScript = 3, kData = 4, kParent = 5;

class MotionPatterns : public ::testing::Test {
protected:
    void SetUp() override {
        scene.Route(kRoute, 1, 0, 0, {{ROUTECMD_PASS, 0, 100, 0}});
        scene.WriteScript(kScript, {"AddVar i1 0 1.0"});  // counts its runs in i1
        scene.AnimationData(kData, {2});
    }

    // Self at (5, 2) with initial point (1, 2), velocity (1, 0), on the route, with the script
    // and the animation data.
    EventRecord& Self(int32_t pattern, int32_t state = EVSTATE_ACTIVE) {
        EventRecord& e = scene.Object(kSelf, 5, 2, pattern);
        e.SetState(state);
        e.SetI32(OBJ_cInitX, 1);
        e.SetI32(OBJ_cInitY, 2);
        e.SetF32(OBJ_cXadd, 1);
        e.SetI32(OBJ_SCRIPT_EVENT, kScript);
        e.SetI32(OBJ_ANIM_EVENT, kData);
        e.SetI32(OBJ_CELLS_PER_ROW, 8);
        scene.Follow(kSelf, kRoute);
        return e;
    }
    float X() { return scene[kSelf].F32(OBJ_cXnpos); }
    int32_t Count() { return scene[kSelf].I32(OBJ_cScrCnt); }
    float Runs() { return scene.Get(kSelf, "i1"); }

    test_support::EventScene scene{6};
};

// For pattern 1 when active, x goes 5 + 1 from the route + 1 from the velocity = 7 and the count
// goes from 1 to 2. When stopped, x and count stay put but i1 still rises to 1.
TEST_F(MotionPatterns, WhatEachPatternMovesAndCounts) {
    // Pattern, state: the x after one frame (route speed 1 toward x 100, velocity 1), the
    // count (from 1), script runs, frame.
    const struct {
        int32_t pattern, state;
        float x;
        int32_t count, runs, frame;
    } cases[] = {
        {0, EVSTATE_ACTIVE, 6, 2, 0, 0},   // route, no velocity
        {0, EVSTATE_STOPPED, 5, 1, 0, 0},  // stopped: nothing moves or counts
        {1, EVSTATE_ACTIVE, 7, 2, 1, 0},   // route and velocity, then the script
        {1, EVSTATE_STOPPED, 5, 1, 1, 0},  // the script still runs
        {3, EVSTATE_ACTIVE, 5, 2, 1, 0},   // the script only
        {6, EVSTATE_ACTIVE, 7, 2, 0, 1},   // route, velocity, animation
        {8, EVSTATE_STOPPED, 5, 1, 0, 0}, {4, EVSTATE_ACTIVE, 5, 1, 0, 0},   // the empty slots
        {11, EVSTATE_ACTIVE, 5, 1, 0, 0}, {12, EVSTATE_ACTIVE, 5, 1, 0, 0},  // outside the table
        {-1, EVSTATE_ACTIVE, 5, 1, 0, 0},
    };
    for (const auto& c : cases) {
        Self(c.pattern, c.state);
        MotionRun(kSelf);
        EXPECT_FLOAT_EQ(X(), c.x) << c.pattern << " " << c.state;
        EXPECT_EQ(Count(), c.count) << c.pattern << " " << c.state;
        EXPECT_EQ(Runs(), c.runs) << c.pattern << " " << c.state;
        EXPECT_EQ(scene[kSelf].I16(OBJ_cNowFrm), c.frame) << c.pattern << " " << c.state;
    }
}

TEST_F(MotionPatterns, NotStartedIsResetFirst) {
    for (const int32_t pattern : {0, 1, 6, 8}) {
        // A count of 0 triggers the reset, which sets it to 1, and the same run then counts its
        // frame, giving 2.
        Self(pattern).SetI32(OBJ_cScrCnt, 0);
        MotionRun(kSelf);
        EXPECT_EQ(Count(), 2) << pattern;
        EXPECT_EQ(scene[kSelf].F32(OBJ_cXpos), 1.0f) << pattern;  // back at the initial point
    }
}

TEST_F(MotionPatterns, NodeThatStopsOrErasesItsFollowerStillCountsTheFrame) {
    // Node 0 at x 11 stops or erases the follower (with the reset flag, clearing the count);
    // started again without a reset, the follower goes on toward node 1 instead of starting over.
    for (const int32_t pattern : {0, 6, 8}) {
        for (const int16_t command : {ROUTECMD_ERASE_EVENT, ROUTECMD_STOP_EVENT}) {
            // Node positions are relative to the initial point, so the node at 10 lies at x 11. At
            // speed 20 the first run goes from 5 and is held at 11, and the second goes on to 11 +
            // 20 = 31.
            scene.Route(kRoute, 20, 0, 0, {{command, 0, 10, 0}, {ROUTECMD_PASS, 0, 100, 0}});
            // The velocity is cleared so that x comes from the route alone in the pattern that
            // adds both.
            Self(pattern).SetF32(OBJ_cXadd, 0);
            MotionRun(kSelf);
            EXPECT_NE(scene[kSelf].State(), EVSTATE_ACTIVE) << pattern << " " << command;
            // The node clears the count to 0 and the frame is still counted, leaving 1. Were it
            // left at 0, the next run would reset the event and start the route again.
            EXPECT_EQ(Count(), 1) << pattern << " " << command;
            scene[kSelf].SetState(EVSTATE_ACTIVE);
            MotionRun(kSelf);
            EXPECT_FLOAT_EQ(X(), 31) << pattern << " " << command;
            EXPECT_EQ(scene[kSelf].I16(OBJ_cPtNPoi), 0) << pattern << " " << command;
        }
    }
}

TEST_F(MotionPatterns, ScriptMoverNeedsAScript) {
    // One event of another kind, number 0, and one number outside the table: none of them is a
    // usable script.
    for (const int32_t script : {kRoute, 0, 99}) {
        Self(1).SetI32(OBJ_SCRIPT_EVENT, script);
        scene[kSelf].SetI32(OBJ_cScrCnt, 0);
        MotionRun(kSelf);
        EXPECT_FLOAT_EQ(X(), 5) << script;
        EXPECT_EQ(Count(), 0) << script;  // not even reset
    }
}

TEST_F(MotionPatterns, AnimationPatternsNeedAnimationData) {
    for (const int32_t pattern : {6, 8}) {
        Self(pattern).SetI32(OBJ_ANIM_EVENT, 0);
        MotionRun(kSelf);
        EXPECT_FLOAT_EQ(X(), 5) << pattern;
        EXPECT_EQ(Count(), 1) << pattern;
    }
}

TEST_F(MotionPatterns, OneShotAnimationStopsOnTheWrap) {
    for (const int32_t pattern : {6, 8}) {
        // Set up once per pattern and not per frame, because the four runs have to build on each
        // other. With last frame 2 the frames go 1, 2, 0, and pattern 6 stops on that third run
        // while pattern 8 keeps going.
        Self(pattern);
        std::vector<int32_t> states;
        for (int n = 0; n < 4; ++n) {
            MotionRun(kSelf);
            states.push_back(scene[kSelf].State());
        }
        // Frames 1, 2, then the wrap to 0.
        const int32_t after = pattern == 6 ? EVSTATE_STOPPED : EVSTATE_ACTIVE;
        EXPECT_EQ(states, (std::vector<int32_t>{400, 400, after, after})) << pattern;
    }
}

TEST_F(MotionPatterns, FollowMouseWarpsTheCursorOnItsFirstFrame) {
    sMse_X = 50;
    sMse_Y = 60;
    nkSystem::g_inputMode = nkSystem::INPUTMODE_KEYBOARD | nkSystem::INPUTMODE_MOUSE_ABSOLUTE;
    nkSystem::g_mouseMoved = 0;
    Self(2).SetI32(OBJ_cScrCnt, 0);
    // The cursor is sent to the initial point, here (30, 2) with the y from Self. The event itself
    // goes to (50, 60), the position held in sMse_X and sMse_Y before the warp.
    scene[kSelf].SetI32(OBJ_cInitX, 30);
    MotionRun(kSelf);
    EXPECT_EQ(platform::GetInput().CursorPos(), (platform::Point{30, 2}));
    EXPECT_EQ(nkSystem::g_mouseX, 30);
    EXPECT_EQ(nkSystem::g_mouseMoved, 1);
    EXPECT_EQ(X(), 50.0f);
    EXPECT_EQ(scene[kSelf].F32(OBJ_cYnpos), 60.0f);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(scene[kSelf].I16(OBJ_cNowFrm), 1);

    // Started: no warp.
    platform::GetInput().WarpCursor({7, 7});
    // The count is 2 by now, so the event is past its first frame and a cursor placed elsewhere
    // stays there.
    MotionRun(kSelf);
    EXPECT_EQ(platform::GetInput().CursorPos(), (platform::Point{7, 7}));
    // These are globals, so later tests would otherwise see this mouse position and input mode.
    sMse_X = sMse_Y = 0;
    nkSystem::g_inputMode = 0;
}

TEST_F(MotionPatterns, FollowParentShowsWithTheLinkedFrame) {
    EventRecord& parent = scene.Object(kParent, 100, 200);
    EventRecord& e = Self(10);
    // The parent is stored as a distance from the event's own number: 5 - 1 = 4.
    e.SetI32(OBJ_cParent, kParent - kSelf);
    e.SetI32(OBJ_LINKED_FRAME, 3);
    // The event is active (400) only while the parent is active and on frame 3, otherwise stopped
    // (300). The last case repeats the first to show that a hidden event comes back.
    const struct {
        int32_t parentState;
        int16_t parentFrame;
        int32_t state;
    } cases[] = {{EVSTATE_ACTIVE, 3, 400},
                 {EVSTATE_ACTIVE, 2, 300},
                 {EVSTATE_STOPPED, 3, 300},
                 {EVSTATE_ACTIVE, 3, 400}};
    for (const auto& c : cases) {
        parent.SetState(c.parentState);
        parent.SetI16(OBJ_cNowFrm, c.parentFrame);
        const int32_t count = Count();
        MotionRun(kSelf);
        EXPECT_EQ(e.State(), c.state);
        // The position follows the parent in every case, 100 + 1 and 200 + 2, but the count rises
        // only in frames where the event is shown.
        EXPECT_EQ(Count(), count + (c.state == 400 ? 1 : 0));
        EXPECT_EQ(X(), 101.0f);
        EXPECT_EQ(e.F32(OBJ_cYnpos), 202.0f);
    }
    // No parent, or one outside the table: nothing at all.
    for (const int32_t link : {0, 10, -2}) {
        e.SetI32(OBJ_cParent, link);
        e.SetF32(OBJ_cXnpos, 5);
        MotionRun(kSelf);
        EXPECT_EQ(X(), 5.0f) << link;
    }
}

}  // namespace
