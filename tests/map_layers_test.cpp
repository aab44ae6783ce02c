// The tile-map layer draws: the cells each slot blits against a recording engine layer, and
// the pixels of a small map through the real blits in both depths.
#include "display/map_layers.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "display/display_table.h"
#include "draw_fixture.h"
#include "engine_recorder.h"
#include "map_fixture.h"
#include "runtime/data/map_file.h"
#include "runtime/event/event_table.h"
#include "runtime/event/event_update.h"
#include "runtime/event/object_body.h"
#include "runtime/scene/scene_tables.h"

namespace {

using namespace runtime;

constexpr int32_t kSheet = 21;  // the draw object of scene image 0

// Stands in for the engine layer: every blit becomes a line of text.
struct MapRecorder : test_support::EngineRecorder {
    static inline base::Rect clip;
    static base::Rect Clip() { return clip; }
};

TileMap Map(int32_t width, int32_t height, int32_t tile, std::vector<uint8_t> cells,
            int32_t outside = 0) {
    return test_support::MakeMap(width, height, tile, std::move(cells), outside);
}

EventRecord MapEvent(int32_t mapNumber, int32_t kind = EVKIND_TILEMAP) {
    EventRecord e;
    test_support::MakeMapEvent(e, mapNumber);
    e.SetKind(kind);
    return e;
}

struct View {
    int32_t subX, subY, firstCol, firstRow, x1, y1, x2, y2;
};

class MapLayerCalls : public ::testing::Test {
protected:
    void SetUp() override {
        g_sceneImages = {kSheet, 0};
        g_framePhase = 0;
        MapRecorder::clip = {0, 0, 640, 480};
        display::maps::FillMapLayerDraws<MapRecorder>(display::MapLayerDrawTable);
    }
    void TearDown() override {
        EventTableRelease();
        g_tileMaps.clear();
        g_sceneImages.clear();
        g_framePhase = 0;
        display::MapLayerDrawTable.fill(&display::NoOp);
    }
    static std::vector<std::string> Draw(int32_t slot, const View& v,
                                         const EventRecord& e = MapEvent(0)) {
        EventTableReplace({e});
        MapRecorder::calls.clear();
        display::MapLayerDrawTable[static_cast<size_t>(slot)](0, v.subX, v.subY, v.firstCol,
                                                              v.firstRow, v.x1, v.y1, v.x2, v.y2);
        return MapRecorder::calls;
    }
};

using Calls = std::vector<std::string>;

TEST_F(MapLayerCalls, ColumnsAndRowsCoverTheView) {
    g_tileMaps = {Map(20, 20, 32, std::vector<uint8_t>(400, 1))};
    // 320 / 32 + 3 = 13 columns from 100 - 32; 32 / 32 + 3 = 4 rows from 40 - 32.
    const Calls calls = Draw(0, {0, 0, 0, 0, 100, 40, 420, 72});
    ASSERT_EQ(calls.size(), 13u * 4u);
    EXPECT_EQ(calls.front(), "BltKey 68 8 21 32,0,64,32");
    EXPECT_EQ(calls[12], "BltKey 452 8 21 32,0,64,32");
    EXPECT_EQ(calls.back(), "BltKey 452 104 21 32,0,64,32");

    // With the view as the clip only the cells that meet it are blitted: the column before the
    // first and the one after the last would be cut away whole.
    MapRecorder::clip = {100, 40, 420, 72};
    const Calls clipped = Draw(0, {0, 0, 0, 0, 100, 40, 420, 72});
    ASSERT_EQ(clipped.size(), 10u);
    EXPECT_EQ(clipped.front(), "BltKey 100 40 21 32,0,64,32");
    EXPECT_EQ(clipped.back(), "BltKey 388 40 21 32,0,64,32");
}

TEST_F(MapLayerCalls, CellsOutsideTheMapShowTheOutsideTile) {
    // Cells 0 and 9 in one row; 16-pixel tiles cut from 8 per sheet row (tile 9: column 1, row 1).
    const struct {
        int32_t outside;
        Calls calls;
    } cases[] = {
        {0, {"BltKey 32 0 21 16,16,32,32"}},
        {2,
         {"BltKey 0 0 21 32,0,48,16", "BltKey 32 0 21 16,16,32,32", "BltKey 48 0 21 32,0,48,16"}},
    };
    MapRecorder::clip = {0, 0, 64, 16};
    for (const auto& c : cases) {
        g_tileMaps = {Map(2, 1, 16, {0, 9}, c.outside)};
        // Column -1 at x 0 is outside, column 0 (empty) at 16, column 1 at 32, column 2 outside.
        EXPECT_EQ(Draw(0, {0, 0, -1, 0, 16, 16, 64, 16}), c.calls) << c.outside;
    }
}

TEST_F(MapLayerCalls, NegativeScrollLandsOnWholeTiles) {
    // Scrolled to x = -40 with 16-pixel tiles: the caller's remainder is -8 and the column one
    // before the first -3; map column c stands at c x 16 + 40 on the screen.
    std::vector<uint8_t> cells{1, 2, 3, 4};
    g_tileMaps = {Map(4, 1, 16, cells)};
    MapRecorder::clip = {0, 0, 640, 16};
    const Calls expected{"BltKey 40 0 21 16,0,32,16", "BltKey 56 0 21 32,0,48,16",
                         "BltKey 72 0 21 48,0,64,16", "BltKey 88 0 21 64,0,80,16"};
    EXPECT_EQ(Draw(0, {-8, 0, -3, -1, 0, 0, 640, 16}), expected);
}

TEST_F(MapLayerCalls, Slots) {
    g_tileMaps = {Map(1, 1, 16, {1})};
    MapRecorder::clip = {0, 0, 16, 16};
    const View v{0, 0, -1, -1, 0, 0, 16, 16};
    const Calls keyed{"BltKey 0 0 21 16,0,32,16"}, unkeyed{"Blt 0 0 21 16,0,32,16"}, none;
    const struct {
        int32_t slot, phase;
        Calls calls;
    } cases[] = {
        {0, 0, keyed}, {1, 0, unkeyed}, {2, 0, keyed}, {3, 0, keyed}, {4, 0, keyed},
        {5, 0, keyed}, {6, 0, none},    {6, 1, none},  {7, 0, none},  {7, 1, keyed},
        {8, 0, keyed}, {8, 1, none},    {9, 0, keyed},
    };
    for (const auto& c : cases) {
        g_framePhase = c.phase;
        EXPECT_EQ(Draw(c.slot, v), c.calls) << "slot " << c.slot << " phase " << c.phase;
    }
}

TEST_F(MapLayerCalls, MapsThatCannotBeDrawnDrawNothing) {
    const View v{0, 0, -1, -1, 0, 0, 640, 480};
    const struct {
        const char* what;
        TileMap map;
        EventRecord event;
    } cases[] = {
        {"tile size 0", Map(1, 1, 0, {1}), MapEvent(0)},
        {"tile size -16", Map(1, 1, -16, {1}), MapEvent(0)},
        {"no tiles per row",
         [] {
             TileMap m = Map(1, 1, 16, {1});
             m.tilesPerRow = 0;
             return m;
         }(),
         MapEvent(0)},
        {"map number past the table", Map(1, 1, 16, {1}), MapEvent(1)},
        {"negative map number", Map(1, 1, 16, {1}), MapEvent(-1)},
        {"not a tile map", Map(1, 1, 16, {1}), MapEvent(0, EVKIND_OBJECT)},
        {"sheet not loaded",
         [] {
             TileMap m = Map(1, 1, 16, {1});
             m.sheetImage = 1;
             return m;
         }(),
         MapEvent(0)},
        {"sheet outside the images",
         [] {
             TileMap m = Map(1, 1, 16, {1});
             m.sheetImage = 7;
             return m;
         }(),
         MapEvent(0)},
    };
    for (const auto& c : cases) {
        g_tileMaps = {c.map};
        EXPECT_EQ(Draw(0, v, c.event), Calls{}) << c.what;
    }
}

TEST_F(MapLayerCalls, HugeViewsAndTilesStayBounded) {
    // A view over the whole 32-bit range with 1-pixel tiles is cut to the cells of the clip;
    // tiles so large that no sheet holds them are skipped.
    g_tileMaps = {Map(1, 1, 1, {1}, 1)};
    MapRecorder::clip = {0, 0, 4, 2};
    EXPECT_EQ(Draw(0, {0, 0, 0, 0, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}).size(), 8u);
    g_tileMaps = {Map(1, 1, INT32_MAX, {255}, 255)};
    EXPECT_EQ(Draw(0, {0, 0, 0, 0, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}), Calls{});
}

// A 2 x 2 map of 16-pixel tiles through the real keyed blit on a 64 x 64 screen.
class MapLayerPixels : public DrawTest {};

TEST_P(MapLayerPixels, TwoByTwoMap) {
    Start(64, 64);
    // Tiles 1-3 of a 64 x 16 sheet, each filled with its own number; tile 2 keeps a transparent
    // (0) top-left pixel.
    const int32_t sheet = MakeObject(64, 16, [](int32_t x, int32_t y) {
        const uint32_t tile = static_cast<uint32_t>(x / 16);
        return tile == 2 && x % 16 == 0 && y == 0 ? 0u : 0x100u + tile;
    });
    g_sceneImages = {sheet, 0};
    TileMap map = Map(2, 2, 16, {1, 0, 2, 3});
    map.tilesPerRow = 4;
    g_tileMaps = {map};
    EventTableReplace({MapEvent(0)});
    display::MapLayerDrawTableInit();
    Paint(Screen(), [](int32_t, int32_t) { return 0x7u; });
    nkDraw::SetClipRect(0, 0, 64, 64);
    // Scrolled by (-8, 4): subX -8 and subY 4, the columns and rows one before -1 and -1.
    display::MapLayerDrawTable[0](0, -8, 4, -1, -1, 0, 0, 64, 64);
    // Map pixel (mx, my) lands on the screen at (mx + 8, my - 4).
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            const int32_t mx = x - 8, my = y + 4;
            uint32_t want = 0x7;
            if (mx >= 0 && mx < 32 && my >= 0 && my < 32) {
                const uint8_t tile = map.cells[static_cast<size_t>(my / 16 * 2 + mx / 16)];
                const bool hole = tile == 2 && mx % 16 == 0 && my % 16 == 0;
                if (tile != 0 && !hole) want = 0x100u + tile;
            }
            ASSERT_EQ(Get(Screen(), x, y), want) << x << "," << y;
        }
    }
    EventTableRelease();
    g_tileMaps.clear();
    g_sceneImages.clear();
    display::MapLayerDrawTable.fill(&display::NoOp);
}

INSTANTIATE_BOTH_DEPTHS(MapLayerPixels);

}  // namespace
