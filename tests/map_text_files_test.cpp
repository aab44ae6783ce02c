// Map files and text files.
#include <gtest/gtest.h>

#include "data_fixture.h"
#include "runtime/data/map_file.h"
#include "runtime/data/text_file.h"
#include "tools/gamedata/writers.h"

namespace {

using namespace runtime;

// Cells are numbered from 1 in row order, so a 3 x 2 map holds 1 to 6 and a lost or shifted byte
// shows up in the comparison. The sheet image 3 and the outside tile 1 are nonzero so that a field
// left unread cannot pass for a loaded one.
TileMap Map(int32_t width, int32_t height, int32_t tileSize = 16) {
    TileMap map;
    map.width = width;
    map.height = height;
    map.tileSize = tileSize;
    map.sheetImage = 3;
    map.tilesPerRow = 8;
    map.outsideTile = 1;
    map.areaWidth = width;
    map.areaHeight = height;
    // Sizes too large to hold are written as a header only.
    const int64_t cells = int64_t{width} * height;
    // The product is taken in 64 bits because 65536 x 65536 is 2^32, which would wrap to 0 in 32
    // bits. Negative sizes also get no cells here, so the helper can build headers that the loader
    // has to refuse.
    map.cells.assign(cells > 0 && cells <= (1 << 20) ? static_cast<size_t>(cells) : 0, 0);
    for (size_t i = 0; i < map.cells.size(); ++i) map.cells[i] = static_cast<uint8_t>(i + 1);
    return map;
}

using MapFileTest = GameFolderTest;

// Each case is written as a file and loaded through the full path, then accepted maps are compared
// with what MapParse makes of the same bytes.
TEST_F(MapFileTest, ReadsWhatItCanUseAndRefusesTheRest) {
    const uint8_t extra[] = {9, 9};
    std::vector<uint8_t> huge = gamedata::MapFileBytes(Map(4097, 4097));
    // 4097 x 4097 is 16785409, just above 16 x 1024 x 1024 = 16777216. With all the cell bytes
    // present, the refusal can only come from the limit and not from a short file.
    huge.resize(huge.size() + 4097 * 4097);  // every cell there, yet more than 16M of them
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    } cases[] = {
        {"3 x 2", gamedata::MapFileBytes(Map(3, 2)), true},
        {"bytes after the cells are ignored", gamedata::MapFileBytes(Map(3, 2), extra), true},
        {"tile size 0 is kept as read", gamedata::MapFileBytes(Map(3, 2, 0)), true},
        {"no cells", gamedata::MapFileBytes(Map(0, 5)), true},
        {"shorter than its header", std::vector<uint8_t>(31), false},
        {"negative width", gamedata::MapFileBytes(Map(-1, 2)), false},
        {"negative height", gamedata::MapFileBytes(Map(2, -1)), false},
        {"cells cut short", gamedata::MapFileBytes(Map(3, 2), {}, 5), false},
        {"more than 16M cells", huge, false},
        {"width x height overflowing", gamedata::MapFileBytes(Map(65536, 65536)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SelectBackend(platform::BackendKind::Headless);
        // A refused map sets this global flag and nothing in the loop body clears it afterwards,
        // so each case has to start from false.
        g_endRequested = false;
        Write("stage.map", c.bytes);
        const TileMap map = MapLoadFile("stage.map");
        EXPECT_EQ(g_endRequested, !c.ok);
        if (!c.ok) {
            EXPECT_EQ(Messages(), std::vector<std::string>{kMapFileMessage});
            EXPECT_EQ(map.width, 0);
            EXPECT_EQ(map.height, 0);
            EXPECT_EQ(map.tileSize, 0);
            EXPECT_EQ(map.cells.size(), 1u) << "the empty map still has one cell byte";
            continue;
        }
        const TileMap expected = MapParse(c.bytes).value();
        EXPECT_EQ(map.width, expected.width);
        EXPECT_EQ(map.tileSize, expected.tileSize);
        EXPECT_EQ(map.sheetImage, 3);
        EXPECT_EQ(map.outsideTile, 1);
        // The 0 x 5 map is accepted with a product of 0, yet it too holds one cell byte, hence the
        // lower bound of 1.
        EXPECT_EQ(map.cells.size(), std::max<size_t>(map.width * map.height, 1));
        if (map.width == 3) {
            // Exactly six bytes are expected even where the file has two trailing 9s.
            EXPECT_EQ(map.cells, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
        }
    }
}

// Events refer to maps by position in g_tileMaps, so a failed load must still yield an entry or
// the maps after it would move down by one.
TEST_F(MapFileTest, AMissingMapStillTakesItsPlace) {
    g_tileMaps.clear();
    g_tileMaps.push_back(MapLoadFile("missing.map"));
    EXPECT_TRUE(g_endRequested);
    ASSERT_EQ(g_tileMaps.size(), 1u);
    EXPECT_EQ(g_tileMaps[0].width, 0);
    EXPECT_EQ(g_tileMaps[0].cells.size(), 1u);
    g_tileMaps.clear();
}

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Builds the complemented form of a text file: a leading 0xff, then every byte inverted, so 'X'
// (0x58) is stored as 0xa7.
std::vector<uint8_t> Complemented(std::string_view text) {
    std::vector<uint8_t> bytes{0xff};
    for (char c : text) bytes.push_back(static_cast<uint8_t>(~c));
    return bytes;
}

// A message ends at the first pair found from the left, so in "A%%%B%%" the third sign opens the
// next message, "%B". Text with no closing pair, such as the final C, is dropped, while "%%%%"
// gives two empty messages.
TEST(TextFile, CutsMessagesAtEachPairOfPercentSigns) {
    const struct {
        std::vector<uint8_t> file;
        std::vector<std::string> messages;
    } cases[] = {
        {Bytes("A%%B%%C"), {"A", "B"}},
        {Bytes("A%%%B%%"), {"A", "%B"}},
        {Complemented("X%%"), {"X"}},
        {Bytes(""), {}},
        {{0xff}, {}},
        {Bytes("%%%%"), {"", ""}},
        {Bytes("100% %p%s%%"), {"100% %p%s"}},
        {Bytes("\x83\x5c%%"), {"\x83\x5c"}},  // a trail byte 0x5c is not special
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextParse(c.file).messages, c.messages)
            << std::string(c.file.begin(), c.file.end());
}

using TextFileTest = GameFolderTest;

TEST_F(TextFileTest, ALoadReplacesTheTableAndAFailureKeepsIt) {
    Write("a.txt", Bytes("one%%two%%"));
    Write("b.txt", Complemented("three%%"));
    ASSERT_TRUE(TextLoadFile("a.txt"));
    EXPECT_EQ(TextCount(), 2);
    ASSERT_TRUE(TextLoadFile("b.txt"));
    ASSERT_EQ(TextCount(), 1);
    EXPECT_EQ(*TextMessage(0), "three");
    EXPECT_EQ(TextMessage(1), nullptr);
    EXPECT_EQ(TextMessage(-1), nullptr);

    // The table still holds the single message from b.txt after this failure, which also reports a
    // message and requests the end.
    EXPECT_FALSE(TextLoadFile("missing.txt"));
    EXPECT_EQ(Messages(), std::vector<std::string>{kTextFileMessage});
    EXPECT_TRUE(g_endRequested);
    EXPECT_EQ(TextCount(), 1);
}

}  // namespace
