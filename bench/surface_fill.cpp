// Filling a 640 x 480 surface, against memset of the same bytes. The ratio is the figure.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/surface.h"

namespace {

void FillSurface(benchmark::State& state, platform::PixelLayout layout) {
    platform::Surface surface;
    surface.Create(640, 480, layout);
    uint32_t pixel = 1;
    for (auto _ : state) {
        surface.Fill(nullptr, pixel++);
        benchmark::DoNotOptimize(surface.Row(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * surface.Pitch() * surface.Height());
}

void Memset(benchmark::State& state, int32_t bytesPerPixel) {
    std::vector<uint8_t> bytes(static_cast<size_t>(640) * 480 * bytesPerPixel);
    int value = 1;
    for (auto _ : state) {
        std::memset(bytes.data(), value++, bytes.size());
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

BENCHMARK_CAPTURE(Memset, reference_16, 2);
BENCHMARK_CAPTURE(FillSurface, rgb565, platform::PixelLayout::Rgb565);
BENCHMARK_CAPTURE(Memset, reference_32, 4);
BENCHMARK_CAPTURE(FillSurface, xrgb8888, platform::PixelLayout::Xrgb8888);

}  // namespace

BENCHMARK_MAIN();
