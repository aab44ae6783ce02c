#include "runtime/shell/shutdown.h"

#include "engine/draw/objects.h"
#include "engine/draw/screen.h"
#include "engine/system/input.h"
#include "platform/event_queue.h"
#include "runtime/pxtone/pxtone.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_file.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/frame_state.h"
#include "runtime/shell/window_state.h"

namespace runtime {

// Every step finds what an earlier call left released, so a second call changes nothing.
void AppReleaseGameData() {
    SceneUnloadData();
    g_sceneEntries = {};
    nkDraw::ReleaseObject(g_workObject);
    g_workObject = 0;
    nkDraw::ReleaseObject(g_sysFontObject);
    g_sysFontObject = 0;
    SceneFreeCarryOver();
    PxtoneUnbind();
}

// The game data, then the devices, then the window is asked to close, once.
int32_t AppShutdown() {
    AppReleaseGameData();
    nkSystem::Release();
    nkDraw::Release();
    if (g_closeState == 0) platform::PostEvent({platform::EventType::CloseRequested});
    g_closeState = 2;
    return 1;
}

}  // namespace runtime
