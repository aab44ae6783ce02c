// The tile-map commands run from scripts on a small map held by event 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map_fixture.h"
#include "runtime/data/map_file.h"
#include "runtime/event/object_body.h"
#include "tests/script_fixture.h"

namespace {

using namespace runtime;
using test_support::CommandScene;
using test_support::MakeMap;

constexpr int32_t kSelf = CommandScene::kSelf;
constexpr int32_t kMapEvent = 1;

// Event 1 shows map 0; self (event 2) has a 16 x 16 hit box at its position.
class TileMapCommands : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::MakeMapEvent(scene[kMapEvent], 0);
        EventRecord& me = scene[kSelf];
        me.SetI32(OBJ_cHitX1, 0);
        me.SetI32(OBJ_cHitY1, 0);
        me.SetI32(OBJ_cHitX2, 15);
        me.SetI32(OBJ_cHitY2, 15);
    }
    void TearDown() override { g_tileMaps.clear(); }

    // Self moved from (px, py) to (x, y) with its velocity.
    void Place(float px, float py, float x, float y, float vx = 0, float vy = 0) {
        EventRecord& me = scene[kSelf];
        me.SetF32(OBJ_cXpos, px);
        me.SetF32(OBJ_cYpos, py);
        me.SetF32(OBJ_cXnpos, x);
        me.SetF32(OBJ_cYnpos, y);
        me.SetF32(OBJ_cXadd, vx);
        me.SetF32(OBJ_cYadd, vy);
    }
    std::vector<uint8_t>& Cells() { return g_tileMaps[0].cells; }

    CommandScene scene;
};

TEST_F(TileMapCommands, GetMapTileByPixel) {
    std::vector<uint8_t> cells{1, 2, 3, 4, 5, 6, 7, 8};
    g_tileMaps = {MakeMap(4, 2, 16, cells)};
    const struct {
        float x, y;
        float index;
        int32_t value;  // cRetVal; 99 and index -1 where nothing happens
    } cases[] = {
        {-5, 0, 0, 1},      // -5 / 16 truncates to column 0
        {-16, 0, -1, 99},   // column -1
        {63.9f, 31, 7, 8},  // the last cell
        {64, 0, -1, 99},   {0, 32, -1, 99},
        {17, 16, 5, 6},    {5e9f, 0, -1, 99},  // far right of the map, never wrapped into it
    };
    for (const auto& c : cases) {
        scene.Assign(kSelf,
                     "i0=-1 cRetVal=99 f0=" + std::to_string(c.x) + " f1=" + std::to_string(c.y));
        scene.Run({"GetMapTile i0 1 f0 f1"});
        scene.ExpectVars(kSelf,
                         "i0=" + std::to_string(c.index) + " cRetVal=" + std::to_string(c.value),
                         std::to_string(c.x));
    }
    // Into cRetVal itself: the value is stored after the index.
    scene.Assign(kSelf, "f0=17 f1=0");
    scene.Run({"GetMapTile cRetVal 1 f0 f1"});
    scene.ExpectVars(kSelf, "cRetVal=2", "a1 = cRetVal");
}

TEST_F(TileMapCommands, CellsChange) {
    g_tileMaps = {MakeMap(4, 2, 16, {0, 1, 0, 1, 2, 0, 2, 0})};
    scene.Assign(kSelf, "i0=300 f0=20 f1=20");
    scene.Run({"SetMapTile i0 1 f0 f1"});  // cell 5 := 300, its low 8 bits
    EXPECT_EQ(Cells()[5], 44);
    // By index, checked against width x height.
    for (const float index : {-1.0f, 8.0f, 1e10f}) {
        scene.Assign(kSelf, "i1=" + std::to_string(index));
        scene.Run({"SetMapCell 1 i1 9 0"});
    }
    EXPECT_EQ(Cells(), (std::vector<uint8_t>{0, 1, 0, 1, 2, 44, 2, 0}));
    scene.Assign(kSelf, "i1=7 i2=513");
    scene.Run({"SetMapCell 1 i1 9 0", "SetMapCell 1 i0 0 i2"});  // i0 is still 300: ignored
    EXPECT_EQ(Cells()[7], 9);
    scene.Run({"SetMapCell 1 i1 0 i2"});
    EXPECT_EQ(Cells()[7], 1);

    // Old value 0 fills every empty cell; values no cell can hold match nothing.
    scene.Assign(kSelf, "i0=0 i1=3 i2=256 i3=-1");
    scene.Run({"ReplaceMapTiles 1 i2 i1", "ReplaceMapTiles 1 i3 i1", "ReplaceMapTiles 1 i0 i1"});
    EXPECT_EQ(Cells(), (std::vector<uint8_t>{3, 1, 3, 1, 2, 44, 2, 1}));

    scene.Run({"GetMapSize 1 i0 i1 i2"});
    scene.ExpectVars(kSelf, "i0=4 i1=2 i2=16", "GetMapSize");
}

TEST_F(TileMapCommands, OperandsThatAreNoMapDoNothing) {
    g_tileMaps = {MakeMap(4, 2, 16, std::vector<uint8_t>(8, 1)), MakeMap(4, 2, 0, {})};
    g_tileMaps[1].cells.assign(8, 1);
    const std::vector<std::string> script{
        "GetMapTile i0 1 f0 f1",   "SetMapTile i1 1 f0 f1",           "SetMapCell 1 i2 7 0",
        "ReplaceMapTiles 1 i7 i1", "GetMapSize 1 i3 i4 i5",           "MapCollide 1 i6 1 1",
        "LandOnMap 1 1 0 0",       "MapCollideKeepVelocity 1 i6 1 1", "MapSlopeFloor 1 1 0 0",
    };
    const struct {
        const char* what;
        int32_t kind, number;
    } cases[] = {
        {"an object", EVKIND_OBJECT, 0},
        {"a map number past the table", EVKIND_TILEMAP, 2},
        {"a negative map number", EVKIND_TILEMAP, -1},
    };
    Place(0, -20, 0, 0);
    for (const auto& c : cases) {
        scene[kMapEvent].SetKind(c.kind);
        scene[kMapEvent].SetI32(TILEMAP_MAP_NUMBER, c.number);
        scene.Assign(kSelf, "i0=-1 i1=5 i2=0 i3=-1 i4=-1 i5=-1 i6=-1 i7=1 cRetVal=99 f0=0 f1=0");
        scene.Run(script);
        scene.ExpectVars(kSelf, "i0=-1 i3=-1 i6=-1 cRetVal=99 cYnpos=0", c.what);
        EXPECT_EQ(g_tileMaps[0].cells, std::vector<uint8_t>(8, 1)) << c.what;
    }
    // A tile size of 0: nothing is divided by it; the cells and the size are still there.
    scene[kMapEvent].SetKind(EVKIND_TILEMAP);
    scene[kMapEvent].SetI32(TILEMAP_MAP_NUMBER, 1);
    scene.Assign(kSelf, "i0=-1 i1=5 i2=0 i3=-1 i4=-1 i5=-1 i6=-1 i7=1 cRetVal=99 f0=0 f1=0");
    scene.Run(script);
    scene.ExpectVars(kSelf, "i0=-1 i3=4 i4=2 i5=0 i6=-1 cRetVal=99 cYnpos=0", "tile size 0");
    EXPECT_EQ(g_tileMaps[1].cells, (std::vector<uint8_t>{7, 5, 5, 5, 5, 5, 5, 5}));
}

TEST_F(TileMapCommands, MapCollide) {
    // An 8 x 8 map of 16-pixel tiles; self's box is 16 x 16 from (0, 0) to (15, 15).
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> solid;  // (column, row)
        float px, py, x, y, vx, vy;
        const char* expected;
    } cases[] = {
        {"landing on a floor",
         {{0, 4}, {1, 4}, {2, 4}},
         16,
         40,
         16,
         52,
         0,
         3,
         "cRetVal=1 i0=4 cXnpos=16 cYnpos=48.5 cYadd=0"},
        {"standing inside since the last frame",
         {{1, 4}},
         16,
         60,
         16,
         62,
         0,
         2,
         "cRetVal=0 i0=0 cYnpos=62 cYadd=2"},
        {"a wall on the right",
         {{2, 2}, {2, 3}},
         10,
         40,
         18,
         40,
         8,
         0,
         "cRetVal=1 i0=2 cXnpos=16.5 cXadd=0"},
        {"a ceiling", {{1, 1}}, 16, 36, 16, 30, 0, -6, "cRetVal=1 i0=1 cYnpos=32 cYadd=0"},
        {"a wall on the left", {{0, 2}}, 18, 32, 14, 32, -4, 0, "cRetVal=1 i0=8 cXnpos=16 cXadd=0"},
        // Only the lower right corner meets the cell while falling fast: pushed to its left.
        {"a corner met falling",
         {{1, 4}},
         0,
         40,
         8,
         56,
         1,
         8,
         "cRetVal=1 i0=2 cXnpos=0.5 cYnpos=56 cXadd=0 cYadd=8"},
        // The same corner met moving mostly sideways: put on top of it.
        {"a corner met sliding",
         {{1, 4}},
         0,
         40,
         8,
         56,
         8,
         1,
         "cRetVal=1 i0=4 cXnpos=8 cYnpos=48.5 cXadd=8 cYadd=0"},
        // The floor goes on under the box: landing, the corner cell being part of it.
        {"a corner on a floor",
         {{0, 4}, {1, 4}},
         0,
         40,
         8,
         56,
         1,
         8,
         "cRetVal=1 i0=4 cXnpos=8 cYnpos=48.5 cXadd=1 cYadd=0"},
        // A wall goes on above the corner: pushed back from it, and the floor is not met.
        {"a corner under a wall",
         {{1, 3}, {1, 4}},
         0,
         40,
         8,
         56,
         8,
         1,
         "cRetVal=1 i0=2 cXnpos=0.5 cYnpos=56 cXadd=0 cYadd=1"},
        {"cells outside the solid range", {}, 16, 40, 16, 52, 0, 3, "cRetVal=0 i0=0 cYnpos=52"},
        {"a box partly off the map",
         {{0, 0}},
         -8,
         20,
         -8,
         12,
         0,
         -8,
         "cRetVal=1 i0=1 cYnpos=16 cYadd=0"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> cells(64, 9);  // 9 is outside the solid range 1..3
        for (const auto& [column, row] : c.solid) cells[size_t(row * 8 + column)] = 2;
        g_tileMaps = {MakeMap(8, 8, 16, cells)};
        Place(c.px, c.py, c.x, c.y, c.vx, c.vy);
        scene.Assign(kSelf, "i0=-1 cRetVal=99");
        scene.Run({"MapCollide 1 i0 1 3"});
        scene.ExpectVars(kSelf, c.expected, c.what);
    }
}

TEST_F(TileMapCommands, MapCollideKeepVelocityMovesAlike) {
    std::vector<uint8_t> cells(64, 0);
    cells[4 * 8 + 1] = 1;
    g_tileMaps = {MakeMap(8, 8, 16, cells)};
    Place(0, 40, 8, 56, 1, 8);
    scene.Run({"MapCollideKeepVelocity 1 i0 1 1"});
    scene.ExpectVars(kSelf, "cRetVal=1 i0=2 cXnpos=0.5 cYnpos=56 cXadd=1 cYadd=8", "corner");
}

TEST_F(TileMapCommands, Slopes) {
    // Slope tiles (value 5) at column 1 of row 2 of a 4 x 4 map of 16-pixel tiles; self's box
    // is 16 x 16 with its centre offset 8.
    std::vector<uint8_t> cells(16, 0);
    cells[2 * 4 + 1] = 5;
    g_tileMaps = {MakeMap(4, 4, 16, cells)};
    scene[kSelf].SetI32(OBJ_CENTRE_X, 8);
    const struct {
        const char* command;
        float x, y;
        const char* expected;
    } cases[] = {
        // The centre at x 24 (8 into the tile), the bottom at 35 in row 2.
        {"LandOnMap 1 5 0 0", 16, 20, "cRetVal=1 cYnpos=16.5"},   // flat: the row's top
        {"LandOnMap 1 5 100 0", 16, 20, "cRetVal=1 cYnpos=8.5"},  // one pixel per pixel
        {"LandOnMap 1 5 100 4", 16, 20, "cRetVal=1 cYnpos=12.5"},
        {"LandOnMap 1 5 -100 0", 16, 20, "cRetVal=0 cYnpos=20"},    // above the falling surface
        {"LandOnMap 1 6 0 0", 16, 20, "cRetVal=0 cYnpos=20"},       // another tile value
        {"LandOnMap 1 5 0 0", 16, 16.4f, "cRetVal=0 cYnpos=16.4"},  // the bottom in row 1
        // The uphill corner: the right edge (x + 15 = 17, 1 into the tile) for a rising slope,
        // the left one (18, 2 into it) for a falling one.
        {"MapSlopeFloor 1 5 100 0", 2, 20, "cRetVal=1 cYnpos=15.5"},
        {"MapSlopeFloor 1 5 -100 0", 18, 20, "cRetVal=1 cYnpos=18.5"},
        {"MapSlopeFloor 1 5 -100 0", 2, 20, "cRetVal=0 cYnpos=20"},  // x 2 is in column 0
        // A ceiling from the top edge at 40: the surface 16 below the row's top, the box's top
        // put half a pixel under it.
        {"MapSlope 1 5 0 16", 16, 40, "cRetVal=1 cYnpos=48.5"},
        {"MapSlope 1 5 0 0", 16, 40, "cRetVal=0 cYnpos=40"},
        {"MapSlopeCeiling 1 5 100 16", 18, 40, "cRetVal=1 cYnpos=46.5"},  // left edge, 2 in
        {"MapSlopeCeiling 1 5 -100 16", 2, 40, "cRetVal=1 cYnpos=49.5"},  // right edge, 1 in
    };
    for (const auto& c : cases) {
        Place(c.x, c.y, c.x, c.y);
        scene.Assign(kSelf, "cRetVal=99");
        scene.Run({c.command});
        scene.ExpectVars(kSelf, c.expected, std::string(c.command) + " at " + std::to_string(c.x));
    }
}

}  // namespace
