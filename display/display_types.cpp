/*
 * Rebuilds the shared display table for one colour depth in stages: no-ops, 2D routines, effects,
 * then 3D routines if g_use3D is set. The order matters, because a later stage replaces what an
 * earlier one put in the same slot.
 */
#include "display/display_types.h"

#include "display/display_table.h"
#include "display/engine_blits.h"
#include "display/types_2d.h"
#include "display/types_3d.h"
#include "display/types_effects.h"
#include "engine/d3d/d3d.h"

namespace display {

void DisplayTypeTableInit16() {
    DisplayTypeTable.fill(&NoOp);
    types2d::FillDisplayTypes2D<Blits16>(DisplayTypeTable);
    effects::FillDisplayTypesEffects<Blits16>(DisplayTypeTable);
    // The flag is read only while filling, so a later change to it leaves the table as it is.
    if (nk4D::g_use3D != 0) FillDisplayTypes3D(DisplayTypeTable);
}

void DisplayTypeTableInit32() {
    DisplayTypeTable.fill(&NoOp);
    types2d::FillDisplayTypes2D<Blits32>(DisplayTypeTable);
    effects::FillDisplayTypesEffects<Blits32>(DisplayTypeTable);
    if (nk4D::g_use3D != 0) FillDisplayTypes3D(DisplayTypeTable);
}

}  // namespace display
