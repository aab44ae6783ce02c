// Text in the installed fonts: a block of 4 lines of 20 Japanese characters at 16 and 24 pixels,
// from the font's creation to its release, with the glyphs cached (warm) and with a font system
// opened anew for each block (cold), against the same block drawn in a bitmap font of cells of
// that size (FontPrint, one keyed copy a character). Then 200 characters each with a font of its
// own, as the text window draws them.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/draw_screen.h"
#include "bench/ratio.h"
#include "engine/draw/fonts.h"
#include "engine/draw/text.h"
#include "platform/fonts.h"
#include "platform/text.h"

namespace {

std::string Block() {
    const std::string line = *platform::Utf8ToCp932("吾輩は猫である。名前はまだ無い。どこで生れ");
    return line + "\r\n" + line + "\r\n" + line + "\r\n" + line;
}

// state.range(0): depth; range(1): the cell height; range(2): cold.
void FontBlockAgainstBitmapFont(benchmark::State& state) {
    if (!bench::OpenScreen(static_cast<int32_t>(state.range(0)))) {
        state.SkipWithError("no screen");
        return;
    }
    const int32_t size = static_cast<int32_t>(state.range(1));
    const bool cold = state.range(2) != 0;
    const int32_t grid = bench::MakeObject(size * 16, size * 6, [](int32_t x, int32_t y) { return bench::Pattern(x, y, 50); });
    const std::string block = Block();
    const std::string ascii(20, 'A');
    bench::MeasureAgainst(
        state,
        [&] {
            if (cold) platform::SetFontSystem(platform::MakeFreeTypeFontSystem());
            nkDraw::CreateStandardFont(nkDraw::FONTFACE_GOTHIC, size, 0, 0, 0, 0);
            nkDraw::SetTextColors(0xFFFFFF, 0, 1);
            nkDraw::DrawTextBox(8, 8, 632, 472, block, 0);
            nkDraw::ReleaseFont();
        },
        [&] {
            for (int32_t line = 0; line < 4; ++line)
                nkDraw::FontPrint(8, 8 + line * size, grid, 16, size, size, 0, "%s", ascii.c_str());
        });
    platform::SetFontSystem(nullptr);
}
BENCHMARK(FontBlockAgainstBitmapFont)
    ->ArgNames({"depth", "size", "cold"})
    ->ArgsProduct({{16, 32}, {16, 24}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The text window's way: a font created, one character drawn and the font released, for each of
// 200 characters (warm), against 200 single characters of the bitmap font.
void FontPerCharacterAgainstBitmapFont(benchmark::State& state) {
    if (!bench::OpenScreen(static_cast<int32_t>(state.range(0)))) {
        state.SkipWithError("no screen");
        return;
    }
    const int32_t grid = bench::MakeObject(24 * 16, 24 * 6, [](int32_t x, int32_t y) { return bench::Pattern(x, y, 50); });
    const std::string line = Block().substr(0, 40);
    bench::MeasureAgainst(
        state,
        [&] {
            for (int32_t k = 0; k < 200; ++k) {
                nkDraw::CreateStandardFont(nkDraw::FONTFACE_GOTHIC, 24, 0, 0, 0, 0);
                nkDraw::SetTextColors(0xFFFFFF, 0, 1);
                nkDraw::TextOut(8 + k % 20 * 24, 8 + k / 20 * 26, std::string_view(line).substr(k % 20 * 2, 2));
                nkDraw::ReleaseFont();
            }
        },
        [&] {
            for (int32_t k = 0; k < 200; ++k) nkDraw::FontPrint(8 + k % 20 * 24, 8 + k / 20 * 26, grid, 16, 24, 24, 0, "%s", "A");
        });
}
BENCHMARK(FontPerCharacterAgainstBitmapFont)->ArgNames({"depth"})->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
