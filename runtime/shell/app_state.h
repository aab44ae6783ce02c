// The shell's state that the scene loader, the frame and the commands share: the scene to load,
// the busy flag, the pending load requests, and the input state that a scene load clears.
#pragma once

#include <cstdint>

namespace runtime {

// The scene to load or being played (script variable sScene); the first scene is 1.
inline int32_t g_sceneNumber = 1;
// Set while a scene is to be loaded; the frame step loads one resource per iteration.
inline int32_t g_sceneLoadPending = 0;
// 1 during start-up and scene loading: the shortcut keys, the temporary save and the restart
// are refused.
inline int32_t g_busy = 0;
// Not 0: the scene loader prints its progress text (script variable sLoadIf).
inline int32_t g_showLoadingText = 0;
// Started with "-reload": the scene start reads the temporary state file.
inline int32_t g_reloadStart = 0;
// A load command asked for save slot g_saveSlot, read at the scene start.
inline int32_t g_loadRequest = 0;
inline int32_t g_saveSlot = 0;
// The screen-sized work object that the start-up creates; it takes the scene's colour key.
inline int32_t g_workObject = 0;
// Every scene load reseeds the random generator with this (1 at start-up).
inline uint32_t g_randomSeed = 1;

// The held-key flags that the frame's input drain sets (script variables sKArwU ... sKey_C):
// not 0 while the key is held.
struct HeldKeys {
    int32_t up = 0, right = 0, down = 0, left = 0;
    int32_t space = 0, shift = 0, z = 0, x = 0, c = 0;
};
inline HeldKeys g_heldKeys;
// The pad byte that the input commands remember between frames.
inline uint8_t g_padByteMemory = 0;

}  // namespace runtime
