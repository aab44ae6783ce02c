// 2,000 rotated 32 x 32 alpha quads with linear filtering a frame at 640 x 480, drawn through
// flats as the Direct3D display types draw them (subject_ms is the frame's time; the goal is
// 8 ms on one core), against memcpy of the pixels they cover.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/ratio.h"
#include "engine/d3d/d3d.h"
#include "engine/d3d/flat.h"
#include "engine/draw/objects.h"
#include "engine/draw/screen.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"

namespace {

void AlphaQuads(benchmark::State& state, int32_t depth) {
    platform::SelectBackend(platform::BackendKind::Headless);
    platform::headless::SetDesktopBits(depth);
    nkDraw::g_fullScreen = 0;
    nkDraw::g_screenDepth = depth;
    if (nkDraw::Screen(640, 480, 1) != 1 || nk4D::g_d3dReady == 0) {
        state.SkipWithError("no screen");
        return;
    }
    const int32_t texture = nkDraw::CreateObject(32, 32, nkDraw::DOKIND_SYSTEM);
    nkDraw::g_bitmapWidths[texture] = nkDraw::g_bitmapHeights[texture] = 32;
    const int32_t flat = nk4D::Flat::Load(texture);
    nk4D::SetFilter(2, 2);
    nk4D::SetBlendMode(nk4D::BLEND_ALPHA);
    nk4D::Flat::SetAlpha(flat, 0.5f);
    constexpr int32_t kQuads = 2000;
    const size_t bytes = size_t{kQuads} * 32 * 32 * static_cast<size_t>(depth / 8);
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    nk4D::BeginScene();
    bench::MeasureAgainst(
        state,
        [&] {
            for (int32_t i = 0; i < kQuads; ++i)
                nk4D::Flat::DrawRotated(float((i * 37) % 600), float((i * 53) % 440), float(i) * 0.1f, flat, 0, 0, 32, 32,
                                        32, 32, 0);
        },
        [&] { std::memcpy(to.data(), from.data(), bytes); });
    nk4D::EndScene();
    nk4D::Release();
    nkDraw::Release();
    platform::ShutdownBackend();
}

BENCHMARK_CAPTURE(AlphaQuads, bits32, 32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AlphaQuads, bits16, 16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
