// The tile-map layer draws: a map event's map drawn cell by cell over the view, by the slot of
// the MapLayerDrawTable that its dDrawFn selects. Each routine is a template on the engine calls
// it makes (Blits16 in map_layers.cpp, a recording stand-in in the tests).
//
// A map that cannot be drawn draws nothing: an event that is not a tile map, a map number
// outside the scene's maps, a tile size or a count of tiles per sheet row that is not above 0,
// a sheet image outside the scene's images.
#pragma once

#include <array>
#include <cstdint>

#include "base/rect.h"
#include "display/cell_spans.h"
#include "display/display_table.h"
#include "runtime/data/map_file.h"
#include "runtime/event/event_table.h"
#include "runtime/event/event_update.h"
#include "runtime/scene/scene_tables.h"

namespace display {

// Fills every slot of the MapLayerDrawTable; the start-up calls it once, after the Direct3D probe.
void MapLayerDrawTableInit();

}  // namespace display

namespace display::maps {

// The tile of cell (column, row): its byte inside the map, the outside tile beyond it.
inline int32_t CellTile(const runtime::TileMap& map, int64_t column, int64_t row) {
    if (column < 0 || row < 0 || column >= map.width || row >= map.height) return map.outsideTile;
    const size_t index = static_cast<size_t>(row * map.width + column);
    return index < map.cells.size() ? map.cells[index] : map.outsideTile;
}

// The 2D cell loop: (view width / T + 3) x (view height / T + 3) cells from (firstCol, firstRow),
// the first drawn at (viewX1 - T - subX, viewY1 - T - subY), tile 0 skipped. Tile v is cut from
// the sheet's first copy at column v mod (tiles per row), row v / (tiles per row).
template <typename E, bool Keyed>
void DrawCells(int32_t event, int32_t subX, int32_t subY, int32_t firstCol, int32_t firstRow,
               int32_t viewX1, int32_t viewY1, int32_t viewX2, int32_t viewY2) {
    const runtime::TileMap* map = runtime::MapOfEvent(runtime::EventAt(event));
    if (map == nullptr || map->tileSize <= 0 || map->tilesPerRow <= 0) return;
    const int32_t sheet = runtime::SceneImage(map->sheetImage);
    if (sheet == 0) return;
    const int64_t t = map->tileSize, perRow = map->tilesPerRow;
    const int64_t x0 = int64_t{viewX1} - t - subX, y0 = int64_t{viewY1} - t - subY;
    const base::Rect clip = E::Clip();
    const CellSpan across =
        CellsMeeting(x0, t, (int64_t{viewX2} - viewX1) / t + 3, clip.left, clip.right);
    const CellSpan down =
        CellsMeeting(y0, t, (int64_t{viewY2} - viewY1) / t + 3, clip.top, clip.bottom);
    for (int64_t i = down.first; i < down.end; ++i) {
        for (int64_t j = across.first; j < across.end; ++j) {
            const int64_t v = CellTile(*map, int64_t{firstCol} + j, int64_t{firstRow} + i);
            if (v == 0) continue;
            const int64_t left = t * (v % perRow), top = t * (v / perRow);
            const int64_t x = x0 + j * t, y = y0 + i * t;
            if (!FitsInt32(left + t) || !FitsInt32(top + t) || !FitsInt32(left) ||
                !FitsInt32(top) || !FitsInt32(x) || !FitsInt32(y))
                continue;  // a tile beyond any sheet, or a place beyond any screen
            const base::Rect source{static_cast<int32_t>(left), static_cast<int32_t>(top),
                                    static_cast<int32_t>(left + t), static_cast<int32_t>(top + t)};
            if constexpr (Keyed)
                E::BltKey(static_cast<int32_t>(x), static_cast<int32_t>(y), sheet, source);
            else
                E::Blt(static_cast<int32_t>(x), static_cast<int32_t>(y), sheet, source);
        }
    }
}

// The routines of the slots, by the system's names.
template <typename E>
void MapLayerDrawKey(int32_t ev, int32_t subX, int32_t subY, int32_t firstCol, int32_t firstRow,
                     int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    DrawCells<E, true>(ev, subX, subY, firstCol, firstRow, x1, y1, x2, y2);
}
template <typename E>
void MapLayerDrawNoKey(int32_t ev, int32_t subX, int32_t subY, int32_t firstCol, int32_t firstRow,
                       int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    DrawCells<E, false>(ev, subX, subY, firstCol, firstRow, x1, y1, x2, y2);
}
// Two layers with the frame-parity pair alternate: A draws while the phase is set, B while not.
template <typename E>
void MapLayerDrawFrameA(int32_t ev, int32_t subX, int32_t subY, int32_t firstCol, int32_t firstRow,
                        int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (runtime::g_framePhase != 0)
        DrawCells<E, true>(ev, subX, subY, firstCol, firstRow, x1, y1, x2, y2);
}
template <typename E>
void MapLayerDrawFrameB(int32_t ev, int32_t subX, int32_t subY, int32_t firstCol, int32_t firstRow,
                        int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (runtime::g_framePhase == 0)
        DrawCells<E, true>(ev, subX, subY, firstCol, firstRow, x1, y1, x2, y2);
}

template <typename E>
void FillMapLayerDraws(std::array<MapLayerDrawFn, MAP_LAYER_DRAW_COUNT>& table) {
    table.fill(&NoOp);
    table[0] = &MapLayerDrawKey<E>;
    table[1] = &MapLayerDrawNoKey<E>;
    table[2] = &MapLayerDrawKey<E>;
    table[3] = &MapLayerDrawKey<E>;
    // Slots 4 and 5 draw as slot 0 without the Direct3D layer; MapLayerDrawTableInit gives them
    // its zoomed and blended quads while it is in use.
    table[4] = &MapLayerDrawKey<E>;
    table[5] = &MapLayerDrawKey<E>;
    table[6] = &NoOp;  // the layer is not drawn
    table[7] = &MapLayerDrawFrameA<E>;
    table[8] = &MapLayerDrawFrameB<E>;
    table[9] = &MapLayerDrawKey<E>;
}

}  // namespace display::maps
