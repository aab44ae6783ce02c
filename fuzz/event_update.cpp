// A table of records from the input played through the frame's event update for four frames:
// kind routines, motion patterns, scripts, routes, layers, tile maps, emitters and display
// types on fields no game would hold, over a scene of one image and one map. Never a crash,
// never a hang. MORV_FUZZ_DEPTH=16 plays it in 16-bit colour.
#include "fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace runtime;
    fuzz_world::Boot();
    static const int32_t image = nkDraw::LoadObject("sheet.bmp", nkDraw::DOKIND_VIDEO, nullptr);
    static const int32_t copy = nkDraw::LoadObject("sheet.bmp", nkDraw::DOKIND_SYSTEM, nullptr);
    EventTableReplace(fuzz_world::RecordsFrom(data, size, 12));
    // Every record in the update pass, the first two in the range as well.
    g_eventUpdateCount = g_eventCount;
    g_eventRangeFirst = 0;
    g_eventRangeCount = size > 0 && (data[0] & 1) ? 2 : 0;
    if (!EmitterAllocParticles()) std::abort();
    g_tileMaps = {fuzz_world::Map()};
    g_sceneImages = {image, copy};
    g_sceneImageCount = 1;
    g_viewRect = {0, 0, fuzz_world::kWidth, fuzz_world::kHeight};
    fuzz_world::Frames(4);
    // The images stay for the next input; the scene's unload would release them.
    g_sceneImages.clear();
    g_sceneImageCount = 0;
    g_eventUpdateCount = g_eventRangeCount = 0;
    fuzz_world::Tidy();
    return 0;
}
