// The sound table, playing and the per-buffer setters.
#include "engine/sound/sound.h"

#include <algorithm>

#include "base/convert.h"
#include "engine/music/music.h"
#include "platform/audio.h"

namespace nkSound {
namespace {

namespace audio = platform::audio;

// The buffers a setter or a stop addresses: b itself, the next in turn for -2, else all.
template <typename Fn>
void ForBuffers(SoundObject& object, int32_t b, bool nextForMinus2, Fn fn) {
    if (b >= 0) {
        if (b < object.bufferCount) fn(b);  // a buffer the slot does not have does nothing
    } else if (b == BUFFER_NEXT && nextForMinus2) {
        // The turn is only looked at here; PlayRoundRobin is what advances it.
        fn(object.next);
    } else {
        for (int32_t i = 0; i < object.bufferCount; ++i) fn(i);
    }
}

// A free slot still gives its entry, with one buffer of voice 0; code that needs a loaded sound
// must test inUse itself.
SoundObject* Ready(int32_t slot) { return g_soundReady ? Object(slot) : nullptr; }

void StartBuffer(SoundObject& object, int32_t i, bool loop) {
    const int32_t voice = object.buffers[size_t(i)];
    // Stopped and rewound first, so a buffer that is still sounding starts over from its
    // beginning.
    audio::Stop(voice);
    audio::SetPosition(voice, 0);
    audio::Play(voice, loop);
}

void PlayRoundRobin(int32_t slot, int32_t b, bool loop) {
    SoundObject* object = Ready(slot);
    if (!object) return;
    if (b >= 0) {
        if (b < object->bufferCount) StartBuffer(*object, b, loop);
        return;
    }
    // Only a -2 play of a sound loaded with several mixes resets, and it does so for every buffer,
    // even those still sounding. Pan, frequency or volume set before such a play is therefore
    // lost; set it on the buffer afterwards.
    if (b == BUFFER_NEXT && object->mixesSign) {
        for (int32_t i = 0; i < object->bufferCount; ++i) {
            object->frequency[size_t(i)] = object->baseFrequency;
            audio::SetFrequency(object->buffers[size_t(i)], object->baseFrequency);
            object->pan[size_t(i)] = 0;
            audio::SetPan(object->buffers[size_t(i)], 0);
        }
        ApplyMasterVolume(slot, -1);
    }
    StartBuffer(*object, object->next, loop);
    // With 3 buffers the turn runs 0, 1, 2, 0. A play of a given buffer returns earlier and leaves
    // the turn alone. The max keeps the divisor from being 0.
    object->next = (object->next + 1) % std::max(object->bufferCount, 1);
}

}  // namespace

SoundObject* Object(int32_t slot) {
    if (slot < 0 || slot >= kSoundObjectCount) return nullptr;
    return &g_soundObjects[size_t(slot)];
}

int32_t Init() {
    // Clearing the table destroys no voices, so a table in use must go through Release first.
    g_soundObjects = {};
    g_soundReady = audio::Open() ? 1 : 0;
    return g_soundReady;
}

void Release() {
    if (g_soundReady) {
        // The slots are freed while g_soundReady is still 1, because ReleaseObject does nothing
        // once it is 0.
        for (int32_t slot = 0; slot < kSoundObjectCount; ++slot)
            if (g_soundObjects[size_t(slot)].inUse) ReleaseObject(slot);
        audio::Close();
        g_soundReady = 0;
    }
    // Outside the test, so the CD is closed even when the sound device never opened.
    nkMusic::CloseCd();
}

void ReleaseObject(int32_t slot) {
    SoundObject* object = Ready(slot);
    if (!object || !object->inUse) return;
    for (int32_t i = 0; i < object->bufferCount; ++i) audio::DestroyVoice(object->buffers[size_t(i)]);
    *object = SoundObject{};
}

// A slot in use is released first. When the call is refused, the voice is not destroyed and stays
// with the caller.
void InstallVoice(int32_t slot, int32_t voice, std::string_view name) {
    SoundObject* object = Ready(slot);
    if (!object || voice == 0) return;
    ReleaseObject(slot);
    object->inUse = 1;
    object->name = name;
    object->buffers[0] = voice;
    // SetFrequency later counts its offsets from this base.
    object->frequency[0] = object->baseFrequency = audio::Frequency(voice);
}

void Play(int32_t slot, int32_t b) { PlayRoundRobin(slot, b, false); }

void PlayLoop(int32_t slot, int32_t b) { PlayRoundRobin(slot, b, true); }

void Stop(int32_t slot, int32_t b) {
    SoundObject* object = Ready(slot);
    if (!object) return;
    ForBuffers(*object, b, false, [&](int32_t i) {
        audio::Stop(object->buffers[size_t(i)]);
        audio::SetPosition(object->buffers[size_t(i)], 0);
    });
}

// Volumes are worked out in double, as the original's floating-point unit did: 10000 at the
// factor 0.9f gives 8999.9997, so -1001.
void SetVolume(int32_t slot, int32_t level, int32_t b) {
    SoundObject* object = Ready(slot);
    if (!object) return;
    // Kept in 64 bits until after the clamp, so a large level cannot overflow. Level 5000 at 0.9f
    // gives 4499.9999, cut to 4499, so the volume is -5501.
    const int64_t scaled = base::FloatToInt64(level * static_cast<double>(g_soundVolume));
    const int32_t volume = static_cast<int32_t>(std::clamp<int64_t>(scaled - 10000, audio::kVolumeMin, 0));
    ForBuffers(*object, b, true, [&](int32_t i) {
        object->volume[size_t(i)] = volume;
        audio::SetVolume(object->buffers[size_t(i)], volume);
    });
}

// Not clamped: a factor above 1 gives a positive volume, which the device refuses, and the
// buffer keeps the volume it had.
void ApplyMasterVolume(int32_t slot, int32_t b) {
    SoundObject* object = Ready(slot);
    if (!object) return;
    // At 0.9f the product is -8999.9998, cut to -8999, which gives -1001, the same as SetVolume at
    // level 10000. A factor of 0 gives -10000.
    const int32_t volume = -10000 - base::FloatToInt(static_cast<double>(g_soundVolume) * -10000.0);
    ForBuffers(*object, b, true, [&](int32_t i) {
        object->volume[size_t(i)] = volume;
        audio::SetVolume(object->buffers[size_t(i)], volume);
    });
}

void SetFrequency(int32_t slot, int32_t hundreds, int32_t b) {
    SoundObject* object = Ready(slot);
    if (!object) return;
    // The offset applies to the base and not to the current frequency, so calls do not add up:
    // with a base of 22050, -50 gives 17050 and a following 10 gives 23050. The 64-bit sum cannot
    // overflow before the clamp; -300 would give -7950 and ends at the minimum.
    const int64_t hz = int64_t(hundreds) * 100 + object->baseFrequency;
    const uint32_t frequency = static_cast<uint32_t>(
        std::clamp<int64_t>(hz, audio::kFrequencyMin, audio::kFrequencyMax));
    ForBuffers(*object, b, true, [&](int32_t i) {
        object->frequency[size_t(i)] = frequency;
        audio::SetFrequency(object->buffers[size_t(i)], frequency);
    });
}

void SetPan(int32_t slot, int32_t pan, int32_t b) {
    SoundObject* object = Ready(slot);
    if (!object) return;
    // The table keeps the clamped value, the same one the voice is given.
    const int32_t clamped = std::clamp(pan, -audio::kPanMax, audio::kPanMax);
    ForBuffers(*object, b, true, [&](int32_t i) {
        object->pan[size_t(i)] = clamped;
        audio::SetPan(object->buffers[size_t(i)], clamped);
    });
}

}  // namespace nkSound
