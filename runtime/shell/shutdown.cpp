#include "runtime/shell/shutdown.h"

#include "engine/d3d/flat.h"
#include "engine/draw/objects.h"
#include "engine/draw/screen.h"
#include "engine/music/music.h"
#include "engine/sound/sound.h"
#include "engine/system/input.h"
#include "platform/event_queue.h"
#include "runtime/pxtone/pxtone.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_file.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/frame_state.h"
#include "runtime/shell/window_state.h"

namespace runtime {

void AppReleaseGameData() {
    g_quitting = 1;
    if (g_releaseDone || g_screenFailed) return;
    SceneUnloadData();
    g_sceneEntries = {};
    nkDraw::ReleaseObject(g_workObject);
    g_workObject = 0;
    nkDraw::ReleaseObject(g_sysFontObject);
    g_sysFontObject = 0;
    SceneFreeCarryOver();
    // -1 and 0 both mean that no screen-effect flat was made.
    if (g_screenFlat > 0) nk4D::Flat::Release(g_screenFlat);
    g_screenFlat = -1;
    PxtoneUnbind();
    g_releaseDone = 1;
}

// The music, 3D, sound and font releases join this chain, in the system's order (music, 3D,
// input, the font block, sound, display), as those layers arrive.
int32_t AppShutdown() {
    if (g_shutdownDone) return 1;
    AppReleaseGameData();
    g_shutdownDone = 1;
    nkMusic::Release();
    nkSystem::Release();
    nkSound::Release();
    nkDraw::Release();
    if (g_closeState == 0) platform::PostEvent({platform::EventType::CloseRequested});
    g_closeState = 2;
    return 1;
}

}  // namespace runtime
