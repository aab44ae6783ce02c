// The save reader on any bytes: it never crashes and a save it refuses changes nothing in the
// loaded scene (the source form's round trip has a target of its own).
#include <cstdint>
#include <cstdlib>

#include "runtime/data/map_file.h"
#include "runtime/data/particle_store.h"
#include "runtime/event/event_table.h"
#include "runtime/save/save_layout.h"
#include "runtime/save/save_state.h"
#include "tools/gamedata/record_builder.h"

namespace {

constexpr int32_t kScene = 1;

// A scene of an object and an emitter of 2 slots with trails of 3, and one 2 x 2 map.
void LoadScene() {
    runtime::EventRecord emitter = gamedata::MakeRecord(runtime::EVKIND_EMITTER);
    runtime::EmitterView(emitter).SetSlotCount(2);
    runtime::EmitterView(emitter).SetTrailLength(3);
    runtime::EventTableReplace({gamedata::MakeRecord(runtime::EVKIND_OBJECT), emitter});
    if (!runtime::EmitterAllocParticles()) std::abort();
    runtime::TileMap map;
    map.width = map.height = 2;
    map.cells.assign(4, 1);
    runtime::g_tileMaps = {map};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    LoadScene();
    const std::vector<uint8_t> before = runtime::SaveCaptureState(kScene);
    if (!runtime::SaveRestoreState(file, kScene) && runtime::SaveCaptureState(kScene) != before)
        std::abort();
    return 0;
}
