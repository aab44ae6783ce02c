// Media players: the open of a 5-minute file (Ogg Vorbis, 44.1 kHz stereo) against one read of
// the file's bytes; a seek to the middle until the first sample is mixed, against a copy of the
// 2048 frames mixed; one second of 8 streams of one file playing at once, with "core_share" the
// time over the second it plays, against a copy of the output.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "engine/media/media.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "tools/soundgen/sound_files.h"

namespace {

namespace audio = platform::audio;

// The file is built on the first call and its name kept, so later calls cost nothing. That first
// call also sets the game directory, which paths built from GameDirectory() depend on.
const std::string& LongFile() {
    static const std::string name = [] {
        static char pattern[] = "/tmp/morv-bench-XXXXXX";
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array. It is
        // static because the exit handler reads it after this lambda has returned, and a handler
        // for atexit can capture nothing.
        if (!::mkdtemp(pattern) || !platform::SetGameDirectory(pattern)) std::abort();
        std::atexit([] { std::filesystem::remove_all(pattern); });
        std::vector<int16_t> samples;
        // 300 s at 44100 Hz is 13,230,000 frames, two samples each. The peak of 12000 stays well
        // inside int16_t, also when negated for the second channel.
        for (int32_t i = 0; i < 300 * 44100; ++i) {
            const double t = i / 44100.0;
            const int16_t v = int16_t(std::lrint(std::sin(t * 2 * 3.14159265 * (220 + 20 * std::sin(t))) * 12000));
            samples.push_back(v);
            samples.push_back(int16_t(-v));
        }
        const std::string file = soundgen::OggVorbisFile(samples, 2, 44100);
        platform::WriteWholeFile(platform::GameDirectory() + "long.oga",
                                 std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
        return std::string("long.oga");
    }();
    return name;
}

// Calling LongFile here keeps the slow encoding out of the timed part. The backend is selected
// before the audio device is opened on it.
void OpenDevice() {
    platform::SelectBackend(platform::BackendKind::Headless);
    LongFile();
    audio::Open();
}

void BM_OpenFiveMinutes(benchmark::State& state) {
    OpenDevice();
    std::vector<uint8_t> bytes;
    const std::string path = platform::GameDirectory() + LongFile();
    // Create's index goes straight to Release, so a pass leaves no player behind for the next.
    bench::MeasureAgainst(state, [&] { nkMedia::Release(nkMedia::Create(LongFile(), 1)); },
                          [&] { platform::ReadWholeFile(path, bytes); });
    audio::Close();
}
BENCHMARK(BM_OpenFiveMinutes)->Unit(benchmark::kMillisecond);

void BM_SeekToFirstSample(benchmark::State& state) {
    OpenDevice();
    const int16_t index = nkMedia::Create(LongFile(), 1);
    nkMedia::SlotPlay(index, nkMedia::kAllStreams);
    std::vector<float> out(2 * 2048), copy(out.size());
    int32_t value = 0;
    bench::MeasureAgainst(
        state,
        [&] {
            // The target goes 5000, 2500, 5000 and so on, so no two passes in a row seek to the
            // same place.
            value = value == 5000 ? 2500 : 5000;
            nkMedia::SlotSeek(index, value, nkMedia::kAllStreams);
            audio::Render(out.data(), 2048);
        },
        [&] { std::memcpy(copy.data(), out.data(), out.size() * sizeof(float)); });
    nkMedia::ReleaseAll();
    audio::Close();
}
BENCHMARK(BM_SeekToFirstSample)->Unit(benchmark::kMicrosecond);

void BM_EightStreams(benchmark::State& state) {
    OpenDevice();
    const int16_t index = nkMedia::Create(LongFile(), 8);
    // The streams start at 0, 1000, up to 7000, so each one plays a different part of the file.
    // Looping keeps them sounding however many passes are run.
    for (int32_t s = 0; s < 8; ++s) nkMedia::SlotSeek(index, s * 1000, s);
    nkMedia::SlotPlayLoop(index, nkMedia::kAllStreams);
    std::vector<float> out(2 * audio::kDeviceRate), copy(out.size());
    bench::MeasureAgainst(state, [&] { audio::Render(out.data(), audio::kDeviceRate); },
                          [&] { std::memcpy(copy.data(), out.data(), out.size() * sizeof(float)); });
    // MeasureAgainst has to run first, since it sets subject_ms. Each pass renders 1000 ms of
    // sound, so 50 ms of work gives a share of 0.05.
    state.counters["core_share"] = state.counters["subject_ms"] / 1000.0;
    nkMedia::ReleaseAll();
    audio::Close();
}
BENCHMARK(BM_EightStreams)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
