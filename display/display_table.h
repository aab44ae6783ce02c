// The tables through which events are drawn: display types by an object's dDrawFn and tile-map
// layer draws by a map event's dDrawFn. Every slot runs NoOp until its routine is filled in.
#pragma once

#include <array>
#include <cstdint>

namespace display {

inline constexpr int32_t DISPLAY_TYPE_COUNT = 49;
inline constexpr int32_t MAP_LAYER_DRAW_COUNT = 10;

// Draws the event at that index at its dXdwpos, dYdwpos.
using DisplayTypeFn = void (*)(int32_t event);
// Draws a map event's map: the scroll offset inside a tile, the column and row before the first
// one shown, and the view rectangle on the screen.
using MapLayerDrawFn = void (*)(int32_t event, int32_t subX, int32_t subY, int32_t firstCol,
                                int32_t firstRow, int32_t viewX1, int32_t viewY1, int32_t viewX2,
                                int32_t viewY2);

extern std::array<DisplayTypeFn, DISPLAY_TYPE_COUNT> DisplayTypeTable;
extern std::array<MapLayerDrawFn, MAP_LAYER_DRAW_COUNT> MapLayerDrawTable;

void NoOp(int32_t event);
void NoOp(int32_t event, int32_t subX, int32_t subY, int32_t firstCol, int32_t firstRow,
          int32_t viewX1, int32_t viewY1, int32_t viewX2, int32_t viewY2);

// The texture filters last given to nk4D::SetFilter (1 point, 2 linear); whoever calls it
// stores them here, and the Direct3D display types read them.
inline constexpr int32_t FILTER_POINT = 1;
inline constexpr int32_t FILTER_LINEAR = 2;
inline int32_t g_minFilterMode = FILTER_POINT;
inline int32_t g_magFilterMode = FILTER_POINT;

// Checked dispatch: a slot outside its table runs NoOp.
inline void DrawEvent(int32_t drawFn, int32_t event) {
    if (static_cast<uint32_t>(drawFn) >= static_cast<uint32_t>(DISPLAY_TYPE_COUNT)) return;
    DisplayTypeTable[static_cast<uint32_t>(drawFn)](event);
}

}  // namespace display
