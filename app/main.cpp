/*
 * Answers a lone help or version option on standard output and returns 0 without starting the
 * game. Hands every other command line, unchanged, to runtime::AppMain, whose result becomes the
 * exit status.
 */
#include <cstdio>
#include <cstring>

#include "platform/message_box.h"
#include "runtime/shell/app.h"

namespace {

// Text only: main parses none of the options listed here, so a change to their handling must be
// repeated in this string by hand.
constexpr const char* kUsage =
    "usage: morv [GAME_DIR] [options]\n"
    "Plays the game in GAME_DIR (without one, the current directory) from scene 1.\n"
    "\n"
    "  -wm full | -wm window      full screen or a window (else the game's setting or a question)\n"
    "  -wm w2 | w3 | w4 | wh | wq a window of 2, 3, 4, 1/2 or 1/4 times the screen's size\n"
    "  -color 16 | -color 32      the colour depth in full screen\n"
    "  -ws vsync | -ws novsync    frames paced by the display's refresh or by the timer\n"
    "  -novsync, -sleep0, -nosleep, -nostop\n"
    "                             timer pacing; wait by yielding or busily; play in the background\n"
    "  -vs N, -va N               sound and music volume in percent (default 90)\n"
    "  -no3d                      no 3D layer\n"
    "\n"
    "Esc or Alt+F4 ends the game, Alt+Enter switches between full screen and a window.\n";

}  // namespace

int main(int argc, char** argv) {
    // The option must be the only argument; after a game directory, --help goes on to AppMain.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("morv (%s)\n", platform::kMessageCaption);
        return 0;
    }
    return runtime::AppMain(argc, argv);
}
