/*
 * Checks the plain and keyed copies, the capture from the screen, the clip setters and the
 * stretched copy. Sources hold numbered pixels, so a wrong pixel shows which source position it
 * was taken from. Most checks walk the whole target and compare the background too, which also
 * finds pixels written outside the expected rectangle. The tests separate two outcomes: a copy
 * crossing the clip is cut, while one that does not fit its source or target surface is refused
 * whole. Clip, view and stretch settings are global, so each test sets those it depends on after
 * Start.
 */
#include "draw_fixture.h"

namespace {

using platform::HR;

// Lies above every number the pictures here contain: the 20 x 20 one ends at 1 + 19 + 16 * 19 =
// 324, and this is 2748. An untouched pixel therefore cannot pass for a copied one.
constexpr uint32_t kBackground = 0xABC;

// Numbered pixels, with the key value 0 on every fifth diagonal.
uint32_t Numbered(int32_t x, int32_t y) { return (x + y) % 5 == 0 ? 0 : static_cast<uint32_t>(1 + x + 16 * y); }

class BlitTest : public DrawTest {
protected:
    // The target after a copy of `source` numbered by Numbered: `drawn` at dest, taken from
    // (originX, originY), and the background elsewhere.
    static void ExpectCopy(const platform::Surface& target, const base::Rect& drawn, int32_t originX, int32_t originY,
                           bool keyed) {
        // A source value of 0 is the key: a keyed copy must leave the background there, while an
        // unkeyed one must write the 0. With an empty `drawn`, no pixel passes the bounds test and
        // the whole target must be background.
        for (int32_t y = 0; y < target.Height(); ++y)
            for (int32_t x = 0; x < target.Width(); ++x) {
                uint32_t expected = kBackground;
                if (x >= drawn.left && x < drawn.right && y >= drawn.top && y < drawn.bottom) {
                    const uint32_t source = Numbered(originX + x - drawn.left, originY + y - drawn.top);
                    if (source != 0 || !keyed) expected = source;
                }
                ASSERT_EQ(Get(target, x, y), expected) << "at " << x << "," << y;
            }
    }
};

TEST_P(BlitTest, CopiesAreCutByTheClipAndRefusedWholeOutsideEitherSurface) {
    Start(160, 120);
    const int32_t image = MakeObject(16, 8, Numbered);
    // What is cut off at the left or top moves the origin by the same amount. At y = 4 under a
    // clip starting at 10, six rows are lost, so drawing starts at source row 6 and only rows 10
    // and 11 are filled.
    const struct {
        const char* what;
        int32_t x, y;
        base::Rect source;
        base::Rect drawn;  // empty: nothing
        int32_t originX, originY;
    } cases[] = {
        {"10 left of the clip: from srcLeft + 10 at the clip's edge", 0, 20, {0, 0, 16, 8}, {10, 20, 16, 28}, 10, 0},
        {"past the right and the bottom", 44, 36, {0, 0, 16, 8}, {44, 36, 50, 40}, 0, 0},
        {"above the clip", 20, 4, {0, 0, 16, 8}, {20, 10, 36, 12}, 0, 6},
        {"a part of the image", 30, 15, {2, 1, 6, 5}, {30, 15, 34, 19}, 2, 1},
        {"wholly left", -6, 20, {0, 0, 16, 8}, {}, 0, 0},
        {"at the clip's right edge", 50, 20, {0, 0, 16, 8}, {}, 0, 0},
        {"below", 20, 40, {0, 0, 16, 8}, {}, 0, 0},
        {"wholly above", 20, 2, {0, 0, 16, 8}, {}, 0, 0},
        {"an empty source", 20, 20, {3, 3, 3, 5}, {}, 0, 0},
        {"an inverted source", 20, 20, {6, 3, 3, 5}, {}, 0, 0},
        {"a source reaching past its image", 20, 20, {8, 0, 24, 8}, {}, 0, 0},
        {"a source above its image", 20, 20, {0, -1, 16, 8}, {}, 0, 0},
        {"huge coordinates", INT32_MAX - 4, INT32_MIN + 2, {INT32_MIN, 0, INT32_MAX, 8}, {}, 0, 0},
    };
    // Each case runs through both copies with a fresh background. The return values are not looked
    // at here, only the pixels, so a refused copy and one wholly outside the clip look the same.
    for (const bool keyed : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (keyed ? ", keyed" : ", unkeyed"));
            Paint(Screen(), [](int32_t, int32_t) { return kBackground; });
            nkDraw::SetClipRect(10, 10, 50, 40);
            const base::Rect& s = c.source;
            if (keyed)
                nkDraw::BltKey(c.x, c.y, image, s.left, s.top, s.right, s.bottom);
            else
                nkDraw::Blt(c.x, c.y, image, s.left, s.top, s.right, s.bottom);
            ExpectCopy(Screen(), c.drawn, c.originX, c.originY, keyed);
        }
}

TEST_P(BlitTest, CopiesIntoAnObjectKeepTheClipAndRefuseWhatTheObjectCannotHold) {
    Start(160, 120);
    const int32_t image = MakeObject(20, 20, Numbered);
    const int32_t page = MakeObject(100, 50, [](int32_t, int32_t) { return kBackground; });
    // 20 x 20 at (90, 10) reaches past the 100-wide object under a clip as wide as the screen.
    EXPECT_EQ(nkDraw::BltKeyTo(page, 90, 10, image, 0, 0, 20, 20), HR::InvalidRect);
    EXPECT_EQ(nkDraw::BltTo(page, 90, 10, image, 0, 0, 20, 20), HR::InvalidRect);
    ExpectCopy(Object(page), {}, 0, 0, true);
    // The refused calls must have left the page untouched, so it needs no repainting here. From 70
    // the picture ends at 90 and fits the 100 columns.
    EXPECT_EQ(nkDraw::BltKeyTo(page, 70, 10, image, 0, 0, 20, 20), HR::Ok);
    ExpectCopy(Object(page), {70, 10, 90, 30}, 0, 0, true);

    Paint(Object(page), [](int32_t, int32_t) { return kBackground; });
    // The clip applies to an object as it does to the screen. The copy fits the page, but only its
    // first ten columns, 70 to 79, lie inside the clip.
    nkDraw::SetClipRect(0, 0, 80, 120);
    EXPECT_EQ(nkDraw::BltTo(page, 70, 10, image, 0, 0, 20, 20), HR::Ok);
    ExpectCopy(Object(page), {70, 10, 80, 30}, 0, 0, false);

    EXPECT_EQ(nkDraw::BltTo(700, 0, 0, image, 0, 0, 20, 20), HR::Fail) << "a destination slot out of range";
    EXPECT_EQ(nkDraw::BltKey(0, 0, 600, 0, 0, 20, 20), HR::Fail) << "a free slot";
    EXPECT_EQ(nkDraw::BltKey(0, 0, -1, 0, 0, 20, 20), HR::Fail);
}

TEST_P(BlitTest, ALostSurfaceIsRepairedAndTheCopyDropped) {
    Start();
    const int32_t image = MakeObject(4, 4, Numbered);
    Screen().SimulateLoss();
    // The call that meets the lost surface reports the loss and brings the surface back, but does
    // not repeat the copy, so a caller has to draw again.
    EXPECT_EQ(nkDraw::BltKey(0, 0, image, 0, 0, 4, 4), HR::SurfaceLost);
    EXPECT_FALSE(Screen().IsLost());
    // Pixel (1, 0) is looked at because its source value is 2. Pixel (0, 0) holds the key value 0
    // and would look the same had the copy been made.
    EXPECT_EQ(Get(Screen(), 1, 0), 0u);
}

TEST_P(BlitTest, CaptureCopiesTheClippedScreenRectangleToTheSameOffsetsInTheObject) {
    Start();
    Paint(Screen(), [](int32_t x, int32_t y) { return static_cast<uint32_t>(1 + x + 64 * y); });
    const int32_t slot = MakeObject(16, 16, [](int32_t, int32_t) { return kBackground; });
    nkDraw::SetClipRect(10, 10, 64, 48);
    // The clip cuts the rectangle to (10, 10)-(18, 20). The cut part keeps its distance from the
    // requested corner (6, 8), so it lands at offset (4, 2) in the object instead of moving to (0,
    // 0).
    EXPECT_EQ(nkDraw::Capture(slot, 6, 8, 18, 20), HR::Ok);
    for (int32_t j = 0; j < 16; ++j)
        for (int32_t i = 0; i < 16; ++i) {
            const bool captured = i >= 4 && i < 12 && j >= 2 && j < 12;
            EXPECT_EQ(Get(Object(slot), i, j), captured ? static_cast<uint32_t>(1 + (6 + i) + 64 * (8 + j)) : kBackground)
                << i << "," << j;
        }
    EXPECT_EQ(nkDraw::Capture(slot, 65, 0, 70, 5), HR::Ok) << "wholly right of the clip: nothing";
    // The clip leaves columns 10 to 63 of this request, still far more than the 16 x 16 object can
    // take, so it is refused rather than cut to the object.
    EXPECT_EQ(nkDraw::Capture(slot, 0, 0, 64, 48), HR::InvalidRect) << "more than the object holds";
    EXPECT_EQ(nkDraw::Capture(900, 10, 10, 14, 14), HR::Fail);
}

TEST_P(BlitTest, ClipSettersCutToTheScreenAndTheView) {
    Start(64, 48);
    nkDraw::SetClipRect(-5, -5, 10000, 10000);
    EXPECT_EQ((base::Rect{nkDraw::g_clipLeft, nkDraw::g_clipTop, nkDraw::g_clipRight, nkDraw::g_clipBottom}),
              (base::Rect{0, 0, 64, 48}));

    runtime::g_viewRect = {-8, 4, 40, 100};
    const base::Rect viewport = nk4D::g_viewport;
    // The result is the overlap of the request with the view rectangle: left 2 and bottom 30 come
    // from the request, top 4 and right 40 from the view.
    nkDraw::SetViewClip(2, 0, 50, 30);
    EXPECT_EQ((base::Rect{nkDraw::g_clipLeft, nkDraw::g_clipTop, nkDraw::g_clipRight, nkDraw::g_clipBottom}),
              (base::Rect{2, 4, 40, 30}));
    EXPECT_EQ(nk4D::g_viewport, viewport) << "the viewport is left while Direct3D drawing is off";
    nk4D::g_use3D = 1;
    // The overlap with the view is (-8, 4)-(30, 100), and the viewport keeps it with the negative
    // left edge. The 2D clip is cut further to the 48 rows of the screen.
    nkDraw::SetViewClip(-20, -20, 30, 200);
    EXPECT_EQ(nk4D::g_viewport, (base::Rect{-8, 4, 30, 100})) << "the viewport takes the rectangle before the screen cut";
    EXPECT_EQ(nkDraw::g_clipBottom, 48);
    nk4D::g_viewport = {};
}

TEST_P(BlitTest, StretchFollowsTheCapability) {
    Start(32, 24);
    const int32_t image = MakeObject(3, 2, [](int32_t x, int32_t y) { return static_cast<uint32_t>(1 + x + 3 * y); });
    // Nearest pixel: destination column i takes column floor(i x 3 / 5), row j row floor(j x 2 / 4).
    auto expectStretched = [&](int32_t atX, int32_t atY, int32_t right, int32_t bottom) {
        for (int32_t y = 0; y < 24; ++y)
            for (int32_t x = 0; x < 32; ++x) {
                const bool inside = x >= atX && x < right && y >= atY && y < bottom;
                // The scale is fixed at 3 x 2 to 5 x 4, whatever the edges passed in, so these can
                // describe a cut picture without changing the values. Columns 0 to 4 take source
                // columns 0, 0, 1, 1, 2, and the four rows take 0, 0, 1, 1.
                const uint32_t expected = inside ? 1 + (x - atX) * 3 / 5 + 3 * ((y - atY) * 2 / 4) : 0;
                ASSERT_EQ(Get(Screen(), x, y), expected) << x << "," << y;
            }
    };
    nkDraw::SetClipRect(0, 0, 20, 20);
    ASSERT_EQ(nkDraw::g_hwStretch, 1);
    EXPECT_EQ(nkDraw::BltStretch(2, 3, image, 0, 0, 3, 2, 5, 4), HR::Ok);
    expectStretched(2, 3, 7, 7);
    nkDraw::ClearScreen();
    // The picture would end at column 35 on a screen 32 wide. The clip ends at 20 and would hide
    // all of it, yet the call still fails.
    EXPECT_EQ(nkDraw::BltStretch(25, 3, image, 0, 0, 3, 2, 10, 4), HR::InvalidRect) << "refused whole, clip or not";
    EXPECT_EQ(nkDraw::BltStretch(2, 3, image, 0, 0, 4, 2, 5, 4), HR::InvalidRect) << "a source past its image";
    EXPECT_EQ(nkDraw::BltStretch(2, 3, image, 0, 0, 3, 2, -5, 4), HR::InvalidRect);
    // An empty rectangle makes every expected value 0, so none of the three refused calls may have
    // drawn anything.
    expectStretched(0, 0, 0, 0);

    // Without it the picture goes through object 0 and is cut by the clip.
    nkDraw::g_hwStretch = 0;
    nkDraw::SetClipRect(0, 0, 20, 6);
    // The picture spans columns 16 to 20 and rows 2 to 5. The clip ends at column 20, exclusive,
    // so the fifth column is lost while all four rows remain.
    EXPECT_EQ(nkDraw::BltStretch(16, 2, image, 0, 0, 3, 2, 5, 4), HR::Ok);
    expectStretched(16, 2, 20, 6);
    EXPECT_EQ(nkDraw::BltStretch(16, 2, nkDraw::DRAWSLOT_WORK, 0, 0, 3, 2, 5, 4), HR::SurfaceBusy)
        << "object 0 cannot be stretched into itself";
}

INSTANTIATE_BOTH_DEPTHS(BlitTest);

}  // namespace
