#include "tools/soundgen/demo_sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/convert.h"
#include "tools/soundgen/sound_files.h"

namespace soundgen {
namespace {

constexpr int32_t kRate = 22050;

double KeyHz(double key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

// Adds a plucked tone: a sine with two soft overtones under a fast attack and an exponential
// decay.
void AddTone(std::vector<double>& mix, double startSeconds, double key, double seconds, double level) {
    const double hz = KeyHz(key);
    const size_t first = size_t(startSeconds * kRate);
    const size_t count = size_t(seconds * kRate);
    if (mix.size() < first + count) mix.resize(first + count, 0.0);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        const double envelope = std::min(1.0, t * 200.0) * std::exp(-t * 6.0 / seconds);
        const double phase = 2 * std::numbers::pi * hz * t;
        mix[first + i] += level * envelope * (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase));
    }
}

std::vector<int16_t> ToSamples(const std::vector<double>& mix) {
    std::vector<int16_t> samples;
    samples.reserve(mix.size());
    for (double v : mix) samples.push_back(int16_t(base::FloatToInt(std::clamp(v, -1.0, 1.0) * 32000.0)));
    return samples;
}

// A soft falling step of two notes.
std::vector<int16_t> CrossingSound() {
    std::vector<double> mix;
    AddTone(mix, 0.0, 79, 0.25, 0.25);
    AddTone(mix, 0.08, 74, 0.3, 0.25);
    return ToSamples(mix);
}

// Eight bars over C, Am, F and G: a flute with a chord-tone melody in eighths, strings holding
// the chords and a bass on the roots.
Piece MeadowTune() {
    Piece piece;
    piece.microsecondsPerQuarter = 500000;
    piece.programs = {{0, 73}, {1, 32}, {2, 48}};
    const int32_t chords[8][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62},
                                  {60, 64, 67}, {57, 60, 64}, {53, 57, 65}, {55, 59, 62}};
    const int32_t pattern[2][8] = {{2, 1, 0, 1, 2, 2, 1, 0}, {0, 2, 1, 2, 0, 1, 2, 2}};
    const int32_t bar = 4 * piece.ticksPerQuarter, eighth = piece.ticksPerQuarter / 2;
    for (int32_t b = 0; b < 8; ++b) {
        const int32_t at = b * bar;
        for (int32_t k = 0; k < 3; ++k) piece.notes.push_back({2, chords[b][k], 48, at, bar});
        piece.notes.push_back({1, chords[b][0] - 24, 80, at, 2 * piece.ticksPerQuarter});
        piece.notes.push_back({1, chords[b][2] - 24, 72, at + 2 * piece.ticksPerQuarter, 2 * piece.ticksPerQuarter});
        for (int32_t e = 0; e < 8; ++e)
            piece.notes.push_back({0, chords[b][pattern[b % 2][e]] + 12, 90, at + e * eighth, eighth});
    }
    return piece;
}

// The piece played by our own plucked tone: every note at its time, as mono PCM.
std::vector<int16_t> Render(const Piece& piece) {
    std::vector<double> mix;
    const double secondsPerTick = piece.microsecondsPerQuarter / 1e6 / piece.ticksPerQuarter;
    for (const Note& note : piece.notes)
        AddTone(mix, note.start * secondsPerTick, note.key, note.length * secondsPerTick * 1.5,
                note.velocity / 127.0 * 0.3);
    return ToSamples(mix);
}

// Slow arpeggios in A minor over held fifths, for the night.
Piece NightTune() {
    Piece piece;
    piece.microsecondsPerQuarter = 750000;
    piece.programs = {{0, 8}, {1, 89}};
    const int32_t chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 56, 59}};
    const int32_t bar = 4 * piece.ticksPerQuarter, eighth = piece.ticksPerQuarter / 2;
    for (int32_t b = 0; b < 8; ++b) {
        const int32_t* chord = chords[b % 4];
        const int32_t at = b * bar;
        piece.notes.push_back({1, chord[0] - 12, 50, at, bar});
        piece.notes.push_back({1, chord[2] - 12, 45, at, bar});
        const int32_t order[8] = {0, 1, 2, 1, 2, 0, 1, 2};
        for (int32_t e = 0; e < 8; ++e)
            piece.notes.push_back({0, chord[order[e]] + 12 + (e == 4 ? 12 : 0), 70, at + e * eighth, 2 * eighth});
    }
    return piece;
}

}  // namespace

std::vector<GeneratedFile> DemoSounds() {
    return {
        {"cross.wav", WaveFile(CrossingSound(), kRate)},
        {"music2.mid", MidiFile(MeadowTune())},
        {"night.oga", OggVorbisFile(Render(NightTune()), 1, kRate)},
    };
}

}  // namespace soundgen
