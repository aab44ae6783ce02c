/*
 * Checks pixel surfaces from creation through fills, copies and stretches, and the states in which
 * they refuse work. Numbered gives each pixel a value that tells its position, At reads one pixel
 * at either depth, and All lists a whole surface for comparison. With these, a test can name the
 * source pixel that must appear at each place and see that the pixels around it were left alone.
 * Refusals are checked by their result code, and a surface must accept drawing again once it is
 * unlocked, released or restored.
 */
#include <gtest/gtest.h>

#include <climits>

#include "base/bytes.h"
#include "platform/surface.h"

namespace {

using platform::HR;
using platform::PixelLayout;

// A surface whose pixels are numbered 1, 2, 3... row by row, so that every copy shows its source.
platform::Surface Numbered(int32_t width, int32_t height, PixelLayout layout) {
    // The caller must keep width times height within 65535 for 16-bit layouts, or the numbers wrap
    // and stop being unique. The largest used here, 1300 x 40, ends at 52000.
    platform::Surface surface;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_EQ(surface.Create(width, height, layout), HR::Ok);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Counting from 1 keeps 0 free to mean a pixel that nothing was drawn on, since a new
            // surface is all zero.
            const uint32_t value = static_cast<uint32_t>(y * width + x + 1);
            if (surface.BytesPerPixel() == 2)
                base::StoreLE<uint16_t>(surface.Row(y), x * 2, static_cast<uint16_t>(value));
            else
                base::StoreLE<uint32_t>(surface.Row(y), x * 4, value);
        }
    return surface;
}

// Widens a 16-bit pixel to 32 bits, so one expected value serves both depths. The offset passed to
// the load is in bytes, hence x times 2 or 4.
uint32_t At(const platform::Surface& surface, int32_t x, int32_t y) {
    return surface.BytesPerPixel() == 2 ? base::LoadLE<uint16_t>(surface.Row(y), x * 2)
                                        : base::LoadLE<uint32_t>(surface.Row(y), x * 4);
}

// Goes through Row and Width, so any bytes between the end of a row and the pitch are not
// compared.
std::vector<uint32_t> All(const platform::Surface& surface) {
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < surface.Height(); ++y)
        for (int32_t x = 0; x < surface.Width(); ++x) pixels.push_back(At(surface, x, y));
    return pixels;
}

TEST(Surface, CreateRefusesSizesOutsideTheLimitsBeforeAllocating) {
    platform::Surface surface;
    // The last pair would overflow a 32-bit product of the sides, so each side has to be checked
    // before the size is worked out.
    for (const auto& [w, h] : {std::pair{0, 1}, {1, 0}, {-1, 5}, {16385, 1}, {1, 16385}, {INT_MAX, INT_MAX}})
        EXPECT_EQ(surface.Create(w, h, PixelLayout::Rgb565), HR::InvalidArg) << w << " x " << h;
    EXPECT_EQ(surface.Create(3, 2, PixelLayout::Rgb565), HR::Ok);
    // Three pixels of two bytes: the pitch is the bare row length, not rounded up to a multiple of
    // four.
    EXPECT_EQ(surface.Pitch(), 6);
}

TEST(Surface, FillsExactlyTheRectangleAtEitherDepth) {
    for (const auto layout : {PixelLayout::Rgb565, PixelLayout::Xrgb8888})
        for (const base::Rect& rect : {base::Rect{1, 0, 4, 2}, base::Rect{0, 1, 5, 2}, base::Rect{2, 0, 4, 1}, base::Rect{3, 1, 4, 2}}) {
            platform::Surface surface = Numbered(5, 2, layout);
            ASSERT_EQ(surface.Fill(&rect, 0xABCD), HR::Ok);
            for (int32_t y = 0; y < 2; ++y)
                for (int32_t x = 0; x < 5; ++x) {
                    const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                    EXPECT_EQ(At(surface, x, y), inside ? 0xABCDu : static_cast<uint32_t>(y * 5 + x + 1)) << x << "," << y;
                }
        }
}

TEST(Surface, CopiesRefuseRectanglesNotWhollyInsideEitherSurface) {
    for (const auto layout : {PixelLayout::Rgb565, PixelLayout::Xrgb8888}) {
        platform::Surface source = Numbered(4, 4, layout);
        platform::Surface dest;
        ASSERT_EQ(dest.Create(4, 4, layout), HR::Ok);
        // The first four rectangles are at fault in the source: off the left, off the right,
        // empty, and inverted. The others do not fit in the destination. The two with INT_MAX
        // would wrap to a negative edge if position plus size were added in 32 bits, and so seem
        // to fit.
        const struct {
            int32_t x, y;
            base::Rect rect;
        } refused[] = {
            {0, 0, {-1, 0, 2, 2}},      {0, 0, {0, 0, 5, 1}},        {0, 0, {2, 2, 2, 3}},
            {0, 0, {3, 3, 1, 1}},       {3, 0, {0, 0, 2, 2}},        {-1, 0, {0, 0, 1, 1}},
            {0, 3, {0, 0, 1, 2}},       {INT_MAX, 0, {0, 0, 2, 2}},  {0, INT_MAX - 1, {0, 0, 2, 2}},
        };
        for (const auto& r : refused)
            EXPECT_EQ(dest.BltFast(r.x, r.y, source, r.rect, false), HR::InvalidRect)
                << r.x << "," << r.y << " " << r.rect.left << "," << r.rect.top << "," << r.rect.right << "," << r.rect.bottom;
        EXPECT_EQ(All(dest), std::vector<uint32_t>(16, 0)) << "nothing drawn";
        EXPECT_EQ(dest.BltFast(2, 2, source, {1, 1, 3, 3}, false), HR::Ok);
        // Source pixel (1, 1) has the number 1 * 4 + 1 + 1 = 6 and lands at (2, 2). Pixel (2, 2),
        // number 11, lands at (3, 3).
        EXPECT_EQ(At(dest, 2, 2), 6u);
        EXPECT_EQ(At(dest, 3, 3), 11u);
    }
}

TEST(Surface, CopiesOfEveryRowWidthMoveExactlyTheirPixels) {
    // Short rows take fixed-size moves of their own; each width must stop at its last pixel.
    for (const auto layout : {PixelLayout::Rgb565, PixelLayout::Xrgb8888}) {
        // Row 1 of the source starts at 41, so once copied to column 1 the pixel at column x must
        // be 40 + x. The destination has 44 columns, which leaves at least three beyond the widest
        // copy to catch a move that runs too far.
        platform::Surface source = Numbered(40, 3, layout);
        for (int32_t width = 1; width <= 40; ++width) {
            platform::Surface dest;
            ASSERT_EQ(dest.Create(44, 3, layout), HR::Ok);
            ASSERT_EQ(dest.BltFast(1, 1, source, {0, 1, width, 2}, false), HR::Ok);
            for (int32_t x = 0; x < 44; ++x)
                ASSERT_EQ(At(dest, x, 1), x >= 1 && x <= width ? static_cast<uint32_t>(40 + x) : 0u)
                    << "width " << width << " at " << x;
            // The rows above and below the copy must still be zero.
            ASSERT_EQ(At(dest, 1, 0) | At(dest, 1, 2), 0u);
        }
    }
}

TEST(Surface, KeyedCopiesCompareOnlyTheRgbBits) {
    const struct {
        PixelLayout layout;
        uint32_t key, keyedOut, kept;
    } cases[] = {
        {PixelLayout::Rgb565, 0xF81F, 0xF81F, 0xF81E},
        {PixelLayout::Xrgb8888, 0x00FF00FF, 0x00FF00FF, 0x00FA02FA},
        {PixelLayout::Argb8888, 0x00FF00FF, 0x80FF00FF, 0x00FA02FA},  // alpha does not count
    };
    for (const auto& c : cases) {
        platform::Surface source, dest;
        ASSERT_EQ(source.Create(2, 1, c.layout), HR::Ok);
        ASSERT_EQ(dest.Create(2, 1, c.layout), HR::Ok);
        const base::Rect left{0, 0, 1, 1}, right{1, 0, 2, 1};
        source.Fill(&left, c.keyedOut);
        source.Fill(&right, c.kept);
        // The 7 marks the background: it must show through where the keyed pixel was skipped.
        dest.Fill(nullptr, 7);
        source.SetSourceColorKey(c.key);
        EXPECT_EQ(dest.BltFast(0, 0, source, source.Bounds(), true), HR::Ok);
        EXPECT_EQ(At(dest, 0, 0), 7u);
        EXPECT_EQ(At(dest, 1, 0), c.kept);
        EXPECT_EQ(dest.BltFast(0, 0, source, source.Bounds(), false), HR::Ok);
        EXPECT_EQ(At(dest, 0, 0), c.keyedOut) << "the key applies only when asked for";
    }
}

TEST(Surface, CopiesWithinOneSurfaceBehaveLikeMemmove) {
    for (const bool keyed : {false, true}) {
        // The offsets move the block both forwards and backwards in memory. Moving down by one
        // row, a copy from the top would overwrite the second source row before reading it, so the
        // order must depend on the direction.
        for (const auto& [x, y] : {std::pair{1, 1}, {0, 1}, {1, 0}, {-1, -1}, {-1, 0}}) {
            const base::Rect from{1, 1, 4, 4};
            platform::Surface surface = Numbered(5, 5, PixelLayout::Xrgb8888);
            platform::Surface expected = Numbered(5, 5, PixelLayout::Xrgb8888);
            const platform::Surface snapshot = Numbered(5, 5, PixelLayout::Xrgb8888);
            surface.SetSourceColorKey(7);  // pixel 7 sits inside the moved block
            // The expected picture is built from a separate snapshot, so overlap cannot affect it.
            // With the key on, the place where pixel 7 would land keeps its old value.
            for (int32_t row = 0; row < 3; ++row)
                for (int32_t col = 0; col < 3; ++col) {
                    const uint32_t v = At(snapshot, 1 + col, 1 + row);
                    if (keyed && v == 7) continue;
                    base::StoreLE<uint32_t>(expected.Row(1 + y + row), (1 + x + col) * 4, v);
                }
            EXPECT_EQ(surface.BltFast(1 + x, 1 + y, surface, from, keyed), HR::Ok);
            EXPECT_EQ(All(surface), All(expected)) << "by " << x << "," << y << (keyed ? " keyed" : "");
        }
    }
}

// A lock and a text context exclude each other and themselves: while either is held, a second one
// is refused, and so are fills and copies to or from the surface. Unlock and ReleaseDc each end
// only their own kind of hold here.
TEST(Surface, IsBusyWhileLockedOrHeldByATextContext) {
    platform::Surface a = Numbered(2, 2, PixelLayout::Rgb565), b = Numbered(2, 2, PixelLayout::Rgb565);
    platform::LockInfo lock;
    ASSERT_EQ(a.Lock(lock), HR::Ok);
    EXPECT_EQ(lock.pitch, 4);
    EXPECT_EQ(lock.format.redMask, 0xF800u);
    EXPECT_EQ(a.Lock(lock), HR::SurfaceBusy);
    EXPECT_EQ(a.GetDc(lock), HR::SurfaceBusy);
    EXPECT_EQ(a.Fill(nullptr, 0), HR::SurfaceBusy);
    EXPECT_EQ(b.BltFast(0, 0, a, a.Bounds(), false), HR::SurfaceBusy) << "a busy source";
    EXPECT_EQ(a.BltFast(0, 0, b, b.Bounds(), false), HR::SurfaceBusy) << "a busy destination";
    a.Unlock();
    ASSERT_EQ(a.GetDc(lock), HR::Ok);
    EXPECT_EQ(a.Lock(lock), HR::SurfaceBusy);
    a.ReleaseDc();
    EXPECT_EQ(a.Fill(nullptr, 5), HR::Ok);
    EXPECT_EQ(b.BltFast(0, 0, a, a.Bounds(), false), HR::Ok);
    EXPECT_EQ(At(b, 1, 1), 5u);
}

TEST(Surface, ALostSurfaceRefusesDrawingUntilRestoredCleared) {
    platform::Surface a = Numbered(2, 2, PixelLayout::Xrgb8888), b = Numbered(2, 2, PixelLayout::Xrgb8888);
    a.SimulateLoss();
    platform::LockInfo lock;
    EXPECT_EQ(a.Lock(lock), HR::SurfaceLost);
    EXPECT_EQ(a.Fill(nullptr, 1), HR::SurfaceLost);
    EXPECT_EQ(b.BltFast(0, 0, a, a.Bounds(), false), HR::SurfaceLost);
    // Restoring a lost surface makes it usable but clears it, so its owner has to draw the content
    // again. Restoring one that was not lost changes nothing.
    EXPECT_EQ(a.Restore(), HR::Ok);
    EXPECT_FALSE(a.IsLost());
    EXPECT_EQ(All(a), std::vector<uint32_t>(4, 0));
    EXPECT_EQ(b.Restore(), HR::Ok);
    EXPECT_EQ(At(b, 1, 1), 4u) << "a surface that was not lost keeps its content";
}

TEST(Surface, CopiesBetweenFormatsAreRefused) {
    platform::Surface a = Numbered(2, 2, PixelLayout::Rgb565), b = Numbered(2, 2, PixelLayout::Xrgb8888);
    // The sizes fit, so the differing layouts alone cause the refusal; a copy does not convert
    // pixels.
    EXPECT_EQ(b.BltFast(0, 0, a, a.Bounds(), false), HR::Unsupported);
}

}  // namespace

namespace {

// Every destination pixel of a stretch, against the quotient of each coordinate worked out
// alone, for random sizes, shrinking and growing, partly outside the target, at both depths;
// one round in ten into a target wider than a band of columns.
TEST(Surface, StretchesTakeTheNearestSourcePixelOfEveryCoordinate) {
    uint32_t seed = 29;
    // A small generator with a fixed seed, so a failing round comes up again on every run. The
    // mask keeps the number between 0 and 32767, and the result is between 0 and below - 1; below
    // must be positive.
    auto next = [&](int32_t below) {
        seed = seed * 214013u + 2531011u;
        return static_cast<int32_t>((seed >> 16) & 32767u) % below;
    };
    for (const auto layout : {PixelLayout::Rgb565, PixelLayout::Xrgb8888})
        for (int32_t round = 0; round < 300; ++round) {
            const bool wide = round % 10 == 0;
            const int32_t width = wide ? 1300 : 48, height = 40;
            const platform::Surface source = Numbered(1 + next(40), 1 + next(40), layout);
            platform::Surface target = Numbered(width, height, layout);
            const std::vector<uint32_t> before = All(target);
            const int32_t left = next(source.Width()), top = next(source.Height());
            // The random part is limited by what remains to the right of left and below top, so
            // the rectangle is never empty and stays inside the source.
            const base::Rect from{left, top, left + 1 + next(source.Width() - left),
                                  top + 1 + next(source.Height() - top)};
            // A narrow target gets x from -11 to 58 against 48 columns, so the stretch may start
            // left of the target or miss it altogether.
            const int32_t x = next(wide ? 300 : 70) - 11, y = next(60) - 10;
            const base::Rect dest{x, y, x + 1 + next(wide ? 1400 : 90), y + 1 + next(80)};
            const platform::LockInfo to{target.Row(0), target.Pitch(), width, height, target.Format()};
            // LockInfo holds a writable pointer, so the const of the source has to be cast away.
            const platform::LockInfo in{const_cast<uint8_t*>(source.Row(0)), source.Pitch(), source.Width(),
                                        source.Height(), source.Format()};
            platform::StretchPixels(to, dest, in, from);
            for (int32_t ty = 0; ty < height; ++ty)
                for (int32_t tx = 0; tx < width; ++tx) {
                    uint32_t expected = before[static_cast<size_t>(ty * width + tx)];
                    if (tx >= dest.left && tx < dest.right && ty >= dest.top && ty < dest.bottom) {
                        // Offsets count from the unclipped edge of dest: with dest.left at -11,
                        // target column 0 is offset 11. The quotient rounds down, so 3 source
                        // columns stretched to 8 are taken as 0 0 0 1 1 1 2 2.
                        const int64_t sx = from.left + int64_t{tx - dest.left} * from.Width() / dest.Width();
                        const int64_t sy = from.top + int64_t{ty - dest.top} * from.Height() / dest.Height();
                        expected = At(source, static_cast<int32_t>(sx), static_cast<int32_t>(sy));
                    }
                    ASSERT_EQ(At(target, tx, ty), expected) << tx << "," << ty << " round " << round;
                }
        }
}

}  // namespace
