/*
 * Builds WAV and MIDI files as byte strings. For MIDI, the tempo, programs and notes become events
 * at absolute ticks, which are sorted and then written as time differences into a single track,
 * built first because its length precedes it.
 */
#include "tools/soundgen/sound_files.h"

#include <algorithm>

#include "platform/audio_wave.h"

namespace soundgen {
namespace {

void Put32Be(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((value >> shift) & 0xFF);
}

// Seven bits to a byte, highest group first, the top bit set on all but the last: 480 becomes 0x83
// 0x60. Groups are gathered lowest first, hence the backward copy.
void PutVarLen(std::string& out, uint32_t value) {
    char bytes[5];
    int n = 0;
    bytes[n++] = char(value & 0x7F);
    while (value >>= 7) bytes[n++] = char(0x80 | (value & 0x7F));
    while (n > 0) out += bytes[--n];
}

struct Event {
    int32_t tick;
    int32_t order;  // note offs before note ons at the same tick
    std::string bytes;
    size_t index = 0;  // then in the order made
};

}  // namespace

std::string WaveFile(const std::vector<int16_t>& samples, int32_t rate) {
    const uint32_t bytes = uint32_t(samples.size() * 2);
    std::string file(platform::audio::kWaveHeaderSize, '\0');
    platform::audio::WriteWaveHeader(reinterpret_cast<uint8_t*>(file.data()), 1, rate, 16, bytes);
    for (int16_t s : samples) {
        // Low byte first; -2 becomes 0xFE 0xFF.
        file += char(uint16_t(s) & 0xFF);
        file += char(uint16_t(s) >> 8);
    }
    return file;
}

std::string MidiFile(const Piece& piece) {
    std::vector<Event> events;
    std::string tempo = "\xFF\x51\x03";
    for (int shift = 16; shift >= 0; shift -= 8) tempo += char((piece.microsecondsPerQuarter >> shift) & 0xFF);
    events.push_back({0, 0, tempo});
    for (const auto& [channel, program] : piece.programs)
        events.push_back({0, 0, std::string{char(0xC0 | channel), char(program)}});
    for (const Note& note : piece.notes) {
        events.push_back({note.start, 2, std::string{char(0x90 | note.channel), char(note.key), char(note.velocity)}});
        // Sorted ahead of a note starting on the same tick, or it would cut off a repeated key.
        events.push_back({note.start + note.length, 1, std::string{char(0x80 | note.channel), char(note.key), char(64)}});
    }
    // std::sort may swap equal elements, so the index settles ties and keeps the output
    // repeatable.
    for (size_t i = 0; i < events.size(); ++i) events[i].index = i;
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        return a.order != b.order ? a.order < b.order : a.index < b.index;
    });
    std::string track;
    int32_t at = 0;
    for (const Event& event : events) {
        PutVarLen(track, uint32_t(event.tick - at));
        track += event.bytes;
        at = event.tick;
    }
    // The explicit length keeps the zero bytes, at which a bare literal would stop.
    track += std::string("\x00\xFF\x2F\x00", 4);
    std::string file = "MThd";
    Put32Be(file, 6);
    file += std::string("\x00\x00\x00\x01", 4);
    // The mask leaves the top bit clear, which marks the value as ticks per quarter note.
    file += char((piece.ticksPerQuarter >> 8) & 0x7F);
    file += char(piece.ticksPerQuarter & 0xFF);
    file += "MTrk";
    Put32Be(file, uint32_t(track.size()));
    return file + track;
}

}  // namespace soundgen
