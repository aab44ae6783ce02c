// The sound device and the sound objects. Mixing: one second of output with 16, 64 and 700
// voices (every slot's ten mixes), each resampled with its volume and pan; "core_share" is the
// time taken over the second it plays, the reference a copy of the same output. The whole decode
// of a 3-minute stereo Ogg at 44.1 kHz against a copy of its PCM; the worst PlayStream call (a
// half-second refill) against the same copy of a half second; one second of the MIDI synth
// playing a dense piece of 16 channels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "engine/sound/sound.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/midi.h"
#include "tools/soundgen/sound_files.h"

namespace {

namespace audio = platform::audio;

// Times the mixer, Ogg decoding, stream refills and the MIDI synth, mostly against a memcpy of as
// much output. The device benchmarks open a headless device, feed it generated sound and close it
// again, so each call starts afresh; the MIDI ones leave the device closed and drive
// platform::midi directly. Ogg files go into the temporary directory made here, which is also the
// game directory, so that nkSound finds them by bare name. The directory is created on first use
// and removed at exit.
const std::string& Folder() {
    static const std::string folder = [] {
        static char pattern[] = "/tmp/morv-bench-XXXXXX";
        if (!::mkdtemp(pattern) || !platform::SetGameDirectory(pattern)) std::abort();
        std::atexit([] { std::filesystem::remove_all(pattern); });
        return platform::GameDirectory();
    }();
    return folder;
}

void OpenDevice() {
    platform::SelectBackend(platform::BackendKind::Headless);
    audio::Open();
}

// Returns interleaved stereo, the right channel being the left one inverted. The first sine's
// factor multiplies t inside the phase, so its pitch swings wider as the piece goes on. The peaks
// add up to at most 0.4 + 0.2 = 0.6 of full scale, about 19,660, so the 16-bit conversion cannot
// overflow.
std::vector<int16_t> Music(int32_t seconds, int32_t rate) {
    std::vector<int16_t> samples;
    for (int32_t i = 0; i < seconds * rate; ++i) {
        const double t = double(i) / rate;
        const double v = std::sin(t * 2 * 3.14159265 * 220 * (1 + 0.5 * std::sin(t))) * 0.4 +
                         std::sin(t * 2 * 3.14159265 * 331) * 0.2;
        samples.push_back(int16_t(std::lrint(v * 32767)));
        samples.push_back(int16_t(std::lrint(-v * 32767)));
    }
    return samples;
}

void BM_Mix(benchmark::State& state) {
    OpenDevice();
    const int32_t voices = int32_t(state.range(0));
    // One second of 16-bit stereo at 22,050 Hz: 88,200 bytes.
    std::vector<uint8_t> pcm(2 * 22050 * 2);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = uint8_t(i * 7);
    for (int32_t v = 0; v < voices; ++v) {
        const int32_t id = audio::CreateBuffer({1, 2, 22050, 16}, uint32_t(pcm.size()), false);
        audio::Unlock(id, 0, pcm);
        // Every voice gets its own volume, pan and rate. Pan wraps within -10000..10000: voice 1
        // has -9863, voice 699 has 5759. Rates run from 11,025 to 53,664, and at the highest the
        // buffer lasts only about 0.41 s, so the voices must loop to sound through the whole
        // second.
        audio::SetVolume(id, -300 - v);
        audio::SetPan(id, (v * 137) % 20001 - 10000);
        audio::SetFrequency(id, 11025 + uint32_t(v) * 61);
        audio::Play(id, true);
    }
    std::vector<float> out(2 * audio::kDeviceRate), copy(out.size());
    bench::MeasureAgainst(state, [&] { audio::Render(out.data(), audio::kDeviceRate); },
                          [&] { std::memcpy(copy.data(), out.data(), out.size() * sizeof(float)); });
    // Each pass renders one second, so milliseconds over 1000 is the share of real time: 50 ms
    // gives 0.05. MeasureAgainst sets subject_ms, so this has to follow it.
    state.counters["core_share"] = state.counters["subject_ms"] / 1000.0;
    audio::Close();
}
BENCHMARK(BM_Mix)->Arg(16)->Arg(64)->Arg(700)->Unit(benchmark::kMillisecond);

void BM_OggWholeDecode(benchmark::State& state) {
    OpenDevice();
    // The device was opened through platform::audio alone, so the flag is set by hand for nkSound,
    // and cleared again before the device closes.
    nkSound::g_soundReady = 1;
    const std::string path = Folder() + "long.ogg";
    // Static, so that three minutes of sound are generated and encoded once, however often the
    // function is called.
    static const std::string file = soundgen::OggVorbisFile(Music(180, 44100), 2, 44100);
    platform::WriteWholeFile(path, std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
    std::vector<uint8_t> pcm(size_t(180) * 44100 * 4), copy(pcm.size());
    bench::MeasureAgainst(state,
                          [&] { nkSound::ReleaseObject(nkSound::LoadObject("long.ogg", 1)); },
                          [&] { std::memcpy(copy.data(), pcm.data(), pcm.size()); });
    nkSound::g_soundReady = 0;
    audio::Close();
}
BENCHMARK(BM_OggWholeDecode)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorstPlayStream(benchmark::State& state) {
    OpenDevice();
    nkSound::g_soundReady = 1;
    static const std::string file = soundgen::OggVorbisFile(Music(20, 44100), 2, 44100);
    platform::WriteWholeFile(Folder() + "stream.ogg",
                             std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
    std::unique_ptr<nkSound::OggStream> stream;
    const int32_t slot = nkSound::LoadObjectOgg("stream.ogg", stream, 1);
    const int32_t voice = nkSound::Object(slot)->buffers[0];
    // Starts the stream before the loop, which keeps the first call out of the figures.
    nkSound::PlayStream(slot, stream.get(), true, -1);
    std::vector<uint8_t> half(stream->halfSize), copy(half.size());
    // Each call is made when its half has just played, so that every call refills.
    bench::MeasureAgainst(
        state,
        [&] {
            // Puts the play position in the half that is not due for refilling: with refillHalf 0
            // it moves to halfSize, the start of the second half, otherwise back to 0.
            audio::SetPosition(voice, stream->refillHalf == 0 ? stream->halfSize : 0);
            nkSound::PlayStream(slot, stream.get(), true, -1);
        },
        [&] { std::memcpy(copy.data(), half.data(), half.size()); });
    nkSound::ReleaseObject(slot);
    stream.reset();
    nkSound::g_soundReady = 0;
    audio::Close();
}
BENCHMARK(BM_WorstPlayStream)->Unit(benchmark::kMicrosecond);

void BM_MidiSynth(benchmark::State& state) {
    if (!platform::midi::Init(audio::kDeviceRate)) {
        // Without a synth there is nothing to time, so the benchmark reports an error and returns
        // before anything is loaded.
        state.SkipWithError("no soundfont");
        return;
    }
    soundgen::Piece piece;
    // Programs run 0, 8, ... 120, within MIDI's 0..127. The notes go round the 16 channels, and
    // each round of 16 shares the value (n / 16) * 24; note 17 is {1, 59, 100, 24, 96}.
    for (int32_t c = 0; c < 16; ++c) piece.programs.push_back({c, c * 8});
    for (int32_t n = 0; n < 2000; ++n)
        piece.notes.push_back({n % 16, 36 + (n * 7) % 48, 100, (n / 16) * 24, 96});
    const std::string smf = soundgen::MidiFile(piece);
    platform::midi::Load(std::span(reinterpret_cast<const uint8_t*>(smf.data()), smf.size()));
    platform::midi::Start(true);
    auto source = platform::midi::Output();
    std::vector<float> out(2 * audio::kDeviceRate), copy(out.size());
    // Reads the synth's own source, so no mixer time is included.
    bench::MeasureAgainst(state, [&] { source->Read(out.data(), audio::kDeviceRate); },
                          [&] { std::memcpy(copy.data(), out.data(), out.size() * sizeof(float)); });
    state.counters["core_share"] = state.counters["subject_ms"] / 1000.0;
    platform::midi::Release();
}
BENCHMARK(BM_MidiSynth)->Unit(benchmark::kMillisecond);

void BM_SoundfontLoad(benchmark::State& state) {
    // There is no reference here: the library's own time covers Init and Release together, and the
    // release makes the next pass load again.
    for (auto _ : state) {
        platform::midi::Init(audio::kDeviceRate);
        platform::midi::Release();
    }
}
BENCHMARK(BM_SoundfontLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
