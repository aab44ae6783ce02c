// The release of the game data and the shutdown chain, each done once.
#pragma once

#include <cstdint>

namespace runtime {

// Set when the release of the game data begins: no temporary save and no restart after it.
inline int32_t g_quitting = 0;

// Releases the scene and everything the start-up loaded for the game.
void AppReleaseGameData();
// The whole shutdown: the game data, then the devices, then the window closes; 1.
int32_t AppShutdown();

}  // namespace runtime
