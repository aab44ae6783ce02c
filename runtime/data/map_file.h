// Map files and the scene's map table. A map file is the 32-byte MapFileHeader (eight int32)
// followed by width x height cell bytes, row by row from the top, 0 meaning empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/event/event_record.h"

namespace runtime {

inline constexpr const char* kMapFileMessage =
    "マップファイルが開けませんでした。\nアプリケーションを終了します。";

inline constexpr size_t MAP_FILE_HEADER_SIZE = 32;
// More cells than this mark a map file as corrupt.
inline constexpr int64_t MAP_MAX_CELLS = 16 * 1024 * 1024;

// A loaded map. What the reader guarantees to every user:
// - width >= 0, height >= 0, width x height <= MAP_MAX_CELLS;
// - cells holds width x height bytes, and never fewer than one;
// - the other numbers are as the file holds them: tileSize in particular may be 0 or negative,
//   so nothing may divide by it without testing it first.
struct TileMap {
    int32_t width = 0;
    int32_t height = 0;
    int32_t tileSize = 0;
    int32_t sheetImage = 0;   // scene image number of the tile sheet
    int32_t tilesPerRow = 0;  // tiles per row of the sheet
    int32_t outsideTile = 0;  // tile drawn for cells outside the map
    int32_t areaWidth = 0;    // hit area, in cells
    int32_t areaHeight = 0;
    std::vector<uint8_t> cells = std::vector<uint8_t>(1);
};

// The header byte layout, field by field (save files hold it too); `bytes` has 32 bytes.
TileMap ReadMapFileHeader(const uint8_t* bytes);
void WriteMapFileHeader(const TileMap& map, uint8_t* bytes);

// Reads a whole map file; nothing when it is shorter than its header, has a negative size,
// more than MAP_MAX_CELLS cells or fewer cell bytes than its size says.
std::optional<TileMap> MapParse(std::span<const uint8_t> file);

// The scene's maps, in the order of its map entries; a tile-map event names one by index.
inline std::vector<TileMap> g_tileMaps;

// The map a tile-map event (kind 12) shows, by the map number it holds; null for a missing
// event, any other kind, or a number outside the table.
TileMap* MapOfEvent(const EventRecord* event);

// Reads a map file. One that cannot be read or is refused shows the map message, sets the end
// flag and gives the empty map (all numbers 0, one cell byte), which still takes its place.
TileMap MapLoadFile(std::string_view cp932Name);

}  // namespace runtime
