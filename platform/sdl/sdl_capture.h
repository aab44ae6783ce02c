// Reading back what the SDL display showed, for the tests of the real backend.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::sdl {

// From the next present on, keeps the rendered client area as 0x00RRGGBB pixels.
void CaptureOnPresent(bool enabled);
// The last capture: its size and pixels, empty when nothing was captured.
const std::vector<uint32_t>& CapturedPixels(int32_t& width, int32_t& height);

}  // namespace platform::sdl
