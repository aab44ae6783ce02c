// The 2D effect display types against a recording engine layer (the calls each slot makes and
// the fields it stores back), and a few pixels through the real routines in both depths.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "display/display_table.h"
#include "display/display_types.h"
#include "display/types_effects.h"
#include "display_fixture.h"
#include "draw_fixture.h"
#include "engine_recorder.h"
#include "runtime/event/event_table.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/shell/app_state.h"

namespace {

using namespace runtime;

// Fake object numbers. They come back in the logged calls, so "Target 3" is the switch to the work
// object and an 11 before a source rectangle means that the cell was taken from the scene image.
constexpr int32_t kWork = 3;
constexpr int32_t kImage = 11;  // scene image 0

// Stands in for the engine layer of the effect types.
struct Recorder : test_support::EngineRecorder {
    using Target = int32_t;

    // What Clip() reports to the display types. The panel bands and the debug circle depend on it,
    // so a test can shrink it to see what is left out.
    static inline base::Rect clip;
    static inline bool lockFails = false;

    // Whether the effect was given event 0's work words.
    static const char* Words(nkDraw::EffectWork w) {
        // Compares addresses, not contents: "work" means the effect got a pointer into the record
        // held by the event table. Words kept in a copy of the event would log as "other", as
        // would those of an event other than 0.
        return w.words == g_eventTable[0].Body() + OBJ_WORK ? "work" : "other";
    }

    // The work object is 640 high while the screen is 480, so the expected 0,0,640,480 in the
    // second copies shows that the source is cut to the screen size and is not simply the whole
    // object.
    static base::Rect ObjectBounds(int32_t obj) {
        return obj == kWork ? base::Rect{0, 0, 640, 640} : base::Rect{};
    }
    static Target TargetObject(int32_t obj) {
        // The switch and the restore log the same word. The returned 0 stands for the previous
        // target, so a correctly paired restore appears as "Target 0".
        Log("Target", obj);
        return 0;
    }
    static void RestoreTarget(Target previous) { Log("Target", previous); }
    static base::Rect Clip() { return clip; }

    static void FxWave(int32_t x, int32_t y, int32_t a, int32_t p, float sp, int32_t obj,
                       const base::Rect& s, nkDraw::EffectWork w, int32_t alt) {
        Log("FxWave", x, y, a, p, sp, obj, s, Words(w), alt);
    }
    static void FxWaveWrap(int32_t x, int32_t y, int32_t a, int32_t p, float sp, int32_t obj,
                           const base::Rect& s, nkDraw::EffectWork w, int32_t alt) {
        Log("FxWaveWrap", x, y, a, p, sp, obj, s, Words(w), alt);
    }
    static void FxTileScroll(float vx, float vy, float ox, float oy, int32_t obj,
                             const base::Rect& s, nkDraw::EffectWork w) {
        Log("FxTileScroll", vx, vy, ox, oy, obj, s, Words(w));
    }
    static void FxTileScrollClip(float vx, float vy, float ox, float oy, int32_t obj,
                                 const base::Rect& s, nkDraw::EffectWork w) {
        Log("FxTileScrollClip", vx, vy, ox, oy, obj, s, Words(w));
    }
    static void FxRoll(int32_t x, int32_t y, int32_t fwd, float sp, int32_t obj,
                       const base::Rect& s, nkDraw::EffectWork w) {
        Log("FxRoll", x, y, fwd, sp, obj, s, Words(w));
    }
    static void BltRasterLines(int32_t x, int32_t y, int32_t n, int32_t obj, const base::Rect& s) {
        Log("BltRasterLines", x, y, n, obj, s);
    }
    static void BltBlinds(int32_t x, int32_t y, int32_t n, int32_t obj, const base::Rect& s) {
        Log("BltBlinds", x, y, n, obj, s);
    }
    static void BltShake(int32_t x, int32_t y, int32_t n, int32_t obj, const base::Rect& s) {
        Log("BltShake", x, y, n, obj, s);
    }
    static void FxSplit(int32_t x, int32_t y, int32_t n, int32_t obj, const base::Rect& s) {
        Log("FxSplit", x, y, n, obj, s);
    }
    static void ClearScreen() { Log("ClearScreen"); }
    static bool Lock() {
        // Logged before the result is known, so a failed lock still leaves "Lock" in the list,
        // with no "Unlock" after it.
        Log("Lock");
        return !lockFails;
    }
    static void Unlock() { Log("Unlock"); }
    static void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c) {
        // The two end points are packed into a Rect just to be logged as x1,y1,x2,y2. The last
        // point belongs to the line, unlike the right and bottom of a source rectangle.
        Log("Line", base::Rect{x1, y1, x2, y2}, c);
    }
    static void Ellipse(const base::Rect& box, uint32_t c) { Log("Ellipse", box, c); }
    static void SysPrint(int32_t x, int32_t y, const std::string& text) {
        Log("SysPrint", x, y, text);
    }
    static void FontPrint(int32_t x, int32_t y, int32_t obj, int32_t perRow, int32_t w, int32_t h,
                          int32_t spacing, const std::string& text) {
        Log("FontPrint", x, y, obj, perRow, w, h, spacing, text);
    }
};

using Calls = std::vector<std::string>;
using Fields = std::function<void(EventRecord&)>;

// Checks display slots by the engine calls they make. Draw builds a record with Sprite, lets the
// test change fields, puts it in the event table, draws it through the display table and returns
// what Recorder logged. The table keeps the event afterwards, so a test can also read back what
// the slot stored. Screen size, work object, scene images and the recorder's switches are globals,
// which SetUp sets again for each test.
class DisplayEffectsCalls : public ::testing::Test {
protected:
    void SetUp() override {
        nkDraw::g_screenWidth = 640;
        nkDraw::g_screenHeight = 480;
        g_workObject = kWork;
        // Image 0 is usable, entry 1 exists but holds no object, and any index from 2 is past the
        // end. The tests use dBMPID 1 and 5 for the last two cases.
        g_sceneImages = {kImage, 0};
        Recorder::calls.clear();
        Recorder::clip = {0, 0, 640, 480};
        Recorder::lockFails = false;
        // Emptied first, so a slot that the effects table does not fill makes no calls and cannot
        // keep a routine from an earlier test.
        display::DisplayTypeTable.fill(&display::NoOp);
        display::effects::FillDisplayTypesEffects<Recorder>(display::DisplayTypeTable);
    }
    void TearDown() override {
        EventTableRelease();
        g_sceneImages.clear();
        g_workObject = 0;
        nkDraw::g_screenWidth = nkDraw::g_screenHeight = 0;
        display::DisplayTypeTable.fill(&display::NoOp);
    }

    // A 32 x 32 cell of image 0 at (10.7, 20.2) from (32, 0), 10 cells per row, blend 50, with
    // the effect words 3, 4, 5, 6 and gap 7.
    static EventRecord Sprite(int32_t drawFn) {
        // The position has fractions to show which slots cut it to whole pixels (10 20) and which
        // pass it on as it is (10.7 20.2). The effect words differ from each other, so a swapped
        // argument shows up in the log.
        EventRecord e = test_support::SpriteRecord(drawFn, 10.7f, 20.2f, {32, 0, 64, 32});
        e.SetI32(OBJ_CELLS_PER_ROW, 10);
        e.SetI32(OBJ_dWaveWt, 3);
        e.SetI32(OBJ_dWaveSz, 4);
        e.SetI32(OBJ_dWaveSp, 5);
        e.SetI32(OBJ_dWaveMd, 6);
        e.SetI32(OBJ_dGapSz, 7);
        e.SetI32(OBJ_dDwType, 1);
        e.SetI32(OBJ_dFallSp, 9);
        return e;
    }
    // Draws event `index` (of index + 1 events, all alike) through the slot.
    static Calls Draw(int32_t drawFn, const Fields& fields = {}, int32_t index = 0) {
        EventRecord e = Sprite(drawFn);
        // An empty std::function throws when called, so the default argument has to be tested for
        // first.
        if (fields) fields(e);
        // The table needs index + 1 entries for `index` to exist. The copies are alike, so the
        // index is the one thing that tells the drawn event from the others.
        EventTableReplace(std::vector<EventRecord>(static_cast<size_t>(index) + 1, e));
        Recorder::calls.clear();
        display::DrawEvent(drawFn, index);
        return Recorder::calls;
    }
};

TEST_F(DisplayEffectsCalls, RasterEffectsAndTiles) {
    const std::string s = "11 32,0,64,32";
    // The shared first half of slots 25 to 28: draw to the work object, clear it, tile the cell
    // over it, go back to the old target. The order matters: clearing before the switch would wipe
    // the screen, and the last copy must reach the old target.
    const Calls tiled{"Target 3", "ClearScreen", "FxTileScrollClip 3 4 10.7 20.2 " + s + " work",
                      "Target 0"};
    const auto then = [&](const std::string& last) {
        Calls calls = tiled;
        calls.push_back(last);
        return calls;
    };
    // In slot 25 the wave words 3 4 5 are followed by another 3, which is the work object as the
    // source. Slots 10, 11 and 12 each take one word, 5, 6 and 7, and the blend of 50 reaches
    // slots 27 and 28 as 0.5.
    const struct {
        int32_t drawFn;
        Calls calls;
    } cases[] = {
        {8, {"FxWave 10 20 3 4 5 " + s + " work 6"}},
        {9, {"FxTileScroll 3 4 10.7 20.2 " + s + " work"}},
        {10, {"BltRasterLines 10 20 5 " + s}},
        {11, {"BltBlinds 10 20 6 " + s}},
        {12, {"BltShake 10 20 7 " + s}},
        {13, {"FxRoll 10 20 1 9 " + s + " work"}},
        {25, then("FxWaveWrap 0 0 3 4 5 3 0,0,640,480 work 6")},
        {26, then("FxSplit 0 0 7 3 0,0,640,480")},
        {27, then("BlitAlpha 0 0 0.5 3 0,0,640,480")},
        {28, then("BlitAddAlpha 0 0 0.5 3 0,0,640,480")},
    };
    for (const auto& c : cases) EXPECT_EQ(Draw(c.drawFn), c.calls) << "slot " << c.drawFn;

    // The raster line step below 1 is stored as 1; a blinds interval of 0 draws as 1, unstored.
    EXPECT_EQ(Draw(10, [](EventRecord& e) { e.SetI32(OBJ_dWaveSp, -3); }),
              Calls{"BltRasterLines 10 20 1 " + s});
    EXPECT_EQ(g_eventTable[0].I32(OBJ_dWaveSp), 1);
    EXPECT_EQ(Draw(11, [](EventRecord& e) { e.SetI32(OBJ_dWaveMd, 0); }),
              Calls{"BltBlinds 10 20 1 " + s});
    EXPECT_EQ(g_eventTable[0].I32(OBJ_dWaveMd), 0);
    // A tiled picture larger than the screen, no work object, no image: nothing.
    EXPECT_EQ(Draw(27, [](EventRecord& e) { e.SetF32(OBJ_dSXsiz, 641); }), Calls{});
    EXPECT_EQ(Draw(8, [](EventRecord& e) { e.SetI32(OBJ_dBMPID, 1); }), Calls{});
    // Stays 0 for the rest of the test. Slot 26 needs the work object and so draws nothing, while
    // slot 10 draws straight from the image, so its empty result below comes from image index 5
    // being out of range.
    g_workObject = 0;
    EXPECT_EQ(Draw(26), Calls{});
    EXPECT_EQ(Draw(10, [](EventRecord& e) { e.SetI32(OBJ_dBMPID, 5); }), Calls{});
}

TEST_F(DisplayEffectsCalls, Digits) {
    // 32 x 32 cells, 10 to a row from cAnimY 64, 7 apart: digit d at column d, the minus cell
    // (10) at the start of the second row; the ones digit at x 10, each higher one 39 to the left.
    const auto digit = [](int32_t d, int32_t place, const std::string& put = "BltKey ") {
        // For -305 the 5 goes to x 10 from 160,64,192,96, the 0 to x -29, the 3 to x -68 and the
        // minus to x -107 from 0,96,32,128. The step of 39 is the cell width 32 plus the gap 7.
        const int32_t col = d % 10, row = d / 10;
        return put + std::to_string(10 - 39 * place) + " 20 11 " + std::to_string(32 * col) + "," +
               std::to_string(64 + 32 * row) + "," + std::to_string(32 * col + 32) + "," +
               std::to_string(96 + 32 * row);
    };
    // Takes the digits ones first, the order in which the slot draws them. The minus comes last,
    // one place beyond the highest digit.
    const auto number = [&](const std::vector<int32_t>& digits, bool minus) {
        Calls calls;
        for (size_t i = 0; i < digits.size(); ++i) calls.push_back(digit(digits[i], int32_t(i)));
        if (minus) calls.push_back(digit(10, int32_t(digits.size())));
        return calls;
    };
    // Zero still draws one digit, and 1000000000 keeps its inner zeros. INT32_MIN has the
    // magnitude 2147483648, one more than an int32_t holds, so its digits cannot be had by
    // negating the value in 32 bits.
    const struct {
        int32_t value;
        Calls calls;
    } cases[] = {
        {0, number({0}, false)},
        {-305, number({5, 0, 3}, true)},
        {1000000000, number({0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, false)},
        {INT32_MIN, number({8, 4, 6, 3, 8, 4, 7, 4, 1, 2}, true)},
        {INT32_MAX, number({7, 4, 6, 3, 8, 4, 7, 4, 1, 2}, false)},
    };
    for (const auto& c : cases) {
        const auto fields = [&](EventRecord& e) {
            e.SetI32(OBJ_l0, c.value);
            // The top of the digit sheet comes from this field, not from the dDrawY1 of 0 that
            // Sprite sets. The slot 31 and 32 cases below leave it alone and expect the row at 0.
            e.SetI32(OBJ_BASE_Y1, 64);
        };
        EXPECT_EQ(Draw(22, fields), c.calls) << c.value;
    }
    EXPECT_EQ(Draw(31, [](EventRecord& e) { e.SetI32(OBJ_l0, 7); }),
              Calls{"BlitAlpha 10 20 0.5 11 224,0,256,32"});
    EXPECT_EQ(Draw(32, [](EventRecord& e) { e.SetI32(OBJ_l0, 7); }),
              Calls{"BlitAddAlpha 10 20 0.5 11 224,0,256,32"});
    // Column and row of a digit are the remainder and quotient by this count, so 0 must be caught
    // before dividing.
    EXPECT_EQ(Draw(22, [](EventRecord& e) { e.SetI32(OBJ_CELLS_PER_ROW, 0); }), Calls{});
}

// dDwType picks the layout, and values outside 0 to 9 draw nothing. In the frame and centre
// layouts s0 applies to the longer side and the shorter one is scaled to match: for 64 x 32 and s0
// 8 that gives 8 across and 8 x 32 / 64 = 4 down. The centre is then (32, 16) plus and minus (8,
// 4), which is 24,12,40,20. The frame's four strips overlap in the corners.
TEST_F(DisplayEffectsCalls, PanelLayouts) {
    // A 64 x 32 cell cut from (0, 0) at (100, 50); s0 = dDwSize, L = dLineIv, G = dGapSz.
    const struct {
        const char* what;
        // Band k is s0 - k x delay long, at most `band` and not below 0. With bands of 8 and delay
        // 4, s0 12 gives 8, 8 and 4 rows. From the bottom these are rows 24-32, 16-24 and 12-16,
        // each growing from its own far edge. The last band is complete at (32 / 8) x 4 + 8 = 24,
        // where the bands are still drawn one by one; from 25 on a single call draws the whole
        // cell.
        int32_t layout, w, h, s0, band, delay;
        // The strip layouts 6 to 9 cap s0 at half the side. A width of 65 with s0 40 gives two
        // strips of 32 and leaves column 32 undrawn, and a height of 32 with s0 20 gives 16 each
        // way, the whole cell.
        Calls calls;
    } cases[] = {
        {"frame",
         0,
         64,
         32,
         8,
         0,
         0,
         {"BltKey 100 50 11 0,0,8,32", "BltKey 100 50 11 0,0,64,4", "BltKey 156 50 11 56,0,64,32",
          "BltKey 100 78 11 0,28,64,32"}},
        {"frame of a tall cell",
         0,
         32,
         64,
         8,
         0,
         0,
         {"BltKey 100 50 11 0,0,4,64", "BltKey 100 50 11 0,0,32,8", "BltKey 128 50 11 28,0,32,64",
          "BltKey 100 106 11 0,56,32,64"}},
        {"centre", 1, 64, 32, 8, 0, 0, {"BltKey 124 62 11 24,12,40,20"}},
        {"centre, negative s0", 1, 64, 32, -8, 0, 0, {}},
        {"frame, negative s0", 0, 64, 32, -8, 0, 0, {}},
        {"a cell 1 wide", 1, 1, 1, 8, 0, 0, {}},
        // From the bottom, bands of 8, 4 apart: two bands under way at 7.
        {"bands at 7",
         2,
         64,
         32,
         7,
         8,
         4,
         {"BltKey 100 75 11 0,25,64,32", "BltKey 100 71 11 0,21,64,24"}},
        {"bands at 8",
         2,
         64,
         32,
         8,
         8,
         4,
         {"BltKey 100 74 11 0,24,64,32", "BltKey 100 70 11 0,20,64,24"}},
        {"bands at 12",
         2,
         64,
         32,
         12,
         8,
         4,
         {"BltKey 100 74 11 0,24,64,32", "BltKey 100 66 11 0,16,64,24",
          "BltKey 100 62 11 0,12,64,16"}},
        {"bands at 24",
         2,
         64,
         32,
         24,
         8,
         4,
         {"BltKey 100 74 11 0,24,64,32", "BltKey 100 66 11 0,16,64,24",
          "BltKey 100 58 11 0,8,64,16", "BltKey 100 50 11 0,0,64,8"}},
        {"bands at 25: whole", 2, 64, 32, 25, 8, 4, {"BltKey 100 50 11 0,0,64,32"}},
        {"no band length", 2, 64, 32, 7, 0, 4, {}},
        {"from the top",
         3,
         64,
         32,
         10,
         8,
         4,
         {"BltKey 100 50 11 0,0,64,8", "BltKey 100 58 11 0,8,64,14",
          "BltKey 100 66 11 0,16,64,18"}},
        {"from the left",
         4,
         64,
         32,
         6,
         16,
         5,
         {"BltKey 100 50 11 0,0,6,32", "BltKey 116 50 11 16,0,17,32"}},
        {"from the right, the last band cut at the edge",
         5,
         20,
         32,
         8,
         8,
         0,
         {"BltKey 112 50 11 12,0,20,32", "BltKey 104 50 11 4,0,12,32",
          "BltKey 100 50 11 0,0,4,32"}},
        {"side strips of an odd width",
         6,
         65,
         32,
         40,
         0,
         0,
         {"BltKey 100 50 11 0,0,32,32", "BltKey 133 50 11 33,0,65,32"}},
        {"vertical centre at 0", 7, 64, 32, 0, 0, 0, {}},
        {"vertical centre", 7, 64, 32, 4, 0, 0, {"BltKey 128 50 11 28,0,36,32"}},
        {"top and bottom",
         8,
         64,
         32,
         3,
         0,
         0,
         {"BltKey 100 50 11 0,0,64,3", "BltKey 100 79 11 0,29,64,32"}},
        {"horizontal centre", 9, 64, 32, 20, 0, 0, {"BltKey 100 50 11 0,0,64,32"}},
        {"layout 10", 10, 64, 32, 8, 8, 4, {}},
        {"layout -1", -1, 64, 32, 8, 8, 4, {}},
    };
    for (const auto& c : cases) {
        const auto fields = [&](EventRecord& e) {
            e.SetF32(OBJ_dXdwpos, 100);
            e.SetF32(OBJ_dYdwpos, 50);
            // With the cell cut from (0, 0), each call's target is the panel position plus the
            // left and top of its source: 24,12 lands at 124 62.
            e.SetI32(OBJ_dDrawX1, 0);
            e.SetI32(OBJ_dDrawY1, 0);
            e.SetI32(OBJ_dDrawX2, c.w);
            e.SetI32(OBJ_dDrawY2, c.h);
            e.SetI32(OBJ_CELL_WIDTH, c.w);
            e.SetI32(OBJ_CELL_HEIGHT, c.h);
            e.SetI32(OBJ_dDwType, c.layout);
            // The panel takes its size and band length from the same two words that slot 10 reads
            // as its line step and slot 11 as its interval.
            e.SetI32(OBJ_dWaveSp, c.s0);
            e.SetI32(OBJ_dWaveMd, c.band);
            e.SetI32(OBJ_dGapSz, c.delay);
        };
        EXPECT_EQ(Draw(24, fields), c.calls) << c.what;
    }
}

TEST_F(DisplayEffectsCalls, PanelBandsAreCutToTheClip) {
    // A cell 2^30 high in bands of 1 from the bottom: only the bands on the clip's 4 rows are cut.
    Recorder::clip = {0, 50, 640, 54};
    const Calls calls = Draw(24, [](EventRecord& e) {
        e.SetF32(OBJ_dXdwpos, 0);
        e.SetF32(OBJ_dYdwpos, 50);
        // At one row a band the cell has 2^30 bands, of which the clip shows four.
        e.SetI32(OBJ_CELL_HEIGHT, 1 << 30);
        // Layout 3 starts at the top. Band 0 has its one row, and band 1 is INT32_MAX - INT32_MAX
        // = 0 rows long, so a single call remains.
        e.SetI32(OBJ_dDwType, 3);
        e.SetI32(OBJ_dWaveSp, INT32_MAX);
        e.SetI32(OBJ_dWaveMd, 1);
        // In 32 bits the sum, 2^30 x (2^31 - 1) + 1, would wrap to a negative number. s0 would
        // then seem to be past the end, and the whole cell would be drawn in one call instead of
        // one band.
        e.SetI32(OBJ_dGapSz, INT32_MAX);  // (D / L) x G + L needs 64 bits
    });
    EXPECT_EQ(calls, (Calls{"BltKey 0 50 11 32,0,64,1"}));
}

TEST_F(DisplayEffectsCalls, DebugOverlay) {
    // The box of 32 x 32 from (10, 20) to (41, 51), the hit box (2, 3)-(20, 30), the circle of
    // radius 5 and the cross about the centre (10 + 16, 20 + 16).
    const auto fields = [](EventRecord& e) {
        // Hit box edges are offsets from the event position and are drawn as given: right is 10 +
        // 20 = 30 and bottom 20 + 30 = 50. The cell box instead ends one pixel short of position
        // plus size, at 10 + 32 - 1 = 41.
        e.SetI32(OBJ_cHitX1, 2);
        e.SetI32(OBJ_cHitY1, 3);
        e.SetI32(OBJ_cHitX2, 20);
        e.SetI32(OBJ_cHitY2, 30);
        e.SetI32(OBJ_cHitRan, 5);
        e.SetI32(OBJ_CENTRE_X, 16);
        e.SetI32(OBJ_CENTRE_Y, 16);
    };
    // The order decides which colour wins where lines meet: cell box, hit box, circle, cross.
    // Colours are COLORREFs with red in the low byte, so ff is red and ffff00 is cyan.
    const Calls lines{"Lock",
                      "Line 10,20,41,20 ffffff",
                      "Line 10,51,41,51 ffffff",
                      "Line 10,20,10,51 ffffff",
                      "Line 41,20,41,51 ffffff",
                      "Line 12,23,30,23 ff",
                      "Line 12,50,30,50 ff",
                      "Line 12,23,12,50 ff",
                      "Line 30,23,30,50 ff",
                      "Ellipse 21,31,31,41 ff",
                      "Line 26,20,26,51 ffff00",
                      "Line 10,36,41,36 ffff00",
                      "Unlock"};
    Calls expected = lines;
    // The text follows the unlock, and with an empty label it is the index of the event.
    expected.push_back("SysPrint 10 20 \"12\"");
    EXPECT_EQ(Draw(37, fields, 12), expected);

    // A failed lock draws no lines but still prints; a circle off the clip, or beyond 32 bits,
    // is left out.
    Recorder::lockFails = true;
    EXPECT_EQ(Draw(37, fields, 3), (Calls{"Lock", "SysPrint 10 20 \"3\""}));
    Recorder::lockFails = false;
    // Radius 700 gives a box from -674 to 726, which still meets the clip, so the circle is drawn.
    // With INT32_MAX the right edge, 26 + INT32_MAX, does not fit in an int32_t.
    for (const int32_t r : {700, INT32_MAX}) {
        const Calls calls = Draw(37, [&](EventRecord& e) {
            fields(e);
            e.SetI32(OBJ_cHitRan, r);
        });
        const bool drawn = r == 700;
        // `lines` counts the circle but not the text. A drawn circle therefore gives one call more
        // than `lines`, and a missing circle is made up for by the text.
        EXPECT_EQ(calls.size(), lines.size() + (drawn ? 1 : 0)) << r;
    }
    // The circle's box starts at (21, 31), just past this clip on both axes. The straight lines
    // are still passed on, so one call drops out.
    Recorder::clip = {0, 0, 20, 30};
    EXPECT_EQ(Draw(37, fields).size(), lines.size());
}

TEST_F(DisplayEffectsCalls, LabelFormats) {
    const struct {
        const char* label;
        // Each %d shows the same value, l0. %s and %n must come out as plain text: in a real
        // printf the first would read the number as a pointer and the second would write through
        // it.
        std::string shown;
    } cases[] = {
        {"%d", "-42"},
        {"%05d", "-0042"},
        {"abc", "abc"},
        {"%d:%d", "-42:-42"},
        {"%s", "%s"},
        {"%n", "%n"},
        {"%999d", std::string(255, ' ') + "-42"},  // no wider than the printer's buffer
        {"abcdefghijkl", "abcdefghijk"},           // the twelfth byte is cleared first
    };
    for (const auto& c : cases) {
        const auto fields = [&](EventRecord& e) {
            e.SetI32(OBJ_l0, -42);
            SetBodyText(e, OBJ_LABEL, OBJ_LABEL_SIZE, c.label);
            e.SetI32(OBJ_cHitRan, 0);
        };
        Recorder::lockFails = true;
        EXPECT_EQ(Draw(37, fields).back(), "SysPrint 10 20 \"" + c.shown + "\"") << c.label;
        // The cleared byte is stored in the event itself, not in a copy of the label. It
        // guarantees an end to the text when all twelve bytes are filled.
        EXPECT_EQ(g_eventTable[0].Body()[OBJ_LABEL + 11], 0) << c.label;
        // The font text holds one character more than the system text, 259 against 258, so the
        // widest case gets one more leading space.
        const std::string font = c.shown.size() == 258 ? " " + c.shown : c.shown;
        EXPECT_EQ(Draw(38, fields), Calls{"FontPrint 10 20 11 10 32 32 7 \"" + font + "\""})
            << c.label;
    }
    // No cells per row, an empty label, no image: the font text draws nothing.
    const auto label = [](EventRecord& e) { SetBodyText(e, OBJ_LABEL, OBJ_LABEL_SIZE, "%d"); };
    EXPECT_EQ(Draw(38,
                   [&](EventRecord& e) {
                       label(e);
                       e.SetI32(OBJ_CELLS_PER_ROW, 0);
                   }),
              Calls{});
    // Sprite sets no label. Slot 37 shows the event index in that case, but slot 38 shows nothing.
    EXPECT_EQ(Draw(38), Calls{});
    EXPECT_EQ(Draw(38,
                   [&](EventRecord& e) {
                       label(e);
                       e.SetI32(OBJ_dBMPID, 1);
                   }),
              Calls{});
}

// The debug overlay and the font text through the real routines.
class DisplayEffectsPixels : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        Start(32, 32);
        // As large as the screen, because the tiled slot fills the whole screen by way of this
        // object.
        g_workObject = nkDraw::CreateObject(32, 32, nkDraw::DOKIND_SYSTEM);
        // Installs the real routines for the depth under test, in place of the recorder used
        // above.
        if (Is16())
            display::DisplayTypeTableInit16();
        else
            display::DisplayTypeTableInit32();
        // Black first, so a pixel that nothing has drawn on reads as 0.
        Paint(Screen(), [](int32_t, int32_t) { return 0u; });
        nkDraw::SetClipRect(0, 0, 32, 32);
    }
    void TearDown() override {
        EventTableRelease();
        g_sceneImages.clear();
        g_workObject = 0;
        display::DisplayTypeTable.fill(&display::NoOp);
        DrawTest::TearDown();
    }
};

TEST_P(DisplayEffectsPixels, DebugBoxCornersAndCircle) {
    // A 20 x 20 box from (4, 4) to (23, 23); the hit box from (6, 6) to (10, 10); the circle of
    // radius 11 about the centre (14, 14) reaches past the box, where the cross does not go.
    EventRecord e = test_support::SpriteRecord(37, 4, 4, {0, 0, 20, 20});
    e.SetI32(OBJ_cHitRan, 11);
    e.SetI32(OBJ_CENTRE_X, 10);
    e.SetI32(OBJ_CENTRE_Y, 10);
    e.SetI32(OBJ_cHitX1, 2);
    e.SetI32(OBJ_cHitY1, 2);
    e.SetI32(OBJ_cHitX2, 6);
    e.SetI32(OBJ_cHitY2, 6);
    EventTableReplace({e});
    display::DrawEvent(37, 0);
    // Color converts to the pixel value of the current depth, so one table of expected pixels
    // serves both.
    const uint32_t white = Color(0xFFFFFF), red = Color(0x0000FF), cyan = Color(0xFFFF00);
    // (23, 14) lies on the right edge of the box but is cyan, as the cross is drawn after it. The
    // circle reaches 14 - 11 = 3 and 14 + 11 = 25, outside the box's 4 to 23. (9, 13) is inside
    // the circle and stays black, so the circle is an outline.
    const struct {
        int32_t x, y;
        uint32_t pixel;
    } cases[] = {
        {4, 4, white},  {4, 23, white}, {23, 4, white}, {23, 23, white},  // the corners
        {6, 6, red},    {10, 8, red},   {8, 10, red},   {3, 14, red},
        {25, 14, red},  {14, 3, red},   {14, 25, red},  // the circle's extremes
        {14, 14, cyan}, {14, 22, cyan}, {23, 14, cyan}, {9, 13, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Get(Screen(), c.x, c.y), c.pixel) << c.x << "," << c.y;
}

TEST_P(DisplayEffectsPixels, FontTextPlacesItsGlyphs) {
    // A font of 4 x 4 cells, 10 to a row, each filled with its character's number: "7" (cell
    // 23: column 3, row 2) at (2, 3), the next character 4 + 1 pixels further.
    const int32_t font = MakeObject(40, 12, [](int32_t x, int32_t y) {
        // The number is stored as a raw pixel value, so a pixel read from the screen names the
        // character it came from: column 3, row 2 gives 32 + 3 + 20 = 55, which is '7'.
        return static_cast<uint32_t>(32 + x / 4 + 10 * (y / 4));
    });
    g_sceneImages = {font, 0};
    EventRecord e = test_support::SpriteRecord(38, 2, 3, {0, 0, 4, 4});
    e.SetI32(OBJ_CELLS_PER_ROW, 10);
    e.SetI32(OBJ_dGapSz, 1);
    e.SetI32(OBJ_l0, 75);
    SetBodyText(e, OBJ_LABEL, OBJ_LABEL_SIZE, "%d");
    EventTableReplace({e});
    display::DrawEvent(38, 0);
    EXPECT_EQ(Get(Screen(), 2, 3), static_cast<uint32_t>('7'));
    EXPECT_EQ(Get(Screen(), 5, 6), static_cast<uint32_t>('7'));
    // The '7' covers x 2 to 5, column 6 is the gap, and the '5' covers 7 to 10. Columns 6 and 11
    // must stay black.
    EXPECT_EQ(Get(Screen(), 6, 3), 0u);
    EXPECT_EQ(Get(Screen(), 7, 3), static_cast<uint32_t>('5'));
    EXPECT_EQ(Get(Screen(), 11, 3), 0u);
}

TEST_P(DisplayEffectsPixels, TiledAlphaCoversTheScreen) {
    // A 4 x 4 image tiled through the work object from x offset 1 and put down at full opacity:
    // pixel (x, y) shows the image's ((x + 3) mod 4, y mod 4).
    const int32_t image = MakeObject(
        4, 4, [](int32_t x, int32_t y) { return static_cast<uint32_t>(0x21 + x + 4 * y); });
    g_sceneImages = {image, 0};
    EventRecord e = test_support::SpriteRecord(27, 1, 0, {0, 0, 4, 4});
    // At full opacity nothing of the screen is mixed in, so the result can be compared exactly
    // with the image in both depths.
    e.SetI32(OBJ_dBlend, 100);
    EventTableReplace({e});
    display::DrawEvent(27, 0);
    // The offset of 1 does not leave a bare column on the left: x 0 shows image column 3, the end
    // of a tile that begins off the screen, and x 1 shows column 0. ASSERT stops at the first
    // wrong pixel instead of reporting up to 1024.
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            ASSERT_EQ(Get(Screen(), x, y), Get(Object(image), (x + 3) % 4, y % 4)) << x << "," << y;
}

INSTANTIATE_BOTH_DEPTHS(DisplayEffectsPixels);

}  // namespace
