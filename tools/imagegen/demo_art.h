// The pictures of the bundled demo game.
#pragma once

#include <string>

namespace imagegen {

// Writes chars.png, props.bmp, glow.png, logo.bmp, meadow.bmp, night.bmp (indexed) and
// title.png into `dir`; false, with the reason on stderr, when one cannot be drawn or written.
bool WriteDemoImages(const std::string& dir);

}  // namespace imagegen
