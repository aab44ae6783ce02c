// The demo's sounds and music, made in code: the sound of arriving in a scene, a MIDI piece for
// the meadow and, for the lake, a piece rendered by our own tone into an Ogg Vorbis file.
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
