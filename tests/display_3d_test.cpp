// The Direct3D display types, the 3D tile-map layer and the flat colour commands, drawn through
// real flats on a headless screen at both depths; the plane-geometry helpers.
#include <cmath>

#include "commands/flat_colors.h"
#include "display/display_table.h"
#include "display/display_types.h"
#include "display/geometry.h"
#include "display/map_layer_3d.h"
#include "display/types_3d.h"
#include "display_fixture.h"
#include "draw_fixture.h"
#include "engine/d3d/flat.h"
#include "runtime/data/map_file.h"
#include "runtime/event/event_table.h"
#include "runtime/motion/direction.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/vars/vars.h"

namespace {

using namespace runtime;
using display::Point;
using nk4D::g_flatObjects;
using platform::r3d::BlendFactor;

// The weights follow from where the diagonals cross. In the second quad they cross at (0, 2/3), a
// third of the way down, so the top and bottom corners weigh 1 to 2, like the edge lengths 2 and
// 4, scaled to average 1. Quads whose diagonals give no usable crossing fall back to four ones.
TEST(Geometry, CornerWeightsAndLines) {
    const struct {
        const char* what;
        std::array<Point, 4> corners;  // TL, TR, BL, BR
        std::array<float, 4> weights;
    } cases[] = {
        {"rectangle", {{{0, 0}, {4, 0}, {0, 2}, {4, 2}}}, {1, 1, 1, 1}},
        {"top half the bottom", {{{-1, 0}, {1, 0}, {-2, 2}, {2, 2}}}, {2 / 3.0f, 2 / 3.0f, 4 / 3.0f, 4 / 3.0f}},
        {"diagonals do not cross", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, {1, 1, 1, 1}},
        {"a corner on another", {{{0, 0}, {4, 0}, {0, 2}, {0, 0}}}, {1, 1, 1, 1}},
        {"not finite", {{{0, 0}, {NAN, 0}, {0, 2}, {4, 2}}}, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        const std::array<float, 4> w = display::QuadCornerWeights(c.corners);
        for (size_t i = 0; i < 4; ++i) {
            // A NAN corner or a diagonal of no length must not leak into the result, so finiteness
            // is asserted before a weight is compared.
            ASSERT_TRUE(std::isfinite(w[i])) << c.what;
            // The rectangle is left out because only the equality of its weights matters: a factor
            // shared by all four corners cancels in projective interpolation. The ones in its row
            // are therefore not compared.
            if (std::string(c.what) != "rectangle") {
                EXPECT_NEAR(w[i], c.weights[i], 1e-5) << c.what << " " << i;
            }
        }
        if (std::string(c.what) == "rectangle") {
            // Compared exactly, without the tolerance used above: even a tiny difference between
            // the corners would bend the mapping of a plain rectangle.
            EXPECT_EQ(w[0], w[1]);
            EXPECT_EQ(w[0], w[2]);
            EXPECT_EQ(w[0], w[3]);
        }
    }
    Point p;
    // p is still unset here, and its value is read only after a call that returned true.
    EXPECT_FALSE(display::LineIntersection(&p, {0, 0}, {1, 0}, {0, 1}, {1, 1})) << "parallel";
    EXPECT_TRUE(display::LineIntersection(&p, {0, 0}, {2, 2}, {0, 2}, {2, 0}));
    EXPECT_EQ(p.x, 1.0f);
    // The sign tells the side. With y growing downwards, a point below a line that runs from left
    // to right is negative: (1, 3) lies 3 below the x axis, giving -3. LineDistance drops the
    // sign.
    EXPECT_EQ(display::LineSignedDistance({0, 0}, {4, 0}, {1, 3}), -3.0f);
    EXPECT_EQ(display::LineDistance({0, 0}, {4, 0}, {1, 3}), 3.0f);
    // Two equal points give no direction to measure against, so the answer is 0 instead of the NaN
    // that dividing by the length would produce.
    EXPECT_EQ(display::LineSignedDistance({1, 1}, {1, 1}, {5, 5}), 0.0f) << "a line of no length";
}

// Both are whole multiples of the 8-pixel cell, so the tiled test can count 32 / 8 = 4 columns and
// 24 / 8 = 3 rows without a remainder.
constexpr int32_t kW = 32, kH = 24;

// Lets a test inspect both ends of a draw: the pixels on the screen, and the vertices, colours,
// blend states and counters left in the engine's globals. Those globals outlive a test, so what
// SetUp changes TearDown has to put back.
class Display3DTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        Start(kW, kH);
        // Chosen before Init, so that the device comes up on the software renderer.
        platform::r3d::GetMachine() = platform::r3d::SoftwareMachine();
        ASSERT_EQ(nk4D::Init(), 1);
        nk4D::g_use3D = 1;
        // 256 directions make the angle mask 255 and a quarter turn 64, which the angle tests
        // below count on.
        DirSetCount(256);
        // The colour encodes the position: the low byte holds the column, the third byte the row,
        // so texel (3, 2) is 91 and 61. The largest value, 1 + 7 x 30 = 211, still fits a byte,
        // and a mirrored or shifted picture shows up in a pixel comparison.
        texture_ = MakeObject(8, 8, [](int32_t x, int32_t y) { return Color(uint32_t(1 + x * 30) | uint32_t(1 + y * 30) << 16); });
        nkDraw::g_bitmapWidths[texture_] = nkDraw::g_bitmapHeights[texture_] = 8;
        if (Is16())
            display::DisplayTypeTableInit16();
        else
            display::DisplayTypeTableInit32();
        // The display layer's own record of the filters and the device's setting are put to point
        // together. Unblended texels are what allows pixels to be compared with the texture for
        // equality.
        display::g_minFilterMode = display::g_magFilterMode = display::FILTER_POINT;
        nk4D::SetFilter(1, 1);
        nkDraw::SetClipRect(0, 0, kW, kH);
    }
    void TearDown() override {
        EventTableRelease();
        g_eventFlats.clear();
        g_tileMaps.clear();
        nk4D::Release();
        nk4D::g_use3D = 0;
        display::DisplayTypeTable.fill(&display::NoOp);
        DrawTest::TearDown();
    }
    // The events, each with a flat of the texture unless `flats` is false.
    void Place(const std::vector<EventRecord>& events, bool flats = true) {
        EventTableReplace(events);
        // Flat number 0 means that the event has no flat. Flats of an earlier call are not
        // released here; a test that places events repeatedly releases them first.
        g_eventFlats.assign(events.size(), 0);
        if (flats)
            for (int& flat : g_eventFlats) flat = nk4D::Flat::Load(texture_);
    }
    static void DrawAll() {
        // A failed assertion in a helper leaves only the helper, so a test calling DrawAll would
        // go on to its own checks.
        ASSERT_TRUE(nk4D::BeginScene());
        // Events are drawn in table order, each through the slot stored in its own record.
        for (int32_t i = 0; i < g_eventCount; ++i) display::DrawEvent(g_eventTable[i].I32(OBJ_dDrawFn), i);
        nk4D::EndScene();
    }
    static EventRecord Sprite(int32_t drawFn, float x, float y) { return test_support::SpriteRecord(drawFn, x, y, {0, 0, 8, 8}); }
    // Since a flat is reused for all the pieces an event draws, this shows the state after the
    // last piece.
    static const nk4D::FlatObject& FlatOf(int32_t event) { return g_flatObjects[g_eventFlats[size_t(event)]]; }
    int32_t texture_ = 0;
};

// The cell stays centred on its 8-pixel place when its size changes: at zoom 50 it is 4 wide and
// starts at 10 + 4 - 2 = 12. The zoom 9999 switches to the record's own size instead.
TEST_P(Display3DTest, SizePositionAndSnapping) {
    const struct {
        const char* what;
        float zoom, x;
        int32_t magFilter;
        float drawnX, drawnW;
    } cases[] = {
        {"zoom 100", 100, 10, 1, 10, 8},
        {"own size", 9999, 10, 1, 10 + 4 - 10, 20},
        {"half", 50, 10, 2, 12, 4},  // reduced: the min filter (point) snaps 12 to 12
        {"point snaps", 100, 10.7f, 1, 10, 8},
        {"linear keeps", 100, 10.7f, 2, 10.7f, 8},
    };
    for (const auto& c : cases) {
        EventRecord e = Sprite(35, c.x, 4);
        e.SetF32(OBJ_dZoom, c.zoom);
        // Set for every row, though only zoom 9999 uses it: at zoom 100 the drawn width is 8, not
        // 20.
        e.SetF32(OBJ_dSXsiz, 20);
        Place({e});
        display::g_magFilterMode = c.magFilter;
        DrawAll();
        EXPECT_FLOAT_EQ(FlatOf(0).x, c.drawnX) << c.what;
        EXPECT_FLOAT_EQ(FlatOf(0).w, c.drawnW) << c.what;
        EventTableRelease();
        // The flat number is still readable after EventTableRelease, which leaves g_eventFlats
        // alone. Without this release each row would keep one more flat loaded.
        nk4D::Flat::Release(g_eventFlats[0]);
    }
}

TEST_P(Display3DTest, AngleMirrorAndAnOpaqueQuadCopiesItsTexture) {
    EventRecord e = Sprite(35, 4, 4);
    // 320 is a full turn of 256 plus 64, so the draw has to reduce it to a quarter turn.
    e.SetI32(OBJ_dAngle, 320);
    Place({e});
    DrawAll();
    EXPECT_EQ(g_eventTable[0].I32(OBJ_dAngle), 64) << "stored back by DirMask";
    // A quarter turn clockwise: the top-left corner goes to the top right of the cell.
    EXPECT_NEAR(FlatOf(0).vertices[1].x, 12, 1e-4);
    // Vertex 1 is the top-left corner. About the cell's centre (8, 8) its offset (-4, -4) turns
    // into (4, -4), which gives (12, 4).
    EXPECT_NEAR(FlatOf(0).vertices[1].y, 4, 1e-4);

    // The turned picture from the first draw would otherwise remain around and under the mirrored
    // one.
    Screen().Fill(nullptr, 0);
    e.SetI32(OBJ_dAngle, 0);
    e.SetI32(OBJ_dBlend, 100);
    e.SetI32(OBJ_dWaveSp, 1);  // cTexRev: mirrored left to right
    // Written straight into the table, so the flat loaded by Place stays in use.
    g_eventTable[0] = e;
    DrawAll();
    // Mirrored, the left edge samples u = 1 exactly, which wraps to the first column; the rest
    // is the cell reversed, texel for pixel.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 1; x < 8; ++x)
            EXPECT_EQ(Get(Screen(), 4 + x, 4 + y), Get(Object(texture_), 7 - x, y)) << x << "," << y;
    // The right edge is exclusive: the cell covers columns 4 to 11, and column 12 keeps the
    // cleared colour.
    EXPECT_EQ(Get(Screen(), 12, 4), 0u);
}

TEST_P(Display3DTest, EachSlotSetsItsBlendStates) {
    const struct {
        int32_t slot, blend;
        BlendFactor source, dest;
    } cases[] = {
        {35, 50, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha}, {36, 50, BlendFactor::SrcAlpha, BlendFactor::One},
        {41, 50, BlendFactor::DestColor, BlendFactor::SrcAlpha},   {42, 50, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha},
        {43, 50, BlendFactor::SrcAlpha, BlendFactor::One},         {44, 50, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha},
        {45, 50, BlendFactor::SrcAlpha, BlendFactor::One},         {46, 50, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha},
        {47, 50, BlendFactor::SrcAlpha, BlendFactor::One},         {48, 50, BlendFactor::SrcAlpha, BlendFactor::One},
        {48, 0, BlendFactor::InvDestColor, BlendFactor::Zero},
    };
    for (const auto& c : cases) {
        // Switches blending off after the previous row, so that alphaBlend can only be true if
        // this slot's draw turned it on.
        nk4D::SetBlendMode(nk4D::BLEND_OFF);
        EventRecord e = Sprite(c.slot, 4, 4);
        e.SetI32(OBJ_dBlend, c.blend);
        // The digit and text slots draw nothing with 0 cells per row, and would then set no states
        // to check.
        e.SetI32(OBJ_CELLS_PER_ROW, 1);
        Place({e});
        DrawAll();
        const auto& state = nk4D::g_device.state;
        EXPECT_TRUE(state.alphaBlend) << c.slot;
        EXPECT_EQ(state.source, c.source) << c.slot;
        EXPECT_EQ(state.dest, c.dest) << c.slot;
        EventTableRelease();
        nk4D::Flat::Release(g_eventFlats[0]);
    }
}

TEST_P(Display3DTest, DigitsTextAndWhatCannotBeDrawn) {
    EventRecord number = Sprite(42, 20, 4);
    number.SetI32(OBJ_l0, -12);
    number.SetI32(OBJ_CELLS_PER_ROW, 1);
    number.SetI32(OBJ_dGapSz, 1);
    EventRecord text = Sprite(46, 0, 12);
    // Twelve characters are copied without the terminator, so the draw must end the string itself,
    // at the cost of the Y. Only the %d forms take the number; %s and %n have no argument and have
    // to come out as plain text.
    std::memcpy(text.Body() + OBJ_LABEL, "%d%s%n:%5dXY", 12);  // the last byte is cut
    text.SetI32(OBJ_l0, 7);
    text.SetI32(OBJ_CELLS_PER_ROW, 1);
    Place({number, text});
    // The counter runs on across draws, so the tests compare differences.
    const uint64_t draws = nk4D::g_device.counters.draws;
    DrawAll();
    // "-12": the 2, the 1 one cell and gap to the left, the minus two places left.
    EXPECT_FLOAT_EQ(FlatOf(0).x, 20 - 2 * 9.0f);
    // "7%s%n:    7X": twelve glyphs, the label's last byte cut.
    EXPECT_EQ(nk4D::g_device.counters.draws - draws, 3u + 12u);
    EXPECT_EQ(g_eventTable[1].Body()[OBJ_LABEL + 11], 0);

    EventRecord noCells = number;
    noCells.SetI32(OBJ_CELLS_PER_ROW, 0);
    EventRecord turned = Sprite(35, 0, 0);
    turned.SetI32(OBJ_dAngle, 300);
    EventTableRelease();
    for (int32_t flat : g_eventFlats) nk4D::Flat::Release(flat);
    Place({noCells, turned}, false);
    // Only event 0 gets a flat, so each event has one reason of its own not to draw: event 0 its
    // cells per row, event 1 the lack of a flat.
    g_eventFlats[0] = nk4D::Flat::Load(texture_);
    const uint64_t before = nk4D::g_device.counters.draws;
    DrawAll();
    EXPECT_EQ(nk4D::g_device.counters.draws, before) << "no cells per row, no flat: nothing";
    EXPECT_EQ(g_eventTable[1].I32(OBJ_dAngle), 300 & 255) << "the angle is stored without a flat too";
}

TEST_P(Display3DTest, TheFreeQuadrilateralGetsProjectiveWeights) {
    EventRecord e = Sprite(44, 0, 0);
    const float corners[8] = {8, 2, 16, 2, 2, 20, 22, 20};  // TL, TR, BL, BR: top half the bottom
    // The slot reads its corners as eight consecutive floats, an x and a y for each corner,
    // starting at OBJ_f0.
    for (size_t i = 0; i < 8; ++i) e.SetF32(OBJ_f0 + 4 * i, corners[i]);
    e.SetI32(OBJ_dBlend, 100);
    Place({e});
    const uint64_t pixels = nk4D::g_device.counters.pixels;
    DrawAll();
    // The quad covers (8 + 20) / 2 x 18 = 252 pixels; the bound of 200 leaves room for the
    // rasteriser's edge rules.
    EXPECT_GT(nk4D::g_device.counters.pixels, pixels + 200);
    EXPECT_EQ(FlatOf(0).vertices[1].x, 8.0f) << "top-left";
    for (const auto& v : FlatOf(0).vertices) EXPECT_EQ(v.rhw, 1.0f) << "the weights go back to 1";
    // The middle of the top edge shows the texture's middle column, top row.
    EXPECT_EQ(Get(Screen(), 12, 2), Get(Object(texture_), 4, 0));
}

TEST_P(Display3DTest, FlatColourCommands) {
    VarInitGetters();
    const int32_t i0 = FindVar("i0")->number, i1 = FindVar("i1")->number;
    EventRecord self = Sprite(35, 0, 0);
    self.SetI32(OBJ_i0, 50);
    self.SetI32(OBJ_i0 + 4, 2);
    Place({self, Sprite(35, 0, 0), Sprite(35, 0, 0)});
    // The literal form counts in ten-thousandths, so 5000 is 0.5, while the variable forms below
    // count in hundredths, where 50 is 0.5. A target of 0 means the event itself.
    commands::EvCmdSetFlatColor(0, 5000, 0, 10000, 0);
    EXPECT_FLOAT_EQ(FlatOf(0).red[1], 0.5f);
    // Half of 255 is 127.5, which is cut to 127, not rounded.
    EXPECT_EQ(FlatOf(0).vertices[3].diffuse & 0xFFFFFF, 127u << 16 | 255u);
    commands::EvCmdSetFlatColorVar(0, i0, i0, i0, i1);  // target: event 2 from i1
    EXPECT_FLOAT_EQ(FlatOf(2).green[0], 0.5f);
    // Event 0 supplied the values, but its own green must stay as the first command left it.
    EXPECT_FLOAT_EQ(FlatOf(0).green[0], 0.0f);
    commands::EvCmdSetFlatCorner0Color(1, i0, i0, i0, 0);  // self 1 has i0 = 0
    EXPECT_EQ(FlatOf(1).vertices[1].diffuse, 0xFF000000u) << "top-left only";
    EXPECT_EQ(FlatOf(1).vertices[0].diffuse, 0xFFFFFFFFu);
    g_eventTable[0].SetI32(OBJ_i0 + 4, 3);  // event 3: outside the table
    commands::EvCmdSetFlatCorner3Color(0, i0, i0, i0, i1);
    g_eventTable[0].SetI32(OBJ_i0 + 4, -1);
    // Nothing is compared after these two calls: targets 3 and -1 lie outside the three events,
    // and the point is that the command returns without touching a flat.
    commands::EvCmdSetFlatCorner3Color(0, i0, i0, i0, i1);
    g_eventFlats.clear();  // no 3D layer: no event has a flat
    commands::EvCmdSetFlatColor(0, 0, 0, 0, 0);
    // FlatOf cannot be used once g_eventFlats is empty, so event 0's flat is read by its number.
    // It still holds the 0.5 of the first command, not the 0 just asked for.
    EXPECT_FLOAT_EQ(g_flatObjects[1].red[1], 0.5f);
}

TEST_P(Display3DTest, TileMapLayerDrawsStretchedCells) {
    TileMap map;
    map.width = 2, map.height = 1, map.tileSize = 4, map.tilesPerRow = 2, map.sheetImage = 0;
    // Cell 0 holds tile 1, which is columns 4 to 8 of the sheet. Those are the left and right
    // edges expected of the flat in the first row below.
    map.cells = {1, 0};
    g_tileMaps = {map};
    EventRecord layer;
    layer.SetState(EVSTATE_ACTIVE);
    layer.SetKind(EVKIND_TILEMAP);
    layer.SetI32(TILEMAP_MAP_NUMBER, 0);
    layer.SetF32(OBJ_dZoom, 100);
    layer.SetI32(OBJ_dBlend, 100);
    const struct {
        float zoom;
        int32_t minFlag;
        float left, right, size, x;
    } cases[] = {
        {100, 0, 4, 8, 4, 0},          // exact tiles; the cell one after the first drawn at 0
        {50, 0, 4, 7.5f, 2, 0},        // half size, positioned towards the centre at 0
        {100, 1, 4.5f, 8, 4, 0},       // filtered: inset by half a texel, the end kept at 100
    };
    for (const auto& c : cases) {
        layer.SetF32(OBJ_dZoom, c.zoom);
        layer.SetI32(0xA0, c.minFlag);
        Place({layer});
        nk4D::g_viewport = {0, 0, kW, kH};
        ASSERT_TRUE(nk4D::BeginScene());
        // Called directly, not through the display table, so the scene has to be opened and closed
        // by hand around it.
        display::MapLayerDraw3DAlpha(0, 0, 0, -1, -1, 0, 0, kW, kH);
        nk4D::EndScene();
        const nk4D::FlatObject& f = FlatOf(0);
        EXPECT_FLOAT_EQ(f.w, c.size) << c.zoom;
        EXPECT_FLOAT_EQ(f.x, c.x) << c.zoom;
        EXPECT_FLOAT_EQ(f.u[1], (c.left + 0.5f) / 8.5f) << c.zoom;
        EXPECT_FLOAT_EQ(f.u[3], (c.right + 0.5f) / 8.5f) << c.zoom;
        // The layer's own flag decides the filter, and the chosen mode stays in the global after
        // the draw.
        EXPECT_EQ(display::g_minFilterMode, c.minFlag ? display::FILTER_LINEAR : display::FILTER_POINT);
        EventTableRelease();
        nk4D::Flat::Release(g_eventFlats[0]);
    }
    layer.SetF32(OBJ_dZoom, 1e-30f);
    // Without an outside tile at most the map's two cells could draw, and the limit would never be
    // put to the test.
    g_tileMaps[0].outsideTile = 1;  // every cell shows a tile
    Place({layer});
    const uint64_t draws = nk4D::g_device.counters.draws;
    ASSERT_TRUE(nk4D::BeginScene());
    display::MapLayerDraw3DAlpha(0, 0, 0, -1, -1, 0, 0, kW, kH);
    nk4D::EndScene();
    EXPECT_LE(nk4D::g_device.counters.draws - draws, 512u * 512u) << "a tiny zoom draws at most 512 x 512 cells";
}

// -1 means that the routine was not called; event numbers start at 0.
int32_t g_drawnThroughWork = -1;
void RecordWorkDraw(int32_t event) { g_drawnThroughWork = event; }

TEST_P(Display3DTest, TiledTypesThroughTheFlatOrElseTheWorkObject) {
    EventRecord e = Sprite(27, -3, 0);
    e.SetI32(OBJ_dWaveWt, 10);  // dTilXSp, pixels a second
    e.SetI32(OBJ_dBlend, 100);
    Place({e, Sprite(28, 0, 0)});
    g_eventFlats[1] = 0;
    std::array<display::DisplayTypeFn, display::DISPLAY_TYPE_COUNT> table{};
    table.fill(&display::NoOp);
    table[28] = &RecordWorkDraw;
    // Has to run after slot 28 is set: the 3D routine keeps the entry it finds there and calls it
    // when an event has no flat.
    display::FillDisplayTypes3D(table);
    nkSystem::g_frameDelta = 0.5f;
    const uint64_t draws = nk4D::g_device.counters.draws;
    ASSERT_TRUE(nk4D::BeginScene());
    table[27](0);
    table[28](1);
    nk4D::EndScene();
    EXPECT_EQ(nk4D::g_device.counters.draws - draws, uint64_t((kW / 8 + 3) * (kH / 8 + 3)));
    EXPECT_EQ(base::LoadLE<float>(g_eventTable[0].Body(), OBJ_WORK + 8), -3.0f) << "0 + 0.5 s x 10, less a tile";
    EXPECT_EQ(nk4D::g_device.state.dest, BlendFactor::InvSrcAlpha);
    EXPECT_EQ(g_drawnThroughWork, 1) << "without a flat: the slot's routine before";
    // The screen is covered by the cell's texels, starting a tile left of -3 mod 8.
    EXPECT_EQ(Get(Screen(), 0, 0), Get(Object(texture_), 3, 0));
}

INSTANTIATE_BOTH_DEPTHS(Display3DTest);

}  // namespace
