// The sound device: our own mixer of voices into one stereo output, over the SDL audio device or,
// headless, rendered on demand (and written as WAV for MORV_AUDIO_OUT). A voice is a static
// buffer of 8- or 16-bit PCM, or a source that produces sound as it is pulled (the MIDI synth, a
// media stream). Every call is safe from the main thread while the device's thread mixes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform::audio {

inline constexpr int32_t kDeviceRate = 44100;  // stereo output frames per second
inline constexpr int32_t kVolumeMin = -10000, kVolumeMax = 0;  // hundredths of a decibel
inline constexpr int32_t kPanMax = 10000;
inline constexpr uint32_t kFrequencyMin = 100, kFrequencyMax = 100000;
inline constexpr uint32_t kBufferBytesMax = 0x0FFFFFFF;

struct PcmFormat {
    int32_t tag = 1;  // 1 = PCM, the only one taken
    int32_t channels = 0;
    int32_t rate = 0;
    int32_t bits = 0;
    int32_t BlockAlign() const { return channels * (bits / 8); }
};

// Sound made as it is pulled, at its own rate, as interleaved stereo floats.
class Source {
public:
    virtual ~Source() = default;
    virtual int32_t Rate() const = 0;
    // Fills up to `frames` frames; fewer means the source has ended (for now).
    virtual int32_t Read(float* stereo, int32_t frames) = 0;
    // The last frame the source gave has been mixed; called on the mixing thread.
    virtual void Ended() {}
};

// Opens the device of the backend in force; false when there is none (the game runs silent).
bool Open();
// Stops every voice and closes the device; headless, writes MORV_AUDIO_OUT.
void Close();
bool IsOpen();

// A voice id, or 0 when the buffer cannot be made: a format other than PCM of 8 or 16 bits and
// 1 or 2 channels at 1..200000 Hz, or a size of 0 (under 4 bytes) or above kBufferBytesMax.
// A voice without global focus is silent while the program is in the background.
int32_t CreateBuffer(const PcmFormat& format, uint32_t bytes, bool globalFocus);
// A voice that pulls `source`; 0 without a device.
int32_t CreateSourceVoice(std::shared_ptr<Source> source, bool globalFocus);
void DestroyVoice(int32_t voice);
// A source voice forgets what it pulled and has not mixed yet (after its source seeks).
void DropPulled(int32_t voice);

// Lock and unlock of a byte range: Lock copies the range out, Unlock copies it back in, both
// cut to the buffer. False for a bad voice or range.
bool Lock(int32_t voice, uint32_t offset, uint32_t bytes, std::vector<uint8_t>& out);
bool Unlock(int32_t voice, uint32_t offset, std::span<const uint8_t> bytes);

void Play(int32_t voice, bool loop);
// Stops keeping the position; a buffer played once stops at its end, its position there.
void Stop(int32_t voice);
bool IsPlaying(int32_t voice);
void SetPosition(int32_t voice, uint32_t byteOffset);
uint32_t PlayCursor(int32_t voice);  // bytes
// Refused outside their ranges, the old value kept: volume -10000..0 (gain 10^(v/2000),
// -10000 silent), pan -10000..10000 (p > 0 lowers the left by p hundredths of a decibel),
// frequency 100..100000 Hz (the voice is resampled by frequency / device rate).
bool SetVolume(int32_t voice, int32_t volume);
bool SetPan(int32_t voice, int32_t pan);
bool SetFrequency(int32_t voice, uint32_t hz);
uint32_t Frequency(int32_t voice);  // a new buffer's is its format's rate

// Voices without global focus fall silent while inactive; their positions run on.
void SetAppActive(bool active);

// Mixes `frames` stereo frames at kDeviceRate into `out` (zeroed first). The SDL device calls
// this from its thread; headless, tests call it by hand.
void Render(float* out, int32_t frames);
// Headless: renders up to the headless clock's time into the captured output. Nothing on a
// real device, which renders by itself.
void Pump();
// Headless: every frame rendered by Pump since Open, as 16-bit stereo.
const std::vector<int16_t>& CapturedOutput();

}  // namespace platform::audio

namespace platform::headless {
// False makes the next audio Open fail, as on a machine without a sound device.
void SetAudioAvailable(bool available);
}  // namespace platform::headless
