#include "runtime/shell/app.h"

#include <cstdio>
#include <string>

#include "base/random.h"
#include "engine/draw/screen.h"
#include "engine/system/input.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/png_writer.h"
#include "platform/process.h"
#include "platform/run_settings.h"
#include "runtime/motion/direction.h"
#include "runtime/pxtone/pxtone.h"
#include "runtime/scene/scene_file.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/display_choice.h"
#include "runtime/shell/end_request.h"
#include "runtime/shell/frame_state.h"
#include "runtime/shell/main_loop.h"
#include "runtime/shell/options.h"
#include "runtime/shell/restart.h"
#include "runtime/shell/window_state.h"

namespace runtime {
namespace {

constexpr const char* kScreenFailedMessage =
    "スクリーンの初期化に失敗しました。\nアプリケーションを終了します。";

// Set when no window could ever be seen: the run ends at once, with a line on stderr.
bool g_noScreen = false;

struct CommandLine {
    std::string gameDirectory = ".";
    std::string options;  // the remaining arguments joined by single blanks
};

// The first argument that is not an option names the game folder; the rest is the option text,
// searched by substring as the system does.
CommandLine ParseCommandLine(int argc, char** argv) {
    CommandLine line;
    int first = 1;
    if (argc > 1 && argv[1][0] != '-') {
        line.gameDirectory = argv[1];
        first = 2;
    }
    for (int i = first; i < argc; ++i) {
        if (!line.options.empty()) line.options += ' ';
        line.options += argv[i];
    }
    return line;
}

// The scene-0 settings; only 256 and 4096 directions have tables.
void ApplySceneSettings() {
    const SceneSettings settings = SceneReadSettings();
    g_settingWidth = settings.width;
    g_settingHeight = settings.height;
    g_askFullScreen = settings.askFullScreen;
    g_color32 = settings.color32 ? 1 : 0;
    if (settings.angleSteps != 256 && settings.angleSteps != 4096)
        std::fprintf(stderr, "scene.scn: %d directions are not provided for; 256 are used\n",
                     settings.angleSteps);
    DirSetCount(settings.angleSteps);
    if (g_colorOption == 1) g_color32 = 0;
    if (g_colorOption == 2) g_color32 = 1;
}

void AppScreenInit() {
    // Under "-nostop" sounds play on while the window is in the background.
    nkSound::g_globalFocus = g_noStop;
    if (g_color32) {
        nkDraw::g_screenDepth = 32;
        nkDraw::g_depthFallback1 = 24;
    }
    if (!nkDraw::Screen(g_settingWidth, g_settingHeight, 1)) {
        platform::ShowWarning(platform::kMessageCaption, kScreenFailedMessage);
        g_screenFailed = 1;
    }
    g_appPhase = APPPHASE_BOOT;
}

void WriteScreenshot(const platform::RunSettings& settings) {
    if (settings.screenshot.empty()) return;
    const platform::headless::CapturedFrame* frame = platform::headless::LastFrame();
    if (!frame) return;
    const int32_t pitch = frame->width * platform::BytesPerPixel(frame->layout);
    platform::WritePng(settings.screenshot,
                       {frame->pixels.data(), frame->width, frame->height, pitch, frame->layout});
}

// Everything up to the main loop; false when the game ends before a window exists.
bool StartUp(const CommandLine& line) {
    g_busy = 1;
    g_startedWithReload = 0;
    // A game folder that cannot be entered has no scene file either.
    if (!platform::SetGameDirectory(line.gameDirectory)) {
        ShowMessageAndEnd(kSceneFileMessage);
        return false;
    }
    PxtoneBind();
    AppReadOptions();
    SceneLoadFile(kSceneFileName);
    if (g_endRequested) return false;
    ApplySceneSettings();
    // Without a screen the window would wait for ever for a focus that cannot come; neither
    // box is shown for it, as the boxes need the screen too.
    if (!platform::GetDisplay().HasScreen()) {
        std::fprintf(stderr, "morv: no display can be opened (no X or Wayland display answers)\n");
        g_noScreen = true;
        return false;
    }
    AppChooseDisplay();
    base::g_random.Seed(platform::NowMs());
    AppScreenInit();
    nkSystem::g_frameDelta = 0;
    nkSystem::g_lastFrameTime = platform::NowMs();
    const platform::Point cursor = platform::GetInput().CursorPos();
    sMse_X = cursor.x;
    sMse_Y = cursor.y;
    return true;
}

// 1 when the run ended on an error the system reported (a game file, the screen, the restart's
// state) or could not show a window at all; 0 for every other end.
int AppExitStatus() { return g_endRequested || g_screenFailed || g_noScreen ? 1 : 0; }

}  // namespace

int AppMain(int argc, char** argv) {
    const CommandLine line = ParseCommandLine(argc, argv);
    const platform::RunSettings settings = platform::ReadRunSettings();
    if (!settings.problem.empty()) {
        std::fprintf(stderr, "morv: %s\n", settings.problem.c_str());
        return 2;
    }
    const bool headless = platform::HeadlessRequested();
    platform::SelectBackend(headless ? platform::BackendKind::Headless
                                     : platform::BackendKind::Sdl);
    AppInitTimers();
    g_optionText = line.options;
    platform::RememberProgramPath(argc > 0 ? argv[0] : nullptr);  // before the game folder

    if (StartUp(line)) AppRunLoop(settings.frames);

    if (headless) WriteScreenshot(settings);
    PxtoneUnbind();
    platform::ShutdownBackend();
    const int status = AppExitStatus();
    if (AppStartRestartedInstance(headless) != 0) return 1;
    return status;
}

}  // namespace runtime
