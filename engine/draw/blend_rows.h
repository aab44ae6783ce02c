// Row loops of the effect blits for the two formats nearly every display has (5-6-5 at 16 bits,
// 8-8-8 at 32), worked out a vector of pixels at a time. They give exactly the per-pixel
// rules of blit_effects.cpp, which stay as the reference: the same double operations lane by lane
// (no fused multiply-add), integer forms shown or checked to give the same results, the same
// unsigned minimums, the destination kept where the source is 0.
// The loops are built three times, for the baseline processor and for AVX2 in 256-bit vectors and
// for AVX-512 in 512-bit ones, and the fastest the processor can run is chosen once.
#pragma once

#include <cstdint>

namespace nkDraw::blend {

struct RowArgs {
    int64_t rows = 1, inPitch = 0, outPitch = 0;
    uint32_t halfMask = 0;      // the 50 % blend's mask for the depth
    double alpha = 0, keep = 0;  // the opacity blend: alpha and 1 - alpha rounded to float
    double factor = 0;           // the additive blend's factor
    // The same in integers where OpacityUnits or FactorUnits took them: alpha is alphaUnits /
    // 2^(24 + alphaShift), keep is keepUnits / 2^24, factor is factorUnits / 2^factorShift.
    uint32_t alphaUnits = 0, alphaShift = 0, keepUnits = 0;
    uint32_t factorUnits = 0, factorShift = 0;
    // The forms FitPairs and FitFactor found: the opacity rule as
    // (d x pairKeep + s x pairAlpha + pairBias) >> pairShift in 32-bit lanes, the factor's
    // product as ((s << factorUp) x factorMultiplier >> 16) >> factorDown in 16-bit lanes.
    int32_t pairKeep = 0, pairAlpha = 0, pairBias = 0;
    uint32_t pairShift = 0;
    uint32_t factorMultiplier = 0, factorUp = 0, factorDown = 0;
    // FitDifference's: per channel base + ((((other - base) << differenceUp) + differenceBias) x
    // differenceMultiplier >> 16) in signed 16 bits, base the destination and other the source,
    // or the other way round with differenceFromSource; with differenceLowersEqual each channel
    // whose two values are equal then drops by 1 (not below 0).
    int32_t differenceMultiplier = 0, differenceBias = 0;
    uint32_t differenceUp = 0;
    bool differenceFromSource = false, differenceLowersEqual = false;
};

// The rule over args.rows rows of `count` pixels from in and out, each row args.inPitch and
// args.outPitch pixels after the one before.
template <typename Pixel>
using Row = void (*)(const Pixel* in, Pixel* out, int64_t count, const RowArgs& args);

// A row of a rotation where every pixel lands inside the source: out[i] := the surface's pixel
// at base + sy x pitch + sx (where it is not 0, when keyed), with sx = u / 360 - offsetX (times inverse and
// truncated, when zoomed) and sy alike from v, u and v stepping by cosine and sine from i = 0.
// Every sum stays within 32 bits up to count + kTurnLanes steps (the caller makes sure); the index
// is taken modulo 2^32.
struct TurnArgs {
    int32_t u = 0, v = 0, cosine = 0, sine = 0, offsetX = 0, offsetY = 0;
    uint32_t base = 0, pitch = 0;
    bool zoomed = false;
    double inverse = 1;
    bool keyed = true;
};

inline constexpr int64_t kTurnLanes = 16;  // the most pixels a turn loop steps at once

template <typename Pixel>
using TurnRow = void (*)(const Pixel* surface, Pixel* out, int64_t count, const TurnArgs& args);

enum RowOp : int32_t {
    ROW_HALF,
    ROW_ADD,
    ROW_ADD_FACTOR,
    ROW_OPACITY,
    ROW_ADD_FACTOR_UNITS,    // the factor in integers
    ROW_OPACITY_UNITS,       // alpha and keep in integers
    ROW_ADD_FACTOR_FORM,     // the factor's form of FitFactor
    ROW_OPACITY_PAIRS,       // the opacity form of FitPairs
    ROW_OPACITY_DIFFERENCE,  // the opacity form of FitDifference
    ROW_OP_COUNT
};

struct RowTable {
    Row<uint16_t> rows16[ROW_OP_COUNT];  // 5-6-5 (the 50 % blend: any format)
    Row<uint32_t> rows32[ROW_OP_COUNT];  // 8-8-8 (the 50 % blend: any format)
    TurnRow<uint16_t> turn16;            // any format
    TurnRow<uint32_t> turn32;
};

extern const RowTable kBaselineRows;
extern const RowTable kAvx2Rows;    // on x86-64 only; elsewhere the baseline loops
extern const RowTable kAvx512Rows;  // the same

// Which loops the blits take: the fastest the processor runs, or for comparison the loops of one
// instruction set or none (the per-pixel rules).
enum RowChoice : int32_t { ROWS_BEST, ROWS_BASELINE, ROWS_AVX2, ROWS_AVX512, ROWS_NONE };
inline int32_t g_rowChoice = ROWS_BEST;

// The table of a choice, or nothing with ROWS_NONE or where the processor cannot run it.
const RowTable* RowsOf(int32_t choice);
// The table by g_rowChoice.
const RowTable* Rows();
// True when g_pixelFormat is the one the loops of `op` at this depth are written for.
bool RowsFitFormat(int32_t bytesPerPixel, RowOp op);
// The alpha or factor range in which the loops' conversions are exact (no overflow of 32 bits).
bool RowsTakeFactor(double value);

// The opacity rule trunc(d x keep + s x alpha) as the integer
// (d x keepUnits + (s x alphaUnits >> alphaShift)) >> 24, for channels of at most 8 bits. Both
// products are exact in double (8 x 24 bits), and so is their sum when alpha is 0 or in
// [2^-21, 1] (multiples of 2^-44 below 2^8); keep = 1 - alpha rounded to float is then a multiple
// of 2^-24 in [0, 1]. Floor of (d x keepUnits x 2^j + s x alphaUnits) / 2^(24 + j) is floor of
// (d x keepUnits + floor(s x alphaUnits / 2^j)) / 2^24, d x keepUnits being whole, and the sum
// stays below 255 x 2^24 x (1 + 2^-25) < 2^32. The result never exceeds the channel's max.
// False (args untouched) outside that range.
bool OpacityUnits(double alpha, double keep, RowArgs& args);
// trunc(s x factor) as (s x factorUnits) >> factorShift for factors in [0, 256): the product is
// exact in double, factor is factorUnits / 2^factorShift with factorUnits below 2^24, and
// s x factorUnits stays below 2^32. False (args untouched) outside that range.
bool FactorUnits(double factor, RowArgs& args);

// Cheaper forms that hold for one alpha or factor only, looked for against the rule's own
// results and taken only where they give every one of them. For the opacity rule: its result for
// every pair of channel values of each width of the format, at [d << bits | s].
struct PairResults {
    const uint8_t* values;
    int32_t bits;
};
bool FitPairs(const PairResults* expected, int32_t tables, double alpha, double keep, RowArgs& args);
// The cheaper form of the two, where d x keep + s x alpha is near d + (s - d) x alpha, or for
// keeps rounded down, near that less 1 where d = s > 0.
bool FitDifference(const PairResults* expected, int32_t tables, double alpha, RowArgs& args);
// trunc(s x factor) for s below `count` (64 or 256); the form holds for narrower channels too.
bool FitFactor(const uint32_t* expected, int32_t count, RowArgs& args);
// When the blits look for an alpha's or a factor's forms: once it has drawn enough pixels to pay
// for the search, at its first use, or never (the last two for the tests).
enum FormSearch : int32_t { FORMS_WHEN_PAID, FORMS_AT_ONCE, FORMS_NEVER };
inline int32_t g_formSearch = FORMS_WHEN_PAID;

}  // namespace nkDraw::blend
