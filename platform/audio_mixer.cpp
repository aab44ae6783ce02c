// The mixer behind platform/audio.h. Its voices live behind one mutex: the device's thread
// renders while the main thread plays, stops and refills.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/audio.h"
#include "platform/audio_wave.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/run_settings.h"
#include "platform/sdl/sdl_backend.h"

namespace platform::audio {
namespace {

constexpr int32_t kWindowFrames = 1024;  // frames a source voice pulls at a time
constexpr int32_t kRateMax = 200000;

// One voice, of either kind: a non-null source makes it a source voice, which uses the window
// fields; otherwise it is a buffer, which uses bytes, samples and frames. For a buffer, bytes is
// what Lock hands out and samples is what gets mixed, so a change to bytes must go through
// ConvertSamples.
struct Voice {
    bool used = false;
    bool playing = false;
    bool loop = false;
    bool globalFocus = false;
    PcmFormat format;
    std::vector<uint8_t> bytes;
    std::vector<float> samples;  // the bytes as floats, channels interleaved
    uint32_t frames = 0;
    // The high 32 bits are a frame index and the low 32 the fraction of the way to the next frame.
    // A buffer counts from its start, a source voice from the first frame of its window.
    uint64_t position = 0;  // frames, 32.32 fixed point
    int32_t volume = 0;
    int32_t pan = 0;
    uint32_t frequency = 0;
    // A source voice: what it pulled and has not mixed yet, as stereo frames.
    std::shared_ptr<Source> source;
    std::vector<float> window;
    int32_t windowFrames = 0;
    bool endSignalled = false;
};

struct Mixer {
    std::mutex mutex;
    bool open = false;
    bool active = true;
    // A destroyed voice leaves its slot here for reuse, so an id must be forgotten once destroyed:
    // it may later name another voice.
    std::vector<Voice> voices;  // id = index + 1
    // Headless: the clock at Open, the frames rendered since, and the output kept for the WAV.
    bool headless = false;
    uint32_t openedAt = 0;
    uint64_t rendered = 0;
    bool capture = false;
    std::string outPath;
    std::vector<int16_t> captured;
};

// Never destroyed: players and voices held by other static objects may still be let go after
// the program's own statics are gone.
Mixer& g_mixer = *new Mixer;
bool g_headlessAvailable = true;

// Call with the mutex held. The pointer is good only until the lock is released or NewVoice grows
// the vector, which can move every voice.
Voice* Find(int32_t id) {
    if (id <= 0 || static_cast<size_t>(id) > g_mixer.voices.size()) return nullptr;
    Voice& voice = g_mixer.voices[static_cast<size_t>(id - 1)];
    return voice.used ? &voice : nullptr;
}

// Takes the first free slot and grows the vector only when there is none, so its size is the
// largest number of voices that lived at once. Call with the mutex held.
int32_t NewVoice() {
    for (size_t i = 0; i < g_mixer.voices.size(); ++i)
        if (!g_mixer.voices[i].used) {
            g_mixer.voices[i] = Voice{};
            g_mixer.voices[i].used = true;
            return static_cast<int32_t>(i + 1);
        }
    g_mixer.voices.emplace_back().used = true;
    return static_cast<int32_t>(g_mixer.voices.size());
}

// Amplitude falls tenfold per 20 dB, hence the 2000: -600 gives about 0.501 and -2000 gives 0.1.
// The minimum is true silence and not the 0.00001 the formula would give.
float Gain(int32_t hundredthsDb) {
    if (hundredthsDb <= kVolumeMin) return 0.0f;
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

// Brings samples back in step with bytes for the half-open range given. 8-bit PCM is unsigned
// around 128, so 0 becomes -1.0, 128 becomes 0 and 255 about 0.992.
void ConvertSamples(Voice& voice, size_t fromByte, size_t toByte) {
    if (voice.format.bits == 8) {
        for (size_t i = fromByte; i < toByte; ++i)
            voice.samples[i] = (static_cast<int32_t>(voice.bytes[i]) - 128) / 128.0f;
    } else {
        // The range is widened to whole 16-bit samples, since a caller may write half of one:
        // bytes 3 to 5 reconvert samples 1 and 2. An odd last byte of the buffer has no sample and
        // is left out.
        const size_t end = std::min(toByte + (toByte & 1), voice.bytes.size());
        for (size_t i = fromByte & ~size_t(1); i + 2 <= end; i += 2) {
            // Low byte first; the cast restores the sign, so bytes 00 80 give -32768 and thus
            // -1.0.
            const int16_t value = static_cast<int16_t>(voice.bytes[i] | (voice.bytes[i + 1] << 8));
            voice.samples[i / 2] = value / 32768.0f;
        }
    }
}

// Input frames per output frame in 32.32 fixed point: 44100 Hz gives exactly 1.0, 22050 Hz gives
// 0.5. The frequency is widened before the shift, which would lose it in 32 bits.
uint64_t Step(const Voice& voice) {
    return (static_cast<uint64_t>(voice.frequency) << 32) / static_cast<uint64_t>(kDeviceRate);
}

// Adds the voice to what is already in `out`, interpolating linearly between neighbouring frames.
// The position moves even when both gains are 0, which is how a muted voice runs on.
void MixBuffer(Voice& voice, float* out, int32_t frames, float left, float right) {
    const uint64_t end = static_cast<uint64_t>(voice.frames) << 32;
    // The position can already be at the end, after SetPosition or an earlier full play. A voice
    // played once then stops without a sound, so replaying it takes a SetPosition first; a looping
    // one wraps.
    if (voice.position >= end) {
        if (!voice.loop) {
            voice.position = end;
            voice.playing = false;
            return;
        }
        voice.position %= end;
    }
    const uint64_t step = Step(voice);
    const uint32_t channels = static_cast<uint32_t>(voice.format.channels);
    const float* s = voice.samples.data();
    for (int32_t i = 0; i < frames; ++i) {
        const uint32_t at = static_cast<uint32_t>(voice.position >> 32);
        const float frac = static_cast<float>(voice.position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        // The last frame blends into frame 0 when looping and into itself otherwise, so nothing
        // past the samples is read.
        const uint32_t next = at + 1 < voice.frames ? at + 1 : (voice.loop ? 0 : at);
        const float* a = s + at * channels;
        const float* b = s + next * channels;
        const float l = a[0] + (b[0] - a[0]) * frac;
        const float r = channels == 2 ? a[1] + (b[1] - a[1]) * frac : l;
        out[2 * i] += l * left;
        out[2 * i + 1] += r * right;
        voice.position += step;
        if (voice.position >= end) {
            if (!voice.loop) {
                voice.position = end;
                voice.playing = false;
                return;
            }
            // A remainder, not one subtraction, because a step can be longer than a tiny buffer:
            // at 100000 Hz it is about 2.27 frames, which passes a one-frame buffer more than
            // once.
            voice.position %= end;
        }
    }
}

// Pulls the source so that frames `at` and `at + 1` are in the window, keeping what is unmixed.
void FillWindow(Voice& voice, bool& dry) {
    const uint32_t at = static_cast<uint32_t>(voice.position >> 32);
    // After a short read `dry` stops further reads for the rest of this mix. MixSource starts it
    // as false each time, so a source that has more later is asked again.
    if (at + 1 < static_cast<uint32_t>(voice.windowFrames) || dry) return;
    // With 1024 frames held and `at` 1023, one frame is kept, moved to the front and followed by
    // up to 1023 new ones. If the step has jumped past the window, nothing is kept.
    const int32_t keep = std::max(0, voice.windowFrames - static_cast<int32_t>(at));
    if (keep > 0)
        std::memmove(voice.window.data(), voice.window.data() + 2 * at, sizeof(float) * 2 * size_t(keep));
    // Takes off only the frames that left the window, so an overshoot carries over: `at` 1025 in a
    // window of 1024 becomes 1, skipping the first new frame.
    voice.position -= static_cast<uint64_t>(std::min<uint32_t>(at, static_cast<uint32_t>(voice.windowFrames))) << 32;
    voice.windowFrames = keep;
    const int32_t want = kWindowFrames - keep;
    // Read runs with the mixer's mutex held, so a source must not call back into functions here
    // that lock it. The clamp keeps a wrong count from taking windowFrames outside the window.
    const int32_t got = std::clamp(voice.source->Read(voice.window.data() + 2 * keep, want), 0, want);
    voice.windowFrames += got;
    // New sound arms the signal again, so Ended is called once for each stretch of sound and not
    // on every silent mix.
    if (got > 0) voice.endSignalled = false;
    if (got < want) dry = true;
}

void MixSource(Voice& voice, float* out, int32_t frames, float left, float right) {
    // Allocates on the first mix; later the size is the same and the unmixed frames stay as they
    // are.
    voice.window.resize(2 * kWindowFrames);
    const uint64_t step = Step(voice);
    bool dry = false;
    for (int32_t i = 0; i < frames; ++i) {
        FillWindow(voice, dry);
        const uint32_t at = static_cast<uint32_t>(voice.position >> 32);
        if (at >= static_cast<uint32_t>(voice.windowFrames)) {
            // Everything the source gave is mixed: it has ended until it gives more.
            voice.position = 0;
            voice.windowFrames = 0;
            if (!voice.endSignalled) {
                voice.endSignalled = true;
                voice.source->Ended();
            }
            // The voice stays playing, so the next render asks the source again and sound resumes
            // by itself if there is more. The rest of the block gets nothing from this voice.
            return;
        }
        const float frac = static_cast<float>(voice.position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        // The next frame is missing only when the source ran dry; the last one is then held.
        const uint32_t next = at + 1 < static_cast<uint32_t>(voice.windowFrames) ? at + 1 : at;
        const float* a = voice.window.data() + 2 * at;
        const float* b = voice.window.data() + 2 * next;
        out[2 * i] += (a[0] + (b[0] - a[0]) * frac) * left;
        out[2 * i + 1] += (a[1] + (b[1] - a[1]) * frac) * right;
        voice.position += step;
    }
}

// Call with the mutex held. The sum of the voices is not limited here, so loud voices together can
// go beyond -1..1; Pump clamps before it converts to 16 bits.
void RenderLocked(float* out, int32_t frames) {
    std::fill(out, out + 2 * size_t(std::max(frames, 0)), 0.0f);
    for (Voice& voice : g_mixer.voices) {
        if (!voice.used || !voice.playing) continue;
        // An unfocused voice keeps these zeros but is still mixed, so that its position moves and
        // it can reach its end.
        float left = 0.0f, right = 0.0f;
        if (g_mixer.active || voice.globalFocus) {
            const float gain = Gain(voice.volume);
            // Pan only lowers the far side: 600 leaves the right at full gain and the left at
            // about half, and 10000 silences the left.
            left = gain * (voice.pan > 0 ? Gain(-voice.pan) : 1.0f);
            right = gain * (voice.pan < 0 ? Gain(voice.pan) : 1.0f);
        }
        if (voice.source)
            MixSource(voice, out, frames, left, right);
        else
            MixBuffer(voice, out, frames, left, right);
    }
}

void WriteCapture() {
    if (!g_mixer.capture || g_mixer.outPath.empty()) return;
    const uint32_t bytes = static_cast<uint32_t>(g_mixer.captured.size() * sizeof(int16_t));
    std::vector<uint8_t> file(kWaveHeaderSize + bytes);
    WriteWaveHeader(file.data(), 2, kDeviceRate, 16, bytes);
    // WAV samples are stored low byte first, so they are split by hand whatever the host's byte
    // order.
    for (size_t i = 0; i < g_mixer.captured.size(); ++i) {
        const uint16_t value = static_cast<uint16_t>(g_mixer.captured[i]);
        file[kWaveHeaderSize + 2 * i] = static_cast<uint8_t>(value);
        file[kWaveHeaderSize + 2 * i + 1] = static_cast<uint8_t>(value >> 8);
    }
    WriteWholeFile(g_mixer.outPath, file);
}

}  // namespace

// Starts from a closed mixer, so a second Open drops all voices of the first. If no device opens,
// the mixer stays closed and the Create functions return 0.
bool Open() {
    Close();
    const bool headless = CurrentBackend() == BackendKind::Headless;
    if (headless ? !g_headlessAvailable : !sdl::OpenAudioDevice()) return false;
    std::lock_guard lock(g_mixer.mutex);
    g_mixer.open = true;
    g_mixer.active = true;
    g_mixer.headless = headless;
    // The zero point from which Pump works out how many frames are due.
    g_mixer.openedAt = NowMs();
    g_mixer.rendered = 0;
    g_mixer.captured.clear();
    g_mixer.outPath = headless ? ReadRunSettings().audioOut : std::string();
    g_mixer.capture = !g_mixer.outPath.empty();
    return true;
}

void Close() {
    if (!g_mixer.open) return;
    // Done before taking the mutex: the device's thread takes it in Render, so closing while
    // holding it could deadlock if the close waits for that thread.
    if (!g_mixer.headless) sdl::CloseAudioDevice();
    std::lock_guard lock(g_mixer.mutex);
    WriteCapture();
    g_mixer.open = false;
    // Every id ends here. Sources with no other owner are destroyed while the mutex is held, so
    // their destructors must not call functions that lock it.
    g_mixer.voices.clear();
    g_mixer.captured.clear();
    g_mixer.capture = false;
}

bool IsOpen() { return g_mixer.open; }

int32_t CreateBuffer(const PcmFormat& format, uint32_t bytes, bool globalFocus) {
    if (!g_mixer.open || format.tag != 1 || (format.bits != 8 && format.bits != 16)) return 0;
    if (format.channels < 1 || format.channels > 2 || format.rate < 1 || format.rate > kRateMax) return 0;
    const uint32_t align = static_cast<uint32_t>(format.BlockAlign());
    if (bytes < 4 || bytes > kBufferBytesMax || bytes < align) return 0;
    std::lock_guard lock(g_mixer.mutex);
    const int32_t id = NewVoice();
    Voice& voice = *Find(id);
    voice.format = format;
    voice.globalFocus = globalFocus;
    // At least 1, as a frame has at most 4 bytes; the remainders in MixBuffer rely on that. Bytes
    // beyond the last whole frame can be locked but are not mixed: 7 bytes of 16-bit stereo make
    // one frame.
    voice.frames = bytes / align;
    // 0x80 is silence in unsigned 8-bit PCM, so the bytes agree with the zeroed samples from the
    // start.
    voice.bytes.assign(bytes, format.bits == 8 ? 0x80 : 0);
    voice.samples.assign(bytes / (format.bits / 8), 0.0f);
    voice.frequency = static_cast<uint32_t>(format.rate);
    return id;
}

int32_t CreateSourceVoice(std::shared_ptr<Source> source, bool globalFocus) {
    if (!g_mixer.open || !source) return 0;
    // Asked before the lock is taken, and only once: a source that changes its rate later needs a
    // SetFrequency.
    const int32_t rate = source->Rate();
    std::lock_guard lock(g_mixer.mutex);
    const int32_t id = NewVoice();
    Voice& voice = *Find(id);
    voice.source = std::move(source);
    voice.globalFocus = globalFocus;
    // At least 1 Hz keeps the step above zero; otherwise the voice would stay on one frame for
    // good.
    voice.frequency = static_cast<uint32_t>(std::clamp(rate, 1, kRateMax));
    return id;
}

void DestroyVoice(int32_t id) {
    // Declared outside the locked block so that the source's destructor, if this was the last
    // owner, runs after the mutex is released and may call the mixer.
    std::shared_ptr<Source> source;
    {
        std::lock_guard lock(g_mixer.mutex);
        Voice* voice = Find(id);
        if (!voice) return;
        source = std::move(voice->source);  // destroyed outside the lock
        *voice = Voice{};
    }
}

// Without this up to 1024 frames from before a seek would still sound. The next mix finds the
// window empty and pulls afresh.
void DropPulled(int32_t id) {
    std::lock_guard lock(g_mixer.mutex);
    if (Voice* voice = Find(id)) {
        voice->windowFrames = 0;
        voice->position = 0;
    }
}

// The mutex is not held between Lock and Unlock: the old sound plays on until Unlock copies the
// new bytes in. An offset right at the end succeeds with an empty range.
bool Lock(int32_t id, uint32_t offset, uint32_t bytes, std::vector<uint8_t>& out) {
    std::lock_guard lock(g_mixer.mutex);
    Voice* voice = Find(id);
    if (!voice || voice->source || offset > voice->bytes.size()) return false;
    const size_t count = std::min<size_t>(bytes, voice->bytes.size() - offset);
    out.assign(voice->bytes.begin() + offset, voice->bytes.begin() + offset + count);
    return true;
}

bool Unlock(int32_t id, uint32_t offset, std::span<const uint8_t> bytes) {
    std::lock_guard lock(g_mixer.mutex);
    Voice* voice = Find(id);
    if (!voice || voice->source || offset > voice->bytes.size()) return false;
    const size_t count = std::min(bytes.size(), voice->bytes.size() - offset);
    std::copy_n(bytes.begin(), count, voice->bytes.begin() + offset);
    ConvertSamples(*voice, offset, offset + count);
    return true;
}

// The position is left alone, so this resumes after Stop; on a voice already playing it only
// changes the looping.
void Play(int32_t id, bool loop) {
    std::lock_guard lock(g_mixer.mutex);
    if (Voice* voice = Find(id)) {
        voice->playing = true;
        voice->loop = loop;
    }
}

void Stop(int32_t id) {
    std::lock_guard lock(g_mixer.mutex);
    if (Voice* voice = Find(id)) voice->playing = false;
}

// A buffer played once turns false by itself at its end. A source voice stays true when its source
// runs dry, until Stop or DestroyVoice.
bool IsPlaying(int32_t id) {
    std::lock_guard lock(g_mixer.mutex);
    const Voice* voice = Find(id);
    return voice && voice->playing;
}

void SetPosition(int32_t id, uint32_t byteOffset) {
    std::lock_guard lock(g_mixer.mutex);
    Voice* voice = Find(id);
    if (!voice || voice->source) return;
    // Rounded down to a whole frame and cut to the end: byte 10 of 16-bit stereo is frame 2.
    const uint32_t frame = std::min(byteOffset / static_cast<uint32_t>(voice->format.BlockAlign()), voice->frames);
    voice->position = static_cast<uint64_t>(frame) << 32;
}

uint32_t PlayCursor(int32_t id) {
    std::lock_guard lock(g_mixer.mutex);
    const Voice* voice = Find(id);
    if (!voice || voice->source) return 0;
    return static_cast<uint32_t>(voice->position >> 32) * static_cast<uint32_t>(voice->format.BlockAlign());
}

namespace {

// Stores `value` in a field of voice `id` under the lock; a value outside low..high is refused
// and the old one kept, as is a voice that does not exist.
template <typename Value>
bool SetVoiceField(int32_t id, Value Voice::*field, Value value, Value low, Value high) {
    if (value < low || value > high) return false;
    std::lock_guard lock(g_mixer.mutex);
    Voice* voice = Find(id);
    if (!voice) return false;
    voice->*field = value;
    return true;
}

}  // namespace

bool SetVolume(int32_t id, int32_t volume) {
    return SetVoiceField(id, &Voice::volume, volume, kVolumeMin, kVolumeMax);
}

bool SetPan(int32_t id, int32_t pan) { return SetVoiceField(id, &Voice::pan, pan, -kPanMax, kPanMax); }

// The limit is below the rate a buffer may be created with: one made at 150000 Hz plays at that
// rate, but cannot be set back to it once changed.
bool SetFrequency(int32_t id, uint32_t hz) {
    return SetVoiceField(id, &Voice::frequency, hz, kFrequencyMin, kFrequencyMax);
}

uint32_t Frequency(int32_t id) {
    std::lock_guard lock(g_mixer.mutex);
    const Voice* voice = Find(id);
    return voice ? voice->frequency : 0;
}

void SetAppActive(bool active) {
    std::lock_guard lock(g_mixer.mutex);
    g_mixer.active = active;
}

void Render(float* out, int32_t frames) {
    std::lock_guard lock(g_mixer.mutex);
    RenderLocked(out, frames);
}

void Pump() {
    if (!g_mixer.open || !g_mixer.headless) return;
    // Worked out from the whole time since Open, so rounding does not add up over calls: 250 ms
    // gives 11025 frames. The unsigned difference stays right when the millisecond counter wraps.
    const uint64_t due = static_cast<uint64_t>(NowMs() - g_mixer.openedAt) * kDeviceRate / 1000;
    // A device cannot play the past: after a jump of the clock only the last second sounds.
    if (due > g_mixer.rendered + kDeviceRate) g_mixer.rendered = due - kDeviceRate;
    std::vector<float> block(2 * 4096);
    while (g_mixer.rendered < due) {
        const int32_t frames = static_cast<int32_t>(std::min<uint64_t>(due - g_mixer.rendered, 4096));
        std::lock_guard lock(g_mixer.mutex);
        RenderLocked(block.data(), frames);
        g_mixer.rendered += static_cast<uint64_t>(frames);
        // Rendering goes on without a capture, because it is what moves positions, stops finished
        // voices and signals ended sources.
        if (!g_mixer.capture) continue;
        for (int32_t i = 0; i < 2 * frames; ++i) {
            // Clamped before scaling, so the sample fits 16 bits: full scale becomes 32767 or
            // -32767.
            const float value = std::clamp(block[size_t(i)], -1.0f, 1.0f) * 32767.0f;
            g_mixer.captured.push_back(static_cast<int16_t>(std::lrint(value)));
        }
    }
}

// Stays empty unless the run settings gave an output path. The reference is to the live vector,
// which Pump extends and Open and Close clear.
const std::vector<int16_t>& CapturedOutput() { return g_mixer.captured; }

}  // namespace platform::audio

namespace platform::headless {
void SetAudioAvailable(bool available) { audio::g_headlessAvailable = available; }
}  // namespace platform::headless
