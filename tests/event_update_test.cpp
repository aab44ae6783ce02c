#include "runtime/event/event_update.h"

#include <gtest/gtest.h>

#include <cmath>

#include "display/display_table.h"
#include "engine/d3d/d3d.h"
#include "engine/draw/clip.h"
#include "engine/draw/screen.h"
#include "platform/headless/headless.h"
#include "runtime/data/event_file.h"
#include "runtime/data/map_file.h"
#include "runtime/event/event_table.h"
#include "tests/event_scene.h"

namespace {

using namespace runtime;
using test_support::DrawCall;
using test_support::DrawCalls;
using test_support::DrawnEvents;
using test_support::EventScene;
using test_support::RECORDING_DRAW_FN;

// An object drawn by the recording display type, of layer `layer`.
EventRecord& Drawn(EventScene& scene, int32_t index, float x, float y, int32_t layer = -1) {
    EventRecord& e = scene.Object(index, x, y);
    e.SetI32(OBJ_dDrawFn, RECORDING_DRAW_FN);
    e.SetI32(OBJ_dLayer, layer);
    return e;
}

EventRecord& Layer(EventScene& scene, int32_t index, int32_t kind, int32_t layer, float x = 0,
                   float y = 0) {
    EventRecord& e = scene.Object(index, x, y);
    e.SetKind(kind);
    e.SetI32(OBJ_dLayer, layer);
    return e;
}

void SetDrawRect(EventRecord& e, base::Rect r) {
    e.SetI32(OBJ_dDrawX1, r.left);
    e.SetI32(OBJ_dDrawY1, r.top);
    e.SetI32(OBJ_dDrawX2, r.right);
    e.SetI32(OBJ_dDrawY2, r.bottom);
}

TEST(FloorForDrawing, NegativesAreLoweredSignedZerosStay) {
    EXPECT_FLOAT_EQ(FloorForDrawing(-0.5f), -1.499f);
    EXPECT_FLOAT_EQ(FloorForDrawing(-1.0f), -1.999f);
    EXPECT_FLOAT_EQ(FloorForDrawing(2.75f), 2.75f);
    EXPECT_TRUE(std::signbit(FloorForDrawing(-0.0f)));
    EXPECT_EQ(FloorForDrawing(-0.0f), 0.0f);
    EXPECT_FALSE(std::signbit(FloorForDrawing(0.0f)));
}

TEST(EventUpdate, UnlayeredObjectsAreDrawnAtTheirFlooredPosition) {
    EventScene scene(4);
    test_support::RecordDraws();
    Drawn(scene, 1, -0.5f, 3.25f);
    Drawn(scene, 2, 10, 10).SetState(EVSTATE_STOPPED);  // stopped: not drawn
    Drawn(scene, 3, 10, 10, 0);                         // on a layer: not drawn here
    scene.Frames(1);
    ASSERT_EQ(DrawnEvents(), (std::vector<int32_t>{1}));
    EXPECT_FLOAT_EQ(DrawCalls()[0].x, -1.499f);
    EXPECT_FLOAT_EQ(DrawCalls()[0].y, 3.25f);
}

TEST(EventUpdate, LateTest) {
    EventScene scene(3);
    test_support::RecordDraws();
    // The layer is updated after the test, in the update pass; its member lies in the range.
    Drawn(scene, 0, 0, 0);
    Drawn(scene, 1, 0, 0, 0);
    Layer(scene, 2, EVKIND_LAYER, 0);
    g_eventRangeCount = 2;
    g_frameSkipOn = 1;
    // Refresh mode, milliseconds since the previous frame (none for the first), late.
    const struct {
        int32_t refresh;
        uint32_t startMs;
        uint32_t elapsed;
        bool late;
    } cases[] = {
        {1, 1000, 18, false},        {1, 1000, 19, true},
        {0, 1000, 32, false},        {0, 1000, 33, true},
        {1, 0xFFFFFFF0u, 18, false}, {1, 0xFFFFFFF0u, 19, true},  // across the wrap
    };
    for (const auto& c : cases) {
        nkDraw::g_refreshMode = c.refresh;
        g_lateTestClock = {};
        platform::headless::SetClock(c.startMs);
        scene.Frames(1);  // the first measurement is on time
        EXPECT_EQ(g_frameLate, 0);
        const int32_t phase = g_framePhase;
        test_support::ClearDrawCalls();
        platform::headless::AdvanceClock(c.elapsed);
        scene.Frames(1);
        const std::string what = std::to_string(c.refresh) + "/" + std::to_string(c.elapsed);
        EXPECT_EQ(g_frameLate, c.late ? 1 : 0) << what;
        EXPECT_EQ(g_framePhase, c.late ? phase : 1 - phase) << what;
        // Unlayered objects are drawn in late frames too; layers are not.
        const std::vector<int32_t> drawn =
            c.late ? std::vector<int32_t>{0} : std::vector<int32_t>{0, 1};
        EXPECT_EQ(DrawnEvents(), drawn) << what;
    }
    // Without frame skipping the clock is not read and every frame toggles the phase.
    g_frameSkipOn = 0;
    g_lateTestClock = {};
    const int32_t phase = g_framePhase;
    scene.Frames(3);
    EXPECT_EQ(g_framePhase, 1 - phase);
    EXPECT_FALSE(g_lateTestClock.measured);
}

TEST(EventUpdate, PassesCoverTheRangeAndTheUpdateCount) {
    EventScene scene(6);
    for (int32_t i = 0; i < 6; ++i) scene.Object(i);
    // Each update of a plain object counts cScrCnt.
    const struct {
        int32_t first, count, updates;
        std::vector<int32_t> counted;
    } cases[] = {
        {0, 0, 6, {1, 1, 1, 1, 1, 1}},
        {2, 2, 3, {1, 1, 2, 1, 0, 0}},      // event 2 is in both: updated twice
        {4, 100, 100, {1, 1, 1, 1, 2, 2}},  // counts beyond the table are cut to it
        {-5, 7, -1, {1, 1, 0, 0, 0, 0}},    // the range's events that exist: 0 and 1
        {1000, 2, 2, {1, 1, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        for (int32_t i = 0; i < 6; ++i) scene[i].SetI32(OBJ_cScrCnt, 1);
        g_eventRangeFirst = c.first;
        g_eventRangeCount = c.count;
        g_eventUpdateCount = c.updates;
        scene.Frames(1);
        std::vector<int32_t> counted;
        for (int32_t i = 0; i < 6; ++i) counted.push_back(scene[i].I32(OBJ_cScrCnt) - 1);
        EXPECT_EQ(counted, c.counted) << c.first << " " << c.count << " " << c.updates;
    }
    EXPECT_EQ(scene[6].I32(OBJ_cScrCnt), 0);  // the scratch record is never updated
}

// A kind routine that sends the pass's index out of the table, and one that counts.
int32_t g_routineCalls = 0;
void SendAway(int32_t) { g_curEvent = 1000; }
void CountCall(int32_t) { ++g_routineCalls; }

TEST(EventUpdate, KindsAndIndicesOutsideTheirTablesRunNothing) {
    EventScene scene(4);
    g_routineCalls = 0;
    KindUpdateTable[2] = &CountCall;
    scene.Object(0).SetKind(2);
    scene.Object(1).SetKind(17);
    scene.Object(2).SetKind(-3);
    scene.Object(3).SetI32(OBJ_dDrawFn, 49);  // no display type: nothing drawn, no crash
    scene.Frames(1);
    EXPECT_EQ(g_routineCalls, 1);
    KindUpdateTable[2] = &SendAway;
    scene.Frames(1);  // the pass ends where the index left the table
    EXPECT_EQ(g_routineCalls, 1);
    KindInitTable();
}

TEST(EventUpdate, CommitPassTakesEveryKindButEmitters) {
    EventScene scene(4);
    EventRecord& object = scene.Object(0, 1, 2);
    object.SetF32(OBJ_cXnpos, 4);
    object.SetF32(OBJ_cYnpos, -1);
    object.SetF32(OBJ_cZnpos, 9);
    // An array in state 400: its floats 17-19 and 252-253 are the position words, and the
    // commit rewrites them as games made with the system expect.
    EventRecord& array = scene[1];
    array.SetKind(EVKIND_ARRAY);
    array.SetState(EVSTATE_ACTIVE);
    for (int32_t k = 0; k < 256; ++k) array.SetF32(4 * k, float(k));
    EventRecord& emitter = scene[2];
    emitter.SetKind(EVKIND_EMITTER);
    emitter.SetState(EVSTATE_ACTIVE);
    emitter.SetF32(OBJ_cXnpos, 5);
    EventRecord& stopped = scene.Object(3, 1, 1);
    stopped.SetState(EVSTATE_KEPT_ARRAY);
    stopped.SetF32(OBJ_cXnpos, 6);
    scene.Frames(1);

    EXPECT_EQ(object.F32(OBJ_cXpos), 4.0f);
    EXPECT_EQ(object.F32(OBJ_cYpos), -1.0f);
    EXPECT_EQ(object.F32(OBJ_cZpos), 9.0f);
    EXPECT_EQ(object.F32(OBJ_cXlsadd), 3.0f);
    EXPECT_EQ(object.F32(OBJ_cYlsadd), -3.0f);
    const std::vector<float> expected = {20, 21, 22, 20, 21, 22, 3, 3};
    std::vector<float> words;
    for (const int32_t k : {17, 18, 19, 20, 21, 22, 252, 253}) words.push_back(array.F32(4 * k));
    EXPECT_EQ(words, expected);
    EXPECT_EQ(emitter.F32(OBJ_cXpos), 0.0f);
    EXPECT_EQ(stopped.F32(OBJ_cXpos), 1.0f);
}

class Layers : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::RecordDraws();
        g_eventRangeCount = 8;  // layers scan the range and are updated only there
        g_eventUpdateCount = 0;
    }
    EventScene scene{8};
};

TEST_F(Layers, MembersScrollWithTheLayerInsideItsClip) {
    EventRecord& layer = Layer(scene, 1, EVKIND_LAYER, 3, 10.5f, -2.5f);
    layer.SetI32(OBJ_dDwType, 1);
    SetDrawRect(layer, {-10, 20, 300, 900});
    Drawn(scene, 0, 12, 5, 3);
    Drawn(scene, 2, 5, 6, 4);  // another layer
    Drawn(scene, 4, 8, 0, 3);
    nkDraw::SetClip({99, nkDraw::g_clipTop, nkDraw::g_clipRight, nkDraw::g_clipBottom});
    scene.Frames(1);
    const base::Rect clip{0, 20, 300, 480};  // the draw rectangle cut to the view and screen
    // x: member - trunc(10.5) ; y: member - trunc(-2.5 - 0.999) = member + 3
    const float minusTwo = FloorForDrawing(-2);
    EXPECT_EQ(DrawCalls(),
              (std::vector<DrawCall>{{0, 2, 8, 100, clip}, {4, minusTwo, 3, 100, clip}}));
    EXPECT_EQ(nkDraw::g_clipLeft, 0);  // back to the view rectangle
    EXPECT_EQ(nkDraw::g_clipBottom, 480);

    // In state 300 the layer runs its pattern but draws nothing.
    test_support::ClearDrawCalls();
    layer.SetState(EVSTATE_STOPPED);
    layer.SetI32(OBJ_cScrCnt, 0);
    scene.Frames(1);
    EXPECT_TRUE(DrawCalls().empty());
    EXPECT_EQ(layer.I32(OBJ_cScrCnt), 1);  // reset by its pattern
}

TEST_F(Layers, ZoomedQuadMembersScaleAboutTheLayerCentre) {
    EventRecord& layer = Layer(scene, 1, EVKIND_LAYER, 3, 0, 0);
    layer.SetF32(OBJ_dZoom, 200);
    layer.SetI32(OBJ_CENTRE_X, 100);
    layer.SetI32(OBJ_CENTRE_Y, 50);
    EventRecord& quad = Drawn(scene, 2, 110, 40, 3);
    quad.SetI32(OBJ_dDrawFn, 35);
    quad.SetF32(OBJ_dZoom, 50);
    quad.SetI32(OBJ_CENTRE_X, 4);
    scene.Frames(1);
    // x: 100 + 2 * ((110 + 4) - 100) - 4; y: 50 + 2 * (40 - 50); the zoom 2 x 50 while drawn.
    ASSERT_EQ(DrawCalls().size(), 1u);
    EXPECT_EQ(DrawCalls()[0].x, 124.0f);
    EXPECT_EQ(DrawCalls()[0].y, 30.0f);
    EXPECT_EQ(DrawCalls()[0].zoom, 100.0f);
    EXPECT_EQ(quad.F32(OBJ_dZoom), 50.0f);

    // dFallSp: the member's own zoom scales its offset too (2 x 50 / 100 = 1).
    layer.SetI32(OBJ_dFallSp, 1);
    test_support::ClearDrawCalls();
    scene.Frames(1);
    EXPECT_EQ(DrawCalls()[0].x, 110.0f);
}

TEST_F(Layers, DirectThreeDFiltersComeFromTheLayerWords) {
    nk4D::g_use3D = 1;
    EventRecord& layer = Layer(scene, 1, EVKIND_LAYER, 3);
    layer.SetI32(OBJ_dWaveWt, 1);  // dTilXSp
    Drawn(scene, 2, 0, 0, 3);
    scene.Frames(1);
    EXPECT_EQ(display::g_minFilterMode, display::FILTER_LINEAR);
    EXPECT_EQ(display::g_magFilterMode, display::FILTER_POINT);
    EXPECT_EQ(nk4D::g_viewport, (base::Rect{0, 0, 640, 480}));
    // An unlayered object sets point sampling before it is drawn.
    Drawn(scene, 3, 0, 0);
    g_eventUpdateCount = 8;
    scene.Frames(1);
    EXPECT_EQ(display::g_minFilterMode, display::FILTER_POINT);
    EXPECT_EQ(nk4D::g_device.state.minFilter, platform::r3d::Filter::Point);
}

TEST_F(Layers, SortedLayersDrawByKeyWithTiesInIndexOrder) {
    // Members 0 (never drawn by a sorted layer), 2-6; keys by Z and by trunc(y) + cHitY2.
    const struct {
        int32_t index;
        float z, y;
        int32_t hitY2;
    } members[] = {{0, -9, -9, 0}, {2, 5, 10.9f, 0}, {3, 1, 4, 6},
                   {4, 5, 12, -2}, {5, -1, 30, 0},   {6, 1, 0, 9}};
    for (const auto& m : members) {
        EventRecord& e = Drawn(scene, m.index, 0, m.y, 3);
        e.SetF32(OBJ_cZnpos, m.z);
        e.SetI32(OBJ_cHitY2, m.hitY2);
        e.SetI32(OBJ_SORT_LINK, 0x7FFFFFFF);  // stale links from a file are never followed
    }
    const struct {
        int32_t kind;
        std::vector<int32_t> order;
    } cases[] = {
        {EVKIND_LAYER_BY_Z, {5, 3, 6, 2, 4}},
        {EVKIND_LAYER_BY_Y, {6, 2, 3, 4, 5}},  // keys 9, 10, 10, 10, 30
    };
    for (const auto& c : cases) {
        Layer(scene, 1, c.kind, 3);
        test_support::ClearDrawCalls();
        scene.Frames(1);
        EXPECT_EQ(DrawnEvents(), c.order) << c.kind;
        for (int32_t i = 0; i < 8; ++i)
            EXPECT_EQ(scene[i].I32(OBJ_SORT_LINK), i == 0 ? 0x7FFFFFFF : 0) << i;
        scene[0].SetI32(OBJ_SORT_LINK, 0x7FFFFFFF);
    }
}

TEST_F(Layers, NaNKeysTakeTheirPlaceByInsertion) {
    // Each member goes before the first greater key; a NaN is greater than nothing and nothing
    // is greater than it.
    const float keys[] = {NAN, 2, 1, NAN, 0};
    for (int32_t i = 0; i < 5; ++i) Drawn(scene, i + 2, 0, 0, 3).SetF32(OBJ_cZnpos, keys[i]);
    Layer(scene, 1, EVKIND_LAYER_BY_Z, 3);
    scene.Frames(1);
    EXPECT_EQ(DrawnEvents(), (std::vector<int32_t>{2, 6, 4, 3, 5}));
}

// What the map layer draw was given.
struct MapCall {
    int32_t event, subX, subY, col, row, x1, y1, x2, y2;
    friend bool operator==(const MapCall&, const MapCall&) = default;
};
std::vector<MapCall> g_mapCalls;
void RecordMapDraw(int32_t event, int32_t subX, int32_t subY, int32_t col, int32_t row, int32_t x1,
                   int32_t y1, int32_t x2, int32_t y2) {
    g_mapCalls.push_back({event, subX, subY, col, row, x1, y1, x2, y2});
}

TEST(TileMapLayer, SubTileOffsetsAndFirstCells) {
    EventScene scene(2);
    g_tileMaps.resize(2);
    g_tileMaps[0].tileSize = 16;
    g_tileMaps[1].tileSize = 0;
    display::MapLayerDrawTable[3] = &RecordMapDraw;
    EventRecord& map = Layer(scene, 1, EVKIND_TILEMAP, 0);
    map.SetI32(OBJ_dDrawFn, 3);
    const struct {
        float x, y;
        int32_t dwType, mapNumber;
        std::vector<MapCall> calls;
    } cases[] = {
        {40, 0, 0, 0, {{1, 8, 0, 1, -1, 0, 0, 640, 480}}},
        {-40, 0, 0, 0, {{1, -8, 0, -3, -1, 0, 0, 640, 480}}},  // lowered to -40.999
        // Its own rectangle: the lowering is judged with the rectangle's corner added.
        {5, 17, 1, 0, {{1, -5, 11, -1, 0, -10, 10, 200, 100}}},
        {40, 0, 0, 1, {}},  // tile size 0: no draw
        {40, 0, 0, 2, {}},  // no such map
        {40, 0, 0, -1, {}},
    };
    for (const auto& c : cases) {
        g_mapCalls.clear();
        map.SetF32(OBJ_cXnpos, c.x);
        map.SetF32(OBJ_cYnpos, c.y);
        map.SetI32(OBJ_dDwType, c.dwType);
        map.SetI32(TILEMAP_MAP_NUMBER, c.mapNumber);
        SetDrawRect(map, {-10, 10, 200, 100});
        scene.Frames(1);
        EXPECT_EQ(g_mapCalls, c.calls) << c.x << " " << c.mapNumber;
        EXPECT_EQ(nkDraw::g_clipTop, 0);  // back to the view
    }
    // A draw type outside the table draws nothing.
    g_mapCalls.clear();
    map.SetI32(TILEMAP_MAP_NUMBER, 0);
    map.SetI32(OBJ_dDrawFn, 10);
    scene.Frames(1);
    EXPECT_TRUE(g_mapCalls.empty());
}

}  // namespace
