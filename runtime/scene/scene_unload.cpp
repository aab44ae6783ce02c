// The unload of a scene, also run by the shutdown: every table may be in any state a load
// left it in, so each release tests what it releases.
#include "base/random.h"
#include "engine/d3d/flat.h"
#include "engine/draw/objects.h"
#include "engine/media/media.h"
#include "engine/sound/sound.h"
#include "engine/system/pads.h"
#include "runtime/data/map_file.h"
#include "runtime/data/particle_store.h"
#include "runtime/data/text_file.h"
#include "runtime/event/event_table.h"
#include "runtime/event/event_update.h"
#include "runtime/pxtone/pxtone.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/shell/app_state.h"

namespace runtime {
namespace {

void ReleaseImages() {
    for (int32_t flat : g_eventFlats)
        if (flat != 0) nk4D::Flat::Release(flat);
    g_eventFlats = {};
    for (const SceneTexture& texture : g_sceneTextures) nkDraw::ReleaseObject(texture.texture);
    g_sceneTextures = {};
    for (int32_t slot : g_sceneImages) nkDraw::ReleaseObject(slot);
    g_sceneImages = {};
    g_sceneImageCount = 0;
}

void ReleaseAudio() {
    for (MusicEntry& music : g_musicEntries) {
        if (music.type == MUSICTYPE_MEDIA && music.mediaSlot >= 0)
            nkMedia::Release(music.mediaSlot);
        if (music.type == MUSICTYPE_OGG) {
            music.stream.reset();
            if (music.oggSlot >= 0) nkSound::ReleaseObject(music.oggSlot);
        }
    }
    g_musicEntries = std::vector<MusicEntry>();
    for (int32_t slot : g_sceneSounds)
        if (slot >= 0) nkSound::ReleaseObject(slot);
    g_sceneSounds = {};
}

// Nothing held on a key or a pad button reaches the next scene; the button assignments stay.
void ClearHeldInput() {
    g_heldKeys = {};
    g_padByteMemory = 0;
    nkSystem::ResetPads();
}

}  // namespace

void SceneUnloadData() {
    SceneLoadReset();
    ReleaseImages();
    ReleaseAudio();
    g_tileMaps = {};
    EmitterFreeParticles();
    EventTableRelease();
    g_texts = {};
    g_saveNames = {};
    g_fontNames = {};
    PxtoneTuneStop();
    PxtoneTuneRelease();
    ClearHeldInput();
    // Each scene's random sequence starts from the seed: replays rely on it.
    base::g_random.Seed(g_randomSeed);
    g_framePhase = 1;
}

}  // namespace runtime
