/*
 * Checks the raster effects by drawing an image whose pixels each hold their own source position
 * and decoding the screen afterwards. The fixture opens a 160 x 120 screen and makes an 8 x 10
 * image; the readers then report which source row or column landed where. Effects that keep state
 * between frames get a view of the fixture's 16 bytes, which a test presets before the call and
 * reads back after it. Random effects are compared with a second generator that repeats their
 * draws, so both the picture and the number of draws are pinned.
 */
#include <cmath>
#include <numbers>

#include "base/convert.h"
#include "draw_fixture.h"
#include "engine/draw/raster_effects.h"

namespace {

// Source pixel (x, s) holds 1 + x + 16 s, so every screen pixel names the source pixel it shows.
uint32_t Numbered(int32_t x, int32_t s) { return static_cast<uint32_t>(1 + x + 16 * s); }
// Lies above any number the 8 x 8 tile can hold (at most 1 + 7 + 16 * 7 = 120) and differs from 0,
// so a pixel left alone cannot pass for a drawn one.
constexpr uint32_t kBackground = 0xABC;

// A screen pixel decoded back to the source position it came from.
struct Shown {
    int32_t column = -1, row = -1;  // -1: the background
};

class RasterTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        Start(160, 120);
        image_ = MakeObject(8, 10, Numbered);
    }
    // Undoes Numbered: 36 gives 35 % 16 = 3 and 35 / 16 = 2, so column 3 of row 2. This holds only
    // while the image is at most 16 columns wide and the screen was cleared to 0.
    static Shown At(int32_t x, int32_t y) {
        const uint32_t v = Get(Screen(), x, y);
        if (v == 0) return {};
        return {static_cast<int32_t>((v - 1) % 16), static_cast<int32_t>((v - 1) / 16)};
    }
    // The source row shown on screen row y, or -1; and the first column it starts at.
    static int32_t RowShown(int32_t y) {
        // Takes the leftmost drawn pixel as speaking for the whole row, which fits effects that
        // put a single source row on a screen row.
        for (int32_t x = 0; x < 160; ++x)
            if (At(x, y).row >= 0) return At(x, y).row;
        return -1;
    }
    // Gives a screen x, not a source column: an image drawn at 30 and shifted by 3 gives 33.
    static int32_t FirstColumn(int32_t y) {
        for (int32_t x = 0; x < 160; ++x)
            if (At(x, y).row >= 0) return x;
        return -1;
    }
    std::vector<int32_t> RowsShown(int32_t from, int32_t count) const {
        std::vector<int32_t> rows;
        for (int32_t y = from; y < from + count; ++y) rows.push_back(RowShown(y));
        return rows;
    }
    // Refers to words_ itself, so what an effect writes there lasts to the next call and can be
    // read with Word.
    nkDraw::EffectWork Work() { return {words_}; }
    float Word(size_t i) const { return base::LoadLE<float>(words_, 4 * i); }
    // Lays out the four little-endian words the effects share: the alternating sign at byte 0, the
    // phase at 4 and the two scroll offsets at 8 and 12.
    void SetWords(int32_t sign, float phase, float x, float y) {
        base::StoreLE(words_, 0, sign);
        base::StoreLE(words_, 4, phase);
        base::StoreLE(words_, 8, x);
        base::StoreLE(words_, 12, y);
    }

    int32_t image_ = 0;
    // Given as bytes: the first little-endian word is the integer 1, the other three are 0.
    uint8_t words_[16] = {1, 0, 0, 0};
};

TEST_P(RasterTest, RasterLinesRepeatEveryStepthRowAndTheLastGroupRunsOn) {
    // With step 3, source rows 0, 3, 6 and 9 each fill three screen rows. The group of row 9
    // covers screen rows 11 to 13, although a plain copy of the ten rows would end at row 11.
    nkDraw::BltRasterLines(4, 2, 3, image_, 0, 0, 8, 10);
    EXPECT_EQ(RowsShown(0, 16), (std::vector<int32_t>{-1, -1, 0, 0, 0, 3, 3, 3, 6, 6, 6, 9, 9, 9, -1, -1}));
    nkDraw::ClearScreen();
    nkDraw::BltRasterLines(4, 2, 0, image_, 0, 0, 8, 10);
    EXPECT_EQ(RowsShown(2, 10), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << "a step below 1 is 1";
    nkDraw::ClearScreen();
    // Adding this step to a row number does not fit in 32 bits, so the loop has to be bounded by
    // the clip and not by its running sum.
    nkDraw::BltRasterLines(4, 2, INT32_MAX, image_, 0, 0, 8, 10);
    EXPECT_EQ(RowShown(119), 0) << "a huge step fills what the clip shows, and ends";
}

TEST_P(RasterTest, BlindsDrawEveryNthRowOrRandomGapsWithOneDrawPerGap) {
    // The first gap is taken before the first row is drawn, which is why row 0 stays empty and
    // rows 2, 4, 6 and 8 appear.
    nkDraw::BltBlinds(0, 0, 2, image_, 0, 0, 8, 10);
    EXPECT_EQ(RowsShown(0, 10), (std::vector<int32_t>{-1, -1, 2, -1, 4, -1, 6, -1, 8, -1}));

    for (const bool clipped : {false, true}) {
        SCOPED_TRACE(clipped ? "every row clipped" : "visible");
        nkDraw::ClearScreen();
        // A clip starting at row 100 hides the ten rows at the top, so nothing may appear while
        // the generator must still advance as in the visible round.
        nkDraw::SetClipRect(0, clipped ? 100 : 0, 160, 120);
        base::g_random.Seed(7);
        base::Random reference;
        reference.Seed(7);
        std::vector<int32_t> expected(10, -1);
        // Repeats the draws of n = -3: each gap is 1 to 3 rows, and the draw that carries s past
        // the last row is also taken. Leaving that one out would make the final states differ.
        for (int32_t s = 0;;) {
            s += reference.Next() % 3 + 1;
            if (s >= 10) break;
            if (!clipped) expected[s] = s;
        }
        nkDraw::BltBlinds(0, 0, -3, image_, 0, 0, 8, 10);
        EXPECT_EQ(RowsShown(0, 10), expected);
        EXPECT_EQ(base::g_random.state, reference.state);
    }
}

TEST_P(RasterTest, ShakeDrawsOneOffsetPerRowEvenWhenEveryRowIsClipped) {
    // Neither generator is seeded here, so the comparison relies on the global one still being in
    // its starting state when the test begins.
    base::Random reference;
    nkDraw::BltShake(20, 0, 3, image_, 0, 0, 8, 10);
    // The range for n = 3 is lopsided: a remainder of 0 gives -3 and column 17, a remainder of 5
    // gives +2 and column 22, and +3 is never reached.
    for (int32_t s = 0; s < 10; ++s) EXPECT_EQ(FirstColumn(s), 20 + reference.Next() % 6 - 3) << s;
    EXPECT_EQ(base::g_random.state, reference.state);

    nkDraw::BltShake(20, 200, 3, image_, 0, 0, 8, 10);
    // Moves the reference past the ten draws of the hidden rows, so that it can still be compared
    // after the next call.
    for (int32_t s = 0; s < 10; ++s) reference.Next();
    EXPECT_EQ(base::g_random.state, reference.state) << "rows below the screen still take their draws";

    nkDraw::ClearScreen();
    // A range of 2 n would be a remainder by 0 here, so this case has to bypass the generator, as
    // the unchanged state below confirms.
    nkDraw::BltShake(20, 0, 0, image_, 0, 0, 8, 10);
    EXPECT_EQ(FirstColumn(9), 20) << "n = 0 draws the rectangle unshaken";
    EXPECT_EQ(base::g_random.state, reference.state);
}

TEST_P(RasterTest, WaveOfAmplitudeZeroLeavesTheImageAndMovesThePhaseWrappingOnce) {
    // The phase moves by delta times speed and loses 360 at most once: 350 + 50 = 400 becomes 40,
    // while 1000 becomes 640 and is left there.
    const struct {
        float phase, delta, speed, expected;
    } cases[] = {
        {10, 0.5f, 100, 60},
        {350, 0.5f, 100, 40},
        {1000, 0.5f, 0, 640},   // brought back once only
        {-50, 0.5f, -100, -100}, // a falling phase is never wrapped
    };
    for (const auto& c : cases) {
        nkDraw::ClearScreen();
        SetWords(1, c.phase, 0, 0);
        nkSystem::g_frameDelta = c.delta;
        // Amplitude 0 keeps each row at column 30 whatever the angle, so only the phase can change
        // between the cases.
        nkDraw::FxWave(30, 5, 0, 4, c.speed, image_, 0, 0, 8, 10, Work(), 0);
        for (int32_t s = 0; s < 10; ++s) EXPECT_EQ(FirstColumn(5 + s), 30);
        EXPECT_EQ(RowsShown(5, 10), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(Word(1), c.expected) << "from " << c.phase;
    }
}

TEST_P(RasterTest, AlternatingWaveFlipsItsSignPerRowAndOddImagesFlipPerFrame) {
    // With period 0 the angle of row s is s degrees: 3 cos 0 = 3, and 3 cos s = 2.99.. -> 2 after.
    auto offsets = [&] {
        std::vector<int32_t> shifts;
        for (int32_t s = 0; s < 9; ++s) shifts.push_back(FirstColumn(5 + s) - 30);
        return shifts;
    };
    // Nine rows flip the sign nine times, so it ends at -1 in the first word. The next call is
    // made without resetting the words and therefore draws the mirrored offsets; an even row count
    // would repeat the same picture.
    nkDraw::FxWave(30, 5, 3, 0, 0, image_, 0, 0, 8, 9, Work(), 1);
    EXPECT_EQ(offsets(), (std::vector<int32_t>{3, -2, 2, -2, 2, -2, 2, -2, 2}));
    EXPECT_EQ(base::LoadLE<int32_t>(words_, 0), -1);
    nkDraw::ClearScreen();
    nkDraw::FxWave(30, 5, 3, 0, 0, image_, 0, 0, 8, 9, Work(), 1);
    EXPECT_EQ(offsets(), (std::vector<int32_t>{-3, 2, -2, 2, -2, 2, -2, 2, -2}));

    // The angle counts from the image's own row: a rectangle from row 4 starts at 4 / period.
    nkDraw::ClearScreen();
    SetWords(1, 60, 0, 0);
    // The angle is the phase plus the row over the period, 60 + 4 / 2 = 62 degrees, and 20 cos 62
    // = 9.39 is cut to 9.
    nkDraw::FxWave(30, 5, 20, 2, 0, image_, 0, 4, 8, 6, Work(), 0);
    EXPECT_EQ(FirstColumn(5) - 30, 9) << "20 cos 62 degrees";
}

TEST_P(RasterTest, WaveWrapBringsBackWhatLeavesOneSideOnTheOther) {
    nkDraw::FxWaveWrap(10, 5, 3, 0, 0, image_, 0, 0, 8, 2, Work(), 1);
    // Both ranges asked for below reach one pixel past the drawn part on either side, so a column
    // too many shows up as well as a missing one.
    auto columns = [&](int32_t y, int32_t from, int32_t to) {
        std::vector<int32_t> shown;
        for (int32_t x = from; x < to; ++x) shown.push_back(At(x, y).column);
        return shown;
    };
    // Row 0 moves right by 3: its last three columns come back at x = 10.
    EXPECT_EQ(columns(5, 9, 22), (std::vector<int32_t>{-1, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, -1}));
    // Row 1 moves left by 2: its first two columns come back after its end.
    EXPECT_EQ(columns(6, 7, 19), (std::vector<int32_t>{-1, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, -1}));
}

TEST_P(RasterTest, SplitShiftsEachRowByARandomOffsetWithWrapAround) {
    base::Random reference;
    nkDraw::FxSplit(10, 0, 2, image_, 0, 0, 8, 10);
    for (int32_t s = 0; s < 10; ++s) {
        // For n = 2 the offset runs from -2 to 1, again without reaching +n.
        const int32_t m = reference.Next() % 4 - 2;
        EXPECT_EQ(At(10 + m, s).column, 0) << s;
        // What left one side comes back on the other.
        const int32_t comesBack = m > 0 ? At(10, s).column : m < 0 ? At(18 + m, s).column : FirstColumn(s);
        // For m = 1 the row starts at 11 and its last column, 7 = 8 - m, returns at x = 10. For m
        // = -2 it covers 8 to 15 and column 0 returns at 16 = 18 + m.
        EXPECT_EQ(comesBack, m > 0 ? 8 - m : m < 0 ? 0 : 10) << s;
    }
    EXPECT_EQ(base::g_random.state, reference.state);
}

TEST_P(RasterTest, RollPlacesRowsAlongACosineAndKeepsItsPhaseWithinTheImage) {
    SetWords(1, 2.5f, 0, 0);
    nkDraw::FxRoll(40, 10, 1, 0, image_, 0, 0, 8, 10, Work());
    // The rows by the formula: row s covers r .. trunc(5 (cos((s + 2.5) 2 pi / 9) + 1)).
    std::vector<int32_t> expected(12, -1);
    // Each row fills from just after the previous row's end to its own end, and later rows
    // overwrite earlier ones. Row 0 ends at 4 and fills 0 to 4; row 1 ends at 1 and fills nothing;
    // row 2 ends at 0; row 3 then fills only 1, and row 4 takes over 2 to 4.
    for (int32_t s = 0, next = 0; s < 10; ++s) {
        const int32_t last = base::FloatToInt(5 * (std::cos((s + 2.5) * 2 * std::numbers::pi / 9) + 1));
        for (int32_t r = next; r <= last; ++r) expected[r] = s;
        next = last + 1;
    }
    EXPECT_EQ(RowsShown(10, 12), expected);

    const struct {
        // The phase wraps by the row count, 10, although the cosine above divides by 9: forward 9
        // + 2 = 11 becomes 1, and backward 1 - 2 = -1 becomes 9.
        int32_t forward;
        float phase, speed, expected;
    } steps[] = {{1, 9, 4, 1}, {1, 3, 4, 5}, {0, 1, 4, 9}, {0, 3, 2, 2}};
    nkSystem::g_frameDelta = 0.5f;
    for (const auto& step : steps) {
        SetWords(1, step.phase, 0, 0);
        nkDraw::FxRoll(40, 10, step.forward, step.speed, image_, 0, 0, 8, 10, Work());
        EXPECT_EQ(Word(1), step.expected);
    }

    nkDraw::ClearScreen();
    SetWords(1, 0.5f, 0, 0);
    // The rectangle runs from row 4 up to but not including 5. With one row the divisor of the
    // cosine, rows less one, would be 0, so this height needs a path of its own.
    nkDraw::FxRoll(40, 10, 1, 3, image_, 0, 4, 8, 5, Work());
    EXPECT_EQ(RowsShown(9, 3), (std::vector<int32_t>{-1, 4, -1})) << "a one-row image is drawn as it is";
    EXPECT_EQ(Word(1), 1.0f) << "its phase, 2, is brought back once";
}

TEST_P(RasterTest, ARectangleTallerThanAnySurfaceDrawsNothingButMovesThePhase) {
    // 20001 rows: none can be drawn; the phase moves by 0.5 x 100 and the odd row count flips
    // the alternating sign, as if every row had been tried.
    const struct {
        const char* effect;
        // The lambdas capture nothing, so that they convert to plain function pointers; the image
        // and the work words reach them as arguments.
        void (*draw)(int32_t slot, nkDraw::EffectWork);
        float phase;
        int32_t sign;
    } cases[] = {
        {"wave",
         [](int32_t slot, nkDraw::EffectWork w) {
             nkDraw::FxWave(30, 5, 3, 0, 100, slot, 0, -10000, 8, 10001, w, 1);
         },
         60, -1},
        {"wave wrap",
         [](int32_t slot, nkDraw::EffectWork w) {
             nkDraw::FxWaveWrap(30, 5, 3, 0, 100, slot, 0, -10000, 8, 10001, w, 1);
         },
         60, -1},
        {"roll",
         [](int32_t slot, nkDraw::EffectWork w) {
             // The roll has no alternating sign, so the first word must stay 1, and a phase of 60
             // is far below the 20001 rows at which it would wrap.
             nkDraw::FxRoll(30, 5, 1, 100, slot, 0, -10000, 8, 10001, w);
         },
         60, 1},
    };
    nkSystem::g_frameDelta = 0.5f;
    for (const auto& c : cases) {
        nkDraw::ClearScreen();
        SetWords(1, 10, 0, 0);
        c.draw(image_, Work());
        EXPECT_EQ(RowsShown(0, 120), std::vector<int32_t>(120, -1)) << c.effect;
        EXPECT_EQ(Word(1), c.phase) << c.effect;
        EXPECT_EQ(base::LoadLE<int32_t>(words_, 0), c.sign) << c.effect;
    }
}

// An 8 x 8 tile with transparent pixels, scrolled by offsets (3, 5): the screen shows tile pixel
// ((x + 5) mod 8, (y + 3) mod 8) wherever the clip lets it.
TEST_P(RasterTest, TileScrollCombinesSmallTilesIntoABlockThatNoClipCuts) {
    const int32_t tile = MakeObject(8, 8, [](int32_t x, int32_t y) { return x == y ? 0 : Numbered(x, y); });
    // A clip edge at 100 falls inside a tile, not on a multiple of 8, so the first visible column
    // must be a tile's middle: (100 + 5) mod 8 = 1.
    for (const int32_t clipLeft : {0, 100}) {
        for (const bool keyed : {true, false}) {
            SCOPED_TRACE(testing::Message() << "clip left " << clipLeft << (keyed ? " keyed" : " unkeyed"));
            Paint(Screen(), [](int32_t, int32_t) { return kBackground; });
            nkDraw::SetClipRect(clipLeft, 10, 160, 120);
            SetWords(1, 0, 0, 0);
            if (keyed)
                nkDraw::FxTileScroll(0, 0, 3, 5, tile, 0, 0, 8, 8, Work());
            else
                nkDraw::FxTileScrollClip(0, 0, 3, 5, tile, 0, 0, 8, 8, Work());
            for (int32_t y = 0; y < 120; ++y)
                for (int32_t x = 0; x < 160; ++x) {
                    const int32_t u = (x + 5) % 8, v = (y + 3) % 8;
                    uint32_t expected = kBackground;
                    if (x >= clipLeft && y >= 10 && u != v) expected = Numbered(u, v);
                    // On the tile's diagonal the pixel is 0: the keyed draw leaves the background
                    // there, the unkeyed one writes the 0.
                    if (x >= clipLeft && y >= 10 && u == v && !keyed) expected = 0;
                    ASSERT_EQ(Get(Screen(), x, y), expected) << x << "," << y;
                }
        }
    }
}

TEST_P(RasterTest, TileScrollSkipsTheSourcesOwnKeyWhateverTheTileSize) {
    const uint32_t key = Color(0x00FF00FF);
    for (const int32_t size : {8, 40}) {
        SCOPED_TRACE(size);
        nkDraw::ClearScreen();
        const int32_t tile = MakeObject(size, size, [&](int32_t x, int32_t) { return x == 2 ? key : Numbered(x % 16, 0); });
        // The key replaces the default for this tile, so column 2 has to be left out although its
        // value is not 0.
        nkDraw::SetColorKey(tile, 0x00FF00FF);
        nkDraw::FxTileScroll(0, 0, 0, 0, tile, 0, 0, size, size, Work());
        EXPECT_EQ(Get(Screen(), 2, 3), 0u);
        EXPECT_EQ(Get(Screen(), 3, 3), Numbered(3, 0));
        nkDraw::ReleaseObject(tile);
    }
}

TEST_P(RasterTest, TileScrollOffsetsMoveBySpeedPerSecondAndStayWithinTheTile) {
    // Sixty frames of a sixtieth make one second, so the offsets end where the speeds of 60 and
    // -25 pixels per second put them.
    nkSystem::g_frameDelta = 1.0f / 60;
    for (int32_t frame = 0; frame < 60; ++frame) {
        nkDraw::FxTileScroll(60, -25, 0, 0, image_, 0, 0, 8, 10, Work());
        ASSERT_GE(Word(2), -8);
        ASSERT_LE(Word(2), 0);
        ASSERT_GE(Word(3), -10);
        ASSERT_LE(Word(3), 0);
    }
    // One sixtieth is not exact in binary and its error adds up over sixty steps, hence a
    // tolerance instead of equality.
    EXPECT_NEAR(Word(2), -4, 1e-3) << "60 mod 8 - 8";
    EXPECT_NEAR(Word(3), -5, 1e-3) << "-25 mod 10";
    SetWords(1, 0, 0, 0);
    // A width of 0 cannot serve as the modulus of the offset, so the call must return before it
    // touches the words.
    nkDraw::FxTileScroll(60, 60, 0, 0, image_, 0, 0, 0, 10, Work());
    EXPECT_EQ(Word(2), 0) << "an empty rectangle does nothing at all";
}

TEST_P(RasterTest, HostileRectanglesAndSlotsDrawNothingAndEnd) {
    const uint32_t before = base::g_random.state;
    // The height from INT32_MIN to INT32_MAX does not fit in 32 bits, so it has to be worked out
    // in a wider type before it can be refused.
    nkDraw::BltShake(0, 0, 5, image_, 0, INT32_MIN, 8, INT32_MAX);
    nkDraw::BltBlinds(0, 0, -1, image_, 0, INT32_MIN, 8, INT32_MAX);
    nkDraw::FxSplit(0, 0, INT32_MAX, image_, 0, -40000, 8, 10);
    nkDraw::FxWave(0, 0, INT32_MAX, -1, 1e30f, image_, INT32_MIN, 0, INT32_MAX, 10, Work(), 1);
    nkDraw::FxRoll(0, 0, 1, NAN, image_, 0, 0, 8, 20000, Work());
    // Checked at this point because some later calls use rectangles of ordinary height, which may
    // take draws.
    EXPECT_EQ(base::g_random.state, before) << "rectangles taller than any image take no draws";
    nkDraw::FxTileScroll(1e30f, NAN, INFINITY, -1e30f, image_, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, Work());
    nkDraw::FxTileScrollClip(0, 0, 0, 0, 999, 0, 0, 4, 4, Work());
    // Starts the stateful effects from values they would not store themselves: negating INT32_MIN
    // overflows, and NaN fails every ordered comparison, so a wrap loop that waits for a range
    // might not end.
    SetWords(INT32_MIN, NAN, NAN, INFINITY);
    nkDraw::FxWave(0, 0, 5, 3, 10, image_, 0, 0, 8, 10, Work(), 1);
    nkDraw::FxRoll(0, 0, 0, 10, image_, 0, 0, 8, 10, Work());
    nkDraw::FxTileScroll(1, 1, 0, 0, image_, 0, 0, 8, 10, Work());
    nkDraw::BltShake(0, 0, 5, 777, 0, 0, 8, 10);
    nkDraw::FxSplit(0, 0, 5, -3, 0, 0, 8, 10);
    nkDraw::FxWave(0, 0, 5, 3, 10, image_, 0, 0, 8, 10, {}, 1);
    SUCCEED();
}

INSTANTIATE_BOTH_DEPTHS(RasterTest);

}  // namespace
