// morv-imagegen: draws the demo game's pictures into a game folder.
#include <cstdio>
#include <cstring>

#include "tools/imagegen/demo_art.h"

// Takes one argument, the output folder, and turns the drawing's result into an exit status: 0 for
// success or help, 1 for a failed picture, 2 for wrong arguments.
constexpr const char* kUsage =
    "usage: morv-imagegen OUTPUT_DIR\n"
    "Draws the demo game's pictures, as PNG and BMP files, into OUTPUT_DIR.\n";

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return imagegen::WriteDemoImages(argv[1]) ? 0 : 1;
}
