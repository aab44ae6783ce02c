// The release of the game data and the shutdown chain, each done once, whoever asks first: the
// end flag, Esc, Alt+F4, the window's close, a failed start or a restart.
#pragma once

#include <cstdint>

namespace runtime {

// Set when the release of the game data begins: no temporary save and no restart after it.
inline int32_t g_quitting = 0;
// The release and the shutdown have run; a later call returns at once.
inline int32_t g_releaseDone = 0;
inline int32_t g_shutdownDone = 0;

// Releases the scene and everything the start-up loaded for the game, then the tune library.
// Sets g_quitting first, every time; does nothing more when the screen set-up failed.
void AppReleaseGameData();
// The whole shutdown: the game data, then the input devices and the display, then the window
// is asked to close unless it is closing already; 1.
int32_t AppShutdown();

}  // namespace runtime
