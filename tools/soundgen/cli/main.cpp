// morv-soundgen: makes the demo game's sounds and music into a game folder.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/soundgen/demo_sounds.h"

// Makes the sounds in memory, then writes them in turn into the given folder, stopping with 1 at
// the first failure seen.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: morv-soundgen OUTPUT_DIR\n", stderr);
        return 2;
    }
    for (const soundgen::GeneratedFile& file : soundgen::DemoSounds()) {
        const std::string path = std::string(argv[1]) + "/" + file.name;
        std::ofstream out(path, std::ios::binary);
        out.write(file.bytes.data(), std::streamsize(file.bytes.size()));
        // A file that did not open ends here too, its stream being already in error.
        if (!out) {
            std::fprintf(stderr, "morv-soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
