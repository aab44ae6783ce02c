#include "engine/media/media.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/convert.h"
#include "platform/files.h"

namespace nkMedia {
namespace {

constexpr size_t kPathMax = 255;

Player* At(int32_t index) {
    if (index < 0 || index >= kMediaCount) return nullptr;
    return &g_mediaTable[size_t(index)];
}

// Calls fn on each addressed stream: s itself when it is one of the player's, every stream for
// any s < 0.
template <typename Fn>
void ForStreams(Player& player, int32_t s, Fn fn) {
    if (s >= 0) {
        if (s < player.streamCount) fn(player.streams[size_t(s)]);
        return;
    }
    for (int32_t i = 0; i < player.streamCount; ++i) fn(player.streams[size_t(i)]);
}

void Run(StreamState& state, bool loop) {
    if (state.playing) return;  // a stream that plays keeps its loop flag
    if (state.stream) state.stream->Run();
    state.playing = true;
    state.loop = loop;
    state.paused = state.pausedByFocus = false;
}

}  // namespace

// The name is resolved inside the game folder: a drive path or one that climbs out fails the
// open, as a file that is not there.
bool Player::Open(std::string_view name, int32_t n) {
    if (n < 1) return false;
    n = std::min(n, kStreamsMax);
    Release();
    const std::optional<std::string> path =
        name.size() > kPathMax ? std::nullopt : platform::ResolveGameFile(name);
    if (!path) return false;
    streamCount = n;
    for (int32_t s = 0; s < n; ++s) {
        StreamState& state = streams[size_t(s)];
        state = StreamState{};
        state.stream = platform::media::Open(*path);
        if (!state.stream) {
            Release();
            return false;
        }
    }
    earliest = 0;
    duration = latest = streams[0].stream->Duration100ns();
    Rewind(-1);
    loaded = true;
    return true;
}

void Player::Release() {
    loaded = false;
    streamCount = 0;
    for (StreamState& state : streams) state = StreamState{};
}

void Player::Play(int32_t s) {
    if (loaded) ForStreams(*this, s, [](StreamState& state) { Run(state, false); });
}

void Player::PlayLoop(int32_t s) {
    if (loaded) ForStreams(*this, s, [](StreamState& state) { Run(state, true); });
}

void Player::Stop(int32_t s) {
    ForStreams(*this, s, [&](StreamState& state) {
        if (!state.playing) return;
        state.stream->Stop();
        state.stream->Seek(earliest);
        state.playing = state.loop = state.paused = state.pausedByFocus = false;
    });
}

void Player::TogglePause(int32_t s) {
    ForStreams(*this, s, [](StreamState& state) {
        if (!state.playing) return;
        if (!state.paused)
            state.stream->Pause();
        else
            state.stream->Run();
        state.paused = !state.paused;
        state.pausedByFocus = false;
    });
}

void Player::Rewind(int32_t s) {
    ForStreams(*this, s, [&](StreamState& state) { state.stream->Seek(earliest); });
}

void Player::Seek(int32_t value, int32_t s) {
    const int64_t position = duration * value / 10000;
    ForStreams(*this, s, [&](StreamState& state) { state.stream->Seek(position); });
}

void Player::SetRate(double rate, int32_t s) {
    if (loaded) ForStreams(*this, s, [&](StreamState& state) { state.stream->SetRate(rate); });
}

void Player::SetVolume(int32_t attenuation, int32_t s) {
    if (loaded) ForStreams(*this, s, [&](StreamState& state) { state.stream->SetVolume(attenuation); });
}

void Player::SetBalance(int32_t balance, int32_t s) {
    if (loaded) ForStreams(*this, s, [&](StreamState& state) { state.stream->SetBalance(balance); });
}

// A failed open gives kNoPlayer rather than the player it tried: the next open would take that
// player again, and two music entries would then drive one file.
int16_t Create(std::string_view name, int32_t streams) {
    for (int32_t index = 0; index < kMediaCount; ++index) {
        Player& player = g_mediaTable[size_t(index)];
        if (player.loaded) continue;
        return player.Open(name, streams) ? static_cast<int16_t>(index) : kNoPlayer;
    }
    return kNoPlayer;
}

void Release(int32_t index) {
    if (Player* player = At(index)) player->Release();
}

void ReleaseAll() {
    for (Player& player : g_mediaTable) player.Release();
}

void PumpEvents() {
    for (Player& player : g_mediaTable) {
        if (!player.loaded) continue;
        for (int32_t s = 0; s < player.streamCount; ++s) {
            StreamState& state = player.streams[size_t(s)];
            if (!state.stream->PopComplete() || !state.playing) continue;
            // The stream keeps running after its end: a rewind plays it again.
            if (state.loop)
                player.Rewind(s);
            else
                player.Stop(s);
        }
    }
}

// Each stream remembers whether the focus paused it, so that a focus change while a scene
// loads, or over an entry a script paused, never leaves music paused or playing wrongly.
void TogglePauseAll(bool active) {
    for (Player& player : g_mediaTable) {
        if (!player.loaded) continue;
        for (int32_t s = 0; s < player.streamCount; ++s) {
            StreamState& state = player.streams[size_t(s)];
            if (!active && state.playing && !state.paused) {
                state.stream->Pause();
                state.paused = state.pausedByFocus = true;
            } else if (active && state.pausedByFocus) {
                state.stream->Run();
                state.paused = state.pausedByFocus = false;
            }
        }
    }
}

void SlotPlay(int32_t index, int32_t s) {
    if (Player* player = At(index)) player->Play(s);
}

void SlotPlayLoop(int32_t index, int32_t s) {
    if (Player* player = At(index)) player->PlayLoop(s);
}

void SlotStop(int32_t index, int32_t s) {
    if (Player* player = At(index)) player->Stop(s);
}

void SlotTogglePause(int32_t index, int32_t s) {
    if (Player* player = At(index)) player->TogglePause(s);
}

void SlotSetRate(int32_t index, int32_t value, int32_t s) {
    if (Player* player = At(index)) player->SetRate(std::max(value, 1) * 0.0001, s);
}

void SlotSetBalance(int32_t index, int32_t value, int32_t s) {
    if (Player* player = At(index)) player->SetBalance(std::clamp(value, -10000, 10000), s);
}

// In double, as the system's floating-point unit worked it: 10000 at 0.9f gives -1001.
void SlotSetVolume(int32_t index, int32_t level, int32_t s) {
    Player* player = At(index);
    if (!player) return;
    const int32_t clamped = std::clamp(level, 0, 10000);
    player->SetVolume(base::FloatToInt(clamped * static_cast<double>(g_mediaVolume)) - 10000, s);
}

void SlotSeek(int32_t index, int32_t value, int32_t s) {
    if (Player* player = At(index)) player->Seek(std::clamp(value, 0, 10000), s);
}

// Not clamped: a factor above 1 gives a positive attenuation, which the stream refuses, keeping
// the volume it had.
void SlotApplyMasterVolume(int32_t index, int32_t s) {
    if (Player* player = At(index))
        player->SetVolume(-10000 - base::FloatToInt(static_cast<double>(g_mediaVolume) * -10000.0), s);
}

}  // namespace nkMedia
