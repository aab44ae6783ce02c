// The demo's sounds and music, made in code: the sound of arriving in a scene and a tune for
// each outdoor scene.
#pragma once

#include <string>
#include <vector>

namespace soundgen {

struct GeneratedFile {
    std::string name;
    std::string bytes;
};

std::vector<GeneratedFile> DemoSounds();

}  // namespace soundgen
