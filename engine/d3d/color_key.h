// nk4D: the colour key of textures, which becomes their alpha. Until the Direct3D layer exists
// this is a machine without it: no texture format is chosen and nothing is changed.
#pragma once

#include <cstdint>

namespace nk4D {

// The key colour for the next AlphaFromColorKey, components from 0 to 1.
void SetColorKey(float red, float green, float blue);
// Alpha of the texture in draw object `slot`: clear where a texel is the key, set elsewhere.
// 1 when done, 0 when the texture cannot be worked on.
int32_t AlphaFromColorKey(int32_t slot);

}  // namespace nk4D
