#include "display/map_layers.h"

#include "display/engine_blits.h"

namespace display {

// The tiles are copied, not converted: the blits are the same in both depths.
void MapLayerDrawTableInit() { maps::FillMapLayerDraws<Blits16>(MapLayerDrawTable); }

}  // namespace display
