/*
 * Builds a WAV header in the caller's 44 bytes, storing each number low byte first whatever the
 * host's byte order.
 */
#include "platform/audio_wave.h"

#include <cstring>

namespace platform::audio {
namespace {

void Put16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}
void Put32(uint8_t* at, uint32_t value) {
    Put16(at, value & 0xFFFF);
    Put16(at + 2, value >> 16);
}

}  // namespace

void WriteWaveHeader(uint8_t* out, int32_t channels, int32_t rate, int32_t bits, uint32_t dataBytes) {
    const uint32_t align = static_cast<uint32_t>(channels * (bits / 8));
    std::memcpy(out, "RIFF", 4);
    // The RIFF size leaves out the 8 bytes of its own id and size field: 44 - 8 = 36.
    Put32(out + 4, dataBytes + 36);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    Put32(out + 16, 16);
    Put16(out + 20, 1);
    Put16(out + 22, static_cast<uint32_t>(channels));
    Put32(out + 24, static_cast<uint32_t>(rate));
    // Bytes per second: 44100 Hz in 16-bit stereo gives 176400.
    Put32(out + 28, static_cast<uint32_t>(rate) * align);
    Put16(out + 32, align);
    Put16(out + 34, static_cast<uint32_t>(bits));
    std::memcpy(out + 36, "data", 4);
    Put32(out + 40, dataBytes);
}

}  // namespace platform::audio
