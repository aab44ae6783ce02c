// The 2D display types through the real blits on a small back buffer, in both depths: the
// table's equalities and limits, and pixels computed by hand.
#include "display/display_types.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "display/display_table.h"
#include "display_fixture.h"
#include "draw_fixture.h"
#include "runtime/event/event_table.h"
#include "runtime/event/event_update.h"
#include "runtime/event/object_body.h"
#include "runtime/motion/direction.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/shell/app_state.h"

namespace {

using runtime::EventRecord;
using namespace runtime;

constexpr int32_t kScreenW = 32, kScreenH = 24;
// Numbered gives 1 to 120 over the 8 x 8 image, so 0x0123 (291) equals no source pixel, and it
// fits in 16 bits, so it reads back the same at both depths.
constexpr uint32_t kBackground = 0x0123;

// Numbered pixels, never 0 (0 is transparent in the software blits).
uint32_t Numbered(int32_t x, int32_t y) { return static_cast<uint32_t>(1 + x + 16 * y); }

// Each test gets a fresh screen, one numbered image and the display table of its depth. A test
// builds records with Sprite, puts them in the global event table and draws them by index, then
// reads the raw pixels or the records back.
class DisplayTypesTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        // The window comes first, because the objects made below take the display's format.
        Start(kScreenW, kScreenH);
        // 256 directions make a full turn, the unit that the angles in the tests below are counted
        // in.
        DirSetCount(256);
        g_framePhase = 0;
        // The work object of the start-up: as wide as the screen and as tall as it is wide.
        g_workObject = nkDraw::CreateObject(kScreenW, kScreenW, nkDraw::DOKIND_SYSTEM);
        image_ = MakeObject(8, 8, Numbered);
        // Both scene images are the same object, so a change to the pixels or the colour key of
        // image_ shows through either index.
        g_sceneImages = {image_, image_};
        if (Is16())
            display::DisplayTypeTableInit16();
        else
            display::DisplayTypeTableInit32();
        Clear();
    }
    void TearDown() override {
        EventTableRelease();
        g_sceneImages.clear();
        g_workObject = 0;
        g_framePhase = 0;
        // The entries were chosen for this test's depth, so none of them stays behind for a test
        // at the other one.
        display::DisplayTypeTable.fill(&display::NoOp);
        DrawTest::TearDown();
    }

    // Paint writes straight to the surface rows and ignores the clip, so the whole screen is
    // cleared whatever clip a test left. The clip is then opened to the full screen.
    static void Clear() {
        Paint(Screen(), [](int32_t, int32_t) { return kBackground; });
        nkDraw::SetClipRect(0, 0, kScreenW, kScreenH);
    }
    // An 8 x 8 cell of scene image 0 at (x, y), drawn by `drawFn`, unstretched, unturned.
    static EventRecord Sprite(int32_t drawFn, float x, float y) {
        return test_support::SpriteRecord(drawFn, x, y, {0, 0, 8, 8});
    }
    // Draws every event of the table once, in index order, through its dDrawFn.
    static void DrawAll(const std::vector<EventRecord>& events) {
        // The draw functions get only an index and work on the record in g_eventTable, so the
        // events must be in the table before the first DrawEvent.
        EventTableReplace(events);
        for (int32_t i = 0; i < g_eventCount; ++i)
            display::DrawEvent(g_eventTable[i].I32(OBJ_dDrawFn), i);
    }
    // Clears first, so two results can be compared without traces of an earlier draw. Tests that
    // prepare screen pixels or a clip of their own call DrawAll instead.
    static std::vector<uint32_t> Drawn(const std::vector<EventRecord>& events) {
        Clear();
        DrawAll(events);
        return All(Screen());
    }
    static std::vector<uint32_t> Untouched() {
        Clear();
        return All(Screen());
    }

    int32_t image_ = 0;
};

TEST_P(DisplayTypesTest, TableEqualities) {
    const auto& table = display::DisplayTypeTable;
    EXPECT_EQ(table[16], table[2]);
    EXPECT_EQ(table[39], table[0]);
    // Checked twice: by the function pointer in the table, and by a draw that leaves every screen
    // pixel as it was.
    for (const int32_t slot : {35, 36, 40, 41, 42, 43, 44, 45, 46, 47, 48}) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_EQ(table[static_cast<size_t>(slot)],
                  static_cast<display::DisplayTypeFn>(&display::NoOp));
        EXPECT_EQ(Drawn({Sprite(slot, 4, 4)}), Untouched());
    }
    const std::vector<uint32_t> nothing = Untouched();
    const struct { int32_t a, b; } same[] = {{16, 2}, {39, 0}};
    for (const auto& pair : same) {
        SCOPED_TRACE("slot " + std::to_string(pair.a));
        const std::vector<uint32_t> drawn = Drawn({Sprite(pair.b, 3, 5)});
        // Without this, two slots that both draw nothing would pass as equal.
        EXPECT_NE(drawn, nothing);
        EXPECT_EQ(Drawn({Sprite(pair.a, 3, 5)}), drawn);
    }
    // A negative number can index no table, so these values have to be turned away before the
    // lookup and leave the screen untouched.
    for (const int32_t drawFn : {49, -1, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE("dDrawFn " + std::to_string(drawFn));
        EXPECT_EQ(Drawn({Sprite(drawFn, 4, 4)}), nothing);
    }
}

// A size equal to the screen's is still drawn, but one pixel more drops the whole event instead of
// clipping it: 32 x 8 shows, 33 x 8 does not.
TEST_P(DisplayTypesTest, StretchLimits) {
    const std::vector<uint32_t> nothing = Untouched();
    // NaN makes every ordered comparison false, so a check for sizes that are too large or not
    // positive does not catch it by itself.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        float sizeX, sizeY;
        bool drawn;
    } cases[] = {
        {"the screen's width", kScreenW, 8, true},
        {"one wider", kScreenW + 1, 8, false},
        {"the screen's height", 8, kScreenH, true},
        {"one taller", 8, kScreenH + 1, false},
        {"width 0", 0, 8, false},
        {"width -5", -5, 8, false},
        {"NaN", nan, 8, false},
    };
    for (const int32_t drawFn : {2, 3, 17, 23, 33, 34})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", slot " + std::to_string(drawFn));
            EventRecord e = Sprite(drawFn, 0, 0);
            e.SetF32(OBJ_dSXsiz, c.sizeX);
            e.SetF32(OBJ_dSYsiz, c.sizeY);
            EXPECT_EQ(Drawn({e}) != nothing, c.drawn);
        }

    // W + 3 = 11 columns: the cell drawn at 5 starts at 4, each column from source column
    // floor(i x 8 / 11).
    EventRecord e = Sprite(2, 5, 2);
    e.SetF32(OBJ_dSXsiz, 11);
    Drawn({e});
    for (int32_t x = 0; x < kScreenW; ++x) {
        SCOPED_TRACE("column " + std::to_string(x));
        // Of the 3 extra columns 1 goes to the left, so the picture covers 4 to 14. Column 9 is i
        // = 5 and shows source column 5 x 8 / 11 = 3, and column 14 shows 10 x 8 / 11 = 7.
        const bool inside = x >= 4 && x < 15;
        EXPECT_EQ(Get(Screen(), x, 2), inside ? Numbered((x - 4) * 8 / 11, 0) : kBackground);
    }
}

// Drawing writes the normalised angle and zoom back into the record. Angles wrap into one turn
// (261 becomes 5, -1 becomes 255). The zoom limits depend on the slot: 6 keeps 150, 7 brings 150
// to 100 and 0.5 to 1, 29 keeps 0.5 but raises -5 to 0, and 30 cuts 101 to 100.
TEST_P(DisplayTypesTest, StoredAngleAndZoom) {
    const struct {
        int32_t drawFn, angle;
        float zoom;
        int32_t storedAngle;
        float storedZoom;
    } cases[] = {
        {6, 256 + 5, 150, 5, 150}, {6, 0, 100, 0, 100},  {7, 0, 150, 0, 100},  {7, 0, 0.5f, 0, 1},
        {29, 0, 0.5f, 0, 0.5f},    {29, -1, -5, 255, 0}, {30, 3, 101, 3, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.drawFn));
        EventRecord e = Sprite(c.drawFn, 4, 4);
        e.SetI32(OBJ_dAngle, c.angle);
        e.SetF32(OBJ_dZoom, c.zoom);
        DrawAll({e});
        // Read from the table, since the draw changes the record there and the local e keeps the
        // values it was given.
        EXPECT_EQ(g_eventTable[0].I32(OBJ_dAngle), c.storedAngle);
        EXPECT_EQ(g_eventTable[0].F32(OBJ_dZoom), c.storedZoom);
    }
}

TEST_P(DisplayTypesTest, ColourKeyHole) {
    // Replaces the key 0 that MakeObject leaves. The key is given as a COLORREF, while the pixel
    // set below needs the display's own value of that colour.
    nkDraw::SetColorKey(image_, 0x00FF00FF);
    const uint32_t key = Color(0x00FF00FF);
    Set(Object(image_), 1, 2, key);
    DrawAll({Sprite(0, 10, 6)});
    // Source pixel (1, 2) of a cell drawn at (10, 6) lands on (11, 8). Its neighbours on both
    // sides must still be drawn.
    EXPECT_EQ(Get(Screen(), 11, 8), kBackground);
    EXPECT_EQ(Get(Screen(), 10, 8), Numbered(0, 2));
    EXPECT_EQ(Get(Screen(), 12, 8), Numbered(2, 2));
}

TEST_P(DisplayTypesTest, OneBlendedPixelAtHalfOpacity) {
    // White over RGB(200, 100, 40), per channel trunc(d x 0.5 + s x 0.5): in 5-6-5 the channels
    // 25, 25, 5 under 31, 63, 31 give 28, 44, 18; in 8-8-8, 200, 100, 40 under 255 give 227,
    // 177, 147.
    Set(Object(image_), 0, 0, Color(0x00FFFFFF));
    // A COLORREF holds red in its lowest byte: C8 is red 200, 64 green 100 and 28 blue 40.
    Set(Screen(), 6, 7, Color(0x002864C8));
    // Drawn would clear the screen and lose the target pixel just set.
    DrawAll({Sprite(4, 6, 7)});
    EXPECT_EQ(Get(Screen(), 6, 7), Is16() ? (28u << 11 | 44u << 5 | 18u) : 0xE3B193u);
}

TEST_P(DisplayTypesTest, CentreOfAQuarterTurn) {
    // dAngle 64 of 256 turns the picture a quarter clockwise: the 8 x 8 cell keeps its centre
    // (4, 4), the pixel left of it comes up above it and the one above it goes to its right.
    EventRecord e = Sprite(6, 10, 8);
    e.SetI32(OBJ_dAngle, 64);
    DrawAll({e});
    // The cell is drawn at (10, 8), so its centre falls on (14, 12). The two neighbours settle the
    // direction, since a turn the other way would put other source pixels there.
    EXPECT_EQ(Get(Screen(), 14, 12), Numbered(4, 4));
    EXPECT_EQ(Get(Screen(), 14, 11), Numbered(3, 4));
    EXPECT_EQ(Get(Screen(), 15, 12), Numbered(4, 3));
}

TEST_P(DisplayTypesTest, CaptureBlendAtTheScreenEdgeAndUnderAClip) {
    // A cell two pixels off the left edge blends in place what shows; pixels outside the
    // caller's clip stay, and the clip is the caller's again afterwards.
    const uint32_t mask = Is16() ? nkDraw::g_pixelFormat.halfMask : nkDraw::g_pixelFormat.halfMask2;
    // The shift lets the low bit of a channel fall into the one below it, and the mask removes it.
    // Both halves are cut before the sum, so channel values 3 and 5 give 1 + 2 = 3, not 4.
    const auto half = [&](uint32_t s, uint32_t d) { return ((s >> 1) & mask) + ((d >> 1) & mask); };
    const struct {
        const char* what;
        base::Rect clip;
    } cases[] = {{"the whole screen", {0, 0, kScreenW, kScreenH}},
                 {"a clip from column 3", {3, 1, kScreenW, kScreenH}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Paint(Screen(),
              [](int32_t x, int32_t y) { return 0x0800u + static_cast<uint32_t>(x + 32 * y); });
        // The blend reads the target, so the expected values need the pixels from before the draw.
        const std::vector<uint32_t> before = All(Screen());
        nkDraw::SetClipRect(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        EventTableReplace({Sprite(5, -2, 1)});
        display::DrawEvent(5, 0);
        EXPECT_EQ((base::Rect{nkDraw::g_clipLeft, nkDraw::g_clipTop, nkDraw::g_clipRight,
                              nkDraw::g_clipBottom}),
                  c.clip);
        for (int32_t y = 0; y < kScreenH; ++y)
            for (int32_t x = 0; x < kScreenW; ++x) {
                const uint32_t old = before[static_cast<size_t>(y * kScreenW + x)];
                // The cell covers columns -2 to 5 and rows 1 to 8, so screen column 0 shows source
                // column 2.
                const bool inCell = x < 6 && y >= 1 && y < 9;
                // Left and top are enough here, as both clips end at the screen's right and bottom
                // edges.
                const bool inClip = x >= c.clip.left && y >= c.clip.top;
                const uint32_t expected =
                    inCell && inClip ? half(Numbered(x + 2, y - 1), old) : old;
                ASSERT_EQ(Get(Screen(), x, y), expected) << "at " << x << "," << y;
            }
    }
}

// The first slot of a pair draws only while g_framePhase is not 0 and the second only while it is
// 0, so exactly one of the two cells appears in each frame.
TEST_P(DisplayTypesTest, FrameParityPairsDrawOneOfTwoEventsPerFrame) {
    const struct { int32_t first, second; } pairs[] = {{14, 15}, {18, 19}};
    for (const auto& pair : pairs)
        for (const int32_t phase : {1, 0, 1}) {
            SCOPED_TRACE("slots " + std::to_string(pair.first) + ", phase " +
                         std::to_string(phase));
            g_framePhase = phase;
            Drawn({Sprite(pair.first, 0, 0), Sprite(pair.second, 16, 0)});
            EXPECT_EQ(Get(Screen(), 0, 0) != kBackground, phase != 0);
            EXPECT_EQ(Get(Screen(), 16, 0) != kBackground, phase == 0);
        }
}

TEST_P(DisplayTypesTest, AnyFieldValuesLeaveTheTargetAndTheClipAsTheyWere) {
    // Values a script can write: each field from a few ordinary ones and the extremes. Under the
    // sanitizers this also shows that nothing is read or written outside a surface.
    const float floats[] = {0,
                            3.5f,
                            -7,
                            31,
                            33,
                            1e9f,
                            -1e9f,
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            2147483520.0f};
    const int32_t ints[] = {0, 1, 5, 8, -1, -8, 33, 640, INT32_MAX, INT32_MIN};
    base::Random random;
    // A fixed seed, so that a failing round can be repeated.
    random.Seed(5);
    const auto pick = [&](const auto& values) { return values[random.Next() % std::size(values)]; };
    // Set once for all rounds. DrawAll does not reset the clip, so a draw that failed to restore
    // it would be caught in its own round.
    nkDraw::SetClipRect(2, 3, 30, 20);
    platform::Surface* const target = nkDraw::g_drawTarget;
    for (int32_t n = 0; n < 3000; ++n) {
        EventRecord e = Sprite(random.Next() % 42, pick(floats), pick(floats));
        // Each field is replaced about half the time, which mixes extremes with the ordinary
        // values of Sprite in one record.
        for (const size_t field : {OBJ_dDrawX1, OBJ_dDrawY1, OBJ_dDrawX2, OBJ_dDrawY2,
                                   OBJ_CELL_WIDTH, OBJ_CELL_HEIGHT, OBJ_dAngle, OBJ_dBlend})
            if (random.Next() % 2) e.SetI32(field, pick(ints));
        for (const size_t field : {OBJ_dSXsiz, OBJ_dSYsiz, OBJ_dZoom})
            if (random.Next() % 2) e.SetF32(field, pick(floats));
        // Seldom changed, because only 0 and 1 name a scene image and the other rounds should get
        // as far as the pixels.
        if (random.Next() % 8 == 0) e.SetI32(OBJ_dBMPID, pick(ints));
        // Either phase may come up, so the slots that draw every other frame are reached as well.
        g_framePhase = random.Next() % 2;
        DrawAll({e});
        ASSERT_EQ(nkDraw::g_drawTarget, target);
        ASSERT_EQ((base::Rect{nkDraw::g_clipLeft, nkDraw::g_clipTop, nkDraw::g_clipRight,
                              nkDraw::g_clipBottom}),
                  (base::Rect{2, 3, 30, 20}));
    }
}

INSTANTIATE_BOTH_DEPTHS(DisplayTypesTest);

}  // namespace
