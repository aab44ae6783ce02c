#include "runtime/shell/app.h"

#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/message_box.h"
#include "platform/png_writer.h"
#include "platform/run_settings.h"
#include "runtime/scene/scene_file.h"
#include "runtime/shell/end_request.h"

namespace runtime {
namespace {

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

void WriteScreenshot(const platform::RunSettings& settings) {
    if (settings.screenshot.empty()) return;
    const platform::headless::CapturedFrame* frame = platform::headless::LastFrame();
    if (!frame) return;
    const int32_t pitch = frame->width * (frame->layout == platform::PixelLayout::Xrgb8888 ? 4 : 2);
    platform::WritePng(settings.screenshot,
                       {frame->pixels.data(), frame->width, frame->height, pitch, frame->layout});
}

}  // namespace

int AppMain(int argc, char** argv) {
    const CommandLine line = ParseCommandLine(argc, argv);
    const bool headless = platform::HeadlessRequested();
    platform::SelectBackend(headless ? platform::BackendKind::Headless : platform::BackendKind::Sdl);
    const platform::RunSettings settings = platform::ReadRunSettings();

    // A game folder that cannot be entered has no scene file either.
    if (!platform::SetGameDirectory(line.gameDirectory))
        ShowMessageAndEnd(kSceneFileMessage);
    else
        SceneLoadFile(kSceneFileName);

    if (headless) WriteScreenshot(settings);
    platform::ShutdownBackend();
    return 0;
}

}  // namespace runtime
