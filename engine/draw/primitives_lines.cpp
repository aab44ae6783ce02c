// Lines and ellipse outlines. Coordinates come from scripts and may lie anywhere in the 32-bit
// range: both walks start where they enter the clip, with their error terms computed for that
// point, so they draw exactly the pixels of the whole walk in time bounded by the clip's size.
#include <algorithm>
#include <vector>

#include "engine/draw/primitives_internal.h"

namespace nkDraw {
namespace {

using namespace primitives;

// ---- Lines ----

// A Bresenham walk along its major axis: step k (0 <= k < count) is at major0 + k and
// minor0 + minorStep x m(k), where m(k) is the number of minor steps taken so far.
struct LineWalk {
    int64_t major0, minor0, minorStep;
    int64_t majorDelta, minorDelta;  // |difference| of each axis, majorDelta >= minorDelta
    int64_t count;
    bool xMajor;
};

// The walk of the line's rule: x-major lines (dx > dy) run from the end with the smaller x and
// include the other end; all others run from the end with the smaller y and leave it out.
LineWalk WalkOf(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    const int64_t dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = y2 > y1 ? y2 - y1 : y1 - y2;
    if (dx > dy) {
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        return {x1, y1, y2 > y1 ? 1 : -1, dx, dy, dx + 1, true};
    }
    if (y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    return {y1, x1, x2 > x1 ? 1 : -1, dy, dx, std::max<int64_t>(dy, 1), false};
}

// The minor steps taken and the error term after k steps, from the step rule err := err - minor,
// with err += major and one minor step whenever err falls below 0, starting at major >> 1: err
// stays in 0..major-1, so m(k) = ceil((k x minor - err0) / major). Unsigned 64 bits hold every
// product, since k and both deltas are below 2^32.
void StateAt(const LineWalk& walk, int64_t k, int64_t& steps, int64_t& err) {
    const uint64_t major = walk.majorDelta, minor = walk.minorDelta, start = major >> 1;
    if (major == 0) {
        steps = 0;
        err = 0;
        return;
    }
    const uint64_t taken = (static_cast<uint64_t>(k) * minor + (major - 1 - start)) / major;
    steps = static_cast<int64_t>(taken);
    err = static_cast<int64_t>(taken * major + start - static_cast<uint64_t>(k) * minor);
}

// Walks the steps whose major coordinate lies in the clip, from the first of them; with
// `testMinor` the minor coordinate is tested per pixel (clipEach 1), else every pixel is known
// to be inside (clipEach 0, both ends inside).
template <typename Pixel, bool testMinor, typename Plot>
void WalkLine(const LineWalk& walk, const base::Rect& clip, Plot plot) {
    const int64_t majorLow = walk.xMajor ? clip.left : clip.top, majorHigh = walk.xMajor ? clip.right : clip.bottom;
    const int64_t minorLow = walk.xMajor ? clip.top : clip.left, minorHigh = walk.xMajor ? clip.bottom : clip.right;
    const int64_t first = std::max<int64_t>(0, majorLow - walk.major0);
    const int64_t last = std::min(walk.count - 1, majorHigh - 1 - walk.major0);
    if (first > last) return;
    int64_t steps, err;
    StateAt(walk, first, steps, err);
    const int64_t major = walk.major0 + first;
    int64_t minor = walk.minor0 + walk.minorStep * steps;
    // The pixel's index moves with the walk; it is only used while the pixel is inside.
    const int64_t majorStride = walk.xMajor ? 1 : g_lockPitch, minorStride = walk.xMajor ? g_lockPitch : 1;
    Pixel* const pixels = LockedPixels<Pixel>();
    int64_t index = major * majorStride + minor * minorStride;
    for (int64_t k = first;; ++k) {
        if (!testMinor || (minor >= minorLow && minor < minorHigh)) plot(pixels[index]);
        if (k == last) break;
        err -= walk.minorDelta;
        if (err < 0) {
            err += walk.majorDelta;
            minor += walk.minorStep;
            index += walk.minorStep * minorStride;
        }
        index += majorStride;
    }
}

template <typename Pixel, typename Plot>
int32_t DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t clipEach, Plot plot) {
    const base::Rect clip = DrawableClip<Pixel>();
    if (clipEach == 0) {
        if (!Inside(clip, x1, y1) || !Inside(clip, x2, y2)) return 0;
        WalkLine<Pixel, false>(WalkOf(x1, y1, x2, y2), clip, plot);
    } else if (!clip.Empty()) {
        WalkLine<Pixel, true>(WalkOf(x1, y1, x2, y2), clip, plot);
    }
    return 1;
}

template <typename Pixel>
int32_t Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorref, int32_t clipEach) {
    const Pixel color = static_cast<Pixel>(ColorrefToPixel(g_pixelFormat, colorref));
    return DrawLine<Pixel>(x1, y1, x2, y2, clipEach, [color](Pixel& pixel) { pixel = color; });
}

template <typename Pixel>
int32_t AddLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorref, int32_t clipEach) {
    const AddColor color(colorref);
    return DrawLine<Pixel>(x1, y1, x2, y2, clipEach,
                           [&color](Pixel& pixel) { pixel = static_cast<Pixel>(color.Apply(pixel)); });
}

// ---- Ellipses ----

// A box of up to 2^32 pixels gives radii up to 2^31: their squares and products fit in 64 bits.
int64_t SquareRoot(int64_t n) {
    uint64_t rest = static_cast<uint64_t>(n), root = 0, bit = uint64_t{1} << 62;
    while (bit > rest) bit >>= 2;
    for (; bit != 0; bit >>= 2) {
        if (rest >= root + bit) {
            rest -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
    }
    return static_cast<int64_t>(root);
}

// The midpoint circle of radius r as the outline steps it: a := r, b := 0, err := r; each step
// err += 1 - 2b, b += 1, and when err < 0: err += 2a - 2, a -= 1; while a >= b.
struct CircleStep {
    int64_t a, b, err;
};

// The step state at b without walking there. Each step keeps err + b² - 2b + a² - a = r², and
// takes a down by at most one while a >= b, so a is the largest value (at most r) with
// a² - a <= r² - b² + 2b.
CircleStep CircleAt(int64_t r, int64_t b) {
    const int64_t room = r * r - b * b + 2 * b;
    const int64_t root = SquareRoot(room);
    const int64_t a = std::min(r, root * root + root <= room ? root + 1 : root);
    return {a, b, room - a * a + a};
}

void Advance(CircleStep& step) {
    step.err += 1 - 2 * step.b;
    ++step.b;
    if (step.err < 0) {
        step.err += 2 * step.a - 2;
        --step.a;
    }
}

// The last b the outline plots (the one before a falls below b).
int64_t LastStep(int64_t r) {
    int64_t low = 0, high = r;  // a(0) = r >= 0; a(r) < r for r > 1
    while (low < high) {
        const int64_t middle = low + (high - low + 1) / 2;
        if (CircleAt(r, middle).a >= middle)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// The ellipse as the circle of the larger radius with the coordinate along the smaller one
// scaled by small / large (truncated).
struct Outline {
    int64_t cx, cy, large, small;
    bool wide;  // rx > ry: the circle's a and b run along x

    // The i-th of the eight points (0..7) of step (a, b).
    void Point(int i, int64_t a, int64_t b, int64_t& x, int64_t& y) const {
        const int64_t u = i < 4 ? a : b, v = i < 4 ? b : a;
        const int64_t near = wide ? u : u * small / large, far = wide ? v * small / large : v;
        x = cx + (i & 1 ? -near : near);
        y = cy + (i & 2 ? -far : far);
    }
};

template <bool test, typename Plot>
void PlotSteps(const Outline& outline, const base::Rect& clip, CircleStep step, int64_t lastB, Plot plot) {
    for (;; Advance(step)) {
        for (int i = 0; i < 8; ++i) {
            int64_t x, y;
            outline.Point(i, step.a, step.b, x, y);
            if (!test || Inside(clip, x, y)) plot(x, y);
        }
        if (step.b >= lastB) break;
    }
}

// The b at which point i's coordinate (x, or y) enters or leaves low..high: each coordinate
// moves one way along the outline's steps, so the steps that put it in range are one interval.
struct StepRange {
    int64_t first, last;
};

StepRange RangeWhere(const Outline& outline, int point, bool alongX, int64_t low, int64_t high, int64_t lastB) {
    auto value = [&](int64_t b) {
        int64_t x, y;
        outline.Point(point, CircleAt(outline.large, b).a, b, x, y);
        return alongX ? x : y;
    };
    const bool rising = value(lastB) >= value(0);
    // The first b for which `holds` is true, for a condition that stays true once it holds.
    auto firstWhere = [&](auto holds) {
        int64_t lo = 0, hi = lastB + 1;
        while (lo < hi) {
            const int64_t middle = lo + (hi - lo) / 2;
            if (holds(value(middle)))
                hi = middle;
            else
                lo = middle + 1;
        }
        return lo;
    };
    if (rising)
        return {firstWhere([&](int64_t v) { return v >= low; }), firstWhere([&](int64_t v) { return v > high; }) - 1};
    return {firstWhere([&](int64_t v) { return v <= high; }), firstWhere([&](int64_t v) { return v < low; }) - 1};
}

// Above this many steps, a clipped outline walks only the steps whose points can meet the clip.
constexpr int64_t kWholeWalkSteps = 1 << 16;

template <typename Plot>
void PlotClipped(const Outline& outline, const base::Rect& clip, int64_t lastB, Plot plot) {
    if (lastB < kWholeWalkSteps) {
        PlotSteps<true>(outline, clip, CircleAt(outline.large, 0), lastB, plot);
        return;
    }
    std::vector<StepRange> ranges;
    for (int i = 0; i < 8; ++i) {
        const StepRange x = RangeWhere(outline, i, true, clip.left, clip.right - 1, lastB);
        const StepRange y = RangeWhere(outline, i, false, clip.top, clip.bottom - 1, lastB);
        const StepRange both{std::max(x.first, y.first), std::min(x.last, y.last)};
        if (both.first <= both.last) ranges.push_back(both);
    }
    std::sort(ranges.begin(), ranges.end(), [](const StepRange& p, const StepRange& q) { return p.first < q.first; });
    int64_t done = -1;  // every step up to this one is drawn
    for (const StepRange& range : ranges) {
        const int64_t first = std::max(range.first, done + 1);
        if (first > range.last) continue;
        PlotSteps<true>(outline, clip, CircleAt(outline.large, first), range.last, plot);
        done = range.last;
    }
}

template <typename Pixel>
int32_t Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorref, int32_t clipEach) {
    const base::Rect clip = DrawableClip<Pixel>();
    if (clipEach == 0) {
        // The box with its right and bottom edges must lie in the clip.
        auto within = [](int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; };
        if (!within(x1, clip.left, clip.right) || !within(x2, clip.left, clip.right) ||
            !within(y1, clip.top, clip.bottom) || !within(y2, clip.top, clip.bottom) || clip.Empty())
            return 0;
    }
    Outline outline;
    outline.cx = (int64_t{x1} + x2) / 2;
    outline.cy = (int64_t{y1} + y2) / 2;
    int64_t rx = (x2 > x1 ? int64_t{x2} - x1 : int64_t{x1} - x2) / 2;
    int64_t ry = (y2 > y1 ? int64_t{y2} - y1 : int64_t{y1} - y2) / 2;
    // So that no point lands on the clip's right or bottom edge.
    if (outline.cx + rx >= clip.right) --rx;
    if (rx <= 0) return 0;
    if (outline.cy + ry >= clip.bottom) --ry;
    if (ry <= 0) return 0;
    outline.wide = rx > ry;
    outline.large = std::max(rx, ry);
    outline.small = std::min(rx, ry);
    const Pixel color = static_cast<Pixel>(ColorrefToPixel(g_pixelFormat, colorref));
    auto plot = [color](int64_t x, int64_t y) { PixelAt<Pixel>(x, y) = color; };
    const int64_t lastB = LastStep(outline.large);
    if (clipEach == 0)
        PlotSteps<false>(outline, clip, CircleAt(outline.large, 0), lastB, plot);
    else if (!clip.Empty())
        PlotClipped(outline, clip, lastB, plot);
    return 1;
}

}  // namespace

int32_t Line16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorref, int32_t clipEach) {
    return Line<uint16_t>(x1, y1, x2, y2, colorref, clipEach);
}
int32_t Line32(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorref, int32_t clipEach) {
    return Line<uint32_t>(x1, y1, x2, y2, colorref, clipEach);
}

int32_t AddLine16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorref, int32_t clipEach) {
    return AddLine<uint16_t>(x1, y1, x2, y2, colorref, clipEach);
}
int32_t AddLine32(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorref, int32_t clipEach) {
    return AddLine<uint32_t>(x1, y1, x2, y2, colorref, clipEach);
}

int32_t Ellipse16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorref, int32_t clipEach) {
    return Ellipse<uint16_t>(x1, y1, x2, y2, colorref, clipEach);
}
int32_t Ellipse32(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorref, int32_t clipEach) {
    return Ellipse<uint32_t>(x1, y1, x2, y2, colorref, clipEach);
}

}  // namespace nkDraw
