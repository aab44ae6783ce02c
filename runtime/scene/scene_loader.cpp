// The loader's state machine: states 0-2 unload and count, 3 loads the maps and the events,
// 4 works out what the images are needed as, 5 loads one resource per call, 6 finishes.
#include <algorithm>
#include <cstdio>

#include "engine/d3d/d3d.h"
#include "engine/draw/objects.h"
#include "engine/draw/screen.h"
#include "engine/draw/text.h"
#include "engine/media/media.h"
#include "engine/sound/sound.h"
#include "runtime/data/event_file.h"
#include "runtime/data/map_file.h"
#include "runtime/data/particle_store.h"
#include "runtime/data/text_file.h"
#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_file.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/end_request.h"

namespace runtime {
namespace {

constexpr int32_t kLoadingTextX = 4;
constexpr int32_t kLoadingTextAboveBottom = 13;

struct SceneLoader {
    int32_t state = 0;
    size_t nextEntry = 0;  // the next entry of g_sceneEntries to examine in state 5
    int32_t handled = 0;   // entries of the scene handled, of `total`
    int32_t total = 0;
    int32_t images = 0;  // I
    int32_t nextImage = 0, nextSound = 0, nextMusic = 0;
    std::vector<uint8_t> imageUse;
};
SceneLoader g_loader;

bool InScene(const SceneEntry& entry) { return entry.Scene() == g_sceneNumber; }

bool Use3D() { return nk4D::g_use3D != 0; }

// The use of the image of a kind-1 event, by its display type; any type not listed needs both
// 2D copies.
uint8_t ImageUseOfDrawFn(int32_t drawFn) {
    constexpr int32_t kBlitOnly[] = {0, 1, 8, 10, 11, 12, 13, 14, 15, 22, 24, 31, 32, 38, 39};
    constexpr int32_t kTiled[] = {27, 28};
    constexpr int32_t kTextureOnly[] = {35, 36, 41, 42, 43, 44, 45, 46, 47, 48};
    constexpr int32_t kNoImage[] = {37, 40};
    const auto in = [drawFn](const auto& list) {
        return std::ranges::find(list, drawFn) != std::end(list);
    };
    if (in(kBlitOnly)) return IMGUSE_2D;
    if (in(kTiled)) return IMGUSE_2D | IMGUSE_COPY | IMGUSE_TEXTURE;
    if (in(kTextureOnly)) return IMGUSE_TEXTURE;
    if (in(kNoImage)) return 0;
    return IMGUSE_2D | IMGUSE_COPY;
}

// Counts the scene's entries and makes its tables. False without an event data file entry.
bool CountAndAllocate() {
    int32_t images = 0, sounds = 0, music = 0, maps = 0;
    bool events = false;
    g_loader.total = 0;
    for (const SceneEntry& entry : g_sceneEntries) {
        if (!InScene(entry)) continue;
        ++g_loader.total;
        switch (entry.Kind()) {
            case SCENERES_IMAGE:
            case SCENERES_IMAGE3D: ++images; break;
            case SCENERES_SOUND: ++sounds; break;
            case SCENERES_MUSIC: ++music; break;
            case SCENERES_MAP: ++maps; break;
            case SCENERES_EVENTS: events = true; break;
            default: break;
        }
    }
    if (!events) return false;
    g_loader.images = images;
    g_sceneImages.assign(2 * static_cast<size_t>(images), 0);
    g_sceneTextures.assign(static_cast<size_t>(images), {});
    g_loader.imageUse.assign(static_cast<size_t>(images), 0);
    g_sceneSounds.assign(static_cast<size_t>(sounds), -1);
    g_musicEntries = std::vector<MusicEntry>(static_cast<size_t>(music));
    g_tileMaps.reserve(static_cast<size_t>(maps));
    return true;
}

// The maps and the event data files, in file order, in one call.
bool LoadMapsAndEvents() {
    for (const SceneEntry& entry : g_sceneEntries) {
        if (!InScene(entry)) continue;
        if (entry.Kind() == SCENERES_MAP) g_tileMaps.push_back(MapLoadFile(entry.Text()));
        // A later event data file replaces the table of an earlier one.
        if (entry.Kind() == SCENERES_EVENTS && EventLoadFile(entry.Text())) EventLoadIncludes();
    }
    // A map that failed ends the scene here too, as does any failure before it; so does particle
    // storage refused for an emitter's sizes (with the event file's message).
    if (g_endRequested) return false;
    return EmitterAllocParticles();
}

void LoadImage(const SceneEntry& entry, int32_t entryIndex) {
    const int32_t k = g_loader.nextImage++;
    const size_t images = g_sceneImages.size() / 2;
    if (k >= g_loader.images || static_cast<size_t>(k) >= images) return;
    const uint8_t use = g_loader.imageUse[static_cast<size_t>(k)];
    const size_t video = static_cast<size_t>(k);
    const size_t copy = images + video;
    if (entry.Kind() == SCENERES_IMAGE) {
        if (use & IMGUSE_2D)
            g_sceneImages[video] = nkDraw::LoadObject(entry.Text(), nkDraw::DOKIND_VIDEO, nullptr);
        if (use & IMGUSE_COPY)
            g_sceneImages[copy] = nkDraw::LoadObject(entry.Text(), nkDraw::DOKIND_SYSTEM, nullptr);
    } else {
        SceneTexture& texture = g_sceneTextures[video];
        if ((use & IMGUSE_TEXTURE) && Use3D())
            texture.texture = nkDraw::LoadObjectAlpha(entry.Text(), 1, &texture.ownAlpha);
        if (use & IMGUSE_2D)
            g_sceneImages[video] = nkDraw::LoadObject(entry.Text(), nkDraw::DOKIND_SYSTEM, nullptr);
        if (use & IMGUSE_COPY)
            g_sceneImages[copy] = nkDraw::LoadObject(entry.Text(), nkDraw::DOKIND_SYSTEM, nullptr);
    }
    g_sceneTextures[video].entry = entryIndex;
    g_sceneImageCount = k + 1;
}

void LoadSound(const SceneEntry& entry) {
    const size_t n = static_cast<size_t>(g_loader.nextSound++);
    if (n >= g_sceneSounds.size()) return;
    g_sceneSounds[n] = nkSound::LoadObject(entry.Text(), 1);
    // Without a sound device the game runs silent; a sound the device cannot load ends it.
    if (g_sceneSounds[n] == -1 && nkSound::g_soundReady) g_endRequested = true;
}

void LoadMusic(const SceneEntry& entry) {
    const size_t n = static_cast<size_t>(g_loader.nextMusic++);
    if (n >= g_musicEntries.size()) return;
    MusicEntry& music = g_musicEntries[n];
    music.name = entry.Text().substr(0, MUSIC_NAME_MAX);
    music.type = SceneMusicType(music.name);
    if (music.type == MUSICTYPE_OGG) {
        music.oggSlot = nkSound::LoadObjectOgg(music.name, music.stream, 1);
    } else if (music.type == MUSICTYPE_MEDIA) {
        music.mediaSlot = nkMedia::Create(music.name, 1);
        nkMedia::SlotApplyMasterVolume(music.mediaSlot, nkMedia::kAllStreams);
    }
    // A pxtone tune loads when it is played.
}

// State 5: the next entry of the scene; false when none is left.
bool LoadNextResource() {
    size_t at = g_loader.nextEntry;
    while (at < g_sceneEntries.size() && !InScene(g_sceneEntries[at])) ++at;
    if (at >= g_sceneEntries.size()) return false;
    if (g_showLoadingText)
        nkDraw::SysPrint(kLoadingTextX, nkDraw::g_screenHeight - kLoadingTextAboveBottom,
                         "NowLoading...[%d/%d]", g_loader.handled, g_loader.total);
    const SceneEntry& entry = g_sceneEntries[at];
    const int32_t index = static_cast<int32_t>(at);
    switch (entry.Kind()) {
        case SCENERES_IMAGE:
        case SCENERES_IMAGE3D: LoadImage(entry, index); break;
        case SCENERES_SOUND: LoadSound(entry); break;
        case SCENERES_MUSIC: LoadMusic(entry); break;
        case SCENERES_TEXT: TextLoadFile(entry.Text()); break;  // a later one replaces it
        case SCENERES_SAVENAME: g_saveNames.push_back(index); break;
        case SCENERES_FONT: g_fontNames.push_back(index); break;
        default: break;  // maps and events are in; other kinds are only counted
    }
    g_loader.nextEntry = at + 1;
    ++g_loader.handled;
    return true;
}

int32_t Fail() {
    g_loader = {};
    return -1;
}

}  // namespace

std::vector<uint8_t> SceneImageUse(int32_t imageCount) {
    std::vector<uint8_t> use(static_cast<size_t>(std::max(imageCount, 0)), 0);
    const auto mark = [&](int32_t image, uint8_t bits) {
        if (image >= 0 && static_cast<size_t>(image) < use.size())
            use[static_cast<size_t>(image)] |= bits;
    };
    for (int32_t i = 0; i < g_eventCount; ++i) {
        const EventRecord& event = g_eventTable[i];
        const int32_t drawFn = event.I32(OBJ_dDrawFn);
        if (event.Kind() == EVKIND_OBJECT) {
            mark(event.I32(OBJ_dBMPID), ImageUseOfDrawFn(drawFn));
        } else if (event.Kind() == EVKIND_TILEMAP) {
            const int32_t map = TileMapView(event).MapNumber();
            if (map < 0 || static_cast<size_t>(map) >= g_tileMaps.size()) continue;
            const bool texture = (drawFn == 4 || drawFn == 5) && Use3D();
            mark(g_tileMaps[static_cast<size_t>(map)].sheetImage,
                 texture ? IMGUSE_TEXTURE : IMGUSE_2D);
        }
    }
    return use;
}

int32_t SceneLoadStep() {
    switch (g_loader.state) {
        case 0:
        case 1:
        case 2:
            SceneSaveCarryOver();
            SceneUnloadData();
            g_loader = {};
            if (!CountAndAllocate()) return Fail();
            g_loader.state = 3;
            return 0;
        case 3:
            if (!LoadMapsAndEvents()) return Fail();
            g_loader.state = 4;
            return 0;
        case 4:
            g_loader.imageUse = SceneImageUse(g_loader.images);
            g_loader.state = 5;
            [[fallthrough]];
        case 5:
            // Every entry of the scene is handled, so the count reaches the total; a table that
            // changed under the loader must not keep it at state 5 for ever.
            if (!LoadNextResource() || g_loader.handled >= g_loader.total) g_loader.state = 6;
            return 0;
        default:
            g_loader.imageUse = {};
            if (g_showLoadingText) {
                nkDraw::SysPrint(kLoadingTextX, nkDraw::g_screenHeight - kLoadingTextAboveBottom,
                                 "Initialize...         ");
                nkDraw::Present();
            }
            g_loader = {};
            return 1;
    }
}

void SceneShowLoadFailure() {
    char text[256];
    std::snprintf(text, sizeof text, kSceneEventsMessage, g_sceneNumber);
    std::fprintf(stderr, "morv: scene %d could not be loaded: it has no event file, or a file it "
                         "names failed (see above)\n", g_sceneNumber);
    ShowMessageAndEnd(text);
}

void SceneLoadReset() { g_loader = {}; }

SceneLoadProgress SceneLoadStatus() { return {g_loader.state, g_loader.handled, g_loader.total}; }

}  // namespace runtime
