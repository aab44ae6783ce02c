// The loaded scene's state as a save holds it: taken whole, and put back only from a save that
// fits the scene in every part.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace runtime {

// The bytes of a save of the state now: `sceneNumber`, g0-g99, the header globals, the events,
// the view and colour key, the particles of every emitter event in index order, every map.
std::vector<uint8_t> SaveCaptureState(int32_t sceneNumber);

// Puts a save back into the loaded scene of `sceneNumber`. The file is checked whole first: it
// must be for that scene, hold as many events as the table, every map of the scene, and only
// emitters whose storage can be allocated; otherwise false, with nothing changed. Then the
// globals, the header globals, the events, the view and the colour key are replaced, every
// emitter gets fresh storage, and the saved particles of an emitter whose slot count equals
// theirs replace its empty ones (each trail starting at its particle's position); the saved
// cells of a map of the same width, height and tile sheet replace its cells.
bool SaveRestoreState(std::span<const uint8_t> file, int32_t sceneNumber);

}  // namespace runtime
