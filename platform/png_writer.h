// Writes a frame as an RGB PNG file (screenshots of the headless runs, test images).
#pragma once

#include <string>

#include "platform/display.h"

namespace platform {

bool WritePng(const std::string& path, const FrameView& frame);

}  // namespace platform
