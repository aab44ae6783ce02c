#include "engine/d3d/color_key.h"

namespace nk4D {

void SetColorKey(float, float, float) {}

int32_t AlphaFromColorKey(int32_t) { return 0; }

}  // namespace nk4D
