// Presenting a 640 x 480 back buffer through the SDL backend at 16 and 32 bits, against a memcpy
// of the same frame; subject_ms is the time per frame (budget: 2 ms). Without an X display the
// SDL dummy driver and its software renderer stand in.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/ratio.h"
#include "platform/backend.h"
#include "platform/display.h"
#include "platform/surface.h"

namespace {

void PresentFrame(benchmark::State& state, platform::PixelLayout layout) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    platform::SelectBackend(platform::BackendKind::Sdl);
    platform::Display& display = platform::GetDisplay();
    if (!display.Open({640, 480, false, false, "bench"})) {
        state.SkipWithError("no SDL display");
        return;
    }
    platform::Surface backBuffer;
    backBuffer.Create(640, 480, layout);
    backBuffer.Fill(nullptr, 0x1234);
    std::vector<uint8_t> copy(static_cast<size_t>(backBuffer.Pitch()) * backBuffer.Height());
    bench::MeasureAgainst(
        state, [&] { display.Present(backBuffer.View(), {0, 0, 640, 480}); },
        [&] { std::memcpy(copy.data(), backBuffer.Row(0), copy.size()); });
    benchmark::DoNotOptimize(copy.data());
    platform::ShutdownBackend();
}

BENCHMARK_CAPTURE(PresentFrame, rgb565, platform::PixelLayout::Rgb565)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PresentFrame, xrgb8888, platform::PixelLayout::Xrgb8888)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
