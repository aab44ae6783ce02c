// nkSystem: the engine's error box, the data directory and the desktop's colour depth.
#pragma once

#include <cstdint>
#include <string_view>

namespace nkSystem {

// The engine's one error report: shows `text` (UTF-8) alone in a warning box captioned
// "Morv-Engine v2.4.5" and returns 0 for the caller to pass on. `context` (the failing
// operation) and `code` are accepted for the callers' sake and not shown.
int32_t ReportError(const char* context, std::string_view text, uint32_t code);

// The game folder, with a trailing slash; image, sound, MIDI and media names go after it.
const char* GetDataDirectory();

// Bits per pixel of the desktop: 16 or 32.
int32_t GetScreenBitDepth();

}  // namespace nkSystem
