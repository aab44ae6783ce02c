// The scene loader: unloads the old scene, carries chosen event data over, loads the new
// scene's resources one per call, and starts the scene once everything is in.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace runtime {

inline constexpr const char* kSceneEventsMessage =
    "シーン:#%d のイベントファイルの呼び出しに失敗しました。\nアプリケーションを終了します。";
inline constexpr const char* kTempStateReadMessage =
    "一時退避データの読込みに失敗しました。\nアプリケーションを終了します。";
inline constexpr const char* kSaveReadMessage =
    "データの読込みに失敗しました。\nアプリケーションを終了します。";

// One step of loading scene g_sceneNumber: 0 while loading, 1 when it has loaded (the scene
// start comes next), -1 when it cannot load. The first call unloads and counts, the second
// loads the maps and the events, each further call one resource, the last one finishes.
int32_t SceneLoadStep();
// Where the loader is: its state (0-6), and the scene's entries handled so far of its total.
struct SceneLoadProgress {
    int32_t state = 0;
    int32_t handled = 0;
    int32_t total = 0;
};
SceneLoadProgress SceneLoadStatus();
// Forgets a load in progress: the next SceneLoadStep starts with the unload.
void SceneLoadReset();
// After SceneLoadStep returned -1: the message naming scene g_sceneNumber, and the end flag.
void SceneShowLoadFailure();

// The scene start after SceneLoadStep returned 1: the event flats, the carried-over data, the
// colour keys, the clip, the requested saved state, then the end of loading (or of the game).
void SceneStart();

// The IMGUSE_ bits of each of `imageCount` images, from the loaded events and maps; events
// naming an image or map outside the scene's are skipped.
std::vector<uint8_t> SceneImageUse(int32_t imageCount);
// The texture that the flat of event `index` is made from, when the event has one.
std::optional<int32_t> SceneEventFlatTexture(int32_t index);
// With Direct3D in use: a flat for every event that draws through one.
void SceneCreateEventFlats();
// The colour keys of the scene images, the work object and the textures by mode (0 black,
// 1 each image's top-left pixel, 2 the colour `colorref`; other modes change nothing).
void SceneApplyColorKeys(int32_t mode, int32_t colorref);

// Before an unload: the f, b, i and l variables of every running event whose cDataCp is not 0,
// and the values of every float array kept over the change (state 201).
void SceneSaveCarryOver();
// After a load: those variables back into the events at the same indices that run, the arrays
// into the kind-4 events at their indices; the buffers are freed.
void SceneRestoreCarryOver();
void SceneFreeCarryOver();

// Releases every resource of the scene and its tables, stops the tune, clears the held input
// and reseeds the random generator with g_randomSeed. Safe on a scene loaded only in part,
// whose load it abandons.
void SceneUnloadData();

}  // namespace runtime
