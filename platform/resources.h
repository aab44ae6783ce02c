// The program's own resources: the bitmap "SYSFONT" (the built-in 8 x 8 font) and the icon "MAIN".
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/image.h"

namespace platform {

// A bitmap resource by name, compared without regard to case as resource names are; null when
// the program has none of that name.
const DecodedImage* FindResourceBitmap(std::string_view name);

// A data resource by name and type ("WAVE", "RCDATA"); empty when there is none. The program
// carries no sounds of its own, so every lookup comes back empty.
std::span<const uint8_t> FindResourceData(std::string_view name, std::string_view type);

// The window icon, 32 x 32 pixels of 32 bits with alpha.
const DecodedImage& MainIcon();

}  // namespace platform
