// The canonical 44-byte header of a PCM WAV file.
#pragma once

#include <cstdint>

namespace platform::audio {

inline constexpr uint32_t kWaveHeaderSize = 44;

// Writes "RIFF", size + 36, "WAVE", a 16-byte "fmt " chunk (tag 1) and the "data" chunk's
// header for `dataBytes` of samples into the 44 bytes at `out`.
void WriteWaveHeader(uint8_t* out, int32_t channels, int32_t rate, int32_t bits, uint32_t dataBytes);

}  // namespace platform::audio
