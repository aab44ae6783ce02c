// nkSound: the sound objects of the scene (70 slots) and the streamed Ogg music. Until the sound
// device exists this is a machine without one: g_soundReady stays 0, every load gives -1 and
// every other operation does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace nkSound {

inline constexpr int32_t kSoundObjectCount = 70;

// The device is ready; while 0 every operation returns at once.
inline int32_t g_soundReady = 0;

// The open stream of a streamed object; its owner (the scene's music entry) frees it, which
// closes the file.
struct OggStream {};

// Loads a sound with `mixes` buffers; its slot, or -1.
int32_t LoadObject(std::string_view cp932Name, int32_t mixes);
// Opens an Ogg file to be streamed through a one-second buffer; the stream goes to `stream`
// on success. Its slot, or -1 (with `stream` left empty).
int32_t LoadObjectOgg(std::string_view cp932Name, std::unique_ptr<OggStream>& stream,
                      int32_t mixes);
// Frees a slot; slots that are free or outside the table do nothing.
void ReleaseObject(int32_t slot);

}  // namespace nkSound
