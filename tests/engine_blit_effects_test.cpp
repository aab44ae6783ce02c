/*
 * Exercises the half, opacity, additive and rotating blits by drawing small generated pictures and
 * comparing pixels with values worked out by hand or by a second drawing route. The fixture's
 * wrappers choose the 16-bit or 32-bit function through Is16(), so one test body serves both
 * depths and only the expected constants differ. Tests that concern what the operations have in
 * common loop over a table that gives them one signature. The tests work on shared drawing state,
 * namely the screen, the clip rectangle and the draw target, so they repaint, widen the clip or
 * restore the target between steps. A return of 1 is expected even when nothing is visible, and 0
 * when an object cannot be used or locked.
 */
#include <cmath>
#include <functional>

#include "draw_fixture.h"
#include "engine/draw/blit_effects.h"

namespace {

using Point2 = std::pair<int32_t, int32_t>;

// A pixel of the display's format from raw channel values.
uint32_t Channels(uint32_t red, uint32_t green, uint32_t blue) {
    // The values are shifted but not masked, so a value too large for its channel would spill into
    // the neighbouring one. Callers keep within 31 at 16 bits and 255 at 32 bits.
    const nkDraw::PixelFormatInfo& f = nkDraw::g_pixelFormat;
    return red << f.redShift | green << f.greenShift | blue << f.blueShift;
}

// Starts a 160 x 144 screen for each test, the size that the full-screen loops and the row-major
// index y * 160 + x rely on. The wrappers keep the argument order of the functions they call.
class EffectBlitTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        Start(160, 144);
    }
    // Any non-zero pixel value of the display's depth.
    uint32_t Noise(base::Random& random) const {
        // Two random numbers are joined so that the upper channels vary too. The mask leaves the
        // fourth byte clear at 32 bits, and the final | 1 keeps the value non-zero, because a
        // source pixel of 0 would count as transparent.
        const uint32_t value = static_cast<uint32_t>(random.Next()) << 15 | static_cast<uint32_t>(random.Next());
        return (Is16() ? value & 0xFFFF : value & 0xFFFFFF) | 1;
    }
    int32_t BlitHalf(int32_t x, int32_t y, int32_t obj, int32_t l, int32_t t, int32_t r, int32_t b) {
        return Is16() ? nkDraw::BlitHalf16(x, y, obj, l, t, r, b) : nkDraw::BlitHalf32(x, y, obj, l, t, r, b);
    }
    int32_t BlitAlpha(int32_t x, int32_t y, float alpha, int32_t obj, int32_t l, int32_t t, int32_t r, int32_t b) {
        return Is16() ? nkDraw::BlitAlpha16(x, y, alpha, obj, l, t, r, b) : nkDraw::BlitAlpha32(x, y, alpha, obj, l, t, r, b);
    }
    int32_t BlitAdd(int32_t x, int32_t y, int32_t obj, int32_t l, int32_t t, int32_t r, int32_t b) {
        return Is16() ? nkDraw::BlitAdd16(x, y, obj, l, t, r, b) : nkDraw::BlitAdd32(x, y, obj, l, t, r, b);
    }
    int32_t BlitAddAlpha(int32_t x, int32_t y, float factor, int32_t obj, int32_t l, int32_t t, int32_t r, int32_t b) {
        return Is16() ? nkDraw::BlitAddAlpha16(x, y, factor, obj, l, t, r, b)
                      : nkDraw::BlitAddAlpha32(x, y, factor, obj, l, t, r, b);
    }
    int32_t Rotate(const base::Rect& d, int32_t angle, int32_t obj, const base::Rect& s) {
        // Both depths share one signature, so the conditional picks the function itself and the
        // arguments are written once. The destination and source are passed as four edges each,
        // with right and bottom exclusive.
        return (Is16() ? nkDraw::BlitRotate16 : nkDraw::BlitRotate32)(d.left, d.top, d.right, d.bottom, angle, obj,
                                                                       s.left, s.top, s.right, s.bottom);
    }
    int32_t RotateZoom(const base::Rect& d, int32_t angle, float zoom, int32_t obj, const base::Rect& s) {
        return (Is16() ? nkDraw::BlitRotateZoom16 : nkDraw::BlitRotateZoom32)(d.left, d.top, d.right, d.bottom, angle,
                                                                               zoom, obj, s.left, s.top, s.right,
                                                                               s.bottom);
    }
    int32_t RotateZoomAlpha(const base::Rect& d, int32_t angle, float zoom, float alpha, int32_t obj,
                            const base::Rect& s) {
        return (Is16() ? nkDraw::BlitRotateZoomAlpha16 : nkDraw::BlitRotateZoomAlpha32)(
            d.left, d.top, d.right, d.bottom, angle, zoom, alpha, obj, s.left, s.top, s.right, s.bottom);
    }
    int32_t RotateZoomAdd(const base::Rect& d, int32_t angle, float zoom, float factor, int32_t obj,
                          const base::Rect& s) {
        return (Is16() ? nkDraw::BlitRotateZoomAdd16 : nkDraw::BlitRotateZoomAdd32)(
            d.left, d.top, d.right, d.bottom, angle, zoom, factor, obj, s.left, s.top, s.right, s.bottom);
    }

    // The eight operations, each drawing the w x h source rectangle at (x, y) (the rotations
    // unrotated, into a rectangle of the same size).
    struct Operation {
        // The name serves as the trace label, so that a failure inside a shared loop tells which
        // operation it came from.
        const char* name;
        std::function<int32_t(int32_t x, int32_t y, int32_t obj, const base::Rect& source)> draw;
    };
    // Opacity and factor are fixed at 0.5, angle at 0 and zoom at 1. With those values a non-zero
    // source pixel lands at the same offset in every operation, which lets one test state the
    // expected position for all of them.
    std::vector<Operation> Operations() {
        // Saturated, so that hostile rectangles give a rectangle too.
        auto at = [](int32_t x, int32_t y, const base::Rect& s) {
            // The sum is made in 64 bits because a source from INT32_MIN to INT32_MAX is
            // 4294967295 wide, more than an int32_t holds. From x = -3 the end would be 4294967292
            // and is cut to INT32_MAX. From INT32_MIN it comes to exactly INT32_MAX.
            auto end = [](int64_t from, int64_t size) {
                return static_cast<int32_t>(std::min<int64_t>(from + size, INT32_MAX));
            };
            return base::Rect{x, y, end(x, int64_t{s.right} - s.left), end(y, int64_t{s.bottom} - s.top)};
        };
        return {
            {"half", [&](int32_t x, int32_t y, int32_t o, const base::Rect& s) { return BlitHalf(x, y, o, s.left, s.top, s.right, s.bottom); }},
            {"alpha", [&](int32_t x, int32_t y, int32_t o, const base::Rect& s) { return BlitAlpha(x, y, 0.5f, o, s.left, s.top, s.right, s.bottom); }},
            {"add", [&](int32_t x, int32_t y, int32_t o, const base::Rect& s) { return BlitAdd(x, y, o, s.left, s.top, s.right, s.bottom); }},
            {"add alpha", [&](int32_t x, int32_t y, int32_t o, const base::Rect& s) { return BlitAddAlpha(x, y, 0.5f, o, s.left, s.top, s.right, s.bottom); }},
            {"rotate", [&](int32_t x, int32_t y, int32_t o, const base::Rect& s) { return Rotate(at(x, y, s), 0, o, s); }},
            {"rotate zoom", [&](int32_t x, int32_t y, int32_t o, const base::Rect& s) { return RotateZoom(at(x, y, s), 0, 1, o, s); }},
            {"rotate zoom alpha", [&](int32_t x, int32_t y, int32_t o, const base::Rect& s) { return RotateZoomAlpha(at(x, y, s), 0, 1, 0.5f, o, s); }},
            {"rotate zoom add", [&](int32_t x, int32_t y, int32_t o, const base::Rect& s) { return RotateZoomAdd(at(x, y, s), 0, 1, 0.5f, o, s); }},
        };
    }
};

// Checks the pixels that must stay: those outside the 12 x 10 picture and those under its zeros,
// such as its whole first row and column, where x * y is 0. Pixels under non-zero source values
// are not compared.
TEST_P(EffectBlitTest, SourcePixelZeroNeverChangesTheDestinationInAnyOperation) {
    base::Random random;
    const int32_t image = MakeObject(12, 10, [&](int32_t x, int32_t y) { return (x * y) % 3 == 0 ? 0 : Noise(random); });
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.name);
        // The destination is non-zero everywhere, so an operation that wrote the 0, or halved the
        // destination under it, would leave a different value. Repainting gives each operation a
        // background of its own.
        Paint(Screen(), [&](int32_t, int32_t) { return Noise(random); });
        const std::vector<uint32_t> before = All(Screen());
        EXPECT_EQ(op.draw(30, 20, image, {0, 0, 12, 10}), 1);
        for (int32_t y = 0; y < 144; ++y)
            for (int32_t x = 0; x < 160; ++x) {
                const bool under = x >= 30 && x < 42 && y >= 20 && y < 30;
                const bool changes = under && Get(Object(image), x - 30, y - 20) != 0;
                if (!changes) {
                    ASSERT_EQ(Get(Screen(), x, y), before[y * 160 + x]) << x << "," << y;
                }
            }
    }
}

// Each pixel loses the lowest bit of every channel and is shifted right by one before the two are
// added, so no carry crosses into the next channel. At 16 bits white gives (0xFFFF & 0xF7DE) >> 1
// = 0x7BEF, and twice that is 0xF7DE.
TEST_P(EffectBlitTest, HalfBlendHalvesBothPixelsWhole) {
    const uint32_t white = nkDraw::g_pixelFormat.whitePixel;
    const int32_t image = MakeObject(2, 1, [&](int32_t x, int32_t) { return x == 0 ? white : Color(0x00FF00FF); });
    nkDraw::SetColorKey(image, 0x00FF00FF);  // the source's key plays no part
    // The left half is white and the right half black, so the same two-pixel picture can be
    // blended with both: at column 10 over white and at column 90 over black.
    Paint(Screen(), [&](int32_t x, int32_t) { return x < 80 ? white : 0; });
    EXPECT_EQ(BlitHalf(10, 0, image, 0, 0, 2, 1), 1);
    EXPECT_EQ(BlitHalf(90, 0, image, 0, 0, 2, 1), 1);
    EXPECT_EQ(Get(Screen(), 10, 0), Is16() ? 0xF7DEu : 0xFEFEFEu) << "white on white loses each lowest bit";
    EXPECT_EQ(Get(Screen(), 90, 0), Is16() ? 0x7BEFu : 0x7F7F7Fu) << "white on black is the mask";
    EXPECT_EQ(Get(Screen(), 91, 0), Is16() ? 0x780Fu : 0x7F007Fu) << "the keyed magenta is blended";
    if (!Is16()) {
        // White with its top byte set is 0xFFFFFFFF, and over black it halves to 0x7F7F7F7F.
        // Column 92 is used because 90 and 91 already hold the earlier result.
        Set(Object(image), 0, 0, 0xFF000000 | white);
        EXPECT_EQ(BlitHalf(92, 0, image, 0, 0, 1, 1), 1);
        EXPECT_EQ(Get(Screen(), 92, 0), 0x7F7F7F7Fu) << "a 32-bit top byte is halved and added too";
    }
}

TEST_P(EffectBlitTest, AdditiveBlendsSaturateEachChannel) {
    const uint32_t max = Is16() ? 31 : 255;
    // Red is chosen so that neither side is at its maximum but the sum passes it: 16 + 17 = 33
    // against 31, or 128 + 129 = 257 against 255. Green stays at 3 + 4 = 7, which shows that the
    // red overflow does not leak into it.
    const int32_t image = MakeObject(1, 1, [&](int32_t, int32_t) { return Channels(max / 2 + 1, 3, max); });
    Paint(Screen(), [&](int32_t, int32_t) { return Channels(max / 2 + 2, 4, 0); });
    EXPECT_EQ(BlitAdd(0, 0, image, 0, 0, 1, 1), 1);
    EXPECT_EQ(Get(Screen(), 0, 0), Channels(max, 7, max));
    // At 16 bits red becomes 17 + 16 / 2 = 25, green 4 + trunc(1.5) = 5 and blue trunc(15.5) = 15.
    // The product is cut before or after the addition with the same result, as the destination is
    // a whole number.
    EXPECT_EQ(BlitAddAlpha(1, 0, 0.5f, image, 0, 0, 1, 1), 1);
    EXPECT_EQ(Get(Screen(), 1, 0), Channels(max / 2 + 2 + (max / 2 + 1) / 2, 5, max / 2)) << "trunc(s x factor) is added";
    // All three channels fall below 0, red for instance to 17 - 160 = -143 at 16 bits, so each one
    // turns into its maximum and the pixel is white.
    EXPECT_EQ(BlitAddAlpha(2, 0, -10, image, 0, 0, 1, 1), 1);
    EXPECT_EQ(Get(Screen(), 2, 0), nkDraw::g_pixelFormat.whitePixel) << "a sum below 0 is taken unsigned: the maximum";
    if (!Is16()) {
        Set(Object(image), 0, 0, 0xFF000000 | Channels(1, 2, 3));
        Set(Screen(), 3, 0, 0xFF000000);
        EXPECT_EQ(BlitAdd(3, 0, image, 0, 0, 1, 1), 1);
        EXPECT_EQ(Get(Screen(), 3, 0), Channels(1, 2, 3)) << "the per-channel blends drop the fourth byte";
    }
}

// The channel result is trunc(source x opacity + destination x (1 - opacity)). For 0.1f, red is 3
// x 0.9 = 2.7, giving 2, and green is 0.9 + 0.9 = 1.8, giving 1. Blue adds 0.1f and 0.9f to
// 0.99999998, giving 0, where a sum rounded to float would reach 1. For opacity 2, red is 0 - 10,
// which becomes the maximum.
TEST_P(EffectBlitTest, OpacityBlendFollowsTheFormulaInDouble) {
    const uint32_t max = Is16() ? 31 : 255;
    const int32_t image = MakeObject(1, 1, [&](int32_t, int32_t) { return Channels(0, 9, 1); });
    const struct {
        const char* what;
        float alpha;
        uint32_t destination, expected;
    } cases[] = {
        {"opacity 0 leaves the destination", 0, Channels(7, 5, 3), Channels(7, 5, 3)},
        {"opacity 1 takes the source", 1, Channels(7, 5, 3), Channels(0, 9, 1)},
        {"0.9f + 0.1f in double stays below 1", 0.1f, Channels(3, 1, 1), Channels(2, 1, 0)},
        {"opacity 2: a result below 0 is the maximum", 2, Channels(10, 0, 0), Channels(max, 18, 2)},
        {"NaN truncates to 0", NAN, Channels(10, 10, 10), Channels(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One pixel computes each channel; the whole screen takes them from tables.
        const int32_t big = MakeObject(160, 144, [&](int32_t, int32_t) { return Channels(0, 9, 1); });
        // The far corner shows the extent of each call: the one-pixel source must leave (159, 143)
        // alone, while the full-screen source must reach it.
        for (const int32_t source : {image, big}) {
            Paint(Screen(), [&](int32_t, int32_t) { return c.destination; });
            EXPECT_EQ(BlitAlpha(0, 0, c.alpha, source, 0, 0, source == image ? 1 : 160, source == image ? 1 : 144), 1);
            EXPECT_EQ(Get(Screen(), 0, 0), c.expected);
            EXPECT_EQ(Get(Screen(), 159, 143), source == big ? c.expected : c.destination);
        }
        // The large picture is made anew in each case, so its slot is given back here.
        nkDraw::ReleaseObject(big);
    }
}

TEST_P(EffectBlitTest, OpacityTablesGiveTheSameResultAsThePerPixelFormula) {
    base::Random random;
    // Noise sets the lowest bit in every value, and clearing it makes the source pixels even while
    // those of the background stay odd.
    const int32_t image = MakeObject(160, 144, [&](int32_t, int32_t) { return Noise(random) & ~1u; });
    const int32_t below = MakeObject(160, 144, [&](int32_t, int32_t) { return Noise(random); });
    // Opacities outside 0 to 1 are included because one weight then turns negative: -0.25 gives
    // weights of -0.25 and 1.25, and 1.7 gives 1.7 and -0.7. Sums can then leave the channel range
    // on either side, and both routes must treat them alike.
    for (const float alpha : {0.37f, 0.5f, -0.25f, 1.7f}) {
        SCOPED_TRACE(alpha);
        nkDraw::Blt(0, 0, below, 0, 0, 160, 144);
        EXPECT_EQ(BlitAlpha(0, 0, alpha, image, 0, 0, 160, 144), 1);
        const std::vector<uint32_t> whole = All(Screen());
        nkDraw::Blt(0, 0, below, 0, 0, 160, 144);
        // The same picture is drawn as 144 calls of one row each, after the background has been
        // restored by the plain copy. Without that restore the second run would blend over the
        // first result.
        for (int32_t y = 0; y < 144; ++y) BlitAlpha(0, y, alpha, image, 0, y, 160, y + 1);
        EXPECT_EQ(All(Screen()), whole);
    }
}

// The return value tells whether the lock was reached. With the source already locked by the test,
// a call that gives up early still returns 1, while one that tries the lock returns 0.
TEST_P(EffectBlitTest, StraightBlitsClipFirstAndLockOnlyWhenSomethingMayShow) {
    const int32_t image = MakeObject(8, 8, [](int32_t, int32_t) { return 0xFFu; });
    nkDraw::SetClipRect(20, 10, 100, 100);
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.name);
        nkDraw::ClearScreen();
        EXPECT_EQ(op.draw(4, 30, image, {0, 0, 8, 8}), 1) << "wholly left of the clip";
        // Only a 4 x 4 corner of the picture lies inside the clip, as 96 + 8 = 104 and the clip
        // ends at 100, exclusive. Column 99 is therefore drawn and column 100 is not.
        EXPECT_EQ(op.draw(96, 96, image, {0, 0, 8, 8}), 1);
        EXPECT_NE(Get(Screen(), 99, 99), 0u);
        EXPECT_EQ(Get(Screen(), 100, 96), 0u);
        EXPECT_EQ(Get(Screen(), 96, 100), 0u);
        platform::LockInfo lock;
        ASSERT_EQ(Object(image).Lock(lock), platform::HR::Ok);
        EXPECT_EQ(op.draw(0, 30, image, {0, 0, 4, 8}), 1) << "nothing left: no lock is tried";
        // The four columns from 16 end at 20, the clip's left edge. Nothing would be visible, yet
        // the early exit does not cover touching edges, unlike the call above, whose columns end
        // at 4.
        EXPECT_EQ(op.draw(16, 30, image, {0, 0, 4, 8}), 0) << "on the clip's edge: the lock is tried and fails";
        Object(image).Unlock();
    }
    nkDraw::SetClipRect(0, 0, 160, 144);
    nkDraw::ClearScreen();
    // The source is ten columns wide and starts two left of the picture. Source columns -2 and -1
    // fall on screen columns 10 and 11, column 0 on 12 and column 7 on 19.
    EXPECT_EQ(BlitHalf(10, 10, image, -2, 0, 8, 1), 1);
    EXPECT_EQ(Get(Screen(), 11, 10), 0u) << "columns left of the image are transparent";
    EXPECT_NE(Get(Screen(), 12, 10), 0u);
    EXPECT_NE(Get(Screen(), 19, 10), 0u);
    EXPECT_EQ(Get(Screen(), 20, 10), 0u);
}

TEST_P(EffectBlitTest, RotationsMapEachDestinationPixelBackIntoTheSource) {
    base::Random random;
    const int32_t square = MakeObject(6, 6, [&](int32_t, int32_t) { return Noise(random); });
    const int32_t four = MakeObject(4, 4, [&](int32_t, int32_t) { return Noise(random); });
    const uint32_t mark = 0x123;
    // Describes a rotation by its inverse: for each destination pixel, the function gives the
    // source pixel it is read from. Where that lies outside the source, the background mark must
    // remain.
    auto expectMapped = [&](int32_t obj, int32_t size, const std::function<Point2(int32_t, int32_t)>& from) {
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x) {
                const auto [sx, sy] = from(x, y);
                const bool inside = sx >= 0 && sx < size && sy >= 0 && sy < size;
                ASSERT_EQ(Get(Screen(), 50 + x, 40 + y), inside ? Get(Object(obj), sx, sy) : mark) << x << "," << y;
            }
    };
    Paint(Screen(), [&](int32_t, int32_t) { return mark; });
    EXPECT_EQ(Rotate({50, 40, 56, 46}, 0, square, {0, 0, 6, 6}), 1);
    expectMapped(square, 6, [](int32_t x, int32_t y) { return Point2{x, y}; });
    Paint(Screen(), [&](int32_t, int32_t) { return mark; });
    EXPECT_EQ(Rotate({50, 40, 56, 46}, 180, square, {0, 0, 6, 6}), 1);
    // The centre is size / 2 = 3 in pixel coordinates, so x goes to 3 - (x - 3) = 6 - x. For x = 0
    // that is column 6, outside the picture, and so the first row and column keep the mark.
    expectMapped(square, 6, [](int32_t x, int32_t y) { return Point2{6 - x, 6 - y}; });
    Paint(Screen(), [&](int32_t, int32_t) { return mark; });
    EXPECT_EQ(Rotate({50, 40, 54, 44}, 90, four, {0, 0, 4, 4}), 1);
    // Here y = 0 reads source column 4, which does not exist, so the top row stays unpainted while
    // the other three rows are filled.
    expectMapped(four, 4, [](int32_t x, int32_t y) { return Point2{4 - y, x}; });
}

TEST_P(EffectBlitTest, ZoomOneIsThePlainRotationAndAnglesAreTakenModulo360) {
    base::Random random;
    const int32_t image = MakeObject(9, 7, [&](int32_t x, int32_t y) { return (x + y) % 4 ? Noise(random) : 0; });
    auto draw = [&](const std::function<void()>& blit) {
        nkDraw::ClearScreen();
        blit();
        return All(Screen());
    };
    // The destination is 11 x 13 and the source 9 x 7, so the comparison also covers centres that
    // differ and sizes that are odd.
    const base::Rect dest{40, 30, 51, 43}, source{0, 0, 9, 7};
    for (const int32_t angle : {0, 37, 90, 123, 180, 270, 359}) {
        SCOPED_TRACE(angle);
        const auto plain = draw([&] { Rotate(dest, angle, image, source); });
        EXPECT_EQ(draw([&] { RotateZoom(dest, angle, 1, image, source); }), plain);
        EXPECT_EQ(draw([&] { Rotate(dest, angle + 360, image, source); }), plain);
        EXPECT_EQ(draw([&] { Rotate(dest, angle - 720, image, source); }), plain);
    }
    EXPECT_EQ(draw([&] { Rotate(dest, 400, image, source); }), draw([&] { Rotate(dest, 40, image, source); }));
    EXPECT_EQ(draw([&] { Rotate(dest, -30, image, source); }), draw([&] { Rotate(dest, 330, image, source); }));
    // Clears the screen and keeps its empty state. The calls below run without clearing in
    // between, so a pixel drawn by any of them would show in the comparison.
    const auto empty = draw([] {});
    for (const float zoom : {0.0f, -1.0f, NAN}) {
        SCOPED_TRACE(zoom);
        EXPECT_EQ(RotateZoom(dest, 10, zoom, image, source), 1);
        EXPECT_EQ(RotateZoomAlpha(dest, 10, zoom, 0.5f, image, source), 1);
        EXPECT_EQ(RotateZoomAdd(dest, 10, zoom, 0.5f, image, source), 1);
        EXPECT_EQ(All(Screen()), empty);
    }
}

TEST_P(EffectBlitTest, ZoomCentreAndInverseAreComputedInDouble) {
    base::Random random;
    const int32_t image = MakeObject(20, 20, [&](int32_t, int32_t) { return Noise(random); });
    const uint32_t mark = 0x321;
    // trunc(0.7f x 10) = 6: at 180 degrees the first pixel is source (17, 17); 7 would put it
    // outside the source.
    Paint(Screen(), [&](int32_t, int32_t) { return mark; });
    // With 6 as the centre, pixel 0 turns to 6 + 6 = 12, and 12 / 0.7 = 17.14 reads source column
    // 17. With 7 it would be 14 / 0.7 = 20, one past the last column, 19.
    EXPECT_EQ(RotateZoom({0, 0, 20, 20}, 180, 0.7f, image, {0, 0, 20, 20}), 1);
    EXPECT_EQ(Get(Screen(), 0, 0), Get(Object(image), 17, 17));
    // 1 / 0.1f = 9.99999985 in double: column 1 takes source column 9, column 2 none.
    Paint(Screen(), [&](int32_t, int32_t) { return mark; });
    // Column 2 maps to 19.9999997, so to source column 19. The picture is 20 wide and has that
    // column, but the source rectangle ends at 16, so it is the rectangle that leaves the pixel
    // undrawn.
    EXPECT_EQ(RotateZoom({0, 0, 16, 16}, 0, 0.1f, image, {0, 0, 16, 16}), 1);
    EXPECT_EQ(Get(Screen(), 1, 0), Get(Object(image), 9, 0));
    EXPECT_EQ(Get(Screen(), 2, 0), mark);
}

// Judges the calls by their return values: extreme rectangles, angles and factors are ordinary
// input that returns 1, while an unusable source object returns 0.
TEST_P(EffectBlitTest, HostileArgumentsNeverReachOutsideEitherSurface) {
    base::Random random;
    const int32_t image = MakeObject(16, 16, [&](int32_t, int32_t) { return Noise(random); });
    const int32_t small = MakeObject(10, 6, [](int32_t, int32_t) { return 0u; });
    const base::Rect huge{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    const base::Rect sources[] = {{0, 0, 16, 16}, {-40, -40, 60, 60}, huge, {20, 20, 30, 30}};
    // The target is 10 x 6 while the clip stays 160 x 144, so cutting to the clip alone would not
    // keep the drawing within the target.
    nkDraw::g_drawTarget = &Object(small);  // smaller than the clip, which is the whole screen
    for (const base::Rect& s : sources)
        for (const Operation& op : Operations()) {
            SCOPED_TRACE(op.name);
            EXPECT_EQ(op.draw(-3, -3, image, s), 1);
            EXPECT_EQ(op.draw(INT32_MAX - 2, INT32_MIN, image, s), 1);
            EXPECT_EQ(op.draw(0, 0, 900, s), 0) << "a free slot";
            EXPECT_EQ(op.draw(0, 0, small, s), 0) << "the target itself";
        }
    // INT32_MIN has no positive counterpart in 32 bits, so it cannot simply be negated. Its
    // remainder by 360 is -128, which corresponds to 232 degrees.
    for (const int32_t angle : {400, -30, INT32_MIN, INT32_MAX})
        for (const float zoom : {0.001f, 0.6f, 1e30f, INFINITY}) {
            EXPECT_EQ(Rotate(huge, angle, image, {-5, -5, 30, 30}), 1);
            EXPECT_EQ(RotateZoom({-100, -100, 300, 200}, angle, zoom, image, huge), 1);
            EXPECT_EQ(RotateZoomAlpha({3, 2, 9, 5}, angle, zoom, NAN, image, {0, 0, 16, 16}), 1);
            EXPECT_EQ(RotateZoomAdd(huge, angle, zoom, INFINITY, image, {0, 0, 16, 16}), 1);
        }
    // An infinite opacity makes the other weight minus infinity, so the sum of the two products is
    // not a number rather than merely too large.
    EXPECT_EQ(BlitAlpha(0, 0, INFINITY, image, 0, 0, 16, 16), 1);
    EXPECT_EQ(BlitAddAlpha(0, 0, NAN, image, 0, 0, 16, 16), 1);
    // The target is a global pointer, so it is set back to the screen before the test ends.
    nkDraw::g_drawTarget = &Screen();
}

INSTANTIATE_BOTH_DEPTHS(EffectBlitTest);

}  // namespace
