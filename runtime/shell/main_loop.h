// The main loop: one window event a turn; while the game is in the background a wait; otherwise
// one iteration: the time, the input poll and the phase (the boot, then scenes frame by frame).
#pragma once

#include <cstdint>

namespace runtime {

// The loop's clocks start: the frame delta, the frame-rate count and the music check.
void AppInitTimers();
// Runs until the window is gone; `maxIterations` >= 0 ends the game after that many.
void AppRunLoop(int32_t maxIterations);
void AppIterate();

// Phase 1: the first iteration probes the 3D layer and runs AppSystemInit, the second reads
// the scene to start from the temporary state and turns to the scenes.
void AppBootPhase();
// Once: every handler table, the direction tables, the work object and the system font, the
// game's defaults, the window title and the tune library.
void AppSystemInit();
// Fills every handler table once, the display types by the back buffer's depth.
void AppInitHandlerTables();
// Phase 2: one load step of the scene, or one game frame.
void AppFrameStep();

}  // namespace runtime
