// The pixel drawing on the locked screen at 16 and 32 bits: 1M PutPixel and AddPixel calls at
// random points inside the clip, in ns per call (goal: 3 at most), against the same points
// written by a bare call each (read and written, for AddPixel); 10k lines of length 100 with
// clipEach 0 and 1, and 1k ellipses of radius 50, against a plain loop writing as many pixels;
// and one line between ends a billion pixels apart with clipEach 1 (it must take microseconds:
// the walk starts at the clip).
#include <benchmark/benchmark.h>

#include <vector>

#include "base/random.h"
#include "bench/draw_screen.h"
#include "bench/ratio.h"
#include "engine/draw/primitives.h"

namespace {

struct Points {
    std::vector<int32_t> x, y;
};

Points RandomPoints(size_t count, int32_t width, int32_t height) {
    base::Random random;
    Points points;
    for (size_t i = 0; i < count; ++i) {
        points.x.push_back((random.Next() << 15 | random.Next()) % width);
        points.y.push_back((random.Next() << 15 | random.Next()) % height);
    }
    return points;
}

bool LockScreen(benchmark::State& state, int32_t depth) {
    if (!bench::OpenScreen(depth) || (depth == 16 ? nkDraw::LockBackBuffer16() : nkDraw::LockBackBuffer32()) != 1) {
        state.SkipWithError("no screen");
        return false;
    }
    return true;
}

// The reference: the same points written by a plain loop into a buffer of the screen's shape;
// with `readFirst`, each point is read and changed, as an additive pixel is.
template <typename Pixel>
void PlainWrites(std::vector<Pixel>& buffer, const Points& points, Pixel value, bool readFirst = false) {
    for (size_t i = 0; i < points.x.size(); ++i) {
        Pixel& pixel = buffer[static_cast<size_t>(points.y[i]) * bench::kScreenWidth + points.x[i]];
        pixel = readFirst ? static_cast<Pixel>(pixel + value) : value;
    }
}

constexpr size_t kPixelCalls = 1000000;

// The pixel calls' reference: a call per point, as opaque to the loop as a pixel routine, that
// reads the buffer's start and pitch as one must and writes the point (adds to it, for `kAdd`).
// Against a loop the compiler sees whole, which keeps both in registers and packs several points
// into the processor's window at once, the ratio would count what no call can have.
struct BarePixels {
    void* pixels = nullptr;
    int32_t pitch = 0;
};
BarePixels g_bare;

template <typename Pixel, bool kAdd>
[[gnu::noinline]] int32_t BarePixel(int32_t x, int32_t y, uint32_t value) {
    Pixel& pixel = static_cast<Pixel*>(g_bare.pixels)[int64_t{x} + int64_t{y} * g_bare.pitch];
    pixel = static_cast<Pixel>(kAdd ? pixel + value : value);
    return 1;
}

// range(0): depth; range(1): 1 for AddPixel.
void Pixels(benchmark::State& state) {
    const auto depth = static_cast<int32_t>(state.range(0));
    const bool add = state.range(1) != 0;
    if (!LockScreen(state, depth)) return;
    const Points points = RandomPoints(kPixelCalls, bench::kScreenWidth, bench::kScreenHeight);
    std::vector<uint16_t> plain16(static_cast<size_t>(bench::kScreenWidth) * bench::kScreenHeight);
    std::vector<uint32_t> plain32(plain16.size());
    g_bare = {depth == 16 ? static_cast<void*>(plain16.data()) : plain32.data(), bench::kScreenWidth};
    auto (*put)(int32_t, int32_t, uint32_t) = depth == 16 ? (add ? nkDraw::AddPixel16 : nkDraw::PutPixel16)
                                                          : (add ? nkDraw::AddPixel32 : nkDraw::PutPixel32);
    auto (*bare)(int32_t, int32_t, uint32_t) = depth == 16 ? (add ? BarePixel<uint16_t, true> : BarePixel<uint16_t, false>)
                                                           : (add ? BarePixel<uint32_t, true> : BarePixel<uint32_t, false>);
    benchmark::DoNotOptimize(put);
    benchmark::DoNotOptimize(bare);
    auto run = [&](auto* call, uint32_t value) {
        for (size_t i = 0; i < kPixelCalls; ++i) call(points.x[i], points.y[i], value);
    };
    bench::MeasureAgainst(
        state, [&] { run(put, 0x00102030); }, [&] { run(bare, depth == 16 ? 0x1234 : 0x123456); }, kPixelCalls);
    nkDraw::UnlockBackBuffer();
    benchmark::DoNotOptimize(plain16.data());
    benchmark::DoNotOptimize(plain32.data());
}
BENCHMARK(Pixels)->ArgsProduct({{16, 32}, {0, 1}})->ArgNames({"bits", "add"})->Unit(benchmark::kMillisecond);

// range(0): depth; range(1): clipEach; range(2): 1 for ellipses.
void Shapes(benchmark::State& state) {
    const auto depth = static_cast<int32_t>(state.range(0));
    const auto clipEach = static_cast<int32_t>(state.range(1));
    const bool ellipses = state.range(2) != 0;
    if (!LockScreen(state, depth)) return;
    const size_t count = ellipses ? 1000 : 10000;
    const Points starts = RandomPoints(count, bench::kScreenWidth - 100, bench::kScreenHeight - 100);
    const Points ends = RandomPoints(count, 71, 71);
    // As many pixels as the shapes have, written by a plain loop: a line of 100 has 100, the
    // outline of radius 50 about 8 x 50 x 0.71.
    const Points plain = RandomPoints(count * (ellipses ? 283 : 100), bench::kScreenWidth, bench::kScreenHeight);
    std::vector<uint32_t> buffer(static_cast<size_t>(bench::kScreenWidth) * bench::kScreenHeight);
    bench::MeasureAgainst(
        state,
        [&] {
            for (size_t i = 0; i < count; ++i) {
                const int32_t x = starts.x[i], y = starts.y[i];
                if (ellipses)
                    (depth == 16 ? nkDraw::Ellipse16 : nkDraw::Ellipse32)(x, y, x + 100, y + 100, 0x00FFFFFF, clipEach);
                else
                    (depth == 16 ? nkDraw::Line16 : nkDraw::Line32)(x, y, x + 100, y + ends.y[i], 0x00FFFFFF, clipEach);
            }
        },
        [&] { PlainWrites<uint32_t>(buffer, plain, 0xFFFFFF); }, static_cast<int64_t>(count));
    nkDraw::UnlockBackBuffer();
    benchmark::DoNotOptimize(buffer.data());
}
BENCHMARK(Shapes)
    ->ArgsProduct({{16, 32}, {0, 1}, {0, 1}})
    ->ArgNames({"bits", "clipEach", "ellipse"})
    ->Unit(benchmark::kMillisecond);

// A line from x = -10^9 to 10^9 across the screen, clipEach 1, against a plain loop writing the
// 640 pixels it shows.
void HugeLine(benchmark::State& state) {
    const auto depth = static_cast<int32_t>(state.range(0));
    if (!LockScreen(state, depth)) return;
    std::vector<uint32_t> row(bench::kScreenWidth);
    bench::MeasureAgainst(
        state,
        [&] { (depth == 16 ? nkDraw::Line16 : nkDraw::Line32)(-1000000000, 100, 1000000000, 300, 0x00FFFFFF, 1); },
        [&] {
            for (uint32_t& pixel : row) pixel = 0xFFFFFF;
            benchmark::DoNotOptimize(row.data());
        });
    nkDraw::UnlockBackBuffer();
}
BENCHMARK(HugeLine)->Arg(16)->Arg(32)->ArgName("bits")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
