// Filling a 640 x 480 surface, against memset of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/ratio.h"
#include "platform/surface.h"

namespace {

// Times Surface::Fill, with no rectangle given, against memset over pitch times height bytes, so
// any row padding counts in the reference. The pixel value rises with each pass, so successive
// fills differ; memset uses only its low byte.
void FillSurface(benchmark::State& state, platform::PixelLayout layout) {
    platform::Surface surface;
    surface.Create(640, 480, layout);
    std::vector<uint8_t> reference(static_cast<size_t>(surface.Pitch()) * surface.Height());
    uint32_t pixel = 1;
    bench::MeasureAgainst(
        state, [&] { surface.Fill(nullptr, pixel++); },
        [&] { std::memset(reference.data(), static_cast<int>(pixel), reference.size()); });
    benchmark::DoNotOptimize(surface.Row(0));
    benchmark::DoNotOptimize(reference.data());
}

BENCHMARK_CAPTURE(FillSurface, rgb565, platform::PixelLayout::Rgb565);
BENCHMARK_CAPTURE(FillSurface, xrgb8888, platform::PixelLayout::Xrgb8888);

}  // namespace

BENCHMARK_MAIN();
