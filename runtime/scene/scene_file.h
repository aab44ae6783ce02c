// The scene file "scene.scn": the int32 index N of its last entry, then N + 1 136-byte
// SceneEntry records. Scene 0 holds the settings; every other scene lists its resources.
// The entry table is read once at start-up and kept for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace runtime {

inline constexpr const char* kSceneFileMessage =
    "シーンファイルが開けませんでした。\nアプリケーションを終了します。";
inline constexpr const char* kSceneFileName = "scene.scn";

inline constexpr size_t SCENE_FILE_HEADER_SIZE = 4;
inline constexpr size_t SCENE_ENTRY_SIZE = 136;
inline constexpr size_t SCENE_TEXT_SIZE = 128;

// Scene 0: the settings.
inline constexpr int32_t SCENESET_TITLE = 10000;
inline constexpr int32_t SCENESET_WIDTH = 10100;  // -1: the desktop's size
inline constexpr int32_t SCENESET_HEIGHT = 10110;
inline constexpr int32_t SCENESET_ASKFULLSCREEN = 10200;
inline constexpr int32_t SCENESET_COLOR32 = 10300;
inline constexpr int32_t SCENESET_ANGLESTEPS = 11000;
inline constexpr int32_t SCENESET_IGNORED = 30000;  // accepted and without effect

// Scenes 1 and up: the resources, numbered from 0 per kind in the order of their entries.
inline constexpr int32_t SCENERES_IMAGE = 100;
inline constexpr int32_t SCENERES_IMAGE3D = 110;  // an image that may also become a texture
inline constexpr int32_t SCENERES_SOUND = 200;
inline constexpr int32_t SCENERES_MUSIC = 300;
inline constexpr int32_t SCENERES_MAP = 500;
inline constexpr int32_t SCENERES_EVENTS = 600;  // a scene without one cannot load
inline constexpr int32_t SCENERES_TEXT = 700;
inline constexpr int32_t SCENERES_SAVENAME = 800;
inline constexpr int32_t SCENERES_FONT = 900;

// {int32 scene, int32 kind, char text[128]}: a file name, a name or a decimal number, ending
// at its first NUL or, without one, at the end of its 128 bytes.
struct SceneEntry : base::ByteRecord<SCENE_ENTRY_SIZE> {
    using SceneField = base::Field<int32_t, 0>;
    using KindField = base::Field<int32_t, 4>;
    static constexpr size_t kTextOffset = 8;

    int32_t Scene() const { return Get<SceneField>(); }
    int32_t Kind() const { return Get<KindField>(); }
    std::string_view Text() const;
    void SetScene(int32_t scene) { Set<SceneField>(scene); }
    void SetKind(int32_t kind) { Set<KindField>(kind); }
    // The text cut to 128 bytes, the rest of the field zeroed.
    void SetText(std::string_view cp932);
};
static_assert(sizeof(SceneEntry) == SCENE_ENTRY_SIZE);
static_assert(SceneEntry::kTextOffset + SCENE_TEXT_SIZE == SCENE_ENTRY_SIZE);

// The entries of the scene file, in file order.
inline std::vector<SceneEntry> g_sceneEntries;

// The entries a file holds: min(N + 1, whole records after the first word), none when N < 0;
// nothing when the file is shorter than its first word.
std::optional<std::vector<SceneEntry>> SceneParseFile(std::span<const uint8_t> file);
// Reads the scene file into g_sceneEntries. One that cannot be read shows the scene-file
// message, sets the end flag and leaves the table empty.
bool SceneLoadFile(std::string_view cp932Name);
// Entry `index` of the table, or null outside it.
const SceneEntry* SceneEntryAt(int32_t index);

// A decimal text read as the system reads it: blanks, a sign and digits up to the first other
// character; 0 without digits, and the nearest int32 when the number is beyond that range.
int32_t SceneTextNumber(std::string_view text);

// The scene-0 settings, each from the last entry of its kind, with the defaults for the kinds
// that have none. The start-up applies them.
struct SceneSettings {
    std::string title = "Morv-Engine v2.4.5";  // CP932
    int32_t width = 640;
    int32_t height = 480;
    int32_t askFullScreen = 1;
    bool color32 = false;
    int32_t angleSteps = 256;  // as given: the direction tables take only 256 and 4096
};
SceneSettings SceneReadSettings();

}  // namespace runtime
