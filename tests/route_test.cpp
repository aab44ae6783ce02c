#include "runtime/motion/route.h"

#include <gtest/gtest.h>

#include "tests/event_scene.h"

namespace {

using namespace runtime;

constexpr int32_t kFollower = 1, kRoute = 2, kOther = 3, kEmitter = 4;

struct Position {
    float x, y;
    int16_t node;
    friend bool operator==(const Position&, const Position&) = default;
};
std::ostream& operator<<(std::ostream& out, const Position& p) {
    return out << "(" << p.x << ", " << p.y << " @" << p.node << ")";
}

class RouteFollowing : public ::testing::Test {
protected:
    // The follower starts at its anchor (0, 0) on a route with these nodes.
    EventRecord& Follow(float speed, std::initializer_list<RouteNode> nodes, float acceleration = 0,
                        float deceleration = 0) {
        scene.Object(kFollower);
        scene.Route(kRoute, speed, acceleration, deceleration, nodes);
        scene.Follow(kFollower, kRoute);
        return follower();
    }
    EventRecord& follower() { return scene[kFollower]; }
    Position Step() {
        RouteStep(kFollower);
        return {follower().F32(OBJ_cXnpos), follower().F32(OBJ_cYnpos),
                follower().I16(OBJ_cPtNPoi)};
    }
    std::vector<Position> Steps(int n) {
        std::vector<Position> out;
        for (int k = 0; k < n; ++k) out.push_back(Step());
        return out;
    }
    std::vector<float> Speeds(int n) {
        std::vector<float> out;
        for (int k = 0; k < n; ++k) {
            RouteStep(kFollower);
            out.push_back(follower().F32(OBJ_cPtNSpd));
        }
        return out;
    }
    test_support::EventScene scene{6};
};

TEST_F(RouteFollowing, PassPassRestartLoopsForEver) {
    Follow(100,
           {{ROUTECMD_PASS, 0, 10, 0}, {ROUTECMD_PASS, 0, 10, 10}, {ROUTECMD_RESTART, 0, 0, 10}});
    EXPECT_EQ(Steps(6),
              (std::vector<Position>{
                  {10, 0, 0}, {10, 10, 1}, {0, 10, -1}, {10, 0, 0}, {10, 10, 1}, {0, 10, -1}}));
}

TEST_F(RouteFollowing, ReachingNeedsMoreSpeedThanDistance) {
    // Exact arrival moves onto the node; the node is reached on the next frame.
    Follow(1, {{ROUTECMD_PASS, 0, 3, 0}, {ROUTECMD_PASS, 0, 3, 100}});
    EXPECT_EQ(Steps(4), (std::vector<Position>{{1, 0, -1}, {2, 0, -1}, {3, 0, -1}, {3, 0, 0}}));
    // Speed 0 never reaches a node, even one under the follower.
    Follow(0, {{ROUTECMD_PASS, 0, 0, 0}});
    EXPECT_EQ(Steps(3), (std::vector<Position>{{0, 0, -1}, {0, 0, -1}, {0, 0, -1}}));
}

TEST_F(RouteFollowing, NodeAfter119IsNode0) {
    Follow(100, {{ROUTECMD_PASS, 0, 10, 0}});
    scene[kRoute].SetI16(ROUTE_NODES + 8 * 119, ROUTECMD_PASS);
    scene[kRoute].SetI16(ROUTE_NODES + 8 * 119 + 4, 5);
    follower().SetI16(OBJ_cPtNPoi, 118);
    EXPECT_EQ(Steps(2), (std::vector<Position>{{5, 0, 119}, {10, 0, 0}}));
}

TEST_F(RouteFollowing, WaitsHoldForOneFrameLessThanTheParameter) {
    const struct {
        int16_t wait;
        std::vector<Position> frames;
    } cases[] = {
        {3, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}}},  // held in frames t+1 and t+2
        {1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
        {0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
        {-2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
    };
    for (const auto& c : cases) {
        Follow(1, {{ROUTECMD_WAIT, c.wait, 0, 0}, {ROUTECMD_PASS, 0, 50, 0}});
        EXPECT_EQ(Steps(4), c.frames) << "wait " << c.wait;
    }
}

TEST_F(RouteFollowing, SpeedCommandsShapeTheFollowingSegment) {
    Follow(1, {{ROUTECMD_ACCELERATE, 300, 0, 0}, {ROUTECMD_PASS, 0, 500, 0}}, 0.5f);
    EXPECT_EQ(Speeds(6), (std::vector<float>{1.5f, 2.0f, 2.5f, 3.0f, 3.0f, 3.0f}));
    Follow(3, {{ROUTECMD_DECELERATE, 100, 0, 0}, {ROUTECMD_PASS, 0, 500, 0}}, 0, 0.5f);
    EXPECT_EQ(Speeds(6), (std::vector<float>{2.5f, 2.0f, 1.5f, 1.0f, 1.0f, 1.0f}));
    Follow(1,
           {{ROUTECMD_SET_SPEED, 250, 0, 0}, {ROUTECMD_STOP, 0, 2, 0}, {ROUTECMD_PASS, 0, 9, 0}});
    EXPECT_EQ(Speeds(3), (std::vector<float>{2.5f, 0.0f, 0.0f}));
    // The route's own pair is in force before the first node.
    EventRecord& f = Follow(1, {{ROUTECMD_PASS, 0, 500, 0}}, 0.25f);
    scene[kRoute].SetI16(ROUTE_START_COMMAND, ROUTECMD_ACCELERATE);
    scene[kRoute].SetI16(ROUTE_START_PARAMETER, 150);
    EXPECT_EQ(Speeds(3), (std::vector<float>{1.25f, 1.5f, 1.5f}));
    EXPECT_FLOAT_EQ(f.F32(OBJ_cXnpos), 4.25f);
}

TEST_F(RouteFollowing, JumpPlacesAtOnceAndReanchorLooksOnInTheSameFrame) {
    Follow(100, {{ROUTECMD_JUMP, 5, 0, 0},
                 {},
                 {},
                 {},
                 {},
                 {ROUTECMD_PASS, 0, 40, 7},
                 {ROUTECMD_PASS, 0, 41, 7}});
    EXPECT_EQ(Steps(2), (std::vector<Position>{{40, 7, 5}, {41, 7, 6}}));

    // Node 1 moves the origin so that node 0 lies under the follower and heads for node 1
    // again in the same frame: the route repeats 20 pixels further on each time.
    Follow(12, {{ROUTECMD_PASS, 0, 0, 0}, {ROUTECMD_REANCHOR, 0, 20, 0}});
    EXPECT_EQ(Steps(4), (std::vector<Position>{{0, 0, 0}, {12, 0, 0}, {32, 0, 0}, {52, 0, 0}}));
    EXPECT_EQ(follower().I16(OBJ_ROUTE_ORIGIN_X), 40);

    // Parameters that name no node pass.
    Follow(100,
           {{ROUTECMD_JUMP, 120, 3, 0}, {ROUTECMD_REANCHOR, -1, 6, 0}, {ROUTECMD_PASS, 0, 9, 0}});
    EXPECT_EQ(Steps(3), (std::vector<Position>{{3, 0, 0}, {6, 0, 1}, {9, 0, 2}}));
    EXPECT_EQ(follower().I16(OBJ_ROUTE_ORIGIN_X), 0);
}

TEST_F(RouteFollowing, ReanchorOnlyRouteEndsTheStep) {
    // Every node re-anchors onto itself at one spot: each arrival examines the next node at
    // once, for ever, unless the step stops after a round of nodes.
    Follow(1, {});
    for (int16_t n = 0; n < ROUTE_NODE_COUNT; ++n)
        scene[kRoute].SetI16(ROUTE_NODES + 8 * n, ROUTECMD_REANCHOR);
    for (int16_t n = 0; n < ROUTE_NODE_COUNT; ++n) scene[kRoute].SetI16(ROUTE_NODES + 8 * n + 2, n);
    EXPECT_EQ(Step(), (Position{0, 0, 119}));
    EXPECT_EQ(Step(), (Position{0, 0, 119}));
}

TEST_F(RouteFollowing, FollowerFieldsOutOfRange) {
    // A node index below -1 reads as before the first node.
    Follow(100, {{ROUTECMD_PASS, 0, 4, 4}});
    follower().SetI16(OBJ_cPtNPoi, -5);
    EXPECT_EQ(Step(), (Position{4, 4, 0}));
    // A route index naming anything but a route event does nothing.
    for (const int32_t route : {kOther, 0, -1, 6, 1000}) {
        Follow(100, {{ROUTECMD_PASS, 0, 4, 4}});
        scene.Object(kOther);
        follower().SetI32(OBJ_cPthEvt, route);
        EXPECT_EQ(Step(), (Position{0, 0, -1})) << route;
    }
}

TEST_F(RouteFollowing, NodesActOnOtherEvents) {
    EventRecord& f = Follow(100, {{ROUTECMD_STOP_EVENT, kOther, 0, 0},
                                  {ROUTECMD_ERASE_EVENT, 99, 0, 0},
                                  {ROUTECMD_START_EVENT, kOther, 5, 0},
                                  {ROUTECMD_EMIT, kEmitter, 6, 0},
                                  {ROUTECMD_EMIT, kOther, 7, 0}});
    f.SetI32(OBJ_CENTRE_X, 3);
    f.SetI32(OBJ_CENTRE_Y, -2);
    scene.Object(kOther).SetI32(OBJ_cScrCnt, 5);
    scene[kEmitter].SetKind(EVKIND_EMITTER);
    scene[kEmitter].SetState(EVSTATE_ACTIVE);

    Step();  // stop with the reset flag: state 300, cScrCnt 0
    EXPECT_EQ(scene[kOther].State(), EVSTATE_STOPPED);
    EXPECT_EQ(scene[kOther].I32(OBJ_cScrCnt), 0);
    Step();  // an event outside the table: nothing
    Step();  // start with the reset flag
    EXPECT_EQ(scene[kOther].State(), EVSTATE_ACTIVE);
    EXPECT_EQ(scene[kOther].I32(OBJ_cScrCnt), 1);
    Step();  // the emission point follows the follower's centre
    EXPECT_EQ(scene[kEmitter].I32(EMITTER_ORIGIN_X), 9);
    EXPECT_EQ(scene[kEmitter].I32(EMITTER_ORIGIN_Y), -2);
    Step();  // not an emitter: untouched
    EXPECT_EQ(scene[kOther].I32(EMITTER_ORIGIN_X), 0);
}

TEST_F(RouteFollowing, CommandSlotTakesOneStep) {
    Follow(100, {{ROUTECMD_PASS, 0, 4, 4}});
    EvCmdRouteStep(kFollower, 1, 2, 3, 4);
    EXPECT_EQ(follower().I16(OBJ_cPtNPoi), 0);
}

}  // namespace
