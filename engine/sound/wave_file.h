// WAV sounds: the RIFF file reader and the canonical header of WAV resources. Pure parsers over
// bytes; every read is bounded by its chunk and by the bytes given.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace nkSound {

struct WaveData {
    platform::audio::PcmFormat format;  // tag, channels, rate, bits as the format record has them
    std::vector<uint8_t> data;
};

// A RIFF file of form type "WAVE" or "MAVE": the "fmt " chunk (16 bytes at least, found
// anywhere in the body) and the "data" chunk (searched from the body's start again). Nothing
// when the file is not such, a chunk is cut short or the data are not all there.
std::optional<WaveData> ParseWaveFile(std::span<const uint8_t> bytes);
// A whole WAV in the 44-byte canonical layout: the format record at byte 20, the data size at
// byte 40, the samples from byte 44. Nothing when it is shorter than that says.
std::optional<WaveData> ParseWaveResource(std::span<const uint8_t> bytes);
// The file at `path`, as ParseWaveFile reads it.
std::optional<WaveData> ReadWaveFile(const std::string& path);

}  // namespace nkSound
