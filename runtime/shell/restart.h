// The restart into another display: the temporary state is written, a new instance starts with
// the options of the new display, and this one shuts down. Until the temporary state can be
// written no restart happens: the request is refused and the game goes on as it is.
#pragma once

#include <cstdint>

namespace runtime {

// mode: a WindowMode 1-7, or 0 for the current one; colour: 1 16-bit, 2 32-bit, 0 as started.
void AppRestart(int32_t mode, int32_t color);

}  // namespace runtime
