#include "runtime/shell/shutdown.h"

#include "engine/d3d/d3d.h"
#include "engine/d3d/flat.h"
#include "engine/draw/objects.h"
#include "engine/draw/screen.h"
#include "engine/draw/text.h"
#include "engine/media/media.h"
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
    nkDraw::ReleaseObject(nkDraw::g_sysFontObject);
    nkDraw::g_sysFontObject = 0;
    SceneFreeCarryOver();
    nk4D::Flat::Release(nk4D::g_screenFlat);
    nk4D::g_screenFlat = nk4D::kNoFlat;
    PxtoneUnbind();
    g_releaseDone = 1;
}

// The devices go in the system's order (music, 3D, input, the font block, sound, display); the
// font block joins the chain when it has a release of its own.
int32_t AppShutdown() {
    if (g_shutdownDone) return 1;
    AppReleaseGameData();
    g_shutdownDone = 1;
    nkMusic::Release();
    nk4D::Release();
    nkSystem::Release();
    // The players hold mixer voices: they go before the sound device.
    nkMedia::ReleaseAll();
    nkSound::Release();
    nkDraw::Release();
    if (g_closeState == 0) platform::PostEvent({platform::EventType::CloseRequested});
    g_closeState = 2;
    return 1;
}

}  // namespace runtime
