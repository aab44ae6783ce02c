#include "engine/d3d/flat.h"

namespace nk4D::Flat {

int32_t Load(int32_t) { return 0; }

void Release(int32_t) {}

}  // namespace nk4D::Flat
