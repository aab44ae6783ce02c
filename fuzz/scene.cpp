// A whole scene from the input, loaded by the scene loader and played for four frames: the
// scene file is a fixed scene 1 (an image, a map, a text and the event data file) followed by
// entries from the input, and the event data file holds records from the rest of it. The
// loader's states, the carry-over, the scene start and the frame all meet hostile data; never
// a crash, never a hang. MORV_FUZZ_DEPTH=16 plays it in 16-bit colour.
#include "fuzz/fuzz_world.h"

namespace {

runtime::SceneEntry Entry(int32_t scene, int32_t kind, const char* text) {
    runtime::SceneEntry entry;
    entry.SetScene(scene);
    entry.SetKind(kind);
    entry.SetText(text);
    return entry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace runtime;
    fuzz_world::Boot();
    // The first byte says how many entries of 136 bytes the input adds to the scene file.
    const size_t extra =
        size > 0 ? std::min<size_t>(data[0] % 8, (size - 1) / SCENE_ENTRY_SIZE) : 0;
    gamedata::SceneFileSource scene;
    scene.entries = {Entry(0, SCENESET_WIDTH, "64"),        Entry(0, SCENESET_HEIGHT, "48"),
                     Entry(1, SCENERES_IMAGE, "sheet.bmp"), Entry(1, SCENERES_MAP, "m.map"),
                     Entry(1, SCENERES_TEXT, "t.txt"),      Entry(1, SCENERES_EVENTS, "e.dat")};
    for (size_t i = 0; i < extra; ++i) {
        SceneEntry entry;
        std::memcpy(entry.bytes, data + 1 + i * SCENE_ENTRY_SIZE, SCENE_ENTRY_SIZE);
        scene.entries.push_back(entry);
    }
    const size_t used = size > 0 ? 1 + extra * SCENE_ENTRY_SIZE : 0;
    gamedata::EventFileSource events;
    events.events = fuzz_world::RecordsFrom(data + used, size - used, 8);
    events.header.updateCount = static_cast<int32_t>(events.events.size());
    events.trailer.viewRect = {0, 0, fuzz_world::kWidth, fuzz_world::kHeight};
    fuzz_world::WriteGameFile("scene.scn", gamedata::SceneFileBytes(scene));
    fuzz_world::WriteGameFile("e.dat", gamedata::EventFileBytes(events));

    if (SceneLoadFile("scene.scn")) {
        g_sceneNumber = 1;
        int32_t result = 0;
        for (int32_t step = 0; step < 64 && result == 0; ++step) result = SceneLoadStep();
        if (result == 1) {
            SceneStart();
            fuzz_world::Frames(4);
        }
    }
    fuzz_world::Tidy();
    return 0;
}
