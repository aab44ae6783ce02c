// nkSound: the sound objects (70 slots of 1 to 10 identical buffers, so that a sound can overlap
// itself) and the streamed Ogg music. Buffer index b: for the plays, b >= 0 is that buffer and
// b < 0 the next in turn (round robin); for Stop, b < 0 is every buffer; for the setters, -2 is
// the buffer whose turn is next and any other b < 0 every buffer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sound/ogg_file.h"

namespace nkSound {

inline constexpr int32_t kSoundObjectCount = 70;
inline constexpr int32_t kMixesMax = 10;
inline constexpr size_t kNameMax = 30;
inline constexpr int32_t BUFFER_NEXT = -2;

struct SoundObject {
    int32_t inUse = 0;
    std::string name;  // CP932; empty while free
    int32_t bufferCount = 1;
    int32_t next = 0;  // the buffer the next round-robin play starts
    std::array<int32_t, kMixesMax> buffers{};  // mixer voices, 0 = none
    std::array<int32_t, kMixesMax> volume{};
    std::array<uint32_t, kMixesMax> frequency{};
    std::array<int32_t, kMixesMax> pan{};
    uint32_t baseFrequency = 0;
    int32_t mixesSign = 0;  // loaded with 2 mixes or more: a -2 play resets the buffers
};

// The device is ready; while 0 every operation returns at once.
inline int32_t g_soundReady = 0;
// The master factor of every volume ("-vs", sSndVol).
inline float g_soundVolume = 0.9f;
// Buffers are made with global focus (they play on in the background) under "-nostop".
inline int32_t g_globalFocus = 0;
inline std::array<SoundObject, kSoundObjectCount> g_soundObjects;

// The open file of a streamed object and where its refill stands; its owner (the scene's music
// entry) frees it, which closes the file.
struct OggStream {
    std::unique_ptr<OggFile> file;
    uint32_t bufferBytes = 0;  // one second
    uint32_t halfSize = 0;     // bytes, whole frames
    int32_t refillHalf = 0;  // the half refilled next
    int32_t blockAlign = 4;
    bool broken = false;     // a read failed: the rest of the music is silence
};

// Opens the sound device and empties the table; 1 when ready, else 0.
int32_t Init();
// Stops and frees every buffer and closes the device, and closes the CD audio if open.
void Release();

// Loads a sound with `mixes` buffers; its slot, or -1 after an error box.
int32_t LoadObject(std::string_view cp932Name, int32_t mixes);
// Opens an Ogg file to stream through a one-second buffer; the stream goes to `stream` on
// success. Its slot, or -1 (with `stream` left empty).
int32_t LoadObjectOgg(std::string_view cp932Name, std::unique_ptr<OggStream>& stream, int32_t mixes);
void ReleaseObject(int32_t slot);
// Puts a mixer voice into a free slot as its one buffer (the MIDI output in slot 0).
void InstallVoice(int32_t slot, int32_t voice, std::string_view name);

void Play(int32_t slot, int32_t b);
void PlayLoop(int32_t slot, int32_t b);
void Stop(int32_t slot, int32_t b);
// Level 0..10000 at the master factor.
void SetVolume(int32_t slot, int32_t level, int32_t b);
void ApplyMasterVolume(int32_t slot, int32_t b);
// The base frequency plus `hundreds` x 100 Hz, within 100..100000.
void SetFrequency(int32_t slot, int32_t hundreds, int32_t b);
void SetPan(int32_t slot, int32_t pan, int32_t b);

// Starts the stream's buffer, or refills the half that has just played.
void PlayStream(int32_t slot, OggStream* stream, bool loop, int32_t b);
// Stops the stream and fills its buffer again from the start of the music.
void StopStream(int32_t slot, OggStream* stream);
// Fills `out` from the stream (silence after its end); the bytes written. `ended` is set when
// the music ended without looping.
uint32_t ReadOggPcm(OggStream* stream, std::span<uint8_t> out, bool loop, bool& ended);

// The slot's table entry, or null outside 0..69.
SoundObject* Object(int32_t slot);

}  // namespace nkSound
