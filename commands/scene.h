// Scene commands.
#pragma once

#include <cstdint>

namespace commands {

// 36: the scene a1 (or the value of variable a2 when a2 is not 0) loads from the next frame;
// a number of 0 or less is ignored.
void EvCmdChangeScene(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// 37: the game ends at the frame's next check.
void EvCmdQuit(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

}  // namespace commands
