// Movement and direction commands: the direction families at every resolution, the polar form,
// aims and distances, the velocity's compass code, parents, areas, depth and the next event.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "commands/movement.h"
#include "engine/draw/clip.h"
#include "runtime/event/object_body.h"
#include "runtime/motion/direction.h"
#include "runtime/shell/window_state.h"
#include "tests/script_fixture.h"

namespace {

using namespace runtime;
using test_support::CommandScene;

constexpr int32_t kSelf = CommandScene::kSelf;

// The command scene with the direction tables of `count` steps per turn.
struct MoveScene : CommandScene {
    // The count has to be set before DirInitAll builds the tables. Directions run clockwise from 0
    // = up, so 64 of 256 is right, 128 down and 192 left.
    explicit MoveScene(int32_t count = 256) {
        DirSetCount(count);
        DirInitAll();
    }
    // Puts back the count but doesn't rebuild the tables; a test that depends on them constructs
    // its own MoveScene.
    ~MoveScene() { DirSetCount(256); }
    EventRecord& me() { return (*this)[kSelf]; }
};

TEST(DirectionFamilies, SetStoresTheVelocityAndTheAngleInDirCount) {
    struct Case {
        int32_t count;
        const char* line;
        float vx, vy;
        int32_t angle;
    };
    // A direction is cut to its family's steps and then rescaled to the count: 20 AND 15 = 4, and
    // 4 * 256 / 16 = 64, or 1024 with 4096 steps. Operands are direction, its variable, speed, its
    // variable; in the last row i0 = 16 wraps to 0.
    const Case cases[] = {
        {256, "SetVelocityDir16 20 0 2.0", 2, 0, 64},  // 20 AND 15 is 4: right
        {4096, "SetVelocityDir16 20 0 2.0", 2, 0, 1024},
        {256, "SetVelocityDir128 96 0 1.0", -1, 0, 192},
        {256, "SetVelocityDir64 32 0 1.0", 0, 1, 128},
        {256, "SetVelocityDir32 264 0 0.5", 0.5f, 0, 64},  // 264 AND 31 is 8
        {256, "SetVelocityDir256 64 0 3.0", 3, 0, 64},
        {4096, "SetVelocityDir256 64 0 3.0", 3, 0, 1024},
        {256, "SetPolarVelocity4096 100 0 0", 0, 0, 6},  // 100 / 16, truncated
        {4096, "SetPolarVelocity4096 3072 0 1.0", -1, 0, 3072},
        {256, "SetVelocityDir16 0 i0 0 f0", 0, -4, 0},  // the variables: direction 0, speed 4
    };
    for (const Case& c : cases) {
        MoveScene scene(c.count);
        scene.Assign(kSelf, "i0=16 f0=4");
        scene.Run({c.line});
        EXPECT_NEAR(scene.me().F32(OBJ_cXadd), c.vx, 1e-6) << c.line;
        EXPECT_NEAR(scene.me().F32(OBJ_cYadd), c.vy, 1e-6) << c.line;
        EXPECT_EQ(scene.me().I32(OBJ_cMAngle), c.angle) << c.line << " at " << c.count;
    }
}

TEST(DirectionFamilies, AddKeepsThePolarFormInStep) {
    struct Case {
        int32_t count;
        const char* line;
        int32_t angle;
        float speed;
    };
    // Self moves (0, -3) before each line.
    const Case cases[] = {
        {256, "AddVelocityDir16 4 0 3.0", 32, 4.2426405f},  // up and right: a diagonal
        {4096, "AddVelocityDir4096 1024 0 3.0", 512, 4.2426405f},
        {256, "AddVelocityDir128 0 0 1.0", 0, 4},
        {256, "AddVelocityDir16 8 0 3.0", 128, 0},  // standing: down, as atan2(+0, -0)
        {4096, "AddVelocityDir64 32 0 3.0", 2048, 0},
        {256, "AccelerateDir256 64 0 2.0 0", 64, 2},  // no factor: the velocity is replaced
        {256, "AccelerateDir256 64 0 3.0 f0", 32, 4.2426405f},  // f0 = 1 keeps it
    };
    for (const Case& c : cases) {
        MoveScene scene(c.count);
        // Nothing is put into cMAngle or cMSpeed, so the command must derive the polar form from
        // the velocity. Adding (3, 0) to (0, -3) gives (3, -3): an eighth of a turn, 32 of 256, at
        // speed sqrt(18), about 4.24.
        scene.me().SetF32(OBJ_cYadd, -3);
        scene.Set(kSelf, "f0", 1);
        scene.Run({c.line});
        EXPECT_EQ(scene.me().I32(OBJ_cMAngle), c.angle) << c.line;
        EXPECT_NEAR(scene.me().F32(OBJ_cMSpeed), c.speed, 1e-6) << c.line;
    }
}

TEST(DirectionFamilies, DirectionToEvents) {
    struct Case {
        int32_t count;
        const char* line;
        float direction;
    };
    // Self at (0, 0); event 3 at (200, 0), event 1 at (-3, -3), event 0 at (0, 100).
    const Case cases[] = {
        {256, "GetDirToEvent256 2 0 f0", 128},  // self, unmoved: down, by signed zeros
        {4096, "GetDirToEvent4096 2 0 f0", 2048},
        {256, "GetDirToEvent4096 2 0 f0", 2048},
        {256, "GetDirToEvent128 2 0 f0", 0},  // the grid's zero vector is 0
        {256, "GetDirToEvent16 2 0 f0", 0},
        {256, "GetDirToEvent128 3 0 f0", 32},  // beyond the grid: atan2
        {256, "GetDirToEvent64 1 0 f0", 56},
        {256, "GetDirToEvent32 0 0 f0", 16},
        {4096, "GetDirToEvent256 3 0 f0", 64},  // in its own steps whatever DirCount is
        {256, "GetDirToEvent16 0 i0 f0", 4},    // i0 names event 3
        {256, "GetDirToEvent16 99 0 f0", -1},   // outside the table: nothing
        {256, "GetDirToEvent16 8 0 f0", -1},    // the scratch record is no event
    };
    // Results are parts of a turn in the command's own steps. Event 1 lies up and left, 7/8 of a
    // turn, so GetDirToEvent64 gives 56; event 3 lies to the right, a quarter, so 32 of 128 or 64
    // of 256.
    for (const Case& c : cases) {
        MoveScene scene(c.count);
        scene[3].SetF32(OBJ_cXnpos, 200);
        scene[1].SetF32(OBJ_cXnpos, -3);
        scene[1].SetF32(OBJ_cYnpos, -3);
        scene[0].SetF32(OBJ_cYnpos, 100);
        scene.Assign(kSelf, "i0=3 f0=-1");
        scene.Run({c.line});
        EXPECT_EQ(scene.Get(kSelf, "f0"), c.direction) << c.line << " at " << c.count;
    }
}

TEST(DirectionFamilies, DirectionToSelfPointsBackAlongTheMove) {
    MoveScene scene;
    scene.me().SetF32(OBJ_cXpos, 10);
    scene.me().SetF32(OBJ_cXnpos, 14);  // moved 4 to the right this frame
    // From cXnpos = 14 back to cXpos = 10 the vector is (-4, 0): three quarters of a turn, 192 of
    // 256 and 12 of 16.
    scene.Run({"GetDirToEvent256 2 0 f0", "GetDirToEvent16 2 0 f1"});
    scene.ExpectVars(kSelf, "f0=192 f1=12", "back to the left");
}

TEST(VelocityDirCode, TenthsThenHalves) {
    struct Case {
        float vx, vy;
        int32_t retVal;
        float code;  // f0, -1 when left alone
    };
    // The velocity is first looked up in tenths, then in halves if that is out of reach. 0.05 is
    // less than a tenth and 300 is too large in both units, so cRetVal is 0 and f0 is left alone.
    // Codes are in 16 steps: right is 4, down and right 6.
    const Case cases[] = {
        {0.05f, 0, 0, -1},  {0, 0, 0, -1},    {13, 0, 1, 4},  // 130 is too far: halves
        {0.1f, 0.1f, 1, 6}, {0, -0.2f, 1, 0}, {300, 0, 0, -1},
    };
    for (const Case& c : cases) {
        MoveScene scene;
        scene.me().SetF32(OBJ_cXadd, c.vx);
        scene.me().SetF32(OBJ_cYadd, c.vy);
        scene.Assign(kSelf, "f0=-1 cRetVal=7");
        scene.Run({"VelocityDirCode f0"});
        EXPECT_EQ(scene.me().I32(OBJ_cRetVal), c.retVal) << c.vx << "," << c.vy;
        EXPECT_EQ(scene.Get(kSelf, "f0"), c.code) << c.vx << "," << c.vy;
    }
    MoveScene scene;
    scene.me().SetF32(OBJ_cXadd, 1);
    scene.me().SetF32(OBJ_cYadd, 1);
    // The same diagonal, 3/8 of a turn, is 12 in 32 steps for B and 3 in 8 steps for C.
    scene.Run({"VelocityDirCodeB f0", "VelocityDirCodeC f1"});
    scene.ExpectVars(kSelf, "f0=12 f1=3", "down and right");
}

TEST(PolarCommands, AddPolarVelocityTruncatesAndLeavesTheVelocity) {
    MoveScene scene;
    scene.me().SetI32(OBJ_cMAngle, 10);
    scene.me().SetF32(OBJ_cMSpeed, 1);
    // This value doesn't match the polar fields: AddPolarVelocity must change angle and speed
    // without touching it, and MovePolar later overwrites it.
    scene.me().SetF32(OBJ_cXadd, 5);
    scene.Run({"AddPolarVelocity 11 0 9.0"});  // the sum lies at about 10.9 steps
    EXPECT_EQ(scene.me().I32(OBJ_cMAngle), 10);
    // The two vectors are one step, about 1.4 degrees, apart, so the sum falls short of 10 by
    // about 0.0003; the tolerance leaves room for that.
    EXPECT_NEAR(scene.me().F32(OBJ_cMSpeed), 10, 1e-3);
    EXPECT_EQ(scene.me().F32(OBJ_cXadd), 5);

    scene.Run({"AddPolar 250 0 -0.5", "MovePolar"});
    EXPECT_EQ(scene.me().I32(OBJ_cMAngle), 4);  // 10 + 250 wraps
    // Zero is up, so x takes the sine of the angle. The position started at 0, and after one
    // MovePolar it equals the velocity.
    EXPECT_NEAR(scene.me().F32(OBJ_cXadd),
                scene.me().F32(OBJ_cMSpeed) * std::sin(4 * 2 * M_PI / 256), 1e-6);
    EXPECT_NEAR(scene.me().F32(OBJ_cXnpos), scene.me().F32(OBJ_cXadd), 1e-6);
}

TEST(MoveCommands, PositionsMoveAndVelocitiesStay) {
    struct Case {
        int32_t count;
        const char* line;
        float x, y;
    };
    // Self at (10, 10) moving (1, 2, 3); its parent, event 3, moves (-4, 0, 1).
    const Case cases[] = {
        {256, "ApplyVelocity", 11, 12},
        {256, "ApplyVelocityWithParent", 7, 12},
        {256, "MoveDir256 64 0 5.0", 15, 10},
        {4096, "MoveDir256 64 0 5.0", 15, 10},
        {256, "MoveDir4096 2048 0 5.0", 10, 15},
        {256, "MoveToMouse", 33, -7},
        {256, "RideEvent 3 0 0", 8, 11.5f},
        {256, "RideEvent 0 i0 1", 8, 10},
        {256, "RideEvent 3 0 2", 10, 11.5f},
        {256, "RideEvent 3 0 3", 10, 10},
        {256, "RideEvent 99 0 0", 10, 10},
        {256, "FollowParent f0 0", 11.5f, 20},       // parent + initial point + offset
        {256, "FollowParentCentred f0 0", 2.5f, 6},  // centre on centre + offset
    };
    // FollowParent gives x = 3 + 7 + 1.5 = 11.5 and y = 10 + 10 = 20. The centred form leaves out
    // the initial point: x = 3 + 2 - 4 + 1.5 = 2.5 and y = 10 - 4 = 6. RideEvent's last operand
    // picks the axes: 0 both, 1 x, 2 y, 3 neither.
    for (const Case& c : cases) {
        MoveScene scene(c.count);
        EventRecord& me = scene.me();
        me.SetF32(OBJ_cXnpos, 10);
        me.SetF32(OBJ_cYnpos, 10);
        me.SetF32(OBJ_cXadd, 1);
        me.SetF32(OBJ_cYadd, 2);
        me.SetI32(OBJ_cInitX, 7);
        me.SetI32(OBJ_cInitY, 10);
        me.SetI32(OBJ_CENTRE_X, 4);
        me.SetI32(OBJ_CENTRE_Y, 4);
        // The parent is stored as a distance from the event's own number: self is 2, and 2 + 1 is
        // event 3.
        me.SetI32(OBJ_cParent, 1);
        EventRecord& parent = scene[3];
        parent.SetF32(OBJ_cXnpos, 3);
        parent.SetF32(OBJ_cYnpos, 10);
        parent.SetF32(OBJ_cXadd, -4);
        parent.SetF32(OBJ_cZadd, 1);
        // RideEvent adds these, -2 and 1.5, while ApplyVelocityWithParent adds cXadd, -4; the
        // different numbers show which field was read.
        parent.SetF32(OBJ_cXlsadd, -2);
        parent.SetF32(OBJ_cYlsadd, 1.5f);
        parent.SetI32(OBJ_CENTRE_X, 2);
        scene.Assign(kSelf, "i0=3 f0=1.5");
        sMse_X = 33;
        sMse_Y = -7;
        scene.Run({c.line});
        EXPECT_EQ(me.F32(OBJ_cXnpos), c.x) << c.line;
        EXPECT_EQ(me.F32(OBJ_cYnpos), c.y) << c.line;
        EXPECT_EQ(me.F32(OBJ_cXadd), 1) << c.line;
    }
    sMse_X = sMse_Y = 0;
}

TEST(ParentCommands, ReportTheParentAndCopyItsVelocity) {
    struct Case {
        int32_t parentLink, parentState;
        const char* line;
        int32_t retVal;
        float f0, f1;
    };
    // cRetVal tells whether the parent is active; the velocity is written for a stopped parent as
    // well. The sum is (1 - 4, 2 + 0.5). Links of 30 and -30 reach outside the table, so the
    // presets 7 and 9 stay.
    const Case cases[] = {
        {1, EVSTATE_ACTIVE, "GetParentVelocity f0 f1", 1, -4, 0.5f},
        {1, EVSTATE_STOPPED, "GetParentVelocitySum f0 f1", 0, -3, 2.5f},
        {0, EVSTATE_ACTIVE, "GetParentVelocity f0 f1", 1, 1, 2},   // no parent: self
        {30, EVSTATE_ACTIVE, "GetParentVelocity f0 f1", 7, 9, 9},  // outside: nothing
        {-30, EVSTATE_ACTIVE, "FollowParent f0 f1", 7, 9, 9},
    };
    for (const Case& c : cases) {
        MoveScene scene;
        scene.me().SetI32(OBJ_cParent, c.parentLink);
        scene.me().SetF32(OBJ_cXadd, 1);
        scene.me().SetF32(OBJ_cYadd, 2);
        scene[3].SetState(c.parentState);
        scene[3].SetF32(OBJ_cXadd, -4);
        scene[3].SetF32(OBJ_cYadd, 0.5f);
        scene.Assign(kSelf, "cRetVal=7 f0=9 f1=9");
        scene.Run({c.line});
        EXPECT_EQ(scene.me().I32(OBJ_cRetVal), c.retVal) << c.line << " " << c.parentLink;
        scene.ExpectVars(kSelf, "f0=" + std::to_string(c.f0) + " f1=" + std::to_string(c.f1),
                         c.line);
    }
}

TEST(ParentCommands, OrbitTurnsTheOffsetWithTheParent) {
    // The parent at (100, 50) turned a quarter clockwise; self 10 above it goes 10 right of it.
    for (const char* line : {"OrbitParent 0 0 1 1", "OrbitParent 0 0 1 0", "OrbitParent 0 0 0 0"}) {
        MoveScene scene;
        EventRecord& me = scene.me();
        me.SetI32(OBJ_cParent, 1);
        // The offset (0, -10) turned a quarter clockwise is (10, 0), hence (110, 50). Both events
        // have the same centre, so the centres cancel out.
        me.SetI32(OBJ_cInitY, -10);
        me.SetI32(OBJ_CENTRE_X, 3);
        me.SetI32(OBJ_dAngle, 5);
        EventRecord& parent = scene[3];
        parent.SetF32(OBJ_cXnpos, 100);
        parent.SetF32(OBJ_cYnpos, 50);
        parent.SetI32(OBJ_CENTRE_X, 3);
        parent.SetI32(OBJ_dAngle, 64);
        scene.Run({line});
        EXPECT_NEAR(me.F32(OBJ_cXnpos), 110, 1e-4) << line;
        EXPECT_NEAR(me.F32(OBJ_cYnpos), 50, 1e-4) << line;
        // Character 16 is the third operand, which decides whether self takes over the parent's
        // angle. The fourth makes no difference with this setup.
        EXPECT_EQ(me.I32(OBJ_dAngle), line[16] == '1' ? 64 : 5) << line;
        EXPECT_EQ(me.I32(OBJ_cRetVal), 1) << line;
    }
}

TEST(KeepInArea, ClampsToTheAreaAndStopsAtItsEdges) {
    struct Case {
        const char* line;
        float x, y, vx, vy;
    };
    // Self, 10 x 10, at (-5, 95) moving (1, 1); the view is (0, 0)-(100, 100), event 0 at
    // (2, 0); event 3 has run, draws (20, 20)-(40, 40) and stands at (1, 1).
    const Case cases[] = {
        {"KeepInArea 0 0 0", 2, 90, 0, 0},
        {"KeepInArea 0 10 10", -5, 95, 1, 1},  // the margins widen it
        {"KeepInArea 3 0 0", 21, 31, 0, 0},
        {"KeepInArea 1 0 0", -5, 95, 1, 1},  // event 1 has not run yet
        {"KeepInArea 4 0 0", 1, 91, 0, 0},   // draws nothing: the view, moved by event 4
        {"KeepInArea 99 0 0", -5, 95, 1, 1},
    };
    // For event 0 the view shifts by its position to (2, 0)-(102, 100), so the 10 x 10 body is
    // held at x = 2 and y = 100 - 10 = 90. Margins of 10 stretch this to (-8, -10)-(112, 110),
    // where (-5, 95) fits. Event 3 gives (21, 21)-(41, 41), hence 21 and 31. A row that clamps
    // does so on both axes, so both velocities become 0.
    for (const Case& c : cases) {
        MoveScene scene;
        nkDraw::g_viewRect = {0, 0, 100, 100};
        EventRecord& me = scene.me();
        me.SetF32(OBJ_cXnpos, -5);
        me.SetF32(OBJ_cYnpos, 95);
        me.SetF32(OBJ_cXadd, 1);
        me.SetF32(OBJ_cYadd, 1);
        me.SetI32(OBJ_CELL_WIDTH, 10);
        me.SetI32(OBJ_CELL_HEIGHT, 10);
        scene[0].SetF32(OBJ_cXnpos, 2);
        // Event 1 gets a drawing type as event 3 does, so its cScrCnt of 0 is what rules it out.
        scene[1].SetI32(OBJ_cScrCnt, 0);
        scene[1].SetI32(OBJ_dDwType, 1);
        for (const int32_t i : {3, 4}) {
            scene[i].SetF32(OBJ_cXnpos, 1);
            scene[i].SetF32(OBJ_cYnpos, 1);
        }
        scene[3].SetI32(OBJ_dDwType, 1);
        scene[4].SetI32(OBJ_cScrCnt, 1);  // a script record read as an object
        for (const auto& [field, value] :
             {std::pair{OBJ_dDrawX1, 20}, {OBJ_dDrawY1, 20}, {OBJ_dDrawX2, 40}, {OBJ_dDrawY2, 40}})
            scene[3].SetI32(field, value);
        scene.Run({c.line});
        EXPECT_EQ(me.F32(OBJ_cXnpos), c.x) << c.line;
        EXPECT_EQ(me.F32(OBJ_cYnpos), c.y) << c.line;
        EXPECT_EQ(me.F32(OBJ_cXadd), c.vx) << c.line;
        EXPECT_EQ(me.F32(OBJ_cYadd), c.vy) << c.line;
    }
    nkDraw::g_viewRect = {};
}

TEST(AimAndDistance, MeasureBetweenCentres) {
    MoveScene scene;
    scene[3].SetF32(OBJ_cXnpos, 30);
    scene[3].SetF32(OBJ_cYnpos, 40);
    scene.me().SetI32(OBJ_CENTRE_X, 4);
    scene[3].SetI32(OBJ_CENTRE_X, 4);
    // The centres differ by (30, 40), a distance of 50, so speed 5 splits into (3, 4).
    scene.Run({"AimAtEvent 3 5.0", "GetDistanceToEvent f0 3"});
    EXPECT_NEAR(scene.me().F32(OBJ_cXadd), 3, 1e-6);
    EXPECT_NEAR(scene.me().F32(OBJ_cYadd), 4, 1e-6);
    EXPECT_EQ(scene.Get(kSelf, "f0"), 50);
    // Aiming at itself yields a zero vector, which has no direction to scale, and the velocity
    // becomes 0. Event 0 has centre x 0 and self 4, so their distance is 4 although both stand at
    // the origin.
    scene.Run({"AimAtEvent 2 5.0", "GetDistanceToEvent f0 0 i0"});  // itself; i0 = 0: event 0
    EXPECT_EQ(scene.me().F32(OBJ_cXadd), 0);
    EXPECT_EQ(scene.me().F32(OBJ_cYadd), 0);
    EXPECT_EQ(scene.Get(kSelf, "f0"), 4);
}

TEST(ZoomFromDepth, DefaultsAndTheDepthOfNoZoom) {
    struct Case {
        float z;
        const char* line;
        float zoom;
    };
    // The rows fit zoom = a / (b - z), with a = 1000 and b = 100 by default: 1000 / (100 - 90) =
    // 100. With 20 and 60, z = 50 gives 20 / 10 = 2. At z = b the divisor would be 0, and dZoom
    // keeps its -7.
    const Case cases[] = {
        {90, "ZoomFromDepth", 100},         {0, "ZoomFromDepth", 10},
        {100, "ZoomFromDepth", -7},  // at the depth itself: left as it was
        {50, "ZoomFromDepth 20.0 60.0", 2}, {60, "ZoomFromDepth 20.0 60.0", -7},
    };
    for (const Case& c : cases) {
        MoveScene scene;
        scene.me().SetF32(OBJ_cZnpos, c.z);
        scene.me().SetF32(OBJ_dZoom, -7);
        scene.Run({c.line});
        EXPECT_NEAR(scene.me().F32(OBJ_dZoom), c.zoom, 1e-4) << c.line << " at " << c.z;
    }
}

TEST(MoveAngleSum, PlacesTheNextEventOnACircle) {
    MoveScene scene;
    scene.me().SetF32(OBJ_cXnpos, 10);
    scene.me().SetF32(OBJ_cYnpos, 20);
    scene.Assign(kSelf, "i0=60 i1=4");
    // 60 + 4 = 64 is a quarter turn, so event 3 goes 5 to the right of self. The sum is also
    // stored in event 3's i0.
    scene.Run({"MoveAngleSum i0 i1 5.0"});
    EXPECT_NEAR(scene[3].F32(OBJ_cXnpos), 15, 1e-5);
    EXPECT_NEAR(scene[3].F32(OBJ_cYnpos), 20, 1e-5);
    EXPECT_EQ(scene.Get(3, "i0"), 64);

    // The last event places the scratch record; the scratch record has no next event.
    EventRecord& scratch = scene[8];
    scene[7] = scene.me();
    scene.Set(7, "i0", 64);
    // In a direct call the radius is in hundredths: 100 is 1.0, so x = 10 + 1 = 11. Event 7 is the
    // last one, which makes record 8 the next after it.
    commands::EvCmdMoveAngleSum(7, test_support::VarNumber("i0"), 0, 100, 0);
    EXPECT_NEAR(scratch.F32(OBJ_cXnpos), 11, 1e-5);
    EXPECT_EQ(scene.Get(8, "i0"), 64);
    const EventRecord before = scratch;
    commands::EvCmdMoveAngleSum(8, test_support::VarNumber("i0"), 0, 100, 0);
    // Comparing the bytes of the whole record catches a write to a field the test doesn't name.
    EXPECT_EQ(std::memcmp(&before, &scratch, sizeof before), 0);
}

}  // namespace
