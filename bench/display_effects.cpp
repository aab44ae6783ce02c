// The effect display types on a 640 x 480 screen at 16 and 32 bits, each against memcpy of the
// pixels it covers: the full-screen tiled layers through the work object (27 alpha, 25 wave;
// goal: the alpha layer within 2 ms at 32 bits) against a copy of the whole screen, and the
// wave and raster-line effects of a 256-row image against a copy of its 256 rows.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/draw_screen.h"
#include "bench/ratio.h"
#include "display/display_table.h"
#include "display/display_types.h"
#include "engine/draw/clip.h"
#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/shell/app_state.h"

namespace {

using namespace runtime;

struct Setup {
    int32_t drawFn;
    int32_t width, height;  // of the image
    bool fullScreen;        // the reference copies the whole screen, else the image's rows
};

void DrawEffect(benchmark::State& state, int32_t bits, Setup setup) {
    if (!bench::OpenScreen(bits)) {
        state.SkipWithError("no headless screen");
        return;
    }
    g_workObject =
        nkDraw::CreateObject(bench::kScreenWidth, bench::kScreenWidth, nkDraw::DOKIND_SYSTEM);
    const int32_t image = bench::MakeObject(
        setup.width, setup.height, [](int32_t x, int32_t y) { return bench::Pattern(x, y, 10); });
    const int32_t copy =
        bench::MakeObject(bench::kScreenWidth, bench::kScreenHeight,
                          [](int32_t x, int32_t y) { return bench::Pattern(x, y, 0); });
    g_sceneImages = {image, image};
    if (bits == 16)
        display::DisplayTypeTableInit16();
    else
        display::DisplayTypeTableInit32();
    EventRecord e;
    e.SetState(EVSTATE_ACTIVE);
    e.SetKind(EVKIND_OBJECT);
    e.SetI32(OBJ_dDrawX2, setup.width);
    e.SetI32(OBJ_dDrawY2, setup.height);
    e.SetI32(OBJ_CELL_WIDTH, setup.width);
    e.SetI32(OBJ_CELL_HEIGHT, setup.height);
    e.SetF32(OBJ_dXdwpos, 100);
    e.SetF32(OBJ_dYdwpos, 100);
    e.SetI32(OBJ_dWaveWt, 12);  // wave amplitude, tile speed
    e.SetI32(OBJ_dWaveSz, 3);   // wave period, tile speed
    e.SetI32(OBJ_dWaveSp, 2);   // wave speed, line step
    e.SetI32(OBJ_dBlend, 50);
    e.SetI32(OBJ_WORK, 1);
    EventTableReplace({e});
    nkDraw::SetClipRect(0, 0, bench::kScreenWidth, bench::kScreenHeight);
    const bench::RowCopy reference(nkDraw::ObjectSurface(copy), nkDraw::BackBuffer(),
                                   setup.fullScreen ? bench::kScreenWidth : setup.width,
                                   setup.fullScreen ? bench::kScreenHeight : setup.height);
    bench::MeasureAgainst(
        state, [&] { display::DrawEvent(setup.drawFn, 0); }, reference);
    EventTableRelease();
    g_sceneImages.clear();
    g_workObject = 0;
    nkDraw::Release();
    platform::ShutdownBackend();
}

const int kRegistered = [] {
    const struct {
        const char* name;
        Setup setup;
    } effects[] = {
        {"tiled_alpha_64x64_slot27_full_screen", {27, 64, 64, true}},
        {"tiled_wave_64x64_slot25_full_screen", {25, 64, 64, true}},
        {"wave_256x256_slot8", {8, 256, 256, false}},
        {"raster_lines_256x256_slot10", {10, 256, 256, false}},
    };
    for (const auto& effect : effects)
        for (const int32_t bits : {16, 32}) {
            const std::string label =
                std::string(effect.name) + (bits == 16 ? "/rgb565" : "/xrgb8888");
            benchmark::RegisterBenchmark(label.c_str(), DrawEffect, bits, effect.setup)
                ->Unit(benchmark::kMicrosecond);
        }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
