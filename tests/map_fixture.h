// Tile maps for the map-layer and tile-map command tests.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/data/map_file.h"
#include "runtime/event/event_record.h"

namespace test_support {

// A map of width x height cells of `tile` pixels from scene image 0, 8 tiles per sheet row.
inline runtime::TileMap MakeMap(int32_t width, int32_t height, int32_t tile,
                                std::vector<uint8_t> cells, int32_t outside = 0) {
    runtime::TileMap map;
    map.width = width;
    map.height = height;
    map.tileSize = tile;
    map.tilesPerRow = 8;
    map.outsideTile = outside;
    map.cells = std::move(cells);
    return map;
}

// Makes the record a tile-map event showing map `number`.
inline void MakeMapEvent(runtime::EventRecord& e, int32_t number) {
    e.SetState(runtime::EVSTATE_ACTIVE);
    e.SetKind(runtime::EVKIND_TILEMAP);
    e.SetI32(runtime::TILEMAP_MAP_NUMBER, number);
}

}  // namespace test_support
