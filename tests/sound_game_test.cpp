// Whole games with sound: compiled by morv-build, played by the real executable headless, their
// mixed output written by MORV_AUDIO_OUT and measured by time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tools/soundgen/sound_files.h"
#include "whole_game.h"

namespace {

using namespace test_support;

const std::vector<std::string> kDepths[] = {{"-wm", "window"}, {"-wm", "full", "-color", "16"}};

// A tenth of a second of a 1 kHz tone at 22050 Hz.
std::string Beep() {
    std::vector<int16_t> samples;
    for (int i = 0; i < 2205; ++i) samples.push_back(int16_t(i % 22 < 11 ? 8000 : -8000));
    return soundgen::WaveFile(samples, 22050);
}

std::string Tune() {
    soundgen::Piece piece;
    piece.programs = {{0, 0}};
    piece.notes = {{0, 60, 100, 0, 96}, {0, 64, 100, 96, 96}};
    return soundgen::MidiFile(piece);
}

// The loudest sample of each tenth of a second of a 16-bit stereo WAV at 44100 Hz.
std::vector<int32_t> PeaksByTenth(const std::string& wav) {
    std::vector<int32_t> peaks;
    if (wav.size() < 44) return peaks;
    const size_t samples = (wav.size() - 44) / 2;
    for (size_t at = 0; at < samples; ++at) {
        int16_t v;
        std::memcpy(&v, wav.data() + 44 + 2 * at, 2);
        const size_t tenth = at / 8820;
        if (peaks.size() <= tenth) peaks.push_back(0);
        peaks[tenth] = std::max(peaks[tenth], std::abs(int32_t(v)));
    }
    return peaks;
}

constexpr const char* kScene = R"(scene-file
[0]
  width 160
  height 120
[1]
  sound "beep.wav"
  music "hum.wav"
  events "s.dat"
)";

// The sound plays at the first frame and again when Z goes down; the MIDI piece and the media
// entry (a WAV file, looping) start at the first frame and are stopped with the sound's second
// play.
constexpr const char* kEvents = R"(event-file
update-count 2
view 0 0 160 120
[0] object active
  motionPattern = 1
  scriptEvent = 1
  dLayer = -1
[1] script active
  line 0: FirstRunBranch @start 0
  line 1: BranchIfNonZero sTrB2_Z @again 0
  line 2: End
  line 3 start: PlaySound 0
  line 4: PlayMidi 1 0 0
  line 5: PlayAudio 0 0 1
  line 6: End
  line 7 again: PlaySound 0
  line 8: StopMidi
  line 9: StopAudio 0
)";

TEST(SoundGame, SoundsAndMidiReachTheMixedOutputInBothDepths) {
    for (const auto& options : kDepths) {
        const std::string dir = CompileGameFolder(
            {{"scene.scn.src", kScene}, {"s.dat.src", kEvents}, {"beep.wav", Beep()}, {"music1.mid", Tune()},
             {"hum.wav", soundgen::WaveFile(std::vector<int16_t>(2205, 600), 22050)}});
        WriteFile(dir + "/input.txt", "frame 150\nkey z down\nframe 152\nkey z up\n");
        const RunResult run = RunMorv(dir, options,
                                      {"MORV_HEADLESS=1", "MORV_FRAMES=240", "MORV_INPUT=" + dir + "/input.txt",
                                       "MORV_AUDIO_OUT=" + dir + "/out.wav"});
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        const std::vector<int32_t> peaks = PeaksByTenth(ReadFile(dir + "/out.wav"));
        ASSERT_GE(peaks.size(), 30u) << options[1];
        // Beep and piece at the start; the piece alone a while later; silence after the stop
        // but for the second beep.
        int32_t loudest = 0;
        for (size_t i = 0; i < 3; ++i) loudest = std::max(loudest, peaks[i]);
        EXPECT_GT(loudest, 2000) << options[1];
        EXPECT_GT(peaks[5], 100) << options[1];
        // The media entry loops on its own: the hum of 600 at -1001 sounds long after its
        // tenth of a second.
        EXPECT_GE(peaks[12], 150) << options[1];
        const size_t last = peaks.size() - 1;
        EXPECT_LT(peaks[last], 50) << options[1];
        int32_t second = 0;
        for (size_t i = 0; i < last; ++i)
            if (i > 10 && peaks[i] > 2000) second = int32_t(i);
        EXPECT_GT(second, 10) << options[1];
    }
}

}  // namespace
