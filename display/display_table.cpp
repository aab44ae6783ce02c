/*
 * Defines the two draw tables, with every slot set at compile time to a routine that returns at
 * once, so a call through an unfilled slot meets no null pointer.
 */
#include "display/display_table.h"

namespace display {

void NoOp(int32_t) {}
void NoOp(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

constinit std::array<DisplayTypeFn, DISPLAY_TYPE_COUNT> DisplayTypeTable = [] {
    std::array<DisplayTypeFn, DISPLAY_TYPE_COUNT> table{};
    // The array's element type selects which NoOp overload is meant.
    table.fill(&NoOp);
    return table;
}();

constinit std::array<MapLayerDrawFn, MAP_LAYER_DRAW_COUNT> MapLayerDrawTable = [] {
    std::array<MapLayerDrawFn, MAP_LAYER_DRAW_COUNT> table{};
    table.fill(&NoOp);
    return table;
}();

}  // namespace display
