// The Direct3D tile-map layer: slot 4 blends its cells by alpha, slot 5 adds them.
#pragma once

#include <cstdint>

namespace display {

void MapLayerDraw3DAlpha(int32_t event, int32_t subX, int32_t subY, int32_t firstCol, int32_t firstRow,
                         int32_t viewX1, int32_t viewY1, int32_t viewX2, int32_t viewY2);
void MapLayerDraw3DAdd(int32_t event, int32_t subX, int32_t subY, int32_t firstCol, int32_t firstRow,
                       int32_t viewX1, int32_t viewY1, int32_t viewX2, int32_t viewY2);

}  // namespace display
