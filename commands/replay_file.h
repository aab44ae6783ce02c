// The replay file "record<N>.dat", little-endian, no magic number: the random seed, the count
// C, then C entries of 8 bytes, each a pad state and the frames it lasted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace commands {

inline constexpr size_t REPLAY_HEADER_SIZE = 8;
inline constexpr size_t REPLAY_ENTRY_SIZE = 8;
inline constexpr int32_t REPLAY_MAX_ENTRIES = 65535;
// Pad bits that end a record; all eight inputs held read the same, as files rely on.
inline constexpr uint8_t PADBITS_END = 255;

// Bits 1 up, 2 right, 4 down, 8 left, 16-128 buttons 1-4; three spare bytes that no command
// writes, kept as they stand.
struct InputRecordEntry {
    uint8_t bits = 0;
    uint8_t spare[3] = {};
    int32_t frames = 0;
    friend bool operator==(const InputRecordEntry&, const InputRecordEntry&) = default;
};

struct ReplayFile {
    uint32_t seed = 0;
    int32_t count = 0;  // C as the file says
    std::vector<InputRecordEntry> entries;
    std::vector<uint8_t> tail;  // what follows the entries read
    bool seedRead = false;
    // The seed, the count and every entry it names (at most 65535) are there.
    bool complete = false;
};

// Reads as much of a file as is whole: the seed when 4 bytes are there, then C, then up to
// min(C, 65535) entries, as many as the bytes hold; the rest is the tail.
ReplayFile ReplayParse(std::span<const uint8_t> file);
// The seed, the count, the entries and the tail.
std::vector<uint8_t> ReplayBytes(const ReplayFile& file);

}  // namespace commands
