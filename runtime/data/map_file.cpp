/*
 * Converts map files to TileMap values and finds the map that an event shows. One table of member
 * pointers drives both the header reader and the writer, so their field order cannot drift apart.
 * Parsing checks the sizes before it copies any cell, and a failed load still returns a usable
 * empty map.
 */
#include "runtime/data/map_file.h"

#include <iterator>
#include <utility>

#include "base/bytes.h"
#include "runtime/data/game_file.h"
#include "runtime/shell/end_request.h"

namespace runtime {

namespace {

// The header's eight int32 words, in file order.
constexpr int32_t TileMap::*kHeaderWords[] = {
    &TileMap::width,       &TileMap::height,      &TileMap::tileSize,  &TileMap::sheetImage,
    &TileMap::tilesPerRow, &TileMap::outsideTile, &TileMap::areaWidth, &TileMap::areaHeight,
};
// Adding or dropping a word without changing the header size stops the build.
static_assert(sizeof kHeaderWords / sizeof kHeaderWords[0] * 4 == MAP_FILE_HEADER_SIZE);

}  // namespace

TileMap ReadMapFileHeader(const uint8_t* bytes) {
    TileMap map;
    for (size_t i = 0; i < std::size(kHeaderWords); ++i)
        map.*kHeaderWords[i] = base::LoadLE<int32_t>(bytes, 4 * i);
    return map;
}

void WriteMapFileHeader(const TileMap& map, uint8_t* bytes) {
    for (size_t i = 0; i < std::size(kHeaderWords); ++i)
        base::StoreLE<int32_t>(bytes, 4 * i, map.*kHeaderWords[i]);
}

std::optional<TileMap> MapParse(std::span<const uint8_t> file) {
    if (file.size() < MAP_FILE_HEADER_SIZE) return std::nullopt;
    TileMap map = ReadMapFileHeader(file.data());
    if (map.width < 0 || map.height < 0) return std::nullopt;
    // Multiplied in 64 bits, since 65536 x 65536 would wrap to 0 in 32 bits and slip under the
    // limit.
    const int64_t cells = static_cast<int64_t>(map.width) * map.height;
    if (cells > MAP_MAX_CELLS) return std::nullopt;
    if (static_cast<int64_t>(file.size() - MAP_FILE_HEADER_SIZE) < cells) return std::nullopt;
    const uint8_t* first = file.data() + MAP_FILE_HEADER_SIZE;
    map.cells.assign(first, first + cells);
    // A map with no cells still gets one, keeping the promise that cells is never empty.
    if (map.cells.empty()) map.cells.push_back(0);
    return map;
}

TileMap* MapOfEvent(const EventRecord* event) {
    if (event == nullptr || event->Kind() != EVKIND_TILEMAP) return nullptr;
    const int32_t n = event->I32(TILEMAP_MAP_NUMBER);
    if (n < 0 || static_cast<size_t>(n) >= g_tileMaps.size()) return nullptr;
    // Points into g_tileMaps, so it is valid only until that vector reallocates.
    return &g_tileMaps[static_cast<size_t>(n)];
}

TileMap MapLoadFile(std::string_view cp932Name) {
    std::optional<TileMap> map = LoadGameFile(ReadGameFile, "map file", cp932Name, MapParse);
    if (!map) {
        ShowMessageAndEnd(kMapFileMessage);
        return TileMap{};
    }
    return std::move(*map);
}

}  // namespace runtime
