// The program's own resources: the bitmap "SYSFONT" (the built-in 8 x 8 font) and the icon "MAIN".
#pragma once

#include <string_view>

#include "platform/image.h"

namespace platform {

// A bitmap resource by name, compared without regard to case as resource names are; null when
// the program has none of that name.
const DecodedImage* FindResourceBitmap(std::string_view name);

// The window icon, 32 x 32 pixels of 32 bits with alpha.
const DecodedImage& MainIcon();

}  // namespace platform
