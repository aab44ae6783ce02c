// nk4D: the colour key of textures and the alpha made from it or from a mask image. Without a
// chosen texture format these do nothing and report 0.
#pragma once

#include <cstdint>

namespace nk4D {

// The key colour (components 0 to 1) in the chosen texture format, converted by the rule the
// image loader uses for the texels, so that the key matches the pixels it was meant for.
void SetColorKey(float red, float green, float blue);
// Alpha of the texture in draw object `slot`: clear where a texel is the key, set elsewhere.
// 1 when done, 0 when the texture cannot be worked on.
int32_t AlphaFromColorKey(int32_t slot);
// Alpha of the texture in `target` from the blue channel of `mask`, a surface of the same size.
// 1 when done, 0 when it cannot be (both surfaces are unlocked either way).
int32_t AlphaFromTexture(int32_t target, int32_t mask);

}  // namespace nk4D
