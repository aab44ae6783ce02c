#include "display/map_layers.h"

#include "display/engine_blits.h"
#include "display/map_layer_3d.h"
#include "engine/d3d/d3d.h"

namespace display {

// The tiles are copied, not converted: the blits are the same in both depths.
void MapLayerDrawTableInit() {
    maps::FillMapLayerDraws<Blits16>(MapLayerDrawTable);
    if (nk4D::g_use3D != 0) {
        MapLayerDrawTable[4] = &MapLayerDraw3DAlpha;
        MapLayerDrawTable[5] = &MapLayerDraw3DAdd;
    }
}

}  // namespace display
