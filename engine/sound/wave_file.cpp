#include "engine/sound/wave_file.h"

#include <cstring>

#include "platform/files.h"

namespace nkSound {
namespace {

constexpr uint32_t kFormatBytes = 16;  // tag, channels, rate, bytes per second, align, bits
constexpr uint32_t kResourceHeader = 44;
constexpr uint16_t kTagPcm = 1;

uint32_t Read16(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at] | (bytes[at + 1] << 8));
}
uint32_t Read32(std::span<const uint8_t> bytes, size_t at) {
    return Read16(bytes, at) | (Read16(bytes, at + 2) << 16);
}

struct Chunk {
    size_t body = 0;
    uint32_t size = 0;  // as the chunk states it
};

// The first chunk `id` among the chunks of [from, end); each is followed by a pad byte when its
// size is odd. A chunk whose header does not fit ends the search.
std::optional<Chunk> FindChunk(std::span<const uint8_t> bytes, size_t from, size_t end, const char* id) {
    size_t at = from;
    while (at + 8 <= end) {
        const uint32_t size = Read32(bytes, at + 4);
        if (std::memcmp(bytes.data() + at, id, 4) == 0) return Chunk{at + 8, size};
        at += 8 + uint64_t(size) + (size & 1);
    }
    return std::nullopt;
}

// The 16 bytes of a format record at `at`; the format's own rate and size fields are not used.
platform::audio::PcmFormat ReadFormat(std::span<const uint8_t> bytes, size_t at) {
    platform::audio::PcmFormat format;
    format.tag = static_cast<int32_t>(Read16(bytes, at));
    format.channels = static_cast<int32_t>(Read16(bytes, at + 2));
    format.rate = static_cast<int32_t>(Read32(bytes, at + 4));
    format.bits = static_cast<int32_t>(Read16(bytes, at + 14));
    return format;
}

}  // namespace

std::optional<WaveData> ParseWaveFile(std::span<const uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return std::nullopt;
    if (std::memcmp(bytes.data() + 8, "WAVE", 4) != 0 && std::memcmp(bytes.data() + 8, "MAVE", 4) != 0)
        return std::nullopt;
    const size_t end = static_cast<size_t>(std::min<uint64_t>(8 + uint64_t(Read32(bytes, 4)), bytes.size()));
    const std::optional<Chunk> fmt = FindChunk(bytes, 12, end, "fmt ");
    if (!fmt || fmt->size < kFormatBytes || fmt->body + kFormatBytes > end) return std::nullopt;
    WaveData wave;
    wave.format = ReadFormat(bytes, fmt->body);
    // A format other than PCM carries an extra size and that many bytes, all inside the chunk;
    // the record of a PCM format has none, whatever its chunk holds after the 16 bytes.
    if (wave.format.tag != kTagPcm) {
        if (fmt->size < kFormatBytes + 2 || fmt->body + kFormatBytes + 2 > end) return std::nullopt;
        const uint32_t extra = Read16(bytes, fmt->body + kFormatBytes);
        if (kFormatBytes + 2 + extra > fmt->size || fmt->body + kFormatBytes + 2 + extra > end)
            return std::nullopt;
    }
    const std::optional<Chunk> data = FindChunk(bytes, 12, end, "data");
    if (!data || data->body + uint64_t(data->size) > end) return std::nullopt;
    wave.data.assign(bytes.begin() + data->body, bytes.begin() + data->body + data->size);
    return wave;
}

std::optional<WaveData> ParseWaveResource(std::span<const uint8_t> bytes) {
    if (bytes.size() < kResourceHeader) return std::nullopt;
    const uint32_t size = Read32(bytes, 40);
    if (size > bytes.size() - kResourceHeader) return std::nullopt;
    WaveData wave;
    wave.format = ReadFormat(bytes, 20);
    wave.data.assign(bytes.begin() + kResourceHeader, bytes.begin() + kResourceHeader + size);
    return wave;
}

std::optional<WaveData> ReadWaveFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(path, bytes)) return std::nullopt;
    return ParseWaveFile(bytes);
}

}  // namespace nkSound
