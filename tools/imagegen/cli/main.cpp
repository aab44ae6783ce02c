// morv-imagegen: draws the demo game's pictures into a game folder.
#include <cstdio>

#include "tools/imagegen/demo_art.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: morv-imagegen OUTPUT_DIR\n", stderr);
        return 2;
    }
    return imagegen::WriteDemoImages(argv[1]) ? 0 : 1;
}
