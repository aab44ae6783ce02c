// The raster effects. Rows are drawn one by one through the clipped copy; a row outside the clip
// draws nothing but still takes its random numbers and its sign change, so that a replay draws
// the same sequence however the screen is clipped.
#include "engine/draw/raster_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/convert.h"
#include "base/random.h"
#include "engine/draw/blit.h"
#include "engine/draw/objects.h"
#include "engine/draw/screen.h"
#include "engine/system/input.h"

namespace nkDraw {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int64_t kMinTileBlock = 32;  // small tiles are combined into blocks of at least this

// The source rectangle of an effect, in 64 bits: sums of two int32 never overflow.
struct Source {
    platform::Surface* surface;
    int64_t left, top, right, bottom;

    int64_t Width() const { return right - left; }
    int64_t Height() const { return bottom - top; }
    // A rectangle taller than any surface cannot lie inside its source, so every row would be
    // refused: the effect draws nothing and takes no random numbers rather than loop for long.
    bool TooTall() const { return Height() > platform::kMaxSurfaceSide; }
};

Source SourceOf(int32_t slot, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {ObjectSurface(slot), left, top, right, bottom};
}

// Source row s at (x, y) of the draw target.
void DrawRow(const Source& source, int64_t s, int64_t x, int64_t y, bool keyed = true) {
    CopyClipped(g_drawTarget, x, y, source.surface, source.left, s, source.right, s + 1, keyed);
}

// Columns from..to of source row s at (x, y), keyed.
void DrawPart(const Source& source, int64_t s, int64_t from, int64_t to, int64_t x, int64_t y) {
    CopyClipped(g_drawTarget, x, y, source.surface, from, s, to, s + 1, true);
}

// Source row s on the destination rows y + first .. y + last, only those inside the clip: the
// others would draw nothing.
void DrawRowRepeated(const Source& source, int64_t s, int64_t x, int64_t y, int64_t first, int64_t last,
                     bool keyed) {
    const int64_t from = std::max<int64_t>(y + first, g_clipTop);
    const int64_t to = std::min<int64_t>(y + last, int64_t{g_clipBottom} - 1);
    for (int64_t row = from; row <= to; ++row) DrawRow(source, s, x, row, keyed);
}

// The wrap-around of a shifted row: row s at x + offset, and the part that left on one side
// back on the other. The parts that do not exist come out empty and draw nothing.
void DrawWrappedRow(const Source& source, int64_t s, int64_t x, int64_t y, int64_t offset) {
    DrawRow(source, s, x + offset, y);
    DrawPart(source, s, source.left, source.left - offset, x + offset + source.Width(), y);
    DrawPart(source, s, source.right - offset, source.right, x, y);
}

// n <= 0: the whole rectangle at (x, y). n > 0: every row at its own row, drawn by `drawLine`
// with an offset of rand() mod 2n - n, from -n to n - 1.
template <typename DrawLine>
void RandomShifts(int32_t x, int32_t y, int32_t n, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                  int32_t srcBottom, DrawLine drawLine) {
    if (n <= 0) {
        BltKey(x, y, slot, srcLeft, srcTop, srcRight, srcBottom);
        return;
    }
    const Source source = SourceOf(slot, srcLeft, srcTop, srcRight, srcBottom);
    if (source.TooTall()) return;
    for (int64_t s = source.top; s < source.bottom; ++s)
        drawLine(source, s, y + (s - source.top), base::g_random.Next() % (2 * int64_t{n}) - n);
}

// The wave offset of source row s: amplitude x cos((s / period + trunc(phase)) degrees).
int64_t WaveOffset(int64_t s, int32_t amplitude, int32_t period, int32_t phase) {
    const int64_t angle = (period != 0 ? s / period : s) + phase;
    return base::FloatToInt(amplitude * std::cos(static_cast<double>(angle) * kTwoPi / 360));
}

// The wave's rows with their offsets (negated every other row with `alternate`), then the phase
// moved by the frame and brought back once below 360.
template <typename DrawLine>
void Wave(int32_t amplitude, int32_t period, float speed, const Source& source, EffectWork work,
          int32_t alternate, DrawLine drawLine) {
    const int32_t phase = base::FloatToInt(work.Phase());
    int32_t sign = work.Sign();
    // Wraps like the 32-bit original.
    const auto negate = [](int32_t v) {
        return static_cast<int32_t>(0u - static_cast<uint32_t>(v));
    };
    if (source.TooTall()) {
        // No row can be drawn, but the sign and the phase move on as if every row had been tried.
        if (source.Height() % 2 != 0) sign = negate(sign);
    } else {
        for (int64_t s = source.top; s < source.bottom; ++s) {
            int64_t offset = WaveOffset(s, amplitude, period, phase);
            if (alternate) {
                offset *= sign;
                sign = negate(sign);
            }
            drawLine(s, offset);
        }
    }
    if (alternate) work.SetSign(sign);
    float next = base::StoreFloat(work.Phase() + double{nkSystem::g_frameDelta} * speed);
    if (next >= 360) next = base::StoreFloat(next - 360.0);
    work.SetPhase(next);
}

// The scroll offset moved by the frame and brought back once into -size..0.
float Scrolled(float offset, float speed, int64_t size) {
    float next = base::StoreFloat(offset + double{nkSystem::g_frameDelta} * speed);
    const double whole = static_cast<double>(size);
    if (next < -whole) next = base::StoreFloat(next + whole);
    if (next > 0) next = base::StoreFloat(next - whole);
    return next;
}

// The block of a small tile: the tile repeated until it is at least 32 pixels each way.
struct TileBlock {
    int64_t width, height;
    int64_t across, down;
};

TileBlock BlockFor(int64_t width, int64_t height) {
    TileBlock block{width, height, 1, 1};
    while (block.width < kMinTileBlock) {
        block.width += width;
        ++block.across;
    }
    while (block.height < kMinTileBlock) {
        block.height += height;
        ++block.down;
    }
    return block;
}

// Builds the block in a scratch surface of its own, without any clip, so that neither a view
// clip nor the screen's size can cut it; it is keyed with the source's own key, as the tiles it
// stands for are. False when the rectangle is not inside its source: no tile would draw.
bool BuildBlock(const Source& source, const TileBlock& block, bool keyed, platform::Surface& scratch) {
    const base::Rect rect{static_cast<int32_t>(source.left), static_cast<int32_t>(source.top),
                          static_cast<int32_t>(source.right), static_cast<int32_t>(source.bottom)};
    if (!source.surface || source.TooTall() || source.Width() > platform::kMaxSurfaceSide ||
        !source.surface->Bounds().Contains(rect))
        return false;
    if (!platform::Succeeded(scratch.Create(static_cast<int32_t>(block.width), static_cast<int32_t>(block.height),
                                            source.surface->Format().layout)))
        return false;
    for (int64_t j = 0; j < block.down; ++j)
        for (int64_t i = 0; i < block.across; ++i) {
            const platform::HR hr = scratch.BltFast(static_cast<int32_t>(i * source.Width()),
                                                    static_cast<int32_t>(j * source.Height()), *source.surface, rect,
                                                    false);
            if (hr == platform::HR::SurfaceLost) RestoreSurfaces();
            if (!platform::Succeeded(hr)) return false;
        }
    if (keyed) scratch.SetSourceColorKey(source.surface->SourceColorKey());
    return true;
}

void TileScroll(float speedX, float speedY, float offsetX, float offsetY, const Source& source, EffectWork work,
                bool keyed) {
    const int64_t width = source.Width(), height = source.Height();
    if (width < 1 || height < 1) return;
    const int64_t startX = base::FloatToInt(offsetX + double{work.ScrollX()}) % width - width;
    const int64_t startY = base::FloatToInt(offsetY + double{work.ScrollY()}) % height - height;
    const TileBlock block = BlockFor(width, height);
    const int64_t countX = g_screenWidth / block.width + 3, countY = g_screenHeight / block.height + 3;
    if (block.across == 1 && block.down == 1) {
        for (int64_t j = 0; j < countY; ++j)
            for (int64_t i = 0; i < countX; ++i)
                CopyClipped(g_drawTarget, startX + i * width, startY + j * height, source.surface, source.left,
                            source.top, source.right, source.bottom, keyed);
    } else if (platform::Surface scratch; BuildBlock(source, block, keyed, scratch)) {
        for (int64_t j = 0; j < countY; ++j)
            for (int64_t i = 0; i < countX; ++i)
                CopyClipped(g_drawTarget, startX + i * block.width, startY + j * block.height, &scratch, 0, 0,
                            block.width, block.height, keyed);
    }
    work.SetScrollX(Scrolled(work.ScrollX(), speedX, width));
    work.SetScrollY(Scrolled(work.ScrollY(), speedY, height));
}

}  // namespace

void BltRasterLines(int32_t x, int32_t y, int32_t step, int32_t slot, int32_t srcLeft, int32_t srcTop,
                    int32_t srcRight, int32_t srcBottom) {
    const Source source = SourceOf(slot, srcLeft, srcTop, srcRight, srcBottom);
    if (source.TooTall()) return;
    const int64_t each = std::max(step, 1);
    // The last group is drawn whole, even where it reaches below the image's own height.
    for (int64_t s = source.top; s < source.bottom; s += each)
        DrawRowRepeated(source, s, x, y, s - source.top, s - source.top + each - 1, true);
}

void BltBlinds(int32_t x, int32_t y, int32_t n, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
               int32_t srcBottom) {
    const Source source = SourceOf(slot, srcLeft, srcTop, srcRight, srcBottom);
    if (source.TooTall() || n == 0) return;
    if (n > 0) {
        for (int64_t s = source.top + n; s < source.bottom; s += n) DrawRow(source, s, x, y + (s - source.top));
        return;
    }
    const int64_t gap = -int64_t{n};
    for (int64_t s = source.top;;) {
        s += base::g_random.Next() % gap + 1;
        if (s >= source.bottom) break;
        DrawRow(source, s, x, y + (s - source.top));
    }
}

void BltShake(int32_t x, int32_t y, int32_t n, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
              int32_t srcBottom) {
    RandomShifts(x, y, n, slot, srcLeft, srcTop, srcRight, srcBottom,
                 [&](const Source& source, int64_t s, int64_t row, int64_t offset) { DrawRow(source, s, x + offset, row); });
}

void FxWave(int32_t x, int32_t y, int32_t amplitude, int32_t period, float speed, int32_t slot, int32_t srcLeft,
            int32_t srcTop, int32_t srcRight, int32_t srcBottom, EffectWork work, int32_t alternate) {
    const Source source = SourceOf(slot, srcLeft, srcTop, srcRight, srcBottom);
    Wave(amplitude, period, speed, source, work, alternate,
         [&](int64_t s, int64_t offset) { DrawRow(source, s, x + offset, y + (s - source.top)); });
}

void FxWaveWrap(int32_t x, int32_t y, int32_t amplitude, int32_t period, float speed, int32_t slot,
                int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, EffectWork work,
                int32_t alternate) {
    const Source source = SourceOf(slot, srcLeft, srcTop, srcRight, srcBottom);
    Wave(amplitude, period, speed, source, work, alternate,
         [&](int64_t s, int64_t offset) { DrawWrappedRow(source, s, x, y + (s - source.top), offset); });
}

void FxSplit(int32_t x, int32_t y, int32_t n, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
             int32_t srcBottom) {
    RandomShifts(x, y, n, slot, srcLeft, srcTop, srcRight, srcBottom,
                 [&](const Source& source, int64_t s, int64_t row, int64_t offset) {
                     DrawWrappedRow(source, s, x, row, offset);
                 });
}

void FxTileScroll(float speedX, float speedY, float offsetX, float offsetY, int32_t slot, int32_t srcLeft,
                  int32_t srcTop, int32_t srcRight, int32_t srcBottom, EffectWork work) {
    TileScroll(speedX, speedY, offsetX, offsetY, SourceOf(slot, srcLeft, srcTop, srcRight, srcBottom), work, true);
}

void FxTileScrollClip(float speedX, float speedY, float offsetX, float offsetY, int32_t slot, int32_t srcLeft,
                      int32_t srcTop, int32_t srcRight, int32_t srcBottom, EffectWork work) {
    TileScroll(speedX, speedY, offsetX, offsetY, SourceOf(slot, srcLeft, srcTop, srcRight, srcBottom), work, false);
}

void FxRoll(int32_t x, int32_t y, int32_t forward, float speed, int32_t slot, int32_t srcLeft, int32_t srcTop,
            int32_t srcRight, int32_t srcBottom, EffectWork work) {
    const Source source = SourceOf(slot, srcLeft, srcTop, srcRight, srcBottom);
    const int64_t height = source.Height();
    const double phase = work.Phase();
    if (source.TooTall()) {
        // No row can be drawn; the phase still moves on below.
    } else if (height == 1) {
        // The cosine runs over height - 1 rows: a single row has no curve and stays as it is.
        DrawRow(source, source.top, x, y, false);
    } else {
        const int64_t half = height / 2;
        int64_t next = 0;  // the next destination row
        for (int64_t s = source.top; s < source.bottom; ++s) {
            const double turn = (static_cast<double>(s) + phase) * kTwoPi / static_cast<double>(height - 1);
            const int64_t last = base::FloatToInt(static_cast<double>(half) * (std::cos(turn) + 1));
            DrawRowRepeated(source, s, x, y, next, last, false);
            next = last + 1;
        }
    }
    const double step = double{nkSystem::g_frameDelta} * speed;
    float rolled = base::StoreFloat(forward ? phase + step : phase - step);
    if (forward && rolled >= height) rolled = base::StoreFloat(rolled - static_cast<double>(height));
    if (!forward && rolled < 0) rolled = base::StoreFloat(rolled + static_cast<double>(height));
    work.SetPhase(rolled);
}

}  // namespace nkDraw
