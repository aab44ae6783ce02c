// nkMedia: music files played through the platform's media streams, 128 players addressed by
// index. Each player opens one file into 1 to 63 independent streams, so that the same file can
// sound several times at once; a negative stream index addresses every stream.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/media.h"

namespace nkMedia {

inline constexpr int32_t kMediaCount = 128;
inline constexpr int32_t kStreamsMax = 63;
// A negative stream index addresses every stream of a player; the callers pass this one.
inline constexpr int32_t kAllStreams = -9999;
// The index a failed open gives: it addresses nothing.
inline constexpr int16_t kNoPlayer = kMediaCount;

// The master factor of media volumes ("-va", sAudVol).
inline float g_mediaVolume = 0.9f;

struct StreamState {
    std::unique_ptr<platform::media::Stream> stream;
    bool playing = false;
    bool loop = false;
    bool paused = false;
    bool pausedByFocus = false;  // paused when the window lost the focus, resumed when it comes back
};

struct Player {
    std::array<StreamState, kStreamsMax + 1> streams;
    int64_t earliest = 0, latest = 0, duration = 0;  // 100 ns units
    bool loaded = false;
    int32_t streamCount = 0;

    bool Open(std::string_view cp932Name, int32_t n);
    void Release();
    void Play(int32_t s);
    void PlayLoop(int32_t s);
    void Stop(int32_t s);
    void TogglePause(int32_t s);
    void Rewind(int32_t s);
    void Seek(int32_t value, int32_t s);
    void SetRate(double rate, int32_t s);
    void SetVolume(int32_t attenuation, int32_t s);
    void SetBalance(int32_t balance, int32_t s);
};

inline std::array<Player, kMediaCount> g_mediaTable;

// Opens the file into the first free player with `streams` streams; its index, or kNoPlayer
// when every player is in use or the file cannot be played.
int16_t Create(std::string_view cp932Name, int32_t streams);
// Closes player `index`; an index outside the table does nothing.
void Release(int32_t index);
// Closes every player (the shutdown).
void ReleaseAll();
// The ends of streams: a looping one starts again, another stops at its start.
void PumpEvents();
// The window lost the focus (pause every playing stream) or regained it (resume those).
void TogglePauseAll(bool active);

// The operations on player `index`; an index outside the table does nothing.
void SlotPlay(int32_t index, int32_t s);
void SlotPlayLoop(int32_t index, int32_t s);
void SlotStop(int32_t index, int32_t s);
void SlotTogglePause(int32_t index, int32_t s);
// Rate value / 10000; values below 1 give 0.0001.
void SlotSetRate(int32_t index, int32_t value, int32_t s);
void SlotSetBalance(int32_t index, int32_t value, int32_t s);
// Level 0..10000 at the master factor.
void SlotSetVolume(int32_t index, int32_t level, int32_t s);
// Value 0..10000 of the duration.
void SlotSeek(int32_t index, int32_t value, int32_t s);
void SlotApplyMasterVolume(int32_t index, int32_t s);

}  // namespace nkMedia
