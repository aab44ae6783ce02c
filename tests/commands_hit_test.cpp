// Event hit tests: boxes and circles against a range, the solid boxes' push-out, the map and
// view areas, groups, and what the partners learn.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/draw/clip.h"
#include "runtime/data/map_file.h"
#include "runtime/event/object_body.h"
#include "runtime/motion/direction.h"
#include "runtime/shell/frame_state.h"
#include "tests/script_fixture.h"

namespace {

using namespace runtime;
using test_support::ScriptScene;

constexpr int32_t S = EVSTATE_STOPPED, A = EVSTATE_ACTIVE, X = EVSTATE_ERASED;

// Self is object 1 at (0, 0) with a hit box of 10 x 10 from its position and a circle of
// radius 5 about its centre offset (5, 5); it runs script 11. Objects put in place with Put
// have the same shape.
struct HitScene : ScriptScene {
    static constexpr int32_t kSelf = 1, kScript = 11, kEvents = 12;
    HitScene() : ScriptScene(kEvents) {
        DirSetCount(256);
        DirInitAll();
        sHitCom = 0.999f;
        MakeObject(kSelf, kScript);
        Shape(kSelf);
    }
    ~HitScene() {
        g_tileMaps.clear();
        nkDraw::g_viewRect = {};
    }
    void Shape(int32_t i) {
        EventRecord& e = (*this)[i];
        e.SetI32(OBJ_cHitX2, 10);
        e.SetI32(OBJ_cHitY2, 10);
        e.SetI32(OBJ_cHitRan, 5);
        e.SetI32(OBJ_CENTRE_X, 5);
        e.SetI32(OBJ_CENTRE_Y, 5);
        e.SetI32(OBJ_dDrawX2, 10);
        e.SetI32(OBJ_dDrawY2, 10);
        e.SetF32(OBJ_dZoom, 100);
    }
    // An active object at (x, y) now, and at (px, py) on the frame before.
    EventRecord& Put(int32_t i, float x, float y, float px, float py) {
        MakeObject(i, 0);
        Shape(i);
        EventRecord& e = (*this)[i];
        e.SetF32(OBJ_cXnpos, x);
        e.SetF32(OBJ_cYnpos, y);
        e.SetF32(OBJ_cXpos, px);
        e.SetF32(OBJ_cYpos, py);
        return e;
    }
    EventRecord& Put(int32_t i, float x, float y) { return Put(i, x, y, x, y); }
    void Run(const std::string& line) { ScriptScene::Run(kSelf, {line}); }
    EventRecord& me() { return (*this)[kSelf]; }
    int32_t RetVal() { return me().I32(OBJ_cRetVal); }
};
constexpr int32_t kSelf = HitScene::kSelf;

TEST(HitTests, EdgesTolerancesAndDepths) {
    struct Case {
        const char* line;
        float x, z;  // of partner 2, at y 0
        int32_t hits;
    };
    const Case cases[] = {
        {"HitBoxRange 2 2", 10.5f, 0, 1},  // 0.5 apart: within the tolerance
        {"HitBoxDepth 2 2", 10.5f, 0, 0},  // no tolerance
        {"HitBoxRange 2 2", 10, 0, 1},     // touching edges
        {"HitBoxDepth 2 2", 10, 0, 1},
        {"HitBoxRange 2 2", 11, 0, 0},
        {"HitBoxRange 2 2", -10.5f, 0, 1},
        {"HitBoxDepth 2 2 0.5", 10, 0.5f, 1},
        {"HitBoxDepth 2 2 0.49", 10, 0.5f, 0},
        {"HitBoxDepth 2 2", 10, -0.001f, 0},  // tolerance 0: the very same depth only
        {"HitRectZoom 2 2", 10, 0, 1},        // zoom 100 is the plain box
        {"HitRectZoom 2 2", 10.5f, 0, 0},
        {"HitBoxDepthB 2 2 1.0", 10, 1, 1},
        {"HitBoxDepthB 2 2 1.0", 10, 1.5f, 0},
        {"HitCircleRange 2 2", 10, 0, 0},  // at exactly the sum of the radii
        {"HitCircleRange 2 2", 9.5f, 0, 1},
        {"HitCircleScaled 2 2", 10, 0, 0},
        {"HitCircleScaled 2 2", 9.5f, 0, 1},
    };
    for (const Case& c : cases) {
        HitScene scene;
        scene.Put(2, c.x, 0).SetF32(OBJ_cZnpos, c.z);
        scene.Run(c.line);
        EXPECT_EQ(scene.RetVal(), c.hits) << c.line << " at " << c.x;
        EXPECT_EQ(scene.me().I32(OBJ_cHitEvt), c.hits ? 2 : 0) << c.line;
        EXPECT_EQ(scene[2].I32(OBJ_cHitEvt), c.hits ? kSelf : 0) << c.line;
    }
}

TEST(HitTests, ZoomScalesAboutTheCellCentre) {
    // Self drawn twice its size: its box spans -5..15 about the cell's centre; the partner's
    // plain box at 13 is out of reach of the unzoomed box but not of the zoomed one.
    HitScene scene;
    scene.me().SetF32(OBJ_dZoom, 200);
    scene.Put(2, 13, 0);
    scene.Run("HitBoxRange 2 2");
    EXPECT_EQ(scene.RetVal(), 0);
    scene.Run("HitRectZoom 2 2");
    EXPECT_EQ(scene.RetVal(), 1);
    scene.Put(2, 19, 0);  // centres 19 apart; zoomed radii 10 + 5
    scene.Run("HitCircleScaled 2 2");
    EXPECT_EQ(scene.RetVal(), 0);
    scene.Put(2, 14.5f, 0);
    scene.Run("HitCircleScaled 2 2");
    EXPECT_EQ(scene.RetVal(), 1);
}

TEST(HitTests, PartnersLearnTheSideOrTheDirection) {
    HitScene scene;
    scene.Put(2, 5, -9, 5, -20);     // came from above
    scene.Put(5, 9, 2, 20, 2);       // from the right
    scene.Put(7, -9, 9, -20, 20);    // from below left
    scene.Put(3, 30, 0);             // out of reach
    scene.Put(4, 0, 0).SetState(S);  // stopped
    scene.Put(6, 0, 0).SetKind(EVKIND_LAYER);
    scene.Put(HitScene::kEvents, 0, 0);  // the scratch record is not in the table
    scene.Run("HitBoxRange 0 100000");
    EXPECT_EQ(scene.RetVal(), 3);
    EXPECT_EQ(scene.me().I32(OBJ_cHitEvt), 7);
    for (const auto& [i, side] : {std::pair{2, 1}, {5, 2}, {7, 12}}) {
        EXPECT_EQ(scene[i].I32(OBJ_cHitEvt), kSelf) << i;
        EXPECT_EQ(scene[i].I32(OBJ_cHitDir), side) << i;
    }
    for (const int32_t i : {3, 4, 6, 12}) EXPECT_EQ(scene[i].I32(OBJ_cHitEvt), 0) << i;
    scene.Assign(kSelf, "i0=3 i1=5");
    scene.Run("HitBoxRange 0 0 i0 i1");  // the range from the variables
    EXPECT_EQ(scene.RetVal(), 1);
    EXPECT_EQ(scene.me().I32(OBJ_cHitEvt), 5);

    scene.Run("HitCircleRange 5 5");  // to the right, a little down: direction 64 of 256
    EXPECT_EQ(scene[5].I32(OBJ_cHitDir), DirFromVector(9, 2));
}

TEST(HitTests, TheRectangleMeetsEdgesIncluded) {
    const struct {
        const char* line;
        int32_t retVal;
    } cases[] = {
        {"HitRect -5 -5 0 0", 1},  // right edge on self's left edge
        {"HitRect -5 -5 -1 0", 0},
        {"HitRect 10 10 20 20", 1},
        {"HitRect 11 0 20 20", 0},
    };
    for (const auto& c : cases) {
        HitScene scene;
        scene.Run(c.line);
        EXPECT_EQ(scene.RetVal(), c.retVal) << c.line;
    }
}

TEST(SolidBoxes, OnePartnerEachSideAndTheCorner) {
    struct Case {
        const char* what;
        const char* line;
        float x, y, px, py;  // partner 2 now and before
        float selfX, selfY, vx, vy;
        float partnerX, partnerY;
        int32_t retVal, bits;
    };
    // Self at (0, 0) moving (1, 1).
    const Case cases[] = {
        {"above and left: placed below", "HitBoxList 0 10 i0 15", -9, -9, -15, -15, 0, 2, 1, 0, -9,
         -9, 1, 9},
        {"mask 0 finds but resolves nothing", "HitBoxList 0 10 i0 0", -9, -9, -15, -15, 0, 0, 1, 1,
         -9, -9, 0, 9},
        {"below", "HitBoxList 0 10 i0 15", 0, 9, 0, 15, 0, -2, 1, 0, 0, 9, 1, 4},
        {"to the right", "HitBoxList 0 10 i0 15", 9, 0, 20, 0, -2, 0, 0, 1, 9, 0, 1, 2},
        {"to the left", "HitBoxList 0 10 i0 15", -9, 0, -20, 0, 2, 0, 0, 1, -9, 0, 1, 8},
        {"a side outside the mask", "HitBoxList 0 10 i0 11", 0, 9, 0, 15, 0, 0, 1, 1, 0, 9, 0, 4},
        {"no partner", "HitBoxList 0 10 i0 15", 50, 0, 50, 0, 0, 0, 1, 1, 50, 0, 0, 0},
        {"the partner is pushed up", "HitBoxListB 0 10 i0 15", 0, -9, 0, -15, 0, 0, 1, 1, 0, -11, 1,
         1},
        {"the partner is pushed right", "HitBoxListB 0 10 i0 15", 9, 0, 20, 0, 0, 0, 1, 1, 11, 0, 1,
         2},
    };
    for (const Case& c : cases) {
        HitScene scene;
        scene.me().SetF32(OBJ_cXadd, 1);
        scene.me().SetF32(OBJ_cYadd, 1);
        scene.Put(2, c.x, c.y, c.px, c.py);
        scene.Set(kSelf, "i0", -1);
        scene.Run(c.line);
        EXPECT_EQ(scene.me().F32(OBJ_cXnpos), c.selfX) << c.what;
        EXPECT_EQ(scene.me().F32(OBJ_cYnpos), c.selfY) << c.what;
        EXPECT_EQ(scene.me().F32(OBJ_cXadd), c.vx) << c.what;
        EXPECT_EQ(scene.me().F32(OBJ_cYadd), c.vy) << c.what;
        EXPECT_EQ(scene[2].F32(OBJ_cXnpos), c.partnerX) << c.what;
        EXPECT_EQ(scene[2].F32(OBJ_cYnpos), c.partnerY) << c.what;
        EXPECT_EQ(scene.RetVal(), c.retVal) << c.what;
        EXPECT_EQ(scene.Get(kSelf, "i0"), c.bits) << c.what;
        EXPECT_EQ(scene.me().I32(OBJ_cHitEvt), c.retVal ? 2 : 0) << c.what;
        EXPECT_EQ(scene[2].I32(OBJ_cHitEvt), c.retVal ? kSelf : 0) << c.what;
    }
}

TEST(SolidBoxes, SeveralPartnersResolveSingleSidesOnly) {
    // A partner at the corner and one to the right: only the right one is resolved.
    HitScene scene;
    scene.Put(2, -9, -9, -15, -15);
    scene.Put(3, 9, 0, 20, 0);
    scene.Run("HitBoxList 0 10 i0 15");
    EXPECT_EQ(scene.RetVal(), 1);
    EXPECT_EQ(scene.Get(kSelf, "i0"), 11);  // the bits of both
    EXPECT_EQ(scene.me().F32(OBJ_cXnpos), -2);
    EXPECT_EQ(scene.me().F32(OBJ_cYnpos), 0);
    EXPECT_EQ(scene.me().I32(OBJ_cHitEvt), 3);
    EXPECT_EQ(scene[2].I32(OBJ_cHitEvt), 0);
    EXPECT_EQ(scene[3].I32(OBJ_cHitDir), 2);

    // Two floors, the higher index first: after it self no longer reaches into the other,
    // which is counted but moves nothing.
    HitScene floors;
    floors.Put(2, 0, 9, 0, 15);
    floors.Put(3, 5, 8, 5, 15);
    floors.Run("HitBoxList 0 10 i0 15");
    EXPECT_EQ(floors.RetVal(), 2);
    EXPECT_EQ(floors.me().F32(OBJ_cYnpos), -3);
    EXPECT_EQ(floors.me().I32(OBJ_cHitEvt), 3);
    EXPECT_EQ(floors[2].I32(OBJ_cHitEvt), kSelf);

    // Pushed away, partners move without any test of how far they reach.
    HitScene pushed;
    pushed.Put(2, 0, 9, 0, 15);
    pushed.Put(3, 9, 0, 20, 0);
    pushed.Run("HitBoxListB 0 10 i0 15");
    EXPECT_EQ(pushed.RetVal(), 2);
    EXPECT_EQ(pushed[2].F32(OBJ_cYnpos), 11);
    EXPECT_EQ(pushed[3].F32(OBJ_cXnpos), 11);
    EXPECT_EQ(pushed.me().I32(OBJ_cHitEvt), 2);
}

TEST(CircleResponses, BounceAndPush) {
    struct Case {
        const char* line;
        float partnerX, f0;
        float x;
        float speed;
        int32_t angle, dir, retVal;
    };
    // Self moving right (64) at 4; radii 10 about centres at the positions. The bounce moves
    // self out by the overlap and sends it back; the push moves it in by what pokes out.
    const Case cases[] = {
        {"HitCircleBounce 2 2 1.0", 15, 0, -5, 4, 192, 64, 1},
        {"HitCircleBounce 2 2 0.5", 15, 0, -5, 2, 192, 64, 1},
        {"HitCircleBounce 2 2 0 f0", 15, 0.25f, -5, 1, 192, 64, 1},
        {"HitCircleBounce 2 2 0.5", 20, 0, 0, 4, 64, 0, 0},  // touching
        {"HitCirclePush 2 2 1.0", 8, 0, 1, 4, 192, 192, 1},  // radius 3 in 10, 8 apart
        {"HitCirclePush 2 2 1.0", 5, 0, 0, 4, 64, 0, 0},     // well inside
    };
    for (const Case& c : cases) {
        HitScene scene;
        EventRecord& me = scene.me();
        const bool push = std::string(c.line).find("Push") != std::string::npos;
        me.SetI32(OBJ_CENTRE_X, 0);
        me.SetI32(OBJ_CENTRE_Y, 0);
        me.SetI32(OBJ_cHitRan, push ? 3 : 10);
        me.SetI32(OBJ_cMAngle, 64);
        me.SetF32(OBJ_cMSpeed, 4);
        EventRecord& partner = scene.Put(2, c.partnerX, 0);
        partner.SetI32(OBJ_CENTRE_X, 0);
        partner.SetI32(OBJ_CENTRE_Y, 0);
        partner.SetI32(OBJ_cHitRan, 10);
        scene.Set(kSelf, "f0", c.f0);
        scene.Run(c.line);
        EXPECT_NEAR(me.F32(OBJ_cXnpos), c.x, 1e-5) << c.line;
        EXPECT_EQ(me.F32(OBJ_cMSpeed), c.speed) << c.line;
        EXPECT_EQ(me.I32(OBJ_cMAngle), c.angle) << c.line;
        EXPECT_EQ(partner.I32(OBJ_cHitDir), c.dir) << c.line;
        EXPECT_EQ(scene.RetVal(), c.retVal) << c.line;
    }
}

TEST(GroupHits, SelfAndItsChildrenAgainstTheRange) {
    struct Case {
        const char* line;
        bool child, selfActive;
        int32_t retVal, hitEvt;
    };
    // Child 3 at (30, 0); candidate 5 meets the child, 6 meets self, 7 meets nobody.
    const Case cases[] = {
        {"GroupHitBox 0 10", true, true, 2, 6},
        {"GroupHitBox 0 10", false, true, 1, 6},  // no children: self alone
        {"GroupHitBox 0 10", true, false, 1, 5},  // a stopped self is not in the group
        {"GroupHitCircle 0 10", true, true, 2, 6},
        {"GroupHitCircle 0 0 i0 i1", true, true, 1, 5},  // the range 4..5 from variables
        {"GroupHitBox 0 100000", true, true, 2, 6},
    };
    for (const Case& c : cases) {
        HitScene scene;
        if (!c.selfActive) scene.me().SetState(S);
        scene.Put(3, 30, 0).SetI32(OBJ_cParent, c.child ? kSelf - 3 : 0);
        scene.Put(5, 35, 5, 35, 20);
        scene.Put(6, 5, 5);
        scene.Put(7, 60, 0);
        scene.Assign(kSelf, "i0=4 i1=5");
        scene.Run(c.line);
        EXPECT_EQ(scene.RetVal(), c.retVal) << c.line << " " << c.child << c.selfActive;
        EXPECT_EQ(scene.me().I32(OBJ_cHitEvt), c.hitEvt) << c.line;
        EXPECT_EQ(scene[3].I32(OBJ_cHitEvt), 0) << c.line;  // never a candidate
    }
    HitScene scene;
    scene.Put(3, 30, 0).SetI32(OBJ_cParent, kSelf - 3);
    scene.Put(5, 35, 5, 35, 20);
    scene.Run("GroupHitBox 0 10");
    EXPECT_EQ(scene[5].I32(OBJ_cHitEvt), kSelf);
    EXPECT_EQ(scene[5].I32(OBJ_cHitDir), 4);  // below the child, by the previous boxes
}

// A tile map, event 3, at (0, 0) with a hit area of 4 x 2 tiles of 16: (0, 0)-(64, 32); self
// is 10 x 10.
struct AreaScene : HitScene {
    AreaScene() {
        TileMap map;
        map.tileSize = 16;
        map.areaWidth = 4;
        map.areaHeight = 2;
        g_tileMaps = {map};
        MakeObject(3, 0);
        (*this)[3].SetKind(EVKIND_TILEMAP);
        me().SetI32(OBJ_CELL_WIDTH, 10);
        me().SetI32(OBJ_CELL_HEIGHT, 10);
        me().SetI32(OBJ_cInitX, 20);
        me().SetI32(OBJ_cRetVal, 7);
        nkDraw::g_viewRect = {0, 0, 64, 32};
    }
};

TEST(AreaCommands, StartInsideAndRetireOutside) {
    struct Case {
        const char* line;
        float x, y;
        int32_t state;  // before
        int32_t after, retVal;
        float afterX;
    };
    const Case cases[] = {
        {"ActivateInArea 3 0 1 0", 64, 10, A, A, 0, 64},    // exactly on the right bound
        {"ActivateInArea 3 5 1 0", 69, 10, A, A, 0, 69},    // on it with the margin
        {"ActivateInArea 3 5 1 0", 63, 10, X, A, 1, 63},    // inside, from any state
        {"ActivateInArea 3 0 1 0", -11, 10, A, X, 0, -11},  // left: erased
        {"ActivateInArea 3 0 2 0", 70, 10, A, S, 0, 70},
        {"ActivateInArea 3 0 3 0", 70, 10, A, S, 0, 20},  // stopped and reset
        {"ActivateInArea 3 0 0 0", 70, 10, A, A, 0, 70},
        {"ActivateInArea 3 0 1 8", 70, 10, A, A, 0, 70},  // the mask asks for the left
        {"ActivateInArea 3 0 1 0", 70, 10, S, S, 0, 70},  // only an active self retires
        {"ActivateInArea 4 0 1 0", 70, 10, A, A, 7, 70},  // no tile map: nothing at all
        {"StopOutsideArea 3 0 0 0", 70, 10, A, S, 1, 70},
        {"StopOutsideArea 3 0 0 2", 70, 10, A, S, 1, 70},
        {"StopOutsideArea 3 0 0 2", 0, 33, A, A, 0, 0},  // below, not right
        {"StopOutsideArea 3 0 0 0", 0, 33, X, S, 1, 0},  // whatever the state
        {"StopOutsideArea 3 1 0 0", 70, 10, A, S, 1, 20},
        {"EraseOutsideArea 3 0 0", 70, 10, A, X, 7, 70},
        {"EraseOutsideArea 3 10 0", 70, 10, A, A, 7, 70},
        {"ActivateInView 0 0 1 0", 63, 10, X, A, 1, 63},  // event 0 stands at (0, 0)
        {"ActivateInView 5 0 1 0", 63, 10, X, X, 0, 63},  // event 5 draws (0, 0)-(20, 20)
        {"StopOutsideView 5 1 0 0", 21, 10, A, S, 1, 20},
        {"StopOutsideView 99 1 0 0", 70, 10, A, A, 7, 70},
    };
    for (const Case& c : cases) {
        AreaScene scene;
        scene.me().SetState(c.state);
        scene.me().SetF32(OBJ_cXnpos, c.x);
        scene.me().SetF32(OBJ_cYnpos, c.y);
        scene.MakeObject(5, 0);
        scene[5].SetI32(OBJ_dDwType, 1);
        scene[5].SetI32(OBJ_dDrawX2, 20);
        scene[5].SetI32(OBJ_dDrawY2, 20);
        scene.Run(c.line);
        EXPECT_EQ(scene.me().State(), c.after) << c.line << " at " << c.x << "," << c.y;
        EXPECT_EQ(scene.RetVal(), c.retVal) << c.line << " at " << c.x;
        EXPECT_EQ(scene.me().F32(OBJ_cXnpos), c.afterX) << c.line;
    }
}

TEST(AreaCommands, AMapNumberOutsideTheMapsIsNoMap) {
    AreaScene scene;
    TileMapView(scene[3]).SetMapNumber(1);
    scene.me().SetF32(OBJ_cXnpos, 70);
    scene.Run("StopOutsideArea 3 0 0 0");
    EXPECT_EQ(scene.me().State(), A);
    EXPECT_EQ(scene.RetVal(), 7);
}

}  // namespace
