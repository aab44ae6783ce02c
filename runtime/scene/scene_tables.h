// The tables of the loaded scene, made by the scene loader and freed by the unload. Resources
// are numbered per kind in the order of their entries; other parts reach them by those numbers
// through the lookups below, which check them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sound/sound.h"

namespace runtime {

// What a scene image is needed as, from the display types of the events that use it.
inline constexpr uint8_t IMGUSE_2D = 1;       // the copy for hardware blits
inline constexpr uint8_t IMGUSE_COPY = 2;     // the system-memory copy for stretching and blending
inline constexpr uint8_t IMGUSE_TEXTURE = 4;  // a Direct3D texture

// 2 x I draw objects for the I images: entry n is image n's copy for hardware blits, entry
// I + n its system-memory copy; 0 where the copy was not needed or did not load.
inline std::vector<int32_t> g_sceneImages;
// The images loaded so far (I once the scene has loaded).
inline int32_t g_sceneImageCount = 0;

// Per image: its texture's draw object (0 = none), whether the texture brought its own alpha,
// and the index of the image's scene entry.
struct SceneTexture {
    int32_t texture = 0;
    int32_t ownAlpha = 0;
    int32_t entry = 0;
};
inline std::vector<SceneTexture> g_sceneTextures;

// The sound object of each sound entry; -1 for one that did not load.
inline std::vector<int32_t> g_sceneSounds;

inline constexpr int32_t MUSICTYPE_MEDIA = 1;
inline constexpr int32_t MUSICTYPE_PXTONE = 2;
inline constexpr int32_t MUSICTYPE_OGG = 3;
inline constexpr size_t MUSIC_NAME_MAX = 127;  // bytes; the system's name buffer held a NUL too

struct MusicEntry {
    int16_t mediaSlot = 0;  // the media player, 128 (none) when the file could not be opened
    int32_t type = 0;       // 0 until the entry has loaded
    std::string name;       // CP932, the tune file of a pxtone entry
    int32_t oggSlot = 0;    // the streamed sound object of an Ogg entry
    std::unique_ptr<nkSound::OggStream> stream;
};
inline std::vector<MusicEntry> g_musicEntries;

// The indices of the scene entries that name the save slots and the fonts, in their order.
inline std::vector<int32_t> g_saveNames;
inline std::vector<int32_t> g_fontNames;

// With Direct3D in use: the flat of every event, made at the scene start (0 = none).
inline std::vector<int32_t> g_eventFlats;

// Scene image n for hardware blits, and its system-memory copy; 0 outside the scene's images.
int32_t SceneImage(int32_t n);
int32_t SceneImageCopy(int32_t n);
// The sound object of sound n, or -1 outside the scene's sounds.
int32_t SceneSound(int32_t n);
// Music entry n, or null.
MusicEntry* SceneMusic(int32_t n);
// The text of the entry that names save slot n or font n; nothing outside their lists.
std::optional<std::string_view> SceneSaveName(int32_t n);
std::optional<std::string_view> SceneFontName(int32_t n);

// The type of a music name: pxtone tunes, then Ogg streams, by the spellings of their
// extensions that the system knows (case matters), else a media file.
int32_t SceneMusicType(std::string_view name);

}  // namespace runtime
