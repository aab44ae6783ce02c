// The release of the game data and the shutdown chain, each done once.
#pragma once

#include <cstdint>

namespace runtime {

// Releases the scene and everything the start-up loaded for the game.
void AppReleaseGameData();
// The whole shutdown: the game data, then the devices, then the window closes; 1.
int32_t AppShutdown();

}  // namespace runtime
