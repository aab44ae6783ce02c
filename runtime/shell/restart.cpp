#include "runtime/shell/restart.h"

#include <cstdio>

#include "base/convert.h"
#include "engine/draw/screen.h"
#include "platform/process.h"
#include "runtime/save/save_file.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/frame_state.h"
#include "runtime/shell/options.h"
#include "runtime/shell/shutdown.h"

namespace runtime {
namespace {

std::vector<std::string> g_restartArguments;

// The "-wm" word of a WindowMode; anything else is full screen.
const char* ModeWord(int32_t mode) {
    switch (mode) {
        case WINMODE_WINDOW: return "window";
        case WINMODE_X2: return "w2";
        case WINMODE_X3: return "w3";
        case WINMODE_X4: return "w4";
        case WINMODE_HALF: return "wh";
        case WINMODE_QUARTER: return "wq";
        default: return "full";
    }
}

// The display running now: full screen, a window mode 3-7, else the plain window.
int32_t CurrentMode() {
    if (nkDraw::g_fullScreen) return WINMODE_FULL;
    if (g_windowMode >= WINMODE_X2 && g_windowMode <= WINMODE_QUARTER) return g_windowMode;
    return WINMODE_WINDOW;
}

// A factor as the nearest percent, so that a restart never drifts: 0.9 gives 90, and the 0.53
// that "-vs 53" gave gives 53 again.
std::string Percent(float factor) {
    const double percent = static_cast<double>(factor) * 100.0;
    return std::to_string(base::FloatToInt(percent >= 0 ? percent + 0.5 : percent - 0.5));
}

}  // namespace

std::vector<std::string> AppRestartArguments(int32_t mode, int32_t color) {
    std::vector<std::string> args = {"-reload", "-wm", ModeWord(mode == 0 ? CurrentMode() : mode)};
    if (color == 0) color = g_colorOption;
    if (color != 0) args.insert(args.end(), {"-color", color == 2 ? "32" : "16"});
    if (g_passRefreshMode == 1)
        args.insert(args.end(), {"-ws", nkDraw::g_refreshMode == 1 ? "vsync" : "novsync"});
    if (g_noStop) args.push_back("-nostop");
    if (g_soundVolume < 1.0f) args.insert(args.end(), {"-vs", Percent(g_soundVolume)});
    if (g_mediaVolume < 1.0f) args.insert(args.end(), {"-va", Percent(g_mediaVolume)});
    // What the player chose besides the display stays chosen.
    if (g_no3D) args.push_back("-no3d");
    if (g_noVsyncLock) args.push_back("-novsync");
    if (g_sleepMode == SLEEP_ZERO) args.push_back("-sleep0");
    if (g_sleepMode == SLEEP_NONE) args.push_back("-nosleep");
    return args;
}

void AppRestart(int32_t mode, int32_t color) {
    if (g_restartLaunched) return;
    if (!g_tempStateSaved) {
        if (g_busy || g_quitting) return;
        if (SaveWriteFile(kTempStateFileName) != 1) {
            // Not again at every frame's end: a later request tries anew.
            g_restartMode = g_restartColor = 0;
            return;
        }
        g_tempStateSaved = 1;
    }
    g_restartLaunched = 1;
    g_restartArguments = AppRestartArguments(mode, color);
    AppReleaseGameData();
    AppShutdown();
}

int AppStartRestartedInstance(bool headless) {
    if (!g_restartLaunched) return 0;
    if (headless) {
        std::string line = "morv: restart:";
        for (const std::string& arg : g_restartArguments) line += " " + arg;
        std::fprintf(stderr, "%s\n", line.c_str());
        return 0;
    }
    platform::ExecProgram(g_restartArguments);
    return 1;
}

}  // namespace runtime
