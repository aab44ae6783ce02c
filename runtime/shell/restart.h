// The restart into another display: the temporary state is written once, the game data and the
// devices are released, and when the loop has ended the program starts anew with "-reload" and
// the options of the new display, so that the game goes on where it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace runtime {

// Set once a restart has begun: every later request does nothing.
inline int32_t g_restartLaunched = 0;

// mode: a WindowMode 1-7, or 0 for the current one; colour: 1 16-bit, 2 32-bit, 0 as started.
// Refused while a scene loads or the game data is released, unless the temporary state is
// written already; a temporary state that cannot be written clears the restart request.
void AppRestart(int32_t mode, int32_t color);

// The options the new instance starts with: "-reload", "-wm" and the mode's word, then as they
// apply "-color", "-ws", "-nostop", "-vs" and "-va" with their values, then "-no3d",
// "-novsync", "-sleep0" or "-nosleep" when they are in force. One word per element.
std::vector<std::string> AppRestartArguments(int32_t mode, int32_t color);

// After the loop and the platform have ended: starts the new instance when a restart has begun.
// Returns only when there was none (0) or it could not start (1, the exit code). The headless
// backend starts nothing: it writes the command to stderr, for the tests to run.
int AppStartRestartedInstance(bool headless);

}  // namespace runtime
