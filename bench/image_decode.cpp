// Decoding a 1024 x 1024 image and drawing it into a 5-6-5 and an X8R8G8B8 surface, as a load
// does, against a memcpy of the surface's bytes; subject_ms is the time per image (target: tens
// of milliseconds).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/ratio.h"
#include "engine/draw/objects.h"
#include "platform/image.h"
#include "tests/image_fixtures.h"

namespace {

constexpr int kSide = 1024;

enum class Kind { RgbaPng, PalettePng, Bmp24 };

// Makes the file in memory from one repeating pattern, with four, one or three samples per pixel.
// For the palette image the sample is the palette index.
image_fixtures::Bytes MakeFile(Kind kind) {
    std::vector<uint32_t> samples;
    const int channels = kind == Kind::RgbaPng ? 4 : kind == Kind::PalettePng ? 1 : 3;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < channels; ++c) samples.push_back(static_cast<uint32_t>((x * 7 + y * 3 + c * 50) & 0xFF));
    if (kind == Kind::RgbaPng)
        return image_fixtures::MakePng({kSide, kSide, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, {}, samples});
    if (kind == Kind::PalettePng) {
        std::vector<uint32_t> palette;
        // Entry 2 is 0x020406. The mask matters only for entry 255, whose product 0x010100FD needs
        // more than 24 bits.
        for (uint32_t i = 0; i < 256; ++i) palette.push_back(i * 0x010203u & 0xFFFFFF);
        return image_fixtures::MakePng({kSide, kSide, PNG_COLOR_TYPE_PALETTE, 8, false, palette, {}, samples});
    }
    // Each sample was masked to 0 to 255, so narrowing to bytes loses nothing. A row is 3072
    // bytes, already a multiple of four as BMP requires, so the samples need no padding.
    image_fixtures::Bytes bits(samples.begin(), samples.end());
    return image_fixtures::MakeBmp({40, kSide, kSide, 24, 0, {}, {}, bits});
}

void DecodeAndDraw(benchmark::State& state, Kind kind, platform::PixelLayout layout) {
    const image_fixtures::Bytes file = MakeFile(kind);
    platform::Surface surface;
    surface.Create(kSide, kSide, layout);
    // The size comes from the pitch, so padding at the end of a row counts too; copy comes first
    // because source takes its size.
    std::vector<uint8_t> copy(static_cast<size_t>(surface.Pitch()) * kSide), source(copy.size(), 1);
    bench::MeasureAgainst(
        state,
        [&] {
            // A new image in each pass keeps the decoder's allocations in the measured time, while
            // the surface is reused.
            platform::DecodedImage image;
            const bool ok = kind == Kind::Bmp24 ? platform::DecodeBmp(file, true, image) : platform::DecodePng(file, image);
            if (ok) nkDraw::CopyBitmapToSurface(surface, image);
        },
        [&] { std::memcpy(copy.data(), source.data(), copy.size()); });
    benchmark::DoNotOptimize(surface.Row(0));
    benchmark::DoNotOptimize(copy.data());
}

// Each format runs in both layouts. The reference copies about twice as many bytes at 32 bits, so
// compare ratios within a layout and subject_ms across them.
BENCHMARK_CAPTURE(DecodeAndDraw, rgba_png_565, Kind::RgbaPng, platform::PixelLayout::Rgb565)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeAndDraw, rgba_png_8888, Kind::RgbaPng, platform::PixelLayout::Xrgb8888)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeAndDraw, palette_png_565, Kind::PalettePng, platform::PixelLayout::Rgb565)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeAndDraw, palette_png_8888, Kind::PalettePng, platform::PixelLayout::Xrgb8888)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeAndDraw, bmp24_565, Kind::Bmp24, platform::PixelLayout::Rgb565)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeAndDraw, bmp24_8888, Kind::Bmp24, platform::PixelLayout::Xrgb8888)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
