// Phase 1, two iterations: the one-time initialisation, then the choice of the first scene.
#include <algorithm>

#include "base/bytes.h"
#include "base/random.h"
#include "commands/command_table.h"
#include "commands/drawing.h"
#include "display/display_types.h"
#include "display/map_layers.h"
#include "display/particles/emitter.h"
#include "engine/d3d/d3d.h"
#include "engine/d3d/flat.h"
#include "engine/draw/objects.h"
#include "engine/draw/screen.h"
#include "engine/draw/text.h"
#include "engine/system/pads.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/text.h"
#include "runtime/data/game_file.h"
#include "runtime/event/event_update.h"
#include "runtime/motion/direction.h"
#include "runtime/motion/motion_table.h"
#include "runtime/pxtone/pxtone.h"
#include "runtime/save/save_file.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_file.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/display_choice.h"
#include "runtime/shell/end_request.h"
#include "runtime/shell/frame_pacing.h"
#include "runtime/shell/frame_state.h"
#include "runtime/shell/main_loop.h"
#include "runtime/shell/options.h"
#include "runtime/shell/shutdown.h"
#include "runtime/vars/vars.h"

namespace runtime {
namespace {

// Presents that wait for the vertical blank pace the game only where it comes at 60 Hz (or
// twice that); elsewhere the timer paces, so that the game keeps its speed.
bool RefreshRateFitsVsync(int32_t hz) { return (hz >= 59 && hz <= 61) || (hz >= 119 && hz <= 121); }

// The scene to start from after "-reload": the first word of the temporary state, when above
// 0. A file that cannot be read ends the game at once, before any scene loads.
void ReadReloadScene() {
    const std::optional<std::string> path = platform::ResolveGameFile(kTempStateFileName);
    uint8_t word[4];
    if (!path || !platform::ReadFileStart(*path, word)) {
        ReportFileProblem("saved state", kTempStateFileName,
                          path ? "is too short to name a scene" : kCannotRead);
        ShowMessageAndEnd(kTempStateReadMessage);
        AppReleaseGameData();
        AppShutdown();
        return;
    }
    const int32_t scene = base::LoadLE<int32_t>(word, 0);
    if (scene > 0) {
        g_sceneNumber = scene;
        g_sceneLoadPending = 1;
    }
}

void SetDefaults() {
    g_sceneLoadPending = 1;
    g_sceneNumber = 1;
    g_loadRequest = g_saveRequest = 0;
    g_frameLimiter = 1;
    g_frameSkipOn = 0;
    g_showLoadingText = 0;
    sScrOut = 0;
    sHitCom = 0.999f;
    g_frameInterval = FRAME_INTERVAL_VSYNC;
    commands::g_drawColor = 0;
    g_mouseButtons = {};
    g_virtualPad = {};
    g_heldKeys = {};
    g_holdCounters = {};
}

// The last title entry of scene 0 names the window; without one it keeps the banner.
void SetTitle() {
    const SceneSettings settings = SceneReadSettings();
    platform::GetDisplay().SetTitle(platform::Cp932ToUtf8Lossy(settings.title));
}

}  // namespace

void AppInitHandlerTables() {
    KindInitTable();
    // By the back buffer's own depth, which g_color32 chose (a window takes the desktop's).
    if (nkDraw::g_screenDepth == 32) {
        display::DisplayTypeTableInit32();
        display::ParticleDrawTableInit32();
    } else {
        display::DisplayTypeTableInit16();
        display::ParticleDrawTableInit16();
    }
    MotionInitTable();
    commands::CmdInitTable();
    display::MapLayerDrawTableInit();
    VarInitGetters();
    VarInitSetters();
    display::ParticleMotionTableInit();
}

void AppSystemInit() {
    g_endRequested = false;
    g_screenFailed = 0;
    g_randomSeed = 1;
    base::g_random.Seed(1);
    AppInitHandlerTables();
    DirInitAll();
    // The work object is square, as wide as the screen.
    g_workObject =
        nkDraw::CreateObject(nkDraw::g_screenWidth, nkDraw::g_screenWidth, nkDraw::DOKIND_SYSTEM);
    nkDraw::g_sysFontObject = nkDraw::LoadObject("SYSFONT", nkDraw::DOKIND_VIDEO, nullptr);
    if (nkDraw::g_sysFontObject == 0) g_endRequested = true;
    if (g_endRequested) return;
    SetDefaults();
    nkSystem::InitPads();
    std::fill(std::begin(g_globalVars), std::end(g_globalVars), 0);
    SetTitle();
    if (nk4D::g_use3D != 0) nk4D::g_screenFlat = nk4D::Flat::Create();
    if (g_noVsyncLock) nkDraw::g_refreshMode = 0;
    PxtoneReady();
}

void AppBootPhase() {
    if (g_bootPass == 0) {
        g_bootPass = 1;
        if (g_screenFailed) {
            AppReleaseGameData();
            AppShutdown();
            return;
        }
        // The probe of the 3D layer: a scene begun and ended, unless "-no3d".
        nk4D::g_use3D = 0;
        if (!g_no3D && nk4D::DeviceExists() && nk4D::BeginScene()) {
            nk4D::g_use3D = 1;
            nk4D::ClearScreen();
            nk4D::EndScene();
        }
        AppSystemInit();
        nkDraw::ClearScreen();
        nkDraw::Present();
        if (g_endRequested) {
            AppReleaseGameData();
            AppShutdown();
        }
        return;
    }
    if (g_endRequested || g_screenFailed) {
        AppReleaseGameData();
        AppShutdown();
        return;
    }
    if (g_reloadStart) {
        ReadReloadScene();
        if (g_endRequested) return;
    }
    if (g_fullScreenChoice == 0 || !RefreshRateFitsVsync(platform::GetDisplay().RefreshRate()))
        nkDraw::g_refreshMode = 0;
    g_appPhase = APPPHASE_SCENE;
}

}  // namespace runtime
