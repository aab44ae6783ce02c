#include "runtime/shell/main_loop.h"

#include "engine/music/music.h"
#include "engine/system/input.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/event_queue.h"
#include "platform/input.h"
#include "runtime/shell/frame_pacing.h"
#include "runtime/shell/frame_state.h"
#include "runtime/shell/options.h"
#include "runtime/shell/shutdown.h"
#include "runtime/shell/window_events.h"
#include "runtime/shell/window_state.h"

namespace runtime {
namespace {

// A wait in the background also ends after this long, so that events other threads post to
// the loop's own queue are not kept waiting.
constexpr uint32_t kBackgroundWaitMs = 20;

// Without a window (its set-up failed) nothing can bring the game to the front: the boot goes
// on to its end.
bool InBackground() {
    if (!platform::GetDisplay().IsOpen()) return false;
    return (!nkSystem::g_inputActive && !g_noStop) || !g_windowShown;
}

}  // namespace

void AppInitTimers() {
    const uint32_t now = platform::NowMs();
    nkSystem::g_lastFrameTime = now;
    g_framePacing.nextFpsTime = now;
}

void AppIterate() {
    const uint32_t now = platform::NowMs();
    nkSystem::g_frameDelta = static_cast<float>((now - nkSystem::g_lastFrameTime) * 0.001);
    nkSystem::g_lastFrameTime = now;
    nkSystem::PollInput();
    if (g_appPhase == APPPHASE_BOOT)
        AppBootPhase();
    else if (g_appPhase == APPPHASE_SCENE)
        AppFrameStep();
    // Once a second: has a MIDI piece that does not loop ended?
    nkMusic::CheckMidiEnd(now);
    g_clickLatches.leftClicked = g_clickLatches.rightClicked = 0;
    g_clickLatches.leftDouble = g_clickLatches.rightDouble = 0;
    // The system cursor hides over the client area; SDL hides it only there.
    if (g_cursorShown) {
        platform::GetInput().ShowCursor(false);
        g_cursorShown = 0;
    }
}

void AppRunLoop(int32_t maxIterations) {
    platform::Display& display = platform::GetDisplay();
    int32_t iterations = 0;
    while (!g_windowDestroyed) {
        display.PumpEvents();
        platform::PlatformEvent event;
        if (platform::PollEvent(event)) {
            AppWindowEvent(event);
        } else if (g_closeState == 2) {
            AppOnClose();  // shut down, and its close request lost to a full queue
        } else if (maxIterations >= 0 && iterations >= maxIterations) {
            AppReleaseGameData();
            AppShutdown();
        } else if (InBackground()) {
            display.WaitEvents(kBackgroundWaitMs);
        } else {
            AppIterate();
            ++iterations;
        }
    }
}

}  // namespace runtime
