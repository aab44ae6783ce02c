// The test tools of a headless run, read from the environment: MORV_FRAMES, MORV_SCREENSHOT,
// MORV_INPUT, MORV_AUDIO_OUT. They are not game features. Relative file names are taken from the
// directory the program was started in.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct RunSettings {
    int32_t frames = -1;      // quit after this many main-loop frames; -1 runs on
    std::string screenshot;   // PNG of the last presented back buffer, written at exit
    std::string input;        // scripted input
    std::string audioOut;     // the mixed sound as WAV
    // The first value that cannot be used ("MORV_FRAMES \"30x\" is not a number of frames"),
    // empty when every one can: a test tool set wrong ends the run at once.
    std::string problem;
};

// Called before the start-up changes into the game folder.
RunSettings ReadRunSettings();

}  // namespace platform
