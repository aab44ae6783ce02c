#include "runtime/data/map_file.h"

#include <utility>

#include "base/bytes.h"
#include "runtime/data/game_file.h"
#include "runtime/shell/end_request.h"

namespace runtime {

TileMap ReadMapFileHeader(const uint8_t* bytes) {
    TileMap map;
    map.width = base::LoadLE<int32_t>(bytes, 0);
    map.height = base::LoadLE<int32_t>(bytes, 4);
    map.tileSize = base::LoadLE<int32_t>(bytes, 8);
    map.sheetImage = base::LoadLE<int32_t>(bytes, 12);
    map.tilesPerRow = base::LoadLE<int32_t>(bytes, 16);
    map.outsideTile = base::LoadLE<int32_t>(bytes, 20);
    map.areaWidth = base::LoadLE<int32_t>(bytes, 24);
    map.areaHeight = base::LoadLE<int32_t>(bytes, 28);
    return map;
}

void WriteMapFileHeader(const TileMap& map, uint8_t* bytes) {
    base::StoreLE<int32_t>(bytes, 0, map.width);
    base::StoreLE<int32_t>(bytes, 4, map.height);
    base::StoreLE<int32_t>(bytes, 8, map.tileSize);
    base::StoreLE<int32_t>(bytes, 12, map.sheetImage);
    base::StoreLE<int32_t>(bytes, 16, map.tilesPerRow);
    base::StoreLE<int32_t>(bytes, 20, map.outsideTile);
    base::StoreLE<int32_t>(bytes, 24, map.areaWidth);
    base::StoreLE<int32_t>(bytes, 28, map.areaHeight);
}

std::optional<TileMap> MapParse(std::span<const uint8_t> file) {
    if (file.size() < MAP_FILE_HEADER_SIZE) return std::nullopt;
    TileMap map = ReadMapFileHeader(file.data());
    if (map.width < 0 || map.height < 0) return std::nullopt;
    const int64_t cells = static_cast<int64_t>(map.width) * map.height;
    if (cells > MAP_MAX_CELLS) return std::nullopt;
    if (static_cast<int64_t>(file.size() - MAP_FILE_HEADER_SIZE) < cells) return std::nullopt;
    const uint8_t* first = file.data() + MAP_FILE_HEADER_SIZE;
    map.cells.assign(first, first + cells);
    if (map.cells.empty()) map.cells.push_back(0);
    return map;
}

TileMap MapLoadFile(std::string_view cp932Name) {
    std::optional<TileMap> map = ReadAndParse(ReadGameFile, cp932Name, MapParse);
    if (!map) {
        ShowMessageAndEnd(kMapFileMessage);
        return TileMap{};
    }
    return std::move(*map);
}

}  // namespace runtime
