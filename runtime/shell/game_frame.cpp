// Phase 2: a scene loads one resource per iteration; a loaded scene plays one frame per
// iteration: input, drawing through the event update, the pending save, pacing, then the end
// or a restart.
#include <climits>

#include "engine/d3d/d3d.h"
#include "engine/d3d/flat.h"
#include "engine/draw/clip.h"
#include "engine/draw/screen.h"
#include "engine/system/input.h"
#include "engine/system/pads.h"
#include "platform/clock.h"
#include "runtime/event/event_update.h"
#include "runtime/save/save_file.h"
#include "runtime/scene/scene.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/end_request.h"
#include "runtime/shell/frame_pacing.h"
#include "runtime/shell/frame_state.h"
#include "runtime/shell/main_loop.h"
#include "runtime/shell/restart.h"
#include "runtime/shell/shutdown.h"

namespace runtime {
namespace {

// While loading nothing else happens in the iteration; the loader draws its progress text.
void LoadStep() {
    g_busy = 1;
    switch (SceneLoadStep()) {
        case 0: nkDraw::Present(); break;
        case 1: SceneStart(); break;
        default:
            g_sceneLoadPending = 0;
            SceneShowLoadFailure();
            AppReleaseGameData();
            AppShutdown();
            break;
    }
}

void LatchMouse() {
    MouseButtons& vars = g_mouseButtons;
    const MouseButtons& latches = g_clickLatches;
    vars.leftClicked |= latches.leftClicked;
    vars.rightClicked |= latches.rightClicked;
    vars.leftHeld |= latches.leftHeld;
    vars.rightHeld |= latches.rightHeld;
    vars.leftDouble |= latches.leftDouble;
    vars.rightDouble |= latches.rightDouble;
}

// Only left Shift counts; other keys are the commands' to read through their key states.
void SetHeldKey(uint16_t code, int32_t value) {
    HeldKeys& keys = g_heldKeys;
    switch (code) {
        case nkSystem::DIK_LSHIFT: keys.shift = value; break;
        case nkSystem::DIK_Z: keys.z = value; break;
        case nkSystem::DIK_X: keys.x = value; break;
        case nkSystem::DIK_C: keys.c = value; break;
        case nkSystem::DIK_SPACE: keys.space = value; break;
        case nkSystem::DIK_UP: keys.up = value; break;
        case nkSystem::DIK_LEFT: keys.left = value; break;
        case nkSystem::DIK_RIGHT: keys.right = value; break;
        case nkSystem::DIK_DOWN: keys.down = value; break;
        default: break;
    }
}

// A key pressed and released within one frame leaves its flag as it was: replays rely on it.
void DrainInput() {
    while (nkSystem::PopInputEvent(1)) {
        const nkSystem::InputEvent& event = nkSystem::g_inputEvent;
        if (event.kind == nkSystem::INPUTKIND_KEY) SetHeldKey(event.code, event.value);
        if (event.kind == nkSystem::INPUTKIND_JOYSTICK) nkSystem::ApplyPadEvent(event);
    }
}

void Count(int32_t& counter, bool held) {
    counter = held ? (counter < INT32_MAX ? counter + 1 : counter) : 0;
}

// Keys and joystick 1 (its X and Y axes and virtual buttons 1-4); the virtual pad does not
// count here.
void CountHolds() {
    const HeldKeys& keys = g_heldKeys;
    const nkSystem::PadState& pad = *nkSystem::PadFor(1);
    HoldCounters& counters = g_holdCounters;
    Count(counters.up, keys.up || pad.Axis(1) < 0);
    Count(counters.right, keys.right || pad.Axis(0) > 0);
    Count(counters.down, keys.down || pad.Axis(1) > 0);
    Count(counters.left, keys.left || pad.Axis(0) < 0);
    Count(counters.space, keys.space != 0);
    Count(counters.button1, keys.shift || pad.Virtual(0));
    Count(counters.button2, keys.z || pad.Virtual(1));
    Count(counters.button3, keys.x || pad.Virtual(2));
    Count(counters.button4, keys.c || pad.Virtual(3));
}

// Nothing is drawn while the frame is already drawn (the guard) or once the temporary state is
// written for a restart; the frame is still paced and presented.
void Draw() {
    if (g_frameGuard || g_tempStateSaved) return;
    nkDraw::ClearScreen();
    // With a 3D device the update runs inside its scene, followed by the screen tint over the
    // view rectangle.
    if (nk4D::BeginScene()) {
        EventUpdateAll();
        const nkDraw::ViewRect& view = nkDraw::g_viewRect;
        if (sScrOut != 0) nk4D::Flat::TintRect(view.x1, view.y1, view.x2, view.y2, sScrOut);
        nk4D::EndScene();
    } else {
        EventUpdateAll();
    }
    g_mouseButtons = {};
    g_virtualPad = {};
    if (g_saveRequest) {
        SaveWriteFile({});
        g_saveRequest = 0;
    }
    g_frameGuard = 1;
}

}  // namespace

void AppFrameStep() {
    if (g_sceneLoadPending) {
        LoadStep();
        return;
    }
    LatchMouse();
    DrainInput();
    CountHolds();
    Draw();
    AppPaceFrame(platform::GetClock());
    g_frameGuard = 0;
    if (g_endRequested) {
        AppReleaseGameData();
        AppShutdown();
        return;
    }
    if (g_restartMode > 0 || g_restartColor > 0) {
        SaveWriteTempState();
        AppRestart(g_restartMode, g_restartColor);
    }
}

}  // namespace runtime
