// Writers of the sound files the demo and the tests make: 16-bit WAV and standard MIDI files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

// A mono 16-bit PCM WAV file of `samples` at `rate`.
std::string WaveFile(const std::vector<int16_t>& samples, int32_t rate);

// One note of a piece: channel 0-15, key, velocity, start and length in ticks.
struct Note {
    int32_t channel = 0;
    int32_t key = 60;
    int32_t velocity = 96;
    int32_t start = 0;
    int32_t length = 96;
};

struct Piece {
    int32_t ticksPerQuarter = 96;
    int32_t microsecondsPerQuarter = 500000;
    std::vector<std::pair<int32_t, int32_t>> programs;  // channel, General MIDI program 0-127
    std::vector<Note> notes;
};

// A format-0 standard MIDI file of the piece.
std::string MidiFile(const Piece& piece);

}  // namespace soundgen

namespace soundgen {

// An Ogg Vorbis file of interleaved 16-bit `samples` with `channels` channels at `rate`, at
// about quality 0.4.
std::string OggVorbisFile(const std::vector<int16_t>& samples, int32_t channels, int32_t rate);

}  // namespace soundgen
