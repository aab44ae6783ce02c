// nk4D::Flat: the screen-space textured quads of the Direct3D layer. Until that layer exists
// this is a machine without Direct3D: no flat is ever made (0 stands for no flat everywhere).
#pragma once

#include <cstdint>

namespace nk4D::Flat {

inline constexpr int32_t kFlatCount = 4096;

// A new flat textured with the draw object `texture`; its index, 0 when none can be made.
int32_t Load(int32_t texture);
// Releases flat `flat`; 0 and indices outside the table do nothing.
void Release(int32_t flat);

}  // namespace nk4D::Flat
