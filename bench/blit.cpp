// The clipped copies at 16 and 32 bits, keyed (half the pixels are the key) and plain, at
// 16 x 16, 64 x 64, 256 x 256 and full screen: against memcpy of the same rows, and against SDL's
// own blitter doing the same copy on the same pixels (targets: plain within 1.3x of memcpy;
// keyed faster than SDL's keyed blit, ratio below 1). Then the per-call cost of the line effects
// (480 one-row copies of a 640-wide image, as a full-screen wave), 2000 8 x 8 copies (text), the
// stretch from 320 x 240 to the screen, and the tiled scroll of an 8 x 8 tile.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/draw_screen.h"
#include "bench/ratio.h"
#include "engine/draw/blit.h"
#include "engine/draw/raster_effects.h"
#include "engine/system/input.h"

namespace {

int32_t SideFor(int64_t arg) { return arg == 0 ? bench::kScreenWidth : static_cast<int32_t>(arg); }
int32_t HeightFor(int64_t arg) { return arg == 0 ? bench::kScreenHeight : static_cast<int32_t>(arg); }

// Small copies are timed in batches, so that the clock's own cost does not hide theirs.
int32_t BatchFor(int32_t width, int32_t height) { return std::max(1, 65536 / (width * height)); }

// `batch` copies of the image's top-left width x height to (0, 0).
void CopyBatch(int32_t image, int32_t width, int32_t height, bool keyed, int32_t batch) {
    for (int32_t i = 0; i < batch; ++i) {
        if (keyed)
            nkDraw::BltKey(0, 0, image, 0, 0, width, height);
        else
            nkDraw::Blt(0, 0, image, 0, 0, width, height);
    }
}

// state.range(0): depth; range(1): side (0 = the full screen); range(2): keyed.
int32_t Prepare(benchmark::State& state, int32_t& width, int32_t& height) {
    if (!bench::OpenScreen(static_cast<int32_t>(state.range(0)))) {
        state.SkipWithError("no screen");
        return 0;
    }
    width = SideFor(state.range(1));
    height = HeightFor(state.range(1));
    return bench::MakeObject(width, height, [&](int32_t x, int32_t y) { return bench::Pattern(x, y, state.range(2) ? 50 : 0); });
}

void CopyAgainstMemcpy(benchmark::State& state) {
    int32_t width, height;
    const int32_t image = Prepare(state, width, height);
    if (!image) return;
    const bool keyed = state.range(2) != 0;
    const bench::RowCopy reference(nkDraw::ObjectSurface(image), nkDraw::BackBuffer(), width, height);
    const int32_t batch = BatchFor(width, height);
    bench::MeasureAgainst(
        state,
        [&] { CopyBatch(image, width, height, keyed, batch); },
        [&] {
            for (int32_t i = 0; i < batch; ++i) reference();
        },
        batch);
}

void CopyAgainstSdl(benchmark::State& state) {
    int32_t width, height;
    const int32_t image = Prepare(state, width, height);
    if (!image) return;
    const bool keyed = state.range(2) != 0;
    SDL_Surface* source = bench::WrapForSdl(*nkDraw::ObjectSurface(image));
    SDL_Surface* target = bench::WrapForSdl(*nkDraw::BackBuffer());
    SDL_SetColorKey(source, keyed ? SDL_TRUE : SDL_FALSE, 0);
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Rect from{0, 0, width, height}, to{0, 0, width, height};
    const int32_t batch = BatchFor(width, height);
    bench::MeasureAgainst(
        state,
        [&] { CopyBatch(image, width, height, keyed, batch); },
        [&] {
            for (int32_t i = 0; i < batch; ++i) {
                SDL_Rect at = to;
                SDL_BlitSurface(source, &from, target, &at);
            }
        },
        batch);
    SDL_FreeSurface(source);
    SDL_FreeSurface(target);
}

void CopyArguments(benchmark::internal::Benchmark* b) {
    for (const int64_t depth : {16, 32})
        for (const int64_t side : {16, 64, 256, 0})
            for (const int64_t keyed : {0, 1}) b->Args({depth, side, keyed});
    b->ArgNames({"bits", "side", "keyed"});
}

BENCHMARK(CopyAgainstMemcpy)->Apply(CopyArguments);
BENCHMARK(CopyAgainstSdl)->Apply(CopyArguments);

// 480 one-row keyed copies of 640 pixels, as the wave effect makes of a full-screen image,
// against one memcpy per row.
void WaveRows(benchmark::State& state) {
    if (!bench::OpenScreen(static_cast<int32_t>(state.range(0)))) return state.SkipWithError("no screen");
    const int32_t image = bench::MakeObject(640, 480, [](int32_t x, int32_t y) { return bench::Pattern(x, y, 50); });
    uint8_t words[16] = {1};
    nkSystem::g_frameDelta = 1.0f / 60;
    const bench::RowCopy reference(nkDraw::ObjectSurface(image), nkDraw::BackBuffer(), 640, 480);
    bench::MeasureAgainst(
        state, [&] { nkDraw::FxWave(0, 0, 8, 2, 90, image, 0, 0, 640, 480, {words}, 1); }, reference, 480);
}
BENCHMARK(WaveRows)->Arg(16)->Arg(32)->ArgName("bits");

// 2000 keyed 8 x 8 copies, as a screen of text, against memcpy of the same rows.
void TextCells(benchmark::State& state) {
    if (!bench::OpenScreen(static_cast<int32_t>(state.range(0)))) return state.SkipWithError("no screen");
    const int32_t font = bench::MakeObject(128, 48, [](int32_t x, int32_t y) { return bench::Pattern(x, y, 60); });
    platform::Surface& from = *nkDraw::ObjectSurface(font);
    platform::Surface& to = *nkDraw::BackBuffer();
    const size_t bytes = static_cast<size_t>(to.BytesPerPixel());
    bench::MeasureAgainst(
        state,
        [&] {
            for (int32_t i = 0; i < 2000; ++i) {
                const int32_t cell = i % 96;
                nkDraw::BltKey(i % 80 * 8, i / 80 * 8, font, cell % 16 * 8, cell / 16 * 8, cell % 16 * 8 + 8,
                               cell / 16 * 8 + 8);
            }
        },
        [&] {
            for (int32_t i = 0; i < 2000; ++i) {
                const int32_t cell = i % 96;
                for (int32_t row = 0; row < 8; ++row)
                    std::memcpy(to.Row(i / 80 * 8 + row) + i % 80 * 8 * bytes,
                                from.Row(cell / 16 * 8 + row) + cell % 16 * 8 * bytes, 8 * bytes);
            }
        },
        2000);
}
BENCHMARK(TextCells)->Arg(16)->Arg(32)->ArgName("bits");

// 320 x 240 stretched over the screen, against memcpy of the screen.
void StretchToScreen(benchmark::State& state) {
    if (!bench::OpenScreen(static_cast<int32_t>(state.range(0)))) return state.SkipWithError("no screen");
    const int32_t image = bench::MakeObject(320, 240, [](int32_t x, int32_t y) { return bench::Pattern(x, y, 0); });
    const bench::RowCopy reference(nkDraw::ObjectSurface(nkDraw::DRAWSLOT_SCREEN), nkDraw::BackBuffer(), 640, 480);
    bench::MeasureAgainst(state, [&] { nkDraw::BltStretch(0, 0, image, 0, 0, 320, 240, 640, 480); }, reference);
}
BENCHMARK(StretchToScreen)->Arg(16)->Arg(32)->ArgName("bits");

// An 8 x 8 tile scrolled over the whole screen, against memcpy of the screen.
void TileScroll(benchmark::State& state) {
    if (!bench::OpenScreen(static_cast<int32_t>(state.range(0)))) return state.SkipWithError("no screen");
    const int32_t tile = bench::MakeObject(8, 8, [](int32_t x, int32_t y) { return bench::Pattern(x, y, 25); });
    uint8_t words[16] = {1};
    nkSystem::g_frameDelta = 1.0f / 60;
    const bench::RowCopy reference(nkDraw::ObjectSurface(nkDraw::DRAWSLOT_SCREEN), nkDraw::BackBuffer(), 640, 480);
    bench::MeasureAgainst(
        state, [&] { nkDraw::FxTileScroll(30, 20, 0, 0, tile, 0, 0, 8, 8, {words}); }, reference);
}
BENCHMARK(TileScroll)->Arg(16)->Arg(32)->ArgName("bits");

}  // namespace

BENCHMARK_MAIN();
