// nkMedia: music files played through the media backend, 128 players addressed by index. Until
// that backend exists every open fails silently: no player is created, and the calls on an
// index do nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace nkMedia {

inline constexpr int32_t kMediaCount = 128;
// A negative stream index addresses every stream of a player; the callers pass this one.
inline constexpr int32_t kAllStreams = -9999;

// Opens the file into the first free player with `streams` streams; the player's index, or -1
// when the file cannot be played.
int16_t Create(std::string_view cp932Name, int32_t streams);
// Closes player `index`; an index outside the table does nothing.
void Release(int32_t index);
// Every addressed stream of player `index` takes the master media volume.
void SlotApplyMasterVolume(int32_t index, int32_t stream);

}  // namespace nkMedia
