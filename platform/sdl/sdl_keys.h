// SDL's keys and mouse buttons in the program's numbering; shared by the input devices and the
// window's own key and mouse handling.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform::sdl {

// The set-1 code of a key (extended keys with 0x80), 0 for a key without one.
uint8_t ScanCodeFor(SDL_Scancode scancode);
// SDL's mouse buttons as buttons 0 left, 1 right, 2 middle, 3 and 4 the side buttons; -1 else.
int32_t MouseButton(uint8_t button);

}  // namespace platform::sdl
