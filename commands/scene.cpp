#include "commands/scene.h"

#include "runtime/script/command_operands.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/end_request.h"

namespace commands {

using namespace runtime;

// The frame step sees the request at its next iteration and runs the scene loader instead of a
// game frame; the rest of this frame goes on in the old scene.
void EvCmdChangeScene(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t scene = PlainValue(*me, a2, a1);
    if (scene <= 0) return;
    g_sceneNumber = scene;
    g_sceneLoadPending = 1;
}

void EvCmdQuit(int32_t, int32_t, int32_t, int32_t, int32_t) { g_endRequested = true; }

}  // namespace commands
