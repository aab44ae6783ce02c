// The effect blits at 16 and 32 bits. The straight ones at 64 x 64, 256 x 256 and full screen
// with 0, 50 and 100 % transparent source pixels, in ns per pixel, against memcpy of the same rows
// (budget: the full-screen opacity blend under 2 ms, subject_ms); the 50 % and additive blends
// against SDL's blended blits of the same keyed source on the same pixels (target: ratio below
// 1). The rotations at 256 x 256, angle 37, zoom 0.6, against memcpy of the same area; and a
// rotation whose destination is 90 % clipped, against the same rotation unclipped.
#include <benchmark/benchmark.h>

#include "bench/draw_screen.h"
#include "bench/ratio.h"
#include "engine/draw/blit.h"
#include "engine/draw/blit_effects.h"

namespace {

enum Effect { kHalf, kAlpha, kAdd, kAddAlpha };

int32_t Straight(Effect effect, bool is16, int32_t image, int32_t width, int32_t height) {
    switch (effect) {
    case kHalf: return (is16 ? nkDraw::BlitHalf16 : nkDraw::BlitHalf32)(0, 0, image, 0, 0, width, height);
    case kAlpha: return (is16 ? nkDraw::BlitAlpha16 : nkDraw::BlitAlpha32)(0, 0, 0.3f, image, 0, 0, width, height);
    case kAdd: return (is16 ? nkDraw::BlitAdd16 : nkDraw::BlitAdd32)(0, 0, image, 0, 0, width, height);
    case kAddAlpha:
        return (is16 ? nkDraw::BlitAddAlpha16 : nkDraw::BlitAddAlpha32)(0, 0, 0.6f, image, 0, 0, width, height);
    }
    return 0;
}

// range(0): effect; range(1): depth; range(2): side (0 = the screen); range(3): % transparent.
void StraightBlit(benchmark::State& state) {
    const auto effect = static_cast<Effect>(state.range(0));
    const auto depth = static_cast<int32_t>(state.range(1));
    if (!bench::OpenScreen(depth)) return state.SkipWithError("no screen");
    const int32_t width = state.range(2) ? static_cast<int32_t>(state.range(2)) : bench::kScreenWidth;
    const int32_t height = state.range(2) ? static_cast<int32_t>(state.range(2)) : bench::kScreenHeight;
    const auto transparent = static_cast<int32_t>(state.range(3));
    const int32_t image =
        bench::MakeObject(width, height, [&](int32_t x, int32_t y) { return bench::Pattern(x, y, transparent); });
    const bench::RowCopy reference(nkDraw::ObjectSurface(image), nkDraw::BackBuffer(), width, height);
    bench::MeasureAgainst(
        state, [&] { Straight(effect, depth == 16, image, width, height); }, reference, int64_t{width} * height);
}

void StraightArguments(benchmark::internal::Benchmark* b) {
    for (const int64_t effect : {kHalf, kAlpha, kAdd, kAddAlpha})
        for (const int64_t depth : {16, 32})
            for (const int64_t side : {64, 256, 0})
                for (const int64_t transparent : {0, 50, 100}) b->Args({effect, depth, side, transparent});
    b->ArgNames({"effect", "bits", "side", "transparent"});
}
BENCHMARK(StraightBlit)->Apply(StraightArguments);

// The 50 % blend against SDL's blend at alpha 128, the additive blend against SDL's additive
// mode, both with the transparent pixels as SDL's colour key; the opacity blend against SDL's
// unkeyed blend at the same constant alpha.
void AgainstSdl(benchmark::State& state) {
    const auto effect = static_cast<Effect>(state.range(0));
    const auto depth = static_cast<int32_t>(state.range(1));
    if (!bench::OpenScreen(depth)) return state.SkipWithError("no screen");
    const int32_t side = static_cast<int32_t>(state.range(2));
    const int32_t width = side ? side : bench::kScreenWidth, height = side ? side : bench::kScreenHeight;
    const int32_t image = bench::MakeObject(width, height, [&](int32_t x, int32_t y) { return bench::Pattern(x, y, 50); });
    SDL_Surface* source = bench::WrapForSdl(*nkDraw::ObjectSurface(image));
    SDL_Surface* target = bench::WrapForSdl(*nkDraw::BackBuffer());
    if (effect != kAlpha) SDL_SetColorKey(source, SDL_TRUE, 0);
    if (effect == kAlpha) {
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(source, 77);  // 0.3 of 255
    } else if (effect == kHalf) {
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(source, 128);
    } else {
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_ADD);
    }
    const SDL_Rect from{0, 0, width, height};
    bench::MeasureAgainst(
        state, [&] { Straight(effect, depth == 16, image, width, height); },
        [&] {
            SDL_Rect at{0, 0, width, height};
            SDL_BlitSurface(source, &from, target, &at);
        },
        int64_t{width} * height);
    SDL_FreeSurface(source);
    SDL_FreeSurface(target);
}
BENCHMARK(AgainstSdl)
    ->ArgsProduct({{kHalf, kAlpha, kAdd}, {16, 32}, {64, 256, 0}})
    ->ArgNames({"effect", "bits", "side"});

enum Rotation { kRotate, kZoom, kZoomAlpha, kZoomAdd };

int32_t Rotate(Rotation rotation, bool is16, int32_t image, const base::Rect& d) {
    constexpr int32_t kAngle = 37;
    constexpr float kZoomBy = 0.6f;
    switch (rotation) {
    case kRotate:
        return (is16 ? nkDraw::BlitRotate16 : nkDraw::BlitRotate32)(d.left, d.top, d.right, d.bottom, kAngle, image, 0,
                                                                     0, 256, 256);
    case kZoom:
        return (is16 ? nkDraw::BlitRotateZoom16 : nkDraw::BlitRotateZoom32)(d.left, d.top, d.right, d.bottom, kAngle,
                                                                             kZoomBy, image, 0, 0, 256, 256);
    case kZoomAlpha:
        return (is16 ? nkDraw::BlitRotateZoomAlpha16 : nkDraw::BlitRotateZoomAlpha32)(
            d.left, d.top, d.right, d.bottom, kAngle, kZoomBy, 0.4f, image, 0, 0, 256, 256);
    case kZoomAdd:
        return (is16 ? nkDraw::BlitRotateZoomAdd16 : nkDraw::BlitRotateZoomAdd32)(
            d.left, d.top, d.right, d.bottom, kAngle, kZoomBy, 0.7f, image, 0, 0, 256, 256);
    }
    return 0;
}

// range(0): rotation; range(1): depth.
void RotateBlit(benchmark::State& state) {
    const auto rotation = static_cast<Rotation>(state.range(0));
    const auto depth = static_cast<int32_t>(state.range(1));
    if (!bench::OpenScreen(depth)) return state.SkipWithError("no screen");
    const int32_t image = bench::MakeObject(256, 256, [](int32_t x, int32_t y) { return bench::Pattern(x, y, 25); });
    const bench::RowCopy reference(nkDraw::ObjectSurface(image), nkDraw::BackBuffer(), 256, 256);
    bench::MeasureAgainst(
        state, [&] { Rotate(rotation, depth == 16, image, {100, 100, 356, 356}); }, reference, 256 * 256);
}
BENCHMARK(RotateBlit)->ArgsProduct({{kRotate, kZoom, kZoomAlpha, kZoomAdd}, {16, 32}})->ArgNames({"rotation", "bits"});

// Only 26 of the 256 columns show: the walk covers the visible window alone.
void RotateMostlyClipped(benchmark::State& state) {
    const auto depth = static_cast<int32_t>(state.range(0));
    if (!bench::OpenScreen(depth)) return state.SkipWithError("no screen");
    const int32_t image = bench::MakeObject(256, 256, [](int32_t x, int32_t y) { return bench::Pattern(x, y, 25); });
    bench::MeasureAgainst(
        state, [&] { Rotate(kZoom, depth == 16, image, {614, 100, 870, 356}); },
        [&] { Rotate(kZoom, depth == 16, image, {100, 100, 356, 356}); }, 256 * 256);
}
BENCHMARK(RotateMostlyClipped)->Arg(16)->Arg(32)->ArgName("bits");

}  // namespace

BENCHMARK_MAIN();
