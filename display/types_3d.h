// The Direct3D display types (slots 35, 36 and 41-48): an event drawn through its flat as a
// rotated, zoomed, mirrored and blended cell quad, as digit quads, on a free quadrilateral, as
// bitmap-font text, or as a cell with a tint pass; an event without a flat draws nothing. And
// the tiled types (27, 28) through the flat, which without one draw through the work object.
#pragma once

#include <array>
#include <cstdint>

#include "display/display_table.h"

namespace display {

void Draw3DFlatAlpha(int32_t event);
void Draw3DFlatAdd(int32_t event);
void Draw3DFlatMultiply(int32_t event);
void Draw3DNumberAlpha(int32_t event);
void Draw3DNumberAdd(int32_t event);
void Draw3DQuadAlpha(int32_t event);
void Draw3DQuadAdd(int32_t event);
void Draw3DFontTextAlpha(int32_t event);
void Draw3DFontTextAdd(int32_t event);
void Draw3DFlatTint(int32_t event);
void Draw3DTiledAlpha(int32_t event);
void Draw3DTiledAdd(int32_t event);

// Fills slots 35, 36 and 41-48 with the routines above, and 27 and 28 with the tiled ones,
// which keep the slots' previous routines for events without a flat.
void FillDisplayTypes3D(std::array<DisplayTypeFn, DISPLAY_TYPE_COUNT>& table);

}  // namespace display
