#include "runtime/shell/shutdown.h"

#include "engine/draw/objects.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_file.h"
#include "runtime/shell/app_state.h"

namespace runtime {

// The game data only, for now: the devices are released with the display at exit.
void AppReleaseGameData() {
    SceneUnloadData();
    g_sceneEntries = {};
    nkDraw::ReleaseObject(g_workObject);
    g_workObject = 0;
    SceneFreeCarryOver();
}

int32_t AppShutdown() {
    AppReleaseGameData();
    return 1;
}

}  // namespace runtime
