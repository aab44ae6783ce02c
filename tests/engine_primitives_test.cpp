/*
 * Checks pixel, line, ellipse and fill drawing on a 64 by 48 surface at 16 and 32 bits a pixel.
 * Expected pixels come from plain models: walks in 64-bit arithmetic without shortcuts, fixed
 * point tables, and per-channel sums capped at the channel mask. A typical test locks the back
 * buffer, draws through a wrapper that picks the call for the current depth, then compares the
 * nonzero or raw pixels with the model. The lock, the clip, the draw target and the pixel format
 * are global state, so the order of locking, clipping, clearing and reading matters throughout.
 */
#include <climits>
#include <set>
#include <utility>

#include "draw_fixture.h"
#include "engine/draw/primitives.h"

namespace {

using Point = std::pair<int64_t, int64_t>;
using Points = std::set<Point>;

// Tests that read results through Drawn need a colour that is nonzero at either depth, since a
// pixel of 0 counts as not drawn.
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kTopByte = 0xFF000000;

// The line rule, step by step, without any clip: x-major lines from the smaller x with their last
// point, the others from the smaller y without it.
Points ReferenceLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    Points points;
    // The 64-bit types keep the difference of two 32-bit ends exact: INT32_MAX - INT32_MIN is
    // 4294967295, which a 32-bit int cannot hold.
    const int64_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    if (dx > dy) {
        // Both ends are swapped together, so the start depends on the coordinates and not on the
        // argument order. That is why a line and its reverse give the same set.
        if (x2 < x1) std::swap(x1, x2), std::swap(y1, y2);
        // Starting at half of dx centres the steps. For (0,0) to (10,3) err runs 5, 2, then -1,
        // which becomes 9 and moves y to 1 at x = 2; y reaches 2 at x = 6 and 3 at x = 9.
        int64_t y = y1, err = dx >> 1;
        points.insert({x1, y});
        for (int64_t x = x1 + 1; x <= x2; ++x) {
            err -= dy;
            // The comma keeps both updates under the if. The direction is read from the untouched
            // ends y1 and y2, not from the moving y.
            if (err < 0) err += dx, y += y2 > y1 ? 1 : -1;
            points.insert({x, y});
        }
    } else {
        if (y2 < y1) std::swap(x1, x2), std::swap(y1, y2);
        int64_t x = x1, err = dy >> 1;
        // The start goes in before the loop, so a line of one point (dx = dy = 0) still gives that
        // point although the loop, which leaves out y2, does not run.
        points.insert({x, y1});
        for (int64_t y = y1 + 1; y < y2; ++y) {
            err -= dx;
            if (err < 0) err += dy, x += x2 > x1 ? 1 : -1;
            points.insert({x, y});
        }
    }
    return points;
}

// The outline rule, step by step: the midpoint circle of the larger radius, the other axis
// scaled; the points inside `clip`.
Points ReferenceEllipse(int64_t cx, int64_t cy, int64_t rx, int64_t ry, const base::Rect& clip) {
    Points points;
    auto insert = [&](int64_t x, int64_t y) {
        if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) points.insert({x, y});
    };
    // The larger radius must be above 0, because the scaling below divides by it. Callers compare
    // with this model only after a draw with positive radii.
    const int64_t r = std::max(rx, ry), s = std::min(rx, ry);
    int64_t a = r, b = 0, err = r;
    do {
        // Integer division rounds the scaled axis down. With radii 5 and 2, a = 4 gives 4 * 2 / 5
        // = 1 and b = 2 gives 0, so several steps can land on one row; the set absorbs the
        // repeats.
        const int64_t as = a * s / r, bs = b * s / r;
        for (const int64_t sx : {1, -1})
            for (const int64_t sy : {1, -1}) {
                // The unscaled a and b go along the longer axis: x when rx is larger, otherwise y.
                // Equal radii make the scaling an identity, so either branch gives the circle.
                if (rx > ry) {
                    insert(cx + sx * a, cy + sy * bs);
                    insert(cx + sx * b, cy + sy * as);
                } else {
                    insert(cx + sx * as, cy + sy * b);
                    insert(cx + sx * bs, cy + sy * a);
                }
            }
        err += 1 - 2 * b;
        ++b;
        // The correction uses a before it is decreased. For r = 5, err goes 5, 6, 5, 2, then -3
        // after b = 3; adding 2 * 5 - 2 gives 5 and a becomes 4, so the next point is (4, 4).
        if (err < 0) err += 2 * a - 2, --a;
    } while (a >= b);
    return points;
}

// Uses the half-open clip of the drawing calls: left and top belong to it, right and bottom do
// not.
Points Clipped(const Points& points, const base::Rect& clip) {
    Points inside;
    for (const Point& p : points)
        if (p.first >= clip.left && p.first < clip.right && p.second >= clip.top && p.second < clip.bottom)
            inside.insert(p);
    return inside;
}

Points Shift(const std::vector<Point>& points, int64_t dx, int64_t dy) {
    Points shifted;
    for (const auto& [x, y] : points) shifted.insert({x + dx, y + dy});
    return shifted;
}

// Runs each test body at one depth, chosen by Is16(). The wrappers hide that choice, so a test
// states its expectations once and compares colours through Color(), which gives the pixel value
// for the current format.
class PrimitivesTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        Start(64, 48);
    }
    void TearDown() override {
        // Runs even when an ASSERT has left a test early with the lock held, so the base teardown
        // does not meet a locked surface. Tests that have already unlocked come through here too.
        nkDraw::UnlockBackBuffer();
        DrawTest::TearDown();
    }
    bool Lock() { return (Is16() ? nkDraw::LockBackBuffer16() : nkDraw::LockBackBuffer32()) == 1; }
    int32_t Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c, int32_t clipEach) {
        return Is16() ? nkDraw::Line16(x1, y1, x2, y2, c, clipEach) : nkDraw::Line32(x1, y1, x2, y2, c, clipEach);
    }
    int32_t AddLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c, int32_t clipEach) {
        return Is16() ? nkDraw::AddLine16(x1, y1, x2, y2, c, clipEach) : nkDraw::AddLine32(x1, y1, x2, y2, c, clipEach);
    }
    int32_t Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c, int32_t clipEach) {
        return Is16() ? nkDraw::Ellipse16(x1, y1, x2, y2, c, clipEach) : nkDraw::Ellipse32(x1, y1, x2, y2, c, clipEach);
    }
    int32_t PutPixel(int32_t x, int32_t y, uint32_t c) {
        return Is16() ? nkDraw::PutPixel16(x, y, c) : nkDraw::PutPixel32(x, y, c);
    }
    int32_t AddPixel(int32_t x, int32_t y, uint32_t c) {
        return Is16() ? nkDraw::AddPixel16(x, y, c) : nkDraw::AddPixel32(x, y, c);
    }
    int32_t AddPixelFromLeft(int32_t x, int32_t y, uint32_t c) {
        return Is16() ? nkDraw::AddPixelFromLeft16(x, y, c) : nkDraw::AddPixelFromLeft32(x, y, c);
    }
    uint32_t AddPixelValue(int32_t x, int32_t y, uint32_t c) {
        return Is16() ? nkDraw::AddPixelValue16(x, y, c) : nkDraw::AddPixelValue32(x, y, c);
    }
    // The points of the screen that are not 0.
    static Points Drawn(const platform::Surface& surface = Screen()) {
        Points points;
        for (int32_t y = 0; y < surface.Height(); ++y)
            for (int32_t x = 0; x < surface.Width(); ++x)
                if (Get(surface, x, y) != 0) points.insert({x, y});
        return points;
    }
    // Leaves the surface cleared and locked again, whether or not it was locked before. The clip
    // is expected to outlive this call: several tests set it once and clear many times. A failed
    // ASSERT here ends only this helper, not the calling test.
    void Clear() {
        nkDraw::UnlockBackBuffer();
        nkDraw::ClearScreen();
        ASSERT_TRUE(Lock());
    }
};

TEST_P(PrimitivesTest, LinesPlotTheRulesPixelSets) {
    const struct {
        const char* what;
        int32_t x1, y1, x2, y2;
        std::vector<Point> points;  // at (10, 10)
    } cases[] = {
        {"x-major: with its end", 0, 0, 10, 3,
         {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}}},
        {"y-major: without its end", 0, 0, 3, 10,
         {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 6}, {2, 7}, {2, 8}, {3, 9}}},
        {"the diagonal is y-major", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {"one point", 2, 2, 2, 2, {{2, 2}}},
        {"rising to the left", 10, 0, 0, 3,
         {{0, 3}, {1, 3}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 1}, {7, 1}, {8, 1}, {9, 0}, {10, 0}}},
    };
    ASSERT_TRUE(Lock());
    // Each line is drawn in both directions and with both clipEach values. All ends lie inside the
    // clip, so the four results must be the same set.
    for (const auto& c : cases)
        for (const bool swapped : {false, true})
            for (const int32_t clipEach : {0, 1}) {
                SCOPED_TRACE(testing::Message() << c.what << (swapped ? ", swapped" : "") << ", clipEach " << clipEach);
                Clear();
                const int32_t x1 = 10 + (swapped ? c.x2 : c.x1), y1 = 10 + (swapped ? c.y2 : c.y1);
                const int32_t x2 = 10 + (swapped ? c.x1 : c.x2), y2 = 10 + (swapped ? c.y1 : c.y2);
                EXPECT_EQ(Line(x1, y1, x2, y2, kWhite, clipEach), 1);
                nkDraw::UnlockBackBuffer();
                EXPECT_EQ(Drawn(), Shift(c.points, 10, 10));
            }
}

TEST_P(PrimitivesTest, ClippedLinesStartWhereTheyEnterAndKeepTheWholeWalksPixels) {
    // Each side of this clip is away from the surface's edge, so a line cut to the surface instead
    // of the clip would show extra pixels.
    const base::Rect clip{5, 7, 60, 40};
    base::Random random;
    auto coordinate = [&] { return random.Next() % 700 - 350; };
    ASSERT_TRUE(Lock());
    for (int32_t i = 0; i < 300; ++i) {
        const int32_t x1 = coordinate(), y1 = coordinate(), x2 = coordinate(), y2 = coordinate();
        SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2);
        Clear();
        nkDraw::SetClipRect(clip.left, clip.top, clip.right, clip.bottom);
        // The result is expected to be 1 even for lines that miss the clip altogether and draw
        // nothing.
        EXPECT_EQ(Line(x1, y1, x2, y2, kWhite, 1), 1);
        // The model walks the whole line and drops the points outside. A drawn line must therefore
        // enter the clip with the error term of the full walk; starting afresh at the point of
        // entry would shift where the minor axis steps.
        ASSERT_EQ(Drawn(), Clipped(ReferenceLine(x1, y1, x2, y2), clip));
    }
    // Ends anywhere in the 32-bit range finish at once and keep their rule.
    Clear();
    EXPECT_EQ(Line(-1000000000, 20, 1000000000, 20, kWhite, 1), 1);
    // Both differences are 4294967295, so the line is y-major and each of its points has x = y.
    // Inside the clip that leaves (7, 7) to (39, 39).
    EXPECT_EQ(Line(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, kWhite, 1), 1);
    // Row 3 lies above the clip's top of 7, so this line adds nothing to the expected set.
    EXPECT_EQ(Line(INT32_MAX, 3, INT32_MIN, 3, kWhite, 1), 1);
    Points expected;
    for (int64_t x = clip.left; x < clip.right; ++x) expected.insert({x, 20});
    for (int64_t v = clip.top; v < clip.bottom; ++v) expected.insert({v, v});
    EXPECT_EQ(Drawn(), Clipped(expected, clip));
}

TEST_P(PrimitivesTest, ClipEachZeroRefusesAnEndOutsideAndClipEachOneStopsAtTheEdge) {
    ASSERT_TRUE(Lock());
    nkDraw::SetClipRect(0, 0, 40, 48);
    // The clip's right edge of 40 is exclusive, so the end at x = 40 is the first column outside
    // and the whole line is refused. With clipEach 1 the same call draws x = 10 to 39.
    EXPECT_EQ(Line(10, 5, 40, 5, kWhite, 0), 0);
    EXPECT_EQ(AddLine(10, 5, 40, 5, kWhite, 0), 0);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(Line(10, 5, 40, 5, kWhite, 1), 1);
    Points expected;
    for (int64_t x = 10; x < 40; ++x) expected.insert({x, 5});
    EXPECT_EQ(Drawn(), expected);
}

TEST_P(PrimitivesTest, AdditivePixelsSaturateEachChannel) {
    // The channel values are full or multiples of 16, so they have no low bits for a narrower
    // 16-bit channel to lose, and the same sums can be expected at both depths.
    Paint(Screen(), [](int32_t x, int32_t) { return Color(x < 32 ? 0x00204080 : 0x000000FF); });
    const uint32_t white = nkDraw::g_pixelFormat.whitePixel;
    ASSERT_TRUE(Lock());
    EXPECT_EQ(AddPixel(1, 1, kWhite), 1);
    EXPECT_EQ(Get(Screen(), 1, 1), white) << "white gives every channel its maximum";
    EXPECT_EQ(AddPixel(2, 1, 0), 1);
    EXPECT_EQ(Get(Screen(), 2, 1), Color(0x00204080)) << "black leaves the pixel";
    EXPECT_EQ(AddPixel(40, 1, 0x00000010), 1);
    EXPECT_EQ(Get(Screen(), 40, 1), Color(0x000000FF)) << "a full channel stays full";
    EXPECT_EQ(AddPixelValue(40, 2, 0x00100000), Color(0x001000FF)) << "the value alone writes nothing";
    EXPECT_EQ(Get(Screen(), 40, 2), Color(0x000000FF));
    EXPECT_EQ(AddPixelValue(-1, 2, 0x00102030), Color(0x00102030)) << "outside the surface the pixel reads as 0";
    EXPECT_EQ(AddPixelValue(5, 480000, 0x00102030), Color(0x00102030));

    EXPECT_EQ(AddPixelFromLeft(31, 3, 0x00000010), 1);
    EXPECT_EQ(Get(Screen(), 31, 3), Color(0x00204090)) << "from its left neighbour";
    nkDraw::SetClipRect(10, 0, 64, 48);
    EXPECT_EQ(AddPixelFromLeft(10, 3, kWhite), 0) << "the left neighbour lies outside the clip";
    EXPECT_EQ(AddPixel(9, 3, kWhite), 0);
    EXPECT_EQ(PutPixel(64, 3, kWhite), 0);
    EXPECT_EQ(Get(Screen(), 10, 3), Color(0x00204080));

    // Both ends lie inside the clip set above, so clipEach 0 accepts the line. The low channel
    // goes from 0x80 to 0x80 + 0x20 = 0xA0 and the others keep their values.
    EXPECT_EQ(AddLine(12, 10, 20, 10, 0x00000020, 0), 1);
    EXPECT_EQ(Get(Screen(), 15, 10), Color(0x002040A0));
}

// Random pixel calls in a few colours (so that one colour runs on and others break in), random
// clips set while locked (cut to the screen, or put as they are, as a saved clip is put back:
// past the surface's edges, or empty) and fresh locks, against each pixel worked out from its
// colour on its own: in the screen's layout, and in another of its depth (5-5-5, or blue at the
// top), whose sums take the channel masks.
TEST_P(PrimitivesTest, PixelCallsMatchTheirColoursConvertedEachTime) {
    // This is a copy, because the global is overwritten for the second layout and put back at the
    // end; f is a reference, so the masks used by sum follow the change.
    const nkDraw::PixelFormatInfo own = nkDraw::g_pixelFormat;
    platform::PixelFormat other = platform::FormatFor(Is16() ? platform::PixelLayout::Rgb555 : platform::PixelLayout::Xrgb8888);
    if (!Is16()) std::swap(other.redMask, other.blueMask);
    const nkDraw::PixelFormatInfo& f = nkDraw::g_pixelFormat;
    auto sum = [&](uint32_t a, uint32_t b) {
        uint32_t out = 0;
        // Adding under one mask lets a carry show as a value above the mask, which the minimum
        // cuts back. For mask 0xFF00, 0x4000 + 0xD000 = 0x11000 becomes 0xFF00. Bits outside the
        // three masks drop out.
        for (const uint32_t m : {f.redMask, f.greenMask, f.blueMask}) out |= std::min((a & m) + (b & m), m);
        return out;
    };
    const uint32_t colors[] = {0, 0x00FFFFFF, 0x00102030, 0x00FF0080, 0x00070707};
    base::Random random;
    random.Seed(29);
    for (const bool ownLayout : {true, false}) {
        if (!ownLayout) ASSERT_TRUE(nkDraw::DerivePixelFormatInfo(other, nkDraw::g_pixelFormat));
        Paint(Screen(), [](int32_t x, int32_t y) { return Color(static_cast<uint32_t>(x * 0x050301 + y * 0x010507)); });
        std::vector<uint32_t> expected = All(Screen());
        nkDraw::SetClipRect(0, 0, 64, 48);
        ASSERT_TRUE(Lock());
        base::Rect clip{0, 0, 64, 48};
        for (int32_t call = 0; call < 20000; ++call) {
            if (random.Next() % 500 == 0) {
                // Left and top range from -10 to 29, right from -10 to 79 and bottom from -10 to
                // 59, so a clip may hang over an edge or be empty with right at or below left.
                clip = {random.Next() % 40 - 10, random.Next() % 40 - 10, random.Next() % 90 - 10, random.Next() % 70 - 10};
                if (random.Next() % 2 == 0)
                    nkDraw::SetClipRect(clip.left, clip.top, clip.right, clip.bottom);
                else
                    nkDraw::SetClip(clip);
                // The model keeps the part of the clip on the surface, whichever call set it.
                // After SetClip with left = -5, a call at x = 0 may not read a left neighbour: x =
                // -1 is inside that clip but off the surface.
                clip = {std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, 64), std::min(clip.bottom, 48)};
            }
            if (random.Next() % 700 == 0) {
                // The clip is left alone in the model across the fresh lock, so locking must not
                // reset it.
                nkDraw::UnlockBackBuffer();
                ASSERT_TRUE(Lock());
            }
            // x runs from -3 to 66 and y from -3 to 50, a few pixels past each side of the
            // surface.
            const int32_t x = random.Next() % 70 - 3, y = random.Next() % 54 - 3;
            // Two calls in three use a colour that holds for 300 calls, the rest a random one.
            // Call 650 gives 650 / 300 = 2, so 0x00102030. A converted colour kept from an earlier
            // call must be replaced as soon as the colour changes.
            const uint32_t colorref = colors[random.Next() % 3 == 0 ? random.Next() % 5 : call / 300 % 5];
            const uint32_t pixel = Color(colorref);
            const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
            // For a point off the surface this index is meaningless, and a negative coordinate
            // wraps it. It is used only after inside or onSurface has been checked.
            const size_t at = static_cast<size_t>(y) * 64 + static_cast<size_t>(x);
            switch (random.Next() % 4) {
            case 0:
                ASSERT_EQ(PutPixel(x, y, colorref), inside ? 1 : 0);
                if (inside) expected[at] = pixel;
                break;
            case 1:
                ASSERT_EQ(AddPixel(x, y, colorref), inside ? 1 : 0);
                if (inside) expected[at] = sum(expected[at], pixel);
                break;
            case 2:
                ASSERT_EQ(AddPixelFromLeft(x, y, colorref), inside && x > clip.left ? 1 : 0);
                // The neighbour is read from the model as it now stands, including what earlier
                // calls wrote there.
                if (inside && x > clip.left) expected[at] = sum(expected[at - 1], pixel);
                break;
            default: {
                // AddPixelValue only reads, so the clip does not bind it: a point outside the clip
                // but on the surface still gives its pixel, and a point off the surface counts as
                // 0.
                const bool onSurface = x >= 0 && x < 64 && y >= 0 && y < 48;
                ASSERT_EQ(AddPixelValue(x, y, colorref), sum(onSurface ? expected[at] : 0, pixel)) << x << "," << y;
            }
            }
        }
        nkDraw::UnlockBackBuffer();
        EXPECT_EQ(All(Screen()), expected) << (ownLayout ? "the screen's layout" : "another layout");
    }
    nkDraw::g_pixelFormat = own;
}

// The additive pixels over random pixels (the top byte too, at 32 bits) in random colours, runs
// of one and changes, against the per-channel saturated sum by the format's masks. The screens
// here have the common layouts, which the sums take in their own forms.
TEST_P(PrimitivesTest, AdditivePixelsMatchThePlainSumOnRandomPixels) {
    const nkDraw::PixelFormatInfo& f = nkDraw::g_pixelFormat;
    ASSERT_TRUE(Is16() ? nkDraw::IsRgb565(f) : nkDraw::IsRgb888(f));
    auto sum = [&](uint32_t a, uint32_t b) {
        uint32_t out = 0;
        for (const uint32_t m : {f.redMask, f.greenMask, f.blueMask}) out |= std::min((a & m) + (b & m), m);
        return out;
    };
    base::Random random;
    random.Seed(38);
    auto next = [&] { return static_cast<uint32_t>(random.Next()); };
    // Shifts bind tighter than the exclusive or, so three draws are laid at bits 30, 15 and 0 to
    // reach the full width, top byte included.
    auto any = [&] { return next() << 30 ^ next() << 15 ^ next(); };
    uint32_t colorref = 0;
    for (int32_t round = 0; round < 20; ++round) {
        Paint(Screen(), [&](int32_t, int32_t) { return any(); });
        // Read back from the surface and not kept from the painting, so the model holds what this
        // depth really stored. At 32 bits an untouched pixel keeps its random top byte, while a
        // summed one loses it.
        std::vector<uint32_t> expected = All(Screen());
        ASSERT_TRUE(Lock());
        for (size_t at = 0; at < expected.size(); ++at) {
            // The colour changes on about one call in four. One change in eight gives black or
            // white, the two ends of saturation: next() % 2 times white is 0 or white.
            if (next() % 4 == 0) colorref = next() % 8 == 0 ? next() % 2 * kWhite : any();
            const auto x = static_cast<int32_t>(at % 64), y = static_cast<int32_t>(at / 64);
            const uint32_t pixel = Color(colorref);
            switch (next() % 3) {
            case 0:
                ASSERT_EQ(AddPixel(x, y, colorref), 1);
                expected[at] = sum(expected[at], pixel);
                break;
            case 1:
                // At x = 0 the call must refuse. The pixel before it in memory is the last one of
                // the row above, not a left neighbour.
                ASSERT_EQ(AddPixelFromLeft(x, y, colorref), x > 0 ? 1 : 0);
                if (x > 0) expected[at] = sum(expected[at - 1], pixel);
                break;
            default:
                ASSERT_EQ(AddPixelValue(x, y, colorref), sum(expected[at], pixel)) << x << "," << y;
            }
        }
        nkDraw::UnlockBackBuffer();
        ASSERT_EQ(All(Screen()), expected) << "round " << round;
    }
}

// Stands outside the two-depth suite and opens its own 32-bit window, since 16-bit pixels have no
// top byte. The surface starts with that byte set everywhere, so a zero shows that the write
// cleared it.
TEST_F(EngineTest, EveryWriteOfThe32BitTwinsLeavesTheTopByteZero) {
    OpenWindow(64, 48, 32);
    platform::Surface& screen = *nkDraw::BackBuffer();
    DrawTest::Paint(screen, [](int32_t, int32_t) { return kTopByte | 0x102030; });
    ASSERT_EQ(nkDraw::LockBackBuffer32(), 1);
    nkDraw::PutPixel32(1, 1, kWhite);
    nkDraw::AddPixel32(2, 1, 0x00010101);
    // Depends on the call before it: (2, 1) then holds 0x102030 + 0x010101 = 0x112131, and adding
    // 0 carries that value to (3, 1).
    nkDraw::AddPixelFromLeft32(3, 1, 0);  // from (2, 1)
    nkDraw::Line32(1, 2, 10, 2, 0x00FFFFFF, 0);
    nkDraw::AddLine32(1, 3, 10, 3, 0, 1);
    nkDraw::Ellipse32(20, 10, 30, 20, kWhite, 0);
    nkDraw::UnlockBackBuffer();
    // One point from each call. The ellipse's box has its centre at (25, 15) and radius 5, so (30,
    // 15) is its right end.
    for (const Point& p : std::vector<Point>{{1, 1}, {2, 1}, {3, 1}, {5, 2}, {5, 3}, {30, 15}})
        EXPECT_EQ(DrawTest::Get(screen, p.first, p.second) & kTopByte, 0u) << p.first << "," << p.second;
    EXPECT_EQ(DrawTest::Get(screen, 3, 1), 0x112131u);
    EXPECT_EQ(DrawTest::Get(screen, 5, 3), 0x102030u);
}

TEST_P(PrimitivesTest, EllipseIsTheCircleOfTheLargerRadiusScaledAlongTheSmaller) {
    // The first octant of the circle of radius 5 by the outline's rule (its err starts at R).
    const std::vector<Point> octant = {{5, 0}, {5, 1}, {5, 2}, {5, 3}, {4, 4}};
    Points expected;
    for (const auto& [a, b] : octant)
        for (const int64_t sx : {1, -1})
            for (const int64_t sy : {1, -1}) {
                // The box from (10, 10) to (20, 14) has centre (15, 12) and radii 5 and 2. Only
                // the y offsets are scaled: (5, 3) gives y offset 3 * 2 / 5 = 1, and its mirrored
                // point gives 5 * 2 / 5 = 2.
                expected.insert({15 + sx * a, 12 + sy * (b * 2 / 5)});
                expected.insert({15 + sx * b, 12 + sy * (a * 2 / 5)});
            }
    ASSERT_TRUE(Lock());
    for (const int32_t clipEach : {0, 1}) {
        Clear();
        EXPECT_EQ(Ellipse(10, 10, 20, 14, kWhite, clipEach), 1);
        EXPECT_EQ(Drawn(), expected);
    }
    Clear();
    EXPECT_EQ(Ellipse(20, 14, 10, 10, kWhite, 0), 1) << "corners in any order";
    EXPECT_EQ(Drawn(), expected);
    // Radii are half the box rounded down, so a side of 1 gives 0 and the ellipse is refused even
    // with clipEach 1.
    EXPECT_EQ(Ellipse(10, 10, 11, 20, kWhite, 1), 0) << "rx 0";
    EXPECT_EQ(Ellipse(10, 10, 20, 11, kWhite, 1), 0) << "ry 0";

    // A box on the clip's right edge loses a pixel of radius, so nothing lands on the edge.
    Clear();
    nkDraw::SetClipRect(0, 0, 40, 48);
    // The centre is 35 and rx is 5, so the right end would be 40, the exclusive edge; rx drops to
    // 4 while ry stays 5. Even with clipEach 0 a corner on that edge is accepted, and one at 41 is
    // not.
    EXPECT_EQ(Ellipse(30, 10, 40, 20, kWhite, 0), 1);
    EXPECT_EQ(Drawn(), ReferenceEllipse(35, 15, 4, 5, {0, 0, 40, 48}));
    EXPECT_EQ(Ellipse(30, 10, 41, 20, kWhite, 0), 0) << "a box past the clip";
}

TEST_P(PrimitivesTest, HugeClippedEllipsesWalkOnlyTheStepsThatMeetTheClip) {
    const base::Rect clip{0, 0, 64, 48};
    const struct {
        int64_t cx, cy, rx, ry;
    } cases[] = {
        {30 - 1000000, 24, 1000000, 300000},         // the right end of a wide one
        {32, 24 + 700000, 90000, 700000},            // the top of a tall one
        {32 - 400000, 24 + 400000, 565685, 565685},  // a circle through the screen, aslant
        {32 - 40000, 24 + 367195, 80000, 424000},    // a tall one at 60 degrees
    };
    ASSERT_TRUE(Lock());
    // The centres are chosen so that the outline crosses the small screen. In the last case 80000
    // * cos 60 = 40000 and 424000 * sin 60 is about 367195, which puts a point of the outline near
    // (32, 24).
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cx << "," << c.cy << " r " << c.rx << "," << c.ry);
        Clear();
        EXPECT_EQ(Ellipse(static_cast<int32_t>(c.cx - c.rx), static_cast<int32_t>(c.cy - c.ry),
                          static_cast<int32_t>(c.cx + c.rx), static_cast<int32_t>(c.cy + c.ry), kWhite, 1),
                  1);
        const Points drawn = Drawn();
        EXPECT_FALSE(drawn.empty());
        // Radii reaching the clip's right or bottom edge lose one pixel.
        const int64_t rx = c.cx + c.rx >= clip.right ? c.rx - 1 : c.rx;
        // In the first case the right end is 30, inside the clip, so rx stays 1000000, while the
        // bottom end of 300024 takes ry down to 299999. The two radii are shortened independently.
        const int64_t ry = c.cy + c.ry >= clip.bottom ? c.ry - 1 : c.ry;
        EXPECT_EQ(drawn, ReferenceEllipse(c.cx, c.cy, rx, ry, clip));
    }
    // Small ones anywhere about the clip, walked whole.
    base::Random random;
    auto coordinate = [&] { return random.Next() % 300 - 120; };
    nkDraw::SetClipRect(5, 7, 60, 40);
    for (int32_t i = 0; i < 200; ++i) {
        const int64_t x1 = coordinate(), y1 = coordinate(), x2 = coordinate(), y2 = coordinate();
        SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2);
        Clear();
        // Division rounds toward zero, which matters for negative sums: x from -8 to 5 gives
        // centre -3 / 2 = -1 and radius 13 / 2 = 6, where a right shift would give -2.
        const int64_t cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
        int64_t rx = std::abs(x2 - x1) / 2, ry = std::abs(y2 - y1) / 2;
        if (cx + rx >= 60) --rx;
        if (cy + ry >= 40) --ry;
        const int32_t drawn = Ellipse(static_cast<int32_t>(x1), static_cast<int32_t>(y1), static_cast<int32_t>(x2),
                                      static_cast<int32_t>(y2), kWhite, 1);
        // The radii are tested after the edge has taken its pixel, so a radius of 1 that reaches
        // the edge is refused too. An ellipse wholly off the clip still returns 1.
        EXPECT_EQ(drawn, rx > 0 && ry > 0 ? 1 : 0);
        if (drawn) {
            ASSERT_EQ(Drawn(), ReferenceEllipse(cx, cy, rx, ry, {5, 7, 60, 40}));
        }
    }
    nkDraw::SetClipRect(0, 0, 64, 48);

    // The extremes: boxes from one end of the 32-bit range to the other.
    Clear();
    EXPECT_EQ(Ellipse(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, kWhite, 1), 1);
    // The centre x is -1073741804 and rx is 1073741844, so the right end falls at x = 40 on row 0.
    // The width of 2147483688 is more than a 32-bit int can hold.
    EXPECT_EQ(Ellipse(INT32_MIN, -(1 << 30), 40, 1 << 30, kWhite, 1), 1);
    EXPECT_EQ(Ellipse(INT32_MAX, INT32_MAX, INT32_MIN, 0, kWhite, 1), 1);
    EXPECT_EQ(Ellipse(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, kWhite, 0), 0);
    nkDraw::UnlockBackBuffer();
    EXPECT_FALSE(Drawn().empty()) << "the right end of the second one shows";
}

TEST_P(PrimitivesTest, DrawingStaysInsideATargetSmallerThanTheClip) {
    const int32_t small = MakeObject(16, 8, [](int32_t, int32_t) { return 0; });
    // The clip still has the screen's size, so these calls must also be bounded by the 16 by 8
    // target: x = 20 and y = 8 are inside the clip but off this surface.
    nkDraw::g_drawTarget = &Object(small);
    ASSERT_TRUE(Lock());
    EXPECT_EQ(PutPixel(20, 2, kWhite), 0);
    EXPECT_EQ(AddPixel(3, 8, kWhite), 0);
    EXPECT_EQ(Line(0, 0, 63, 47, kWhite, 0), 0) << "an end outside the target is outside its clip";
    EXPECT_EQ(Line(0, 0, 63, 47, kWhite, 1), 1);
    EXPECT_EQ(Ellipse(0, 0, 40, 40, kWhite, 1), 1);
    nkDraw::UnlockBackBuffer();
    EXPECT_FALSE(Drawn(Object(small)).empty());
    // Comes after the unlock because a fill of a locked surface draws nothing. The rectangle hangs
    // over all four sides and must cover exactly the 128 pixels of the target.
    EXPECT_EQ(nkDraw::FillRect(-5, -5, 100, 100, kWhite), 1);
    EXPECT_EQ(Drawn(Object(small)).size(), 16u * 8u);
    nkDraw::g_drawTarget = &Screen();
}

TEST_P(PrimitivesTest, LocksAreOfOneDepthAndHeldUntilUnlocked) {
    EXPECT_EQ(PutPixel(1, 1, kWhite), 0) << "nothing is locked";
    EXPECT_EQ(Is16() ? nkDraw::LockBackBuffer32() : nkDraw::LockBackBuffer16(), 0) << "the other depth";
    EXPECT_FALSE(Screen().IsBusy());
    ASSERT_TRUE(Lock());
    EXPECT_FALSE(Lock()) << "a locked surface cannot be locked again";
    EXPECT_EQ(Is16() ? nkDraw::PutPixel32(1, 1, kWhite) : nkDraw::PutPixel16(1, 1, kWhite), 0);
    // The value is 64 at both depths, so the pitch counts pixels and not bytes.
    EXPECT_EQ(nkDraw::g_lockPitch, 64);
    // The fill reports 1 although the surface is locked, so its result does not tell whether
    // anything was drawn; the empty set below shows that nothing was.
    EXPECT_EQ(nkDraw::FillRect(0, 0, 5, 5, kWhite), 1);
    nkDraw::UnlockBackBuffer();
    EXPECT_FALSE(Screen().IsBusy());
    EXPECT_TRUE(Drawn().empty()) << "a fill of a locked surface fills nothing";
    EXPECT_EQ(PutPixel(1, 1, kWhite), 0);
}

TEST_P(PrimitivesTest, FillRectFillsTheInclusiveRectangleCutToTheClip) {
    Points expected;
    // Both ends count, so rows 10 to 20 are 11 rows, while columns 60 to 70 are cut to 60 to 63:
    // 44 pixels in all.
    for (int64_t y = 10; y <= 20; ++y)
        for (int64_t x = 60; x < 64; ++x) expected.insert({x, y});
    EXPECT_EQ(nkDraw::FillRect(60, 10, 70, 20, kWhite), 1);
    EXPECT_EQ(Drawn(), expected);
    nkDraw::ClearScreen();
    EXPECT_EQ(nkDraw::FillRect(70, 20, 60, 10, kWhite), 1);
    EXPECT_EQ(Drawn(), expected);
    EXPECT_EQ(Get(Screen(), 60, 10), Color(kWhite));
    nkDraw::ClearScreen();
    nkDraw::SetClipRect(0, 0, 30, 30);
    EXPECT_EQ(nkDraw::FillRect(40, 10, 50, 20, kWhite), 1);
    // The rectangle ends on row -1, just above the surface, so it draws nothing. Its right end of
    // INT32_MAX is inclusive, and adding 1 to make it exclusive would overflow 32 bits.
    EXPECT_EQ(nkDraw::FillRect(INT32_MIN, INT32_MIN, INT32_MAX, -1, kWhite), 1);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(nkDraw::FillRect(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, kWhite), 1);
    EXPECT_EQ(Drawn().size(), 30u * 30u);
}

// The TEST_P bodies above run only through an instantiation; the TEST_F does not depend on it.
INSTANTIATE_BOTH_DEPTHS(PrimitivesTest);

}  // namespace
