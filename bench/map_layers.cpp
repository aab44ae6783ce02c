// Drawing one tile-map layer of 16 x 16 tiles over a 640 x 480 screen at 16 and 32 bits, keyed
// and unkeyed, against memcpy of the pixels the layer covers, row by row, into a frame of the
// same size; subject_ms is the time per layer (goal: three full-screen layers well under 3 ms).
// "half_empty" leaves every other cell empty; the scroll is off the tile grid, so the edge
// cells are cut.
#include "display/map_layers.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/draw_screen.h"
#include "bench/ratio.h"
#include "display/display_table.h"
#include "engine/draw/clip.h"
#include "runtime/data/map_file.h"
#include "runtime/event/event_table.h"
#include "runtime/scene/scene_tables.h"

namespace {

using namespace runtime;

constexpr int32_t kTile = 16;

struct Setup {
    int32_t slot;  // 0 keyed, 1 unkeyed
    bool halfEmpty;
};

void DrawLayer(benchmark::State& state, int32_t bits, Setup setup) {
    if (!bench::OpenScreen(bits)) {
        state.SkipWithError("no headless screen");
        return;
    }
    // A sheet of 8 x 8 tiles, each with a transparent corner for the keyed copy to skip.
    const int32_t sheet = bench::MakeObject(8 * kTile, 8 * kTile, [](int32_t x, int32_t y) {
        return x % kTile == 0 && y % kTile == 0 ? 0u : 0x1234u + static_cast<uint32_t>(x ^ y);
    });
    g_sceneImages = {sheet, 0};
    TileMap map;
    map.width = 64;
    map.height = 64;
    map.tileSize = kTile;
    map.tilesPerRow = 8;
    map.cells.resize(64 * 64);
    for (size_t i = 0; i < map.cells.size(); ++i)
        map.cells[i] =
            setup.halfEmpty && (i + i / 64) % 2 == 0 ? 0 : static_cast<uint8_t>(1 + i % 63);
    g_tileMaps = {map};
    EventRecord e;
    e.SetState(EVSTATE_ACTIVE);
    e.SetKind(EVKIND_TILEMAP);
    EventTableReplace({e});
    display::MapLayerDrawTableInit();
    nkDraw::SetClipRect(0, 0, bench::kScreenWidth, bench::kScreenHeight);

    const int32_t bytes = bits / 8;
    const size_t rowBytes = static_cast<size_t>(bench::kScreenWidth * bytes);
    const int32_t rows = setup.halfEmpty ? bench::kScreenHeight / 2 : bench::kScreenHeight;
    std::vector<uint8_t> frame(rowBytes * bench::kScreenHeight), source(rowBytes, 0x5A);
    bench::MeasureAgainst(
        state,
        [&] {
            display::MapLayerDrawTable[static_cast<size_t>(setup.slot)](
                0, 5, 7, 2, 3, 0, 0, bench::kScreenWidth, bench::kScreenHeight);
        },
        [&] {
            for (int32_t r = 0; r < rows; ++r)
                std::memcpy(frame.data() + static_cast<size_t>(r) * rowBytes, source.data(),
                            rowBytes);
            benchmark::DoNotOptimize(frame.data());
        });
    EventTableRelease();
    g_tileMaps.clear();
    g_sceneImages.clear();
    nkDraw::Release();
    platform::ShutdownBackend();
}

const int kRegistered = [] {
    const struct {
        const char* name;
        Setup setup;
    } layers[] = {
        {"keyed_full", {0, false}},
        {"keyed_half_empty", {0, true}},
        {"unkeyed_full", {1, false}},
        {"unkeyed_half_empty", {1, true}},
    };
    for (const auto& layer : layers)
        for (const int32_t bits : {16, 32}) {
            const std::string label =
                std::string("map_16x16_") + layer.name + (bits == 16 ? "/rgb565" : "/xrgb8888");
            benchmark::RegisterBenchmark(label.c_str(), DrawLayer, bits, layer.setup)
                ->Unit(benchmark::kMicrosecond);
        }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
