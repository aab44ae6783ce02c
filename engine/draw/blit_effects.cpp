// The effect blits. Each operation is one pixel rule; the straight and the rotating walks apply
// it over the pixel type, so the 16-bit and 32-bit twins differ only in the pixel width and,
// for the 50 % blend, in the mask. Arithmetic on the float arguments is done in double; only
// 1 - alpha is rounded to single precision, once per call.
#include "engine/draw/blit_effects.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <type_traits>
#include <vector>

#include "base/convert.h"
#include "base/rect.h"
#include "engine/draw/blend_rows.h"
#include "engine/draw/objects.h"
#include "engine/draw/pixel_format.h"
#include "engine/draw/primitives_internal.h"
#include "engine/draw/screen.h"

namespace nkDraw {
namespace {

// ---- Surfaces ----

template <typename Pixel>
struct Pixels {
    Pixel* first = nullptr;
    int64_t pitch = 0;  // in pixels
    int64_t width = 0, height = 0;

    Pixel* Row(int64_t y) const { return first + y * pitch; }
};

// The object's surface and then the draw target, locked for the call and unlocked on leaving.
template <typename Pixel>
class LockedPair {
public:
    explicit LockedPair(int32_t obj) : source_(ObjectSurface(obj)), target_(g_drawTarget) {
        if (!source_ || !target_ || !Lock(*source_, sourcePixels_)) return;
        if (!Lock(*target_, targetPixels_)) {
            source_->Unlock();
            return;
        }
        locked_ = true;
    }
    ~LockedPair() {
        if (!locked_) return;
        target_->Unlock();
        source_->Unlock();
    }
    LockedPair(const LockedPair&) = delete;
    LockedPair& operator=(const LockedPair&) = delete;

    explicit operator bool() const { return locked_; }
    const Pixels<Pixel>& Source() const { return sourcePixels_; }
    const Pixels<Pixel>& Target() const { return targetPixels_; }

private:
    // A locked surface of the other depth is let go again: its pixels are not of this width.
    static bool Lock(platform::Surface& surface, Pixels<Pixel>& out) {
        platform::LockInfo lock;
        if (!platform::Succeeded(surface.Lock(lock))) return false;
        if (lock.format.bits != 8 * sizeof(Pixel)) {
            surface.Unlock();
            return false;
        }
        out = {reinterpret_cast<Pixel*>(lock.pixels), lock.pitch / static_cast<int64_t>(sizeof(Pixel)), lock.width,
               lock.height};
        return true;
    }

    platform::Surface* source_;
    platform::Surface* target_;
    Pixels<Pixel> sourcePixels_, targetPixels_;
    bool locked_ = false;
};

// The ClipRect cut to the draw target, in 64 bits.
struct Window {
    int64_t left, top, right, bottom;
};

Window TargetClip() {
    if (!g_drawTarget) return {0, 0, 0, 0};
    return {std::max(g_clipLeft, 0), std::max(g_clipTop, 0), std::min(g_clipRight, g_drawTarget->Width()),
            std::min(g_clipBottom, g_drawTarget->Height())};
}

// ---- Pixel rules ----
//
// A rule gives the destination's new value from a source pixel s (not 0) and the destination d.
// A cheap rule is worked out for every pixel and kept only where s is not 0, so that its loop
// has no branch to mispredict; the others are worked out only where s is not 0.

struct ChannelFormat {
    uint32_t max;
    uint32_t shift;
    uint32_t bits;  // of max
};

std::array<ChannelFormat, 3> Channels() {
    const PixelFormatInfo& f = g_pixelFormat;
    auto channel = [](uint32_t max, uint32_t shift) { return ChannelFormat{max, shift, uint32_t(std::bit_width(max))}; };
    return {channel(f.redMax, f.redShift), channel(f.greenMax, f.greenShift), channel(f.blueMax, f.blueShift)};
}

// The destination := the rule's result for every channel; bits outside the channels are dropped.
template <typename ChannelRule>
uint32_t PerChannel(const std::array<ChannelFormat, 3>& channels, uint32_t s, uint32_t d, const ChannelRule& rule) {
    uint32_t out = 0;
    for (size_t k = 0; k < 3; ++k) {
        const ChannelFormat& c = channels[k];
        out |= rule(k, s >> c.shift & c.max, d >> c.shift & c.max) << c.shift;
    }
    return out;
}

// Halves both pixels whole: the mask clears each channel's top bit after the shift, so the sum
// never carries into the next channel. The 32-bit mask keeps the fourth byte too.
template <typename Pixel>
struct HalfBlend {
    static constexpr bool kCheap = true;
    uint32_t mask = sizeof(Pixel) == 2 ? g_pixelFormat.halfMask : g_pixelFormat.halfMask2;

    uint32_t operator()(uint32_t s, uint32_t d) const { return ((s >> 1) & mask) + ((d >> 1) & mask); }
};

struct AddBlend {
    static constexpr bool kCheap = true;
    primitives::ChannelMasks masks;

    uint32_t operator()(uint32_t s, uint32_t d) const { return masks.SaturatedSum(s, d); }
};

// min(trunc(d x (1 - alpha) + s x alpha), max), the minimum taken unsigned so that a negative
// result (alpha outside 0..1) also gives max.
struct OpacityFormula {
    double alpha, keep;

    explicit OpacityFormula(float a) : alpha(a), keep(base::StoreFloat(1.0 - a)) {}
    uint32_t operator()(uint32_t d, uint32_t s, uint32_t max) const {
        return std::min(static_cast<uint32_t>(base::FloatToInt(d * keep + s * alpha)), max);
    }
};

struct DirectOpacity {
    static constexpr bool kCheap = false;
    OpacityFormula formula;
    std::array<ChannelFormat, 3> channels = Channels();

    uint32_t operator()(uint32_t s, uint32_t d) const {
        return PerChannel(channels, s, d, [&](size_t k, uint32_t sk, uint32_t dk) {
            return formula(dk, sk, channels[k].max);
        });
    }
};

// The same results read from a table of every (d, s) pair per channel, built with the formula.
class TableOpacity {
public:
    static constexpr bool kCheap = true;

    explicit TableOpacity(const OpacityFormula& formula) : channels_(Channels()) {
        for (size_t k = 0; k < 3; ++k) {
            const ChannelFormat& c = channels_[k];
            if (k > 0 && channels_[k - 1].max == c.max) {
                tables_[k] = tables_[k - 1];
                continue;
            }
            tables_[k] = &storage_[k];
            storage_[k].resize(size_t{1} << (2 * c.bits));
            for (uint32_t d = 0; d <= c.max; ++d)
                for (uint32_t s = 0; s <= c.max; ++s) storage_[k][d << c.bits | s] = static_cast<uint8_t>(formula(d, s, c.max));
        }
    }
    TableOpacity(const TableOpacity&) = delete;
    TableOpacity& operator=(const TableOpacity&) = delete;

    // Worth it once the pixels' channel computations outnumber the tables' entries; channels
    // wider than 8 bits are never tabled.
    static bool WorthIt(int64_t area) {
        const std::array<ChannelFormat, 3> channels = Channels();
        int64_t entries = 0;
        for (size_t k = 0; k < 3; ++k) {
            if (channels[k].bits > 8) return false;
            if (k == 0 || channels[k - 1].max != channels[k].max) entries += int64_t{1} << (2 * channels[k].bits);
        }
        return area * 3 >= entries;
    }

    // The tables as the expected results of the row loops' forms.
    std::array<blend::PairResults, 3> Results() const {
        std::array<blend::PairResults, 3> out{};
        for (size_t k = 0; k < 3; ++k) out[k] = {tables_[k]->data(), static_cast<int32_t>(channels_[k].bits)};
        return out;
    }

    uint32_t operator()(uint32_t s, uint32_t d) const {
        return PerChannel(channels_, s, d, [&](size_t k, uint32_t sk, uint32_t dk) {
            return uint32_t{(*tables_[k])[dk << channels_[k].bits | sk]};
        });
    }

private:
    std::array<ChannelFormat, 3> channels_;
    std::array<std::vector<uint8_t>, 3> storage_;
    std::array<const std::vector<uint8_t>*, 3> tables_{};
};

// min(d + trunc(s x factor), max), in unsigned 32-bit sums; trunc(s x factor) of every channel
// value comes from a table built for the call.
class AddFactorBlend {
public:
    static constexpr bool kCheap = true;

    explicit AddFactorBlend(float factor) : channels_(Channels()) {
        for (size_t k = 0; k < 3; ++k) {
            added_[k].resize(size_t{channels_[k].max} + 1);
            for (size_t s = 0; s < added_[k].size(); ++s)
                added_[k][s] = static_cast<uint32_t>(base::FloatToInt(static_cast<double>(s) * factor));
        }
    }

    uint32_t operator()(uint32_t s, uint32_t d) const {
        return PerChannel(channels_, s, d, [&](size_t k, uint32_t sk, uint32_t dk) {
            return std::min(dk + added_[k][sk], channels_[k].max);
        });
    }
    const std::vector<uint32_t>& Added(size_t k) const { return added_[k]; }

private:
    std::array<ChannelFormat, 3> channels_;
    std::array<std::vector<uint32_t>, 3> added_;
};

struct Store {
    static constexpr bool kCheap = true;
    uint32_t operator()(uint32_t s, uint32_t) const { return s; }
};

// ---- Forms of the row loops, kept for the last few alphas and factors ----

enum FormKind : int32_t { FORM_OPACITY, FORM_FACTOR };

struct FormEntry {
    int32_t kind = -1;
    uint32_t value = 0;  // the float's bits
    int32_t bytesPerPixel = 0;
    int64_t pixels = 0;  // drawn before the form was looked for
    bool looked = false;
    // The loop's arguments, the plain loop's until the form is looked for, then the form's where
    // one was found; each walk puts its rows and pitches in them (a copy a call, read back at
    // once, stalls the loads that read it). Once looked for, the loop.
    blend::RowArgs form;
    blend::RowOp op = blend::ROW_OP_COUNT;
    bool takes = false;

    void Keep(blend::RowOp plainOp, bool plainTakes) {
        looked = true;
        op = plainOp;
        takes = plainTakes;
    }
    bool Take(blend::RowOp& outOp, blend::RowArgs*& outArgs) {
        outOp = op;
        outArgs = &form;
        return takes;
    }
};

std::array<FormEntry, 8> g_forms;
size_t g_nextForm = 0;

// The loop arguments of the rules without an entry.
blend::RowArgs g_plainArgs;

// The arguments a maker fills for its loop, cleared: its entry's, or g_plainArgs.
blend::RowArgs& FreshArgs(FormEntry* entry) {
    blend::RowArgs& args = entry != nullptr ? entry->form : g_plainArgs;
    args = blend::RowArgs{};
    return args;
}

// The entry of this alpha or factor, a new one in place of the oldest where there is none; none
// where the format takes no form or forms are not looked for.
FormEntry* FormFor(int32_t kind, float value, int32_t bytesPerPixel) {
    if (bytesPerPixel == 0 || blend::g_formSearch == blend::FORMS_NEVER) return nullptr;
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    for (FormEntry& entry : g_forms)
        if (entry.kind == kind && entry.value == bits && entry.bytesPerPixel == bytesPerPixel) return &entry;
    FormEntry& entry = g_forms[g_nextForm];
    g_nextForm = (g_nextForm + 1) % g_forms.size();
    entry = FormEntry{};
    entry.kind = kind;
    entry.value = bits;
    entry.bytesPerPixel = bytesPerPixel;
    return &entry;
}

// What the walks are given: a maker that hands the walk its rule for the visible area.
// Each also names its row loop of blend_rows.h, where there is one for the format, and its
// arguments; `bytesPerPixel` is 0 where the format is not the loops' own, which takes no form.
template <typename Rule>
struct Fixed {
    Rule rule;
    template <typename Walk>
    void Apply(int64_t, Walk&& walk) const {
        walk(rule);
    }
    bool RowLoop(blend::RowOp& op, blend::RowArgs*& args, int32_t, int64_t) const {
        if constexpr (std::is_same_v<Rule, Store>) {
            return false;
        } else {
            args = &FreshArgs(nullptr);
            op = blend::ROW_ADD;
            if constexpr (!std::is_same_v<Rule, AddBlend>) {
                op = blend::ROW_HALF;
                args->halfMask = rule.mask;
            }
            return true;
        }
    }
};

struct Opacity {
    float alpha;
    template <typename Walk>
    void Apply(int64_t area, Walk&& walk) const {
        const OpacityFormula formula(alpha);
        if (TableOpacity::WorthIt(area))
            walk(TableOpacity(formula));
        else
            walk(DirectOpacity{formula});
    }
    // The search checks every pair of channel values (about 10 us at 16 bits, 0.1 ms at 32 and up
    // to three times that where only the pair form is left), so it waits until the alpha has
    // drawn about as many pixels as the loops without a form lose that time on (0.4 and 0.15 ns
    // a pixel): an alpha that changes every frame, as a fade's does, pays for it only over large
    // areas.
    bool RowLoop(blend::RowOp& op, blend::RowArgs*& args, int32_t bytesPerPixel, int64_t area) const {
        FormEntry* entry = FormFor(FORM_OPACITY, alpha, bytesPerPixel);
        if (entry != nullptr && entry->looked) return entry->Take(op, args);
        const OpacityFormula formula(alpha);
        args = &FreshArgs(entry);
        op = blend::ROW_OPACITY;
        args->alpha = formula.alpha;
        args->keep = formula.keep;
        if (blend::OpacityUnits(formula.alpha, formula.keep, *args)) op = blend::ROW_OPACITY_UNITS;
        const bool takes = blend::RowsTakeFactor(formula.alpha) && blend::RowsTakeFactor(formula.keep);
        if (entry == nullptr) return takes;
        entry->pixels += area;
        if (blend::g_formSearch != blend::FORMS_AT_ONCE && entry->pixels < (bytesPerPixel == 2 ? 32768 : 524288))
            return takes;
        const TableOpacity table(formula);
        const std::array<blend::PairResults, 3> results = table.Results();
        entry->Keep(op, takes);
        if (blend::FitDifference(results.data(), 3, formula.alpha, entry->form))
            entry->op = blend::ROW_OPACITY_DIFFERENCE;
        else if (blend::FitPairs(results.data(), 3, formula.alpha, formula.keep, entry->form))
            entry->op = blend::ROW_OPACITY_PAIRS;
        return entry->Take(op, args);
    }
};

struct AddFactor {
    float factor;
    template <typename Walk>
    void Apply(int64_t, Walk&& walk) const {
        walk(AddFactorBlend(factor));
    }
    bool RowLoop(blend::RowOp& op, blend::RowArgs*& args, int32_t bytesPerPixel, int64_t) const {
        FormEntry* entry = FormFor(FORM_FACTOR, factor, bytesPerPixel);
        if (entry != nullptr && entry->looked) return entry->Take(op, args);
        args = &FreshArgs(entry);
        op = blend::ROW_ADD_FACTOR;
        args->factor = factor;
        if (blend::FactorUnits(args->factor, *args)) op = blend::ROW_ADD_FACTOR_UNITS;
        const bool takes = blend::RowsTakeFactor(args->factor);
        if (entry == nullptr) return takes;
        entry->Keep(op, takes);
        if (op == blend::ROW_ADD_FACTOR_UNITS) {
            const AddFactorBlend rule(factor);
            const std::vector<uint32_t>& widest = rule.Added(1);
            if (blend::FitFactor(widest.data(), static_cast<int32_t>(widest.size()), entry->form))
                entry->op = blend::ROW_ADD_FACTOR_FORM;
        }
        return entry->Take(op, args);
    }
};

template <typename Pixel, typename Rule>
void BlendPixel(const Rule& rule, Pixel s, Pixel& d) {
    if constexpr (Rule::kCheap) {
        // A mask rather than a condition, which the compiler would turn back into a branch.
        const Pixel keep = static_cast<Pixel>(s != 0 ? 0 : ~Pixel{0});
        const Pixel blended = static_cast<Pixel>(rule(s, d));
        d = static_cast<Pixel>((blended & ~keep) | (d & keep));
    } else if (s != 0) {
        d = static_cast<Pixel>(rule(s, d));
    }
}

// ---- Walks ----

// The maker's row loop for this depth, its arguments at `args`, or nothing where the per-pixel
// rules must run.
template <typename Pixel, typename Maker>
blend::Row<Pixel> RowLoopFor(const Maker& maker, int64_t area, blend::RowArgs*& args) {
    const blend::RowTable* rows = blend::Rows();
    if (rows == nullptr) return nullptr;
    // Every loop but the 50 % blend's is written for one format.
    const int32_t bytesPerPixel = blend::RowsFitFormat(sizeof(Pixel), blend::ROW_ADD) ? int32_t{sizeof(Pixel)} : 0;
    blend::RowOp op{};
    if (!maker.RowLoop(op, args, bytesPerPixel, area) || (op != blend::ROW_HALF && bytesPerPixel == 0)) return nullptr;
    if constexpr (sizeof(Pixel) == 2)
        return rows->rows16[op];
    else
        return rows->rows32[op];
}

// The source rectangle at (x, y), cut as the straight blits cut it: by the clip (cut to the
// target) first, returning 1 when nothing is left before anything is locked; then, locked, by the
// source surface, whose missing part draws nothing.
template <typename Pixel, typename Maker>
int32_t StraightBlit(int32_t x, int32_t y, int32_t obj, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                     int32_t srcBottom, const Maker& maker) {
    const Window clip = TargetClip();
    int64_t atX = x, atY = y, left = srcLeft, top = srcTop;
    int64_t width = int64_t{srcRight} - srcLeft, height = int64_t{srcBottom} - srcTop;
    if (atX + width > clip.right) width = clip.right - atX;
    if (atY + height > clip.bottom) height = clip.bottom - atY;
    if (atX < clip.left) {
        width -= clip.left - atX;
        left += clip.left - atX;
        atX = clip.left;
    }
    if (atY < clip.top) {
        height -= clip.top - atY;
        top += clip.top - atY;
        atY = clip.top;
    }
    if (width < 0 || height < 0) return 1;
    const LockedPair<Pixel> locked(obj);
    if (!locked) return 0;
    const Pixels<Pixel>& source = locked.Source();
    if (left < 0) {
        atX -= left;
        width += left;
        left = 0;
    }
    if (top < 0) {
        atY -= top;
        height += top;
        top = 0;
    }
    width = std::min(width, source.width - left);
    height = std::min(height, source.height - top);
    if (width <= 0 || height <= 0) return 1;
    blend::RowArgs* args = nullptr;
    if (const blend::Row<Pixel> rows = RowLoopFor<Pixel>(maker, width * height, args)) {
        args->rows = height;
        args->inPitch = source.pitch;
        args->outPitch = locked.Target().pitch;
        rows(source.Row(top) + left, locked.Target().Row(atY) + atX, width, *args);
        return 1;
    }
    maker.Apply(width * height, [&](const auto& rule) {
        for (int64_t r = 0; r < height; ++r) {
            const Pixel* in = source.Row(top + r) + left;
            Pixel* out = locked.Target().Row(atY + r) + atX;
            for (int64_t c = 0; c < width; ++c) BlendPixel(rule, in[c], out[c]);
        }
    });
    return 1;
}

struct Span {
    int64_t first, end;
};

// The least k of [0, n] where w0 + k x step >= t, for step > 0 (n where none is):
// ceil((t - w0) / step), exact in integers. t - w0 is then at most n x step, which for a row of
// a surface fits 32 bits, where the division is shorter.
int64_t FirstReaching(int64_t w0, int64_t step, int64_t t, int64_t n) {
    if (w0 >= t) return 0;
    if (w0 + n * step < t) return n;
    const uint64_t sum = static_cast<uint64_t>(t - w0) + static_cast<uint64_t>(step) - 1;
    if (sum >> 32 == 0) return static_cast<uint32_t>(sum) / static_cast<uint32_t>(step);
    return static_cast<int64_t>(sum / static_cast<uint64_t>(step));
}

// The k of [0, n) where low <= w0 + k x step < high: one span, since the line is monotone.
Span LineSpan(int64_t w0, int64_t step, int64_t low, int64_t high, int64_t n) {
    if (step > 0) return {FirstReaching(w0, step, low, n), FirstReaching(w0, step, high, n)};
    if (step < 0) return {FirstReaching(-w0, -step, 1 - high, n), FirstReaching(-w0, -step, 1 - low, n)};
    return low <= w0 && w0 < high ? Span{0, n} : Span{0, 0};
}

// The least w with trunc(w / 360) >= q, for the truncating division of the rotations.
int64_t TurnThreshold(int64_t q) { return q > 0 ? 360 * q : 360 * q - 359; }

// The rotations' source coordinate of a quotient q: q itself, or q x inverse truncated when
// zoomed. Within the rows that take spans |q x inverse| < 2^31, where the conversion is a
// monotone truncation.
struct SourceScale {
    bool zoomed;
    double inverse;

    static constexpr double kLimit = 2147483648.0;
    static constexpr int64_t kReach = int64_t{1} << 40;  // beyond every quotient of a row

    int64_t operator()(int64_t q) const {
        return zoomed ? int64_t{base::FloatToInt(static_cast<double>(q) * inverse)} : q;
    }
    bool Monotone(int64_t q0, int64_t q1) const {
        if (!zoomed) return true;
        return std::fabs(static_cast<double>(q0) * inverse) < kLimit && std::fabs(static_cast<double>(q1) * inverse) < kLimit;
    }
    // The test source(q) >= low, taken as saturated beyond 32 bits so that it is monotone in q
    // everywhere; it is the exact test wherever Monotone holds.
    bool Reaches(int64_t q, int64_t low) const {
        const double x = static_cast<double>(q) * inverse;
        return x >= kLimit || (x > -kLimit && base::FloatToInt(x) >= low);
    }
    // The least q of [-kReach, kReach + 1] where Reaches holds (kReach + 1 where it never does),
    // so that for the quotients of the rows with spans source(q) >= low holds exactly when
    // q >= the result. Estimated from low / inverse and corrected by the exact test; a far
    // correction (a zoom so large or small that the estimate says little) halves instead.
    int64_t FirstReaching(int64_t low) const {
        if (!zoomed) return low;
        auto holds = [&](int64_t q) { return Reaches(q, low); };
        const double boundary = static_cast<double>(low > 0 ? low : low - 1) / inverse;
        int64_t q = std::isfinite(boundary)
                        ? std::clamp<int64_t>(base::FloatToInt64(std::ceil(boundary)), -kReach, kReach + 1)
                        : (boundary > 0 ? kReach + 1 : -kReach);
        for (int32_t steps = 0; steps < 8; ++steps) {
            if (q > -kReach && holds(q - 1))
                --q;
            else if (q <= kReach && !holds(q))
                ++q;
            else
                return q;
        }
        int64_t from = -kReach, to = kReach + 1;
        while (from < to) {
            const int64_t middle = from + (to - from) / 2;
            if (holds(middle))
                to = middle;
            else
                from = middle + 1;
        }
        return from;
    }
};

// The thresholds on the running sum u (or v) of one axis: the source coordinate is inside
// [low, high) exactly when lowSum <= u < highSum, for the rows with spans.
struct AxisSums {
    int64_t lowSum, highSum;
};

AxisSums InsideSums(const SourceScale& scale, int64_t low, int64_t high, int64_t offset) {
    if (low >= high) return {0, 0};
    return {TurnThreshold(scale.FirstReaching(low) + offset), TurnThreshold(scale.FirstReaching(high) + offset)};
}

struct Rotation {
    int32_t angle;
    bool zoomed;
    double zoom;  // with `zoomed`
};

// The inverse mapping of a rotation. Destination pixel (x, y), from the rectangle's corner, takes
// the source pixel (sx, sy) = (toSource(u / 360 - offsetX), toSource(v / 360 - offsetY)) where it
// exists, u and v being the running sums of the sine table's values (sin and cos x 360) along the
// row; their closed form at any x is what the running sums reach exactly, so a walk can start
// anywhere and huge rectangles cost only what shows.
struct TurnMap {
    struct Sums {
        int64_t u, v;
    };

    int64_t cosine, sine, halfWidth, halfHeight, offsetX, offsetY;
    int64_t sxLow, sxHigh, syLow, syHigh;  // the source columns and rows that exist
    SourceScale toSource;
    bool spans;  // rows may take spans
    AxisSums across, down;

    Sums Start(int64_t x, int64_t y) const {
        return {360 * halfWidth + (x - halfWidth) * cosine - (y - halfHeight) * sine,
                360 * halfHeight + (x - halfWidth) * sine + (y - halfHeight) * cosine};
    }
    void Step(Sums& at, int64_t steps = 1) const {
        at.u += steps * cosine;
        at.v += steps * sine;
    }
    int64_t SourceX(const Sums& at) const { return toSource(at.u / 360 - offsetX); }
    int64_t SourceY(const Sums& at) const { return toSource(at.v / 360 - offsetY); }
    bool Lands(int64_t sx, int64_t sy) const { return sx >= sxLow && sx < sxHigh && sy >= syLow && sy < syHigh; }
    // The pixels of the `count` from `at` that land inside the source: one span, worked out from
    // the thresholds of u and v where the mapping cannot wrap along them; false elsewhere.
    bool InsideSpan(const Sums& at, int64_t count, Span& span) const {
        if (!spans || count <= 0) return false;
        const int64_t last = count - 1;
        if (!toSource.Monotone(at.u / 360 - offsetX, (at.u + last * cosine) / 360 - offsetX) ||
            !toSource.Monotone(at.v / 360 - offsetY, (at.v + last * sine) / 360 - offsetY))
            return false;
        const Span inX = LineSpan(at.u, cosine, across.lowSum, across.highSum, count);
        const Span inY = LineSpan(at.v, sine, down.lowSum, down.highSum, count);
        span.first = std::max(inX.first, inY.first);
        span.end = std::max(span.first, std::min(inX.end, inY.end));
        return true;
    }
};

// A span of a plain or zoomed rotation through the turn loop, its pixels stored (where the source
// is not 0, when keyed), where all its sums fit 32 bits (the last block's steps beyond the span
// included): false where they do not.
template <typename Pixel>
bool TurnRow(const TurnMap& map, const Pixels<Pixel>& source, int64_t origin, Pixel* out, int64_t count,
             const TurnMap::Sums& at, bool keyed) {
    const blend::RowTable* rows = blend::Rows();
    constexpr int64_t kLimit = int64_t{1} << 30;
    auto fits = [&](int64_t value) { return value > -kLimit && value < kLimit; };
    const int64_t steps = count + blend::kTurnLanes;
    if (rows == nullptr || count <= 0 || !fits(at.u) || !fits(at.v) || !fits(at.u + steps * map.cosine) ||
        !fits(at.v + steps * map.sine) || !fits(map.offsetX) || !fits(map.offsetY) || !fits(source.pitch) ||
        !fits(source.pitch * source.height))
        return false;
    const blend::TurnArgs args{static_cast<int32_t>(at.u),       static_cast<int32_t>(at.v),
                               static_cast<int32_t>(map.cosine), static_cast<int32_t>(map.sine),
                               static_cast<int32_t>(map.offsetX), static_cast<int32_t>(map.offsetY),
                               static_cast<uint32_t>(origin),    static_cast<uint32_t>(source.pitch),
                               map.toSource.zoomed,              map.toSource.inverse,
                               keyed};
    if constexpr (sizeof(Pixel) == 2)
        rows->turn16(source.first, out, count, args);
    else
        rows->turn32(source.first, out, count, args);
    return true;
}

// Every pixel of the `count` from column x of row y: put(i, s) for those that land inside the
// source, with i counted from x and s the source pixel, and clear(first, end) for the runs that do
// not. A span that turn(i, n, sums) draws whole is left to it.
template <typename Pixel, typename Put, typename Clear, typename Turn>
void WalkRow(const TurnMap& map, const Pixels<Pixel>& source, int64_t origin, int64_t x, int64_t y, int64_t count,
             const Put& put, const Clear& clear, const Turn& turn) {
    TurnMap::Sums at = map.Start(x, y);
    auto sourcePixel = [&](int64_t sx, int64_t sy) { return source.first[origin + sy * source.pitch + sx]; };
    Span span{};
    if (map.InsideSpan(at, count, span)) {
        clear(0, span.first);
        clear(span.end, count);
        map.Step(at, span.first);
        if (turn(span.first, span.end - span.first, at)) return;
        for (int64_t i = span.first; i < span.end; ++i, map.Step(at)) put(i, sourcePixel(map.SourceX(at), map.SourceY(at)));
        return;
    }
    for (int64_t i = 0; i < count; ++i, map.Step(at)) {
        const int64_t sx = map.SourceX(at), sy = map.SourceY(at);
        if (map.Lands(sx, sy))
            put(i, sourcePixel(sx, sy));
        else
            clear(i, i + 1);
    }
}

// Every visible destination pixel mapped back into the source. The keyed store takes the turn
// loop on the spans; a blend with a row loop gathers the source pixels of each band of a row
// into a buffer (0 where none lands, which the loops keep the destination for) and blends it
// whole, so that no per-pixel rule is made; other blends put pixel by pixel.
template <typename Pixel, typename Maker>
int32_t RotateBlit(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, const Rotation& rotation,
                   int32_t obj, int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom,
                   const Maker& maker) {
    const int64_t width = int64_t{dstRight} - dstLeft, height = int64_t{dstBottom} - dstTop;
    const int64_t srcWidth = int64_t{srcRight} - srcLeft, srcHeight = int64_t{srcBottom} - srcTop;
    const Window clip = TargetClip();
    const int64_t xStart = dstLeft < clip.left ? clip.left - dstLeft : 0;
    const int64_t xEnd = clip.right < dstRight ? clip.right - dstLeft : width;
    const int64_t yStart = dstTop < clip.top ? clip.top - dstTop : 0;
    const int64_t yEnd = clip.bottom < dstBottom ? clip.bottom - dstTop : height;
    if (xEnd < xStart || yEnd < yStart) return 1;
    if (rotation.zoomed && !(rotation.zoom > 0)) return 1;
    const LockedPair<Pixel> locked(obj);
    if (!locked) return 0;
    const Pixels<Pixel>& source = locked.Source();

    const int32_t angle = (rotation.angle % 360 + 360) % 360;
    const int64_t sine = g_sineTable[angle], cosine = g_sineTable[angle + 90];
    const SourceScale toSource{rotation.zoomed, rotation.zoomed ? 1 / rotation.zoom : 1};
    auto half = [&](int64_t side) {
        return rotation.zoomed ? base::FloatToInt(rotation.zoom * static_cast<double>(side >> 1)) : side >> 1;
    };
    // Source columns and rows that exist: inside the rectangle and inside the surface.
    TurnMap map{.cosine = cosine,
                .sine = sine,
                .halfWidth = half(width),
                .halfHeight = half(height),
                .offsetX = (width - srcWidth) >> 1,
                .offsetY = (height - srcHeight) >> 1,
                .sxLow = std::max<int64_t>(0, -int64_t{srcLeft}),
                .sxHigh = std::min(srcWidth, source.width - srcLeft),
                .syLow = std::max<int64_t>(0, -int64_t{srcTop}),
                .syHigh = std::min(srcHeight, source.height - srcTop),
                .toSource = toSource,
                .spans = blend::Rows() != nullptr,
                .across = {},
                .down = {}};
    map.across = InsideSums(toSource, map.sxLow, map.sxHigh, map.offsetX);
    map.down = InsideSums(toSource, map.syLow, map.syHigh, map.offsetY);
    const int64_t origin = int64_t{srcTop} * source.pitch + srcLeft;
    const int64_t count = xEnd - xStart;

    blend::RowArgs* args = nullptr;
    if (const blend::Row<Pixel> row = RowLoopFor<Pixel>(maker, count * (yEnd - yStart), args)) {
        args->rows = 1;  // a band a call
        constexpr int64_t kBand = 256;
        Pixel band[kBand];
        for (int64_t y = yStart; y < yEnd; ++y) {
            Pixel* out = locked.Target().Row(dstTop + y) + dstLeft;
            for (int64_t x = xStart; x < xEnd; x += kBand) {
                const int64_t n = std::min(kBand, xEnd - x);
                WalkRow(
                    map, source, origin, x, y, n, [&](int64_t i, Pixel s) { band[i] = s; },
                    [&](int64_t first, int64_t end) { std::fill(band + first, band + end, Pixel{0}); },
                    [&](int64_t i, int64_t span, const TurnMap::Sums& at) {
                        return TurnRow(map, source, origin, band + i, span, at, false);
                    });
                row(band, out + x, n, *args);
            }
        }
        return 1;
    }
    maker.Apply(count * (yEnd - yStart), [&](const auto& rule) {
        for (int64_t y = yStart; y < yEnd; ++y) {
            Pixel* out = locked.Target().Row(dstTop + y) + dstLeft + xStart;
            WalkRow(
                map, source, origin, xStart, y, count, [&](int64_t i, Pixel s) { BlendPixel(rule, s, out[i]); },
                [](int64_t, int64_t) {},
                [&](int64_t i, int64_t span, const TurnMap::Sums& at) {
                    if constexpr (std::is_same_v<Maker, Fixed<Store>>)
                        return TurnRow(map, source, origin, out + i, span, at, true);
                    return false;
                });
        }
    });
    return 1;
}

}  // namespace

int32_t BlitHalf16(int32_t x, int32_t y, int32_t obj, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                   int32_t srcBottom) {
    return StraightBlit<uint16_t>(x, y, obj, srcLeft, srcTop, srcRight, srcBottom, Fixed<HalfBlend<uint16_t>>{});
}
int32_t BlitHalf32(int32_t x, int32_t y, int32_t obj, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                   int32_t srcBottom) {
    return StraightBlit<uint32_t>(x, y, obj, srcLeft, srcTop, srcRight, srcBottom, Fixed<HalfBlend<uint32_t>>{});
}

int32_t BlitAlpha16(int32_t x, int32_t y, float alpha, int32_t obj, int32_t srcLeft, int32_t srcTop,
                    int32_t srcRight, int32_t srcBottom) {
    return StraightBlit<uint16_t>(x, y, obj, srcLeft, srcTop, srcRight, srcBottom, Opacity{alpha});
}
int32_t BlitAlpha32(int32_t x, int32_t y, float alpha, int32_t obj, int32_t srcLeft, int32_t srcTop,
                    int32_t srcRight, int32_t srcBottom) {
    return StraightBlit<uint32_t>(x, y, obj, srcLeft, srcTop, srcRight, srcBottom, Opacity{alpha});
}

int32_t BlitAdd16(int32_t x, int32_t y, int32_t obj, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                  int32_t srcBottom) {
    return StraightBlit<uint16_t>(x, y, obj, srcLeft, srcTop, srcRight, srcBottom, Fixed<AddBlend>{});
}
int32_t BlitAdd32(int32_t x, int32_t y, int32_t obj, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                  int32_t srcBottom) {
    return StraightBlit<uint32_t>(x, y, obj, srcLeft, srcTop, srcRight, srcBottom, Fixed<AddBlend>{});
}

int32_t BlitAddAlpha16(int32_t x, int32_t y, float factor, int32_t obj, int32_t srcLeft, int32_t srcTop,
                       int32_t srcRight, int32_t srcBottom) {
    return StraightBlit<uint16_t>(x, y, obj, srcLeft, srcTop, srcRight, srcBottom, AddFactor{factor});
}
int32_t BlitAddAlpha32(int32_t x, int32_t y, float factor, int32_t obj, int32_t srcLeft, int32_t srcTop,
                       int32_t srcRight, int32_t srcBottom) {
    return StraightBlit<uint32_t>(x, y, obj, srcLeft, srcTop, srcRight, srcBottom, AddFactor{factor});
}

int32_t BlitRotate16(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, int32_t angle,
                     int32_t obj, int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom) {
    return RotateBlit<uint16_t>(dstLeft, dstTop, dstRight, dstBottom, {angle, false, 1}, obj, srcLeft, srcTop,
                                srcRight, srcBottom, Fixed<Store>{});
}
int32_t BlitRotate32(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, int32_t angle,
                     int32_t obj, int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom) {
    return RotateBlit<uint32_t>(dstLeft, dstTop, dstRight, dstBottom, {angle, false, 1}, obj, srcLeft, srcTop,
                                srcRight, srcBottom, Fixed<Store>{});
}

int32_t BlitRotateZoom16(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, int32_t angle,
                         float zoom, int32_t obj, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                         int32_t srcBottom) {
    return RotateBlit<uint16_t>(dstLeft, dstTop, dstRight, dstBottom, {angle, true, zoom}, obj, srcLeft, srcTop,
                                srcRight, srcBottom, Fixed<Store>{});
}
int32_t BlitRotateZoom32(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, int32_t angle,
                         float zoom, int32_t obj, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                         int32_t srcBottom) {
    return RotateBlit<uint32_t>(dstLeft, dstTop, dstRight, dstBottom, {angle, true, zoom}, obj, srcLeft, srcTop,
                                srcRight, srcBottom, Fixed<Store>{});
}

int32_t BlitRotateZoomAlpha16(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                              int32_t angle, float zoom, float alpha, int32_t obj, int32_t srcLeft,
                              int32_t srcTop, int32_t srcRight, int32_t srcBottom) {
    return RotateBlit<uint16_t>(dstLeft, dstTop, dstRight, dstBottom, {angle, true, zoom}, obj, srcLeft, srcTop,
                                srcRight, srcBottom, Opacity{alpha});
}
int32_t BlitRotateZoomAlpha32(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                              int32_t angle, float zoom, float alpha, int32_t obj, int32_t srcLeft,
                              int32_t srcTop, int32_t srcRight, int32_t srcBottom) {
    return RotateBlit<uint32_t>(dstLeft, dstTop, dstRight, dstBottom, {angle, true, zoom}, obj, srcLeft, srcTop,
                                srcRight, srcBottom, Opacity{alpha});
}

int32_t BlitRotateZoomAdd16(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                            int32_t angle, float zoom, float factor, int32_t obj, int32_t srcLeft,
                            int32_t srcTop, int32_t srcRight, int32_t srcBottom) {
    return RotateBlit<uint16_t>(dstLeft, dstTop, dstRight, dstBottom, {angle, true, zoom}, obj, srcLeft, srcTop,
                                srcRight, srcBottom, AddFactor{factor});
}
int32_t BlitRotateZoomAdd32(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                            int32_t angle, float zoom, float factor, int32_t obj, int32_t srcLeft,
                            int32_t srcTop, int32_t srcRight, int32_t srcBottom) {
    return RotateBlit<uint32_t>(dstLeft, dstTop, dstRight, dstBottom, {angle, true, zoom}, obj, srcLeft, srcTop,
                                srcRight, srcBottom, AddFactor{factor});
}

}  // namespace nkDraw
