// The particle draw types: pixels, trails of pixels or lines with colour gradients, thick
// trails, sparks, scatters, twinkles, polygons and their additive variants in 16-bit and 32-bit
// twins (one template over the primitives of the depth), and sprites drawn through a template
// object's display type.
#include <algorithm>
#include <cmath>

#include "base/convert.h"
#include "base/random.h"
#include "base/wrap.h"
#include "display/display_table.h"
#include "display/particles/emitter.h"
#include "display/particles/particles.h"
#include "engine/draw/primitives.h"
#include "runtime/event/event_table.h"
#include "runtime/event/event_update.h"
#include "runtime/event/object_body.h"
#include "runtime/motion/direction.h"

namespace display {

using namespace runtime;
using base::FloatToInt;
using base::StoreFloat;

// Draws one particle at a time through a table of function pointers indexed by the emitter's draw
// type. Filling the table for a depth binds the pixel and line types to that depth's primitives,
// while the sprite types go through DrawEvent at both depths. An entry packs its arguments into a
// Subject, and the routine goes by the sign of the life: positive is alive, negative is a dead
// head with its trail draining, zero draws nothing. The pointers start out null, so the table must
// be cleared or filled before the first call, and the pixel and line types expect the caller to
// hold the lock.
std::array<ParticleDrawFn, PARTICLE_DRAW_COUNT> ParticleDrawTable;

namespace {

// Polygons draw at most this many sides, whatever the emitter asks.
constexpr int32_t kPolygonSidesMax = 4096;

// The primitives of one depth, plotting opaque, additive, or additive from the left neighbour.
enum class Ink { Opaque, Add, AddFromLeft };
// Depth and ink are settled at compile time, so a routine written over a Pen makes no such test
// per pixel. The depth has to match the locked buffer: BeginDrawing and LockTarget both test for a
// screen depth of 32 and treat anything else as 16.
template <int Depth, Ink I>
struct Pen {
    static void Pixel(int32_t x, int32_t y, uint32_t c) {
        if constexpr (Depth == 16) {
            if constexpr (I == Ink::Opaque) nkDraw::PutPixel16(x, y, c);
            if constexpr (I == Ink::Add) nkDraw::AddPixel16(x, y, c);
            if constexpr (I == Ink::AddFromLeft) nkDraw::AddPixelFromLeft16(x, y, c);
        } else {
            if constexpr (I == Ink::Opaque) nkDraw::PutPixel32(x, y, c);
            if constexpr (I == Ink::Add) nkDraw::AddPixel32(x, y, c);
            if constexpr (I == Ink::AddFromLeft) nkDraw::AddPixelFromLeft32(x, y, c);
        }
    }
    // There is no line that adds from the left neighbour, so AddFromLeft would fall back to plain
    // additive lines. The table pairs that ink with FadeDot and Scatter alone, which plot pixels.
    static void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c) {
        if constexpr (Depth == 16) {
            if constexpr (I == Ink::Opaque)
                nkDraw::Line16(x1, y1, x2, y2, c, 1);
            else
                nkDraw::AddLine16(x1, y1, x2, y2, c, 1);
        } else {
            if constexpr (I == Ink::Opaque)
                nkDraw::Line32(x1, y1, x2, y2, c, 1);
            else
                nkDraw::AddLine32(x1, y1, x2, y2, c, 1);
        }
    }
};

// Channel values are truncated and only their low eight bits count.
uint32_t Colorref(double r, double g, double b) {
    // Red takes the low byte, so 16, 32, 48 gives 0x302010. Values out of range wrap instead of
    // clamping: 300 becomes 44 and -1 becomes 255, so a gradient that overshoots jumps in colour.
    return (static_cast<uint32_t>(FloatToInt(r)) & 255) |
           (static_cast<uint32_t>(FloatToInt(g)) & 255) << 8 |
           (static_cast<uint32_t>(FloatToInt(b)) & 255) << 16;
}

struct Colour {
    float r = 0, g = 0, b = 0;
    uint32_t Ref() const { return Colorref(r, g, b); }
    void Add(const Colour& step) {
        r = StoreFloat(static_cast<double>(r) + step.r);
        g = StoreFloat(static_cast<double>(g) + step.g);
        b = StoreFloat(static_cast<double>(b) + step.b);
    }
    void Subtract(const Colour& step) {
        r = StoreFloat(static_cast<double>(r) - step.r);
        g = StoreFloat(static_cast<double>(g) - step.g);
        b = StoreFloat(static_cast<double>(b) - step.b);
    }
};

struct Point {
    int32_t x = 0, y = 0;
};

// Everything a draw routine reads, gathered once per particle. `life` is clamped so that the
// dying sets never reach before the trail, whatever a save file or a script left there.
struct Subject {
    // An emitter that moves its own particles passes the same record as owner and emitter. In
    // shared mode they differ: the owner gives the origin and the particle life, the emitter gives
    // colours, steps, sprite settings and the draw offset.
    const EventRecord& owner;
    const EventRecord& emitter;
    const Particle& p;
    std::span<const TrailPoint> trail;
    int32_t n;     // trail points minus one
    int32_t life;  // L

    // With a trail of 5 points n is 4, and a life of -9 is held at -5. The draining loops then end
    // at n + life + 1 = 0 for points and n + life + 2 = 1 for segments, the lowest index for which
    // T[i - 1] exists.
    Subject(const EventRecord& o, const Particle& particle, std::span<const TrailPoint> t,
            const EventRecord& e)
        : owner(o),
          emitter(e),
          p(particle),
          trail(t),
          n(static_cast<int32_t>(t.size()) - 1),
          life(std::max(particle.life, -(static_cast<int32_t>(t.size())))) {}

    // The position is truncated before the offset is added, and the offset is the drawing
    // emitter's, so a shared emitter shows the owner's particles at its own place.
    Point Screen(float x, float y) const {
        return {base::WrapAdd(FloatToInt(x), emitter.I32(EM_drawOffsetX)),
                base::WrapAdd(FloatToInt(y), emitter.I32(EM_drawOffsetY))};
    }
    Point Head() const { return Screen(p.x, p.y); }
    Point At(int32_t i) const {
        return Screen(trail[static_cast<size_t>(i)].x, trail[static_cast<size_t>(i)].y);
    }
    // The oldest trail index to draw for a living particle: life 2 with n = 5 gives 2, and from
    // life 5 on it stays at 5, the last valid index. Call it for a positive life only, since a
    // negative one would be returned as it is.
    int32_t Age() const { return std::min(life, n); }

    Colour Start() const {
        return {static_cast<float>(emitter.I32(EM_startRed)),
                static_cast<float>(emitter.I32(EM_startGreen)),
                static_cast<float>(emitter.I32(EM_startBlue))};
    }
    Colour End() const {
        return {static_cast<float>(emitter.I32(EM_endRed)),
                static_cast<float>(emitter.I32(EM_endGreen)),
                static_cast<float>(emitter.I32(EM_endBlue))};
    }
    // One step has two uses: it is added when walking from the end colour at the tail towards the
    // head, and subtracted when walking from the start colour at the head towards the tail.
    Colour TrailStep() const {
        return {emitter.F32(EM_trailStepRed), emitter.F32(EM_trailStepGreen),
                emitter.F32(EM_trailStepBlue)};
    }
    // The colour at age `age`: it reaches the end colour at the particle life.
    uint32_t FadedAt(int32_t age) const {
        // With a start of 200 and a life step of 1.5, age 10 gives 200 - 15 = 185. The age must
        // not be negative, or the colour moves past the start colour, away from the end one.
        return Colour{StoreFloat(emitter.I32(EM_startRed) -
                                 static_cast<double>(age) * emitter.F32(EM_lifeStepRed)),
                      StoreFloat(emitter.I32(EM_startGreen) -
                                 static_cast<double>(age) * emitter.F32(EM_lifeStepGreen)),
                      StoreFloat(emitter.I32(EM_startBlue) -
                                 static_cast<double>(age) * emitter.F32(EM_lifeStepBlue))}
            .Ref();
    }
    uint32_t Faded() const { return FadedAt(life); }
};

// Segment i runs from T[i - 1] (first end) to T[i]; the head segment from p to T[0].
template <class P, bool Thick>
void Segment(Point a, Point b, uint32_t c) {
    if constexpr (Thick) {
        // A plus-shaped brush: the line is drawn shifted one pixel to each side and then in place.
        // With additive ink, pixels shared by several of the five lines receive the colour once
        // per line.
        constexpr int32_t kOffsets[5][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {0, 0}};
        for (const auto& o : kOffsets) P::Line(a.x + o[0], a.y + o[1], b.x + o[0], b.y + o[1], c);
    } else {
        P::Line(a.x, a.y, b.x, b.y, c);
    }
}

// Points T[from] down to T[to] in the tail gradient.
template <class P>
void TailPoints(const Subject& s, int32_t from, int32_t to) {
    // The end colour belongs to index `from`, wherever that lies, so the gradient depends on where
    // the caller starts. Nothing is drawn when `from` is below `to`.
    Colour c = s.End();
    const Colour step = s.TrailStep();
    for (int32_t i = from; i >= to; --i) {
        const Point q = s.At(i);
        P::Pixel(q.x, q.y, c.Ref());
        c.Add(step);
    }
}

// Segments `from` down to `to` in the tail gradient, or in one colour.
template <class P, bool Thick>
void TailSegments(const Subject& s, int32_t from, int32_t to) {
    // The lower bound must be at least 1, because segment i reads T[i - 1]. For n = 4 and life -1
    // the caller passes 5, which is above `from`, and nothing is drawn.
    Colour c = s.End();
    const Colour step = s.TrailStep();
    for (int32_t i = from; i >= to; --i) {
        Segment<P, Thick>(s.At(i - 1), s.At(i), c.Ref());
        c.Add(step);
    }
}
template <class P>
void SegmentsIn(const Subject& s, int32_t from, int32_t to, uint32_t c) {
    for (int32_t i = from; i >= to; --i)
        P::Line(s.At(i - 1).x, s.At(i - 1).y, s.At(i).x, s.At(i).y, c);
}

template <class P, bool Thick>
void HeadSegment(const Subject& s, uint32_t c) {
    // ShiftTrail runs before the motion, so T[0] is where the particle stood before its last move,
    // and this segment joins that point to the present position.
    Segment<P, Thick>(s.Head(), s.At(0), c);
}

// Segments 1 to n - 1 in the head gradient.
template <class P, bool Thick>
void DimSegments(const Subject& s) {
    Colour c = s.Start();
    const Colour step = s.TrailStep();
    // Segment n, the oldest, is left out: with n = 4 this draws segments 1, 2 and 3, and with n =
    // 1 none.
    for (int32_t i = 1; i <= s.n - 1; ++i) {
        Segment<P, Thick>(s.At(i - 1), s.At(i), c.Ref());
        c.Subtract(step);
    }
}

// The head cross of types 8 and 23, and the cross of types 9 and 24 (another order).
template <class P>
void HeadCross(Point q, uint32_t c) {
    P::Pixel(q.x + 1, q.y, c);
    P::Pixel(q.x - 1, q.y, c);
    P::Pixel(q.x, q.y + 1, c);
    P::Pixel(q.x, q.y - 1, c);
    P::Pixel(q.x, q.y, c);
}
template <class P>
void Cross(Point q, uint32_t c) {
    P::Pixel(q.x - 1, q.y, c);
    P::Pixel(q.x + 1, q.y, c);
    P::Pixel(q.x, q.y - 1, c);
    P::Pixel(q.x, q.y + 1, c);
    P::Pixel(q.x, q.y, c);
}

// floor(k r) for one draw.
int32_t RandomBelow(int32_t k) { return FloatToInt(k * base::RandomUnit()); }

template <class P>
void Dot(const Subject& s) {
    if (s.life > 0) P::Pixel(s.Head().x, s.Head().y, s.Start().Ref());
}

template <class P>
void Trail(const Subject& s) {
    if (s.life > 0) {
        // Tail first and head last, so that with opaque ink the start colour ends up on top where
        // they overlap.
        TailPoints<P>(s, s.n, 0);
        P::Pixel(s.Head().x, s.Head().y, s.Start().Ref());
    } else if (s.life < 0) {
        // The trail drains from its newest end as the life climbs back to 0. With n = 4, life -5
        // draws T[4] to T[0], life -4 draws T[4] to T[1], and life -1 draws T[4] alone.
        TailPoints<P>(s, s.n, s.n + s.life + 1);
    }
}

template <class P, bool Thick>
void TrailLine(const Subject& s) {
    if (s.life > 0) {
        // The gradient starts at the oldest segment drawn, not at n: with n = 10 and life 3,
        // segment 3 has the end colour and segments 2 and 1 are one and two steps on.
        TailSegments<P, Thick>(s, s.Age(), 1);
        HeadSegment<P, Thick>(s, s.Start().Ref());
    } else if (s.life < 0) {
        TailSegments<P, Thick>(s, s.n, s.n + s.life + 2);
    }
}

// Four steps of a random walk from the head, x drawn before y at every step.
template <class P>
void Spark(const Subject& s) {
    if (s.life <= 0) return;
    const uint32_t c = s.Faded();
    const Point q = s.Head();
    P::Pixel(q.x, q.y, c);
    int32_t dx = 0, dy = 0;
    // The offsets accumulate, so the last pixel lies at most four pixels from the head on each
    // axis. The walk is drawn afresh on each call and nothing of it is kept. Separate statements
    // fix the order of the random draws, which function arguments would leave unspecified.
    for (int32_t step = 0; step < 4; ++step) {
        dx += RandomBelow(3) - 1;
        dy += RandomBelow(3) - 1;
        P::Pixel(q.x + dx, q.y + dy, c);
    }
}

template <class P, bool Thick>
void TrailLineDim(const Subject& s) {
    if (s.life > 0) HeadSegment<P, Thick>(s, s.Start().Ref());
    // A dying trail is not shortened here. It shrinks because ShiftTrail goes on pushing the
    // resting head's position into the front, until the old points have moved out of the end.
    if (s.life != 0) DimSegments<P, Thick>(s);
}

template <class P>
void Flicker(const Subject& s) {
    if (s.life <= 0) return;
    const int32_t v = base::g_random.Next();
    P::Pixel(s.Head().x, s.Head().y, v > 16383 ? s.Start().Ref() : s.End().Ref());
}

template <class P>
void FadeDot(const Subject& s) {
    if (s.life > 0) P::Pixel(s.Head().x, s.Head().y, s.Faded());
}

template <class P>
void TrailTwinkle(const Subject& s) {
    if (g_framePhase == 0) {
        // Dot ignores dying particles, so in this phase a draining trail disappears altogether and
        // the tail twinkles along with the head.
        Dot<P>(s);
    } else if (s.life > 0) {
        TailPoints<P>(s, s.n, 0);
        HeadCross<P>(s.Head(), s.Start().Ref());
    } else if (s.life < 0) {
        TailPoints<P>(s, s.n, s.n + s.life + 1);
    }
}

template <class P>
void Twinkle(const Subject& s) {
    if (s.life <= 0) return;
    if (g_framePhase != 0)
        Cross<P>(s.Head(), s.Faded());
    else
        P::Pixel(s.Head().x, s.Head().y, s.Faded());
}

// Three pixels about the head: offsets -3..2 twice and -2..1 once, x drawn before y.
template <class P>
void Scatter(const Subject& s) {
    if (s.life <= 0) return;
    const uint32_t c = s.Faded();
    const Point q = s.Head();
    for (const int32_t k : {6, 6, 4}) {
        const int32_t dx = RandomBelow(k) - k / 2;
        const int32_t dy = RandomBelow(k) - k / 2;
        P::Pixel(q.x + dx, q.y + dy, c);
    }
}

// The corners start at the particle's heading, at its distance from the owner's origin.
template <class P>
void Polygon(const Subject& s) {
    if (s.life <= 0) return;
    const int32_t ox = s.owner.I32(EM_originX), oy = s.owner.I32(EM_originY);
    // The differences are taken in double, so coordinates far apart cannot overflow an integer.
    // The particle's motion thus sets the size of the polygon: one sitting on the origin collapses
    // it to a point.
    const double radius =
        std::sqrt((static_cast<double>(ox) - s.p.x) * (static_cast<double>(ox) - s.p.x) +
                  (static_cast<double>(oy) - s.p.y) * (static_cast<double>(oy) - s.p.y));
    const int32_t baseX = base::WrapAdd(ox, s.emitter.I32(EM_drawOffsetX));
    const int32_t baseY = base::WrapAdd(oy, s.emitter.I32(EM_drawOffsetY));
    // The centre is the owner's origin shifted by the drawing emitter's offset, not the particle's
    // own position.
    auto corner = [&](int32_t a) {
        return Point{base::WrapAdd(baseX, FloatToInt(radius * DirSin(a))),
                     base::WrapAdd(baseY, FloatToInt(radius * DirNegCos(a)))};
    };
    const uint32_t c = s.Faded();
    int32_t a = FloatToInt(s.p.heading);
    Point previous = corner(a);
    // A count of zero or less draws nothing. The figure closes only if the angle step times the
    // number of sides makes whole turns; nothing here joins the last corner to the first.
    const int32_t sides = std::min(s.emitter.I32(EM_polygonSides), kPolygonSidesMax);
    for (int32_t side = 0; side < sides; ++side) {
        a = base::WrapAdd(a, s.emitter.I32(EM_polygonAngleStep));
        const Point next = corner(a);
        P::Line(next.x, next.y, previous.x, previous.y, c);
        previous = next;
    }
}

// One colour faded by age (by the owner's life while dying).
template <class P>
void TrailLineAge(const Subject& s) {
    if (s.life > 0) {
        const uint32_t c = s.Faded();
        SegmentsIn<P>(s, s.Age(), 1, c);
        P::Line(s.Head().x, s.Head().y, s.At(0).x, s.At(0).y, c);
    } else if (s.life < 0) {
        // The negative life cannot serve as an age: life -3 would give the start colour plus three
        // steps. The full particle life holds the colour where the fade ended.
        SegmentsIn<P>(s, s.n, s.n + s.life + 2, s.FadedAt(s.owner.I32(EM_particleLife)));
    }
}

template <class P>
void Block(const Subject& s) {
    if (s.life <= 0) return;
    const uint32_t c = s.Faded();
    const Point q = s.Head();
    P::Pixel(q.x, q.y, c);
    P::Pixel(q.x + 1, q.y, c);
    P::Pixel(q.x, q.y + 1, c);
    P::Pixel(q.x + 1, q.y + 1, c);
}

// Age points, not all points, and the head cross; every pixel added inside the clip only.
template <class P>
void AddTrail(const Subject& s) {
    if (s.life > 0) {
        TailPoints<P>(s, s.Age(), 0);
        HeadCross<P>(s.Head(), s.Start().Ref());
    } else if (s.life < 0) {
        TailPoints<P>(s, s.n, s.n + s.life + 1);
    }
}

template <class P>
void AddCross(const Subject& s) {
    if (s.life > 0) Cross<P>(s.Head(), s.Faded());
}

// Turns a routine on a Subject into a plain function with the table's signature. An empty trail is
// refused because n would be -1 and reading T[0] would run past the span.
template <void (*Routine)(const Subject&)>
void Entry(const EventRecord& owner, const Particle& p, std::span<const TrailPoint> trail,
           const EventRecord& emitter) {
    if (trail.empty()) return;
    Routine(Subject(owner, p, trail, emitter));
}

// ---- The sprite types: the template object drawn by its own display type. ----

// The template's cell for frame f of its animation data, or its base cell without any. False
// when the data would divide by zero or less.
bool SetCell(EventRecord& t, const EventRecord* animation, int32_t f) {
    if (!animation) {
        t.SetI32(OBJ_dDrawX1, t.I32(OBJ_BASE_X1));
        t.SetI32(OBJ_dDrawY1, t.I32(OBJ_BASE_Y1));
        t.SetI32(OBJ_dDrawX2, t.I32(OBJ_BASE_X2));
        t.SetI32(OBJ_dDrawY2, t.I32(OBJ_BASE_Y2));
        return true;
    }
    const int32_t perRow = t.I32(OBJ_CELLS_PER_ROW);
    if (perRow <= 0) return false;
    const int32_t cw = t.I32(OBJ_CELL_WIDTH), ch = t.I32(OBJ_CELL_HEIGHT);
    // With 4 cells per row, cells of 32 by 32 and a base y of 64, frame 6 is column 2, row 1: x
    // from 64 to 96, y from 96 to 128. Columns count from x = 0, while rows count from
    // OBJ_BASE_Y1.
    const int32_t x1 = base::WrapMul(f % perRow, cw);
    const int32_t y1 = base::WrapAdd(t.I32(OBJ_BASE_Y1), base::WrapMul(f / perRow, ch));
    t.SetI32(OBJ_dDrawX1, x1);
    t.SetI32(OBJ_dDrawX2, base::WrapAdd(x1, cw));
    t.SetI32(OBJ_dDrawY1, y1);
    t.SetI32(OBJ_dDrawY2, base::WrapAdd(y1, ch));
    return true;
}

// Plain and Trail step through the frames by the template's animation speed; Life and TrailLife
// spread the animation once over the particle's life. The two trail kinds also draw a sprite at
// trail points and go on while the particle is dying.
enum class SpriteKind { Plain, Trail, Life, TrailLife };

struct Sprite {
    const Subject& s;
    int32_t templateEvent;
    EventRecord& t;

    // One sprite at (x, y) with the angle `angle` before the spin of `age`.
    void At(float x, float y, int32_t angle, int32_t age, const float* blend,
            const float* zoom) const {
        // Bit 1 takes the given angle, bit 2 adds the spin; with neither the angle is 0. The spin
        // is in hundredths per unit of age: 250 at age 10 adds 25.
        const int32_t flags = s.emitter.I32(EM_spriteAngleFlags);
        int32_t a = (flags & 1) ? angle : 0;
        if (flags & 2)
            a = base::WrapAdd(
                a, FloatToInt(static_cast<double>(age) * s.emitter.I32(EM_spriteSpin) * 0.01));
        t.SetI32(OBJ_dAngle, a);
        // The centre is subtracted so that it lands on the point: offset 100, x 20 and centre 16
        // put the left edge at 104.
        t.SetF32(OBJ_dXdwpos, StoreFloat(static_cast<double>(s.emitter.I32(EM_drawOffsetX)) + x -
                                         t.I32(OBJ_CENTRE_X)));
        t.SetF32(OBJ_dYdwpos, StoreFloat(static_cast<double>(s.emitter.I32(EM_drawOffsetY)) + y -
                                         t.I32(OBJ_CENTRE_Y)));
        if (blend && s.emitter.I32(EM_spriteBlendEnabled) != 0)
            t.SetI32(OBJ_dBlend, FloatToInt(*blend));
        if (zoom && s.emitter.I32(EM_spriteZoomEnabled) != 0) t.SetF32(OBJ_dZoom, *zoom);
        DrawEvent(t.I32(OBJ_dDrawFn), templateEvent);
    }
    // The direction of travel at a trail point: towards the next newer point (the particle
    // itself for T[0]); the current angle where they coincide.
    int32_t TrailAngle(int32_t i) const {
        const TrailPoint& here = s.trail[static_cast<size_t>(i)];
        const float nx = i > 0 ? s.trail[static_cast<size_t>(i) - 1].x : s.p.x;
        const float ny = i > 0 ? s.trail[static_cast<size_t>(i) - 1].y : s.p.y;
        // At overwrites OBJ_dAngle with each sprite, so where two points coincide the fallback is
        // the angle of the sprite drawn just before, spin included.
        return DirFromVectorOr(StoreFloat(static_cast<double>(nx) - here.x),
                               StoreFloat(static_cast<double>(ny) - here.y), t.I32(OBJ_dAngle));
    }
};

// The frame of the sprite types, or false when the data divides by zero or less.
bool FrameOf(SpriteKind kind, const Subject& s, const EventRecord& t, const EventRecord& animation,
             int32_t& f) {
    const int64_t frames = int64_t{animation.I32(0x10)} + 1;  // the last frame + 1
    if (frames <= 0 || frames > INT32_MAX) return false;
    const int32_t particleLife = s.owner.I32(EM_particleLife);
    if (kind == SpriteKind::Plain || kind == SpriteKind::Trail) {
        const int64_t speed = int64_t{t.I32(OBJ_cAnimSp)} + 1;
        if (speed <= 0) return false;
        // A dying trail uses the full particle life as its age, which freezes the frame. For a
        // living one, OBJ_cAnimSp = 2 holds each frame for 3 updates: age 10 with 4 frames gives
        // 10 / 3 = 3.
        const int64_t age = s.life > 0 ? s.life : particleLife;
        f = static_cast<int32_t>((age / speed) % frames);
        return true;
    }
    if (s.life < 0) {
        f = static_cast<int32_t>(frames - 1);
    } else {
        // Dividing by life + 1 keeps the result below the frame count even at the final age. With
        // 8 frames and a particle life of 15, life 7 gives 3.5, so frame 3, and life 15 gives 7.5,
        // so frame 7.
        const int64_t lives = int64_t{particleLife} + 1;
        if (lives <= 0) return false;
        f = FloatToInt(static_cast<double>(frames) / static_cast<double>(lives) * s.life);
    }
    return true;
}

template <SpriteKind Kind>
void DrawSprite(const Subject& s) {
    constexpr bool kTrail = Kind == SpriteKind::Trail || Kind == SpriteKind::TrailLife;
    constexpr bool kLife = Kind == SpriteKind::Life || Kind == SpriteKind::TrailLife;
    if (s.life == 0 || (!kTrail && s.life < 0)) return;
    const int32_t templateEvent = s.emitter.I32(EM_templateEvent);
    EventRecord* t = EventAt(templateEvent);
    // Only an object may serve: the fields written here mean other things in other kinds.
    if (!t || t->Kind() != EVKIND_OBJECT) return;
    // The template is one record written over for each particle, and its fields keep the last
    // values after the draw. Whatever differs between particles must therefore be set again before
    // DrawEvent.
    t->SetF32(OBJ_dSXsiz, s.p.w);
    t->SetF32(OBJ_dSYsiz, s.p.h);
    const int32_t animationEvent = t->I32(OBJ_ANIM_EVENT);
    const EventRecord* animation = animationEvent != 0 ? EventAt(animationEvent) : nullptr;
    int32_t f = 0;
    if (animation) {
        if (!FrameOf(Kind, s, *t, *animation, f)) return;
        if (kLife) {
            // The frame passes through a 16-bit field of the template, so the cell is chosen from
            // the narrowed value. Plain and Trail leave that field alone.
            t->SetI16(OBJ_cNowFrm, static_cast<int16_t>(f));
            f = t->I16(OBJ_cNowFrm);
        }
    }
    if (!SetCell(*t, animation, f)) return;

    const Sprite sprite{s, templateEvent, *t};
    const EventRecord& e = s.emitter;
    const int32_t heading = FloatToInt(s.p.heading);
    if constexpr (!kTrail) {
        const float blend = StoreFloat(e.I32(EM_spriteBlendStart) -
                                       static_cast<double>(s.life) * e.F32(EM_spriteBlendLifeStep));
        const float zoom = StoreFloat(e.I32(EM_spriteZoomStart) -
                                      static_cast<double>(s.life) * e.F32(EM_spriteZoomLifeStep));
        sprite.At(s.p.x, s.p.y, heading, s.life, &blend, &zoom);
        return;
    }
    // These start at the oldest sprite's values, and trailSprite steps them on after each draw, so
    // it must be called from the highest index down.
    float blend = static_cast<float>(e.I32(EM_spriteBlendEnd));
    float zoom = static_cast<float>(e.I32(EM_spriteZoomEnd));
    auto trailSprite = [&](int32_t i, int32_t age) {
        const TrailPoint& q = s.trail[static_cast<size_t>(i)];
        sprite.At(q.x, q.y, sprite.TrailAngle(i), age, &blend, &zoom);
        blend = StoreFloat(static_cast<double>(blend) + e.F32(EM_spriteBlendTrailStep));
        zoom = StoreFloat(static_cast<double>(zoom) + e.F32(EM_spriteZoomTrailStep));
    };
    if (s.life > 0) {
        // A trail point is given the age at which it was the head: at life 10 the head has 10,
        // T[0] has 9 and T[3] has 6. Life and index both grow by one per update, so a point keeps
        // its spin as it moves down the trail.
        for (int32_t i = s.Age(); i >= 1; --i) trailSprite(i, s.life - i - 1);
        trailSprite(0, s.life - 1);
        const float blendStart = static_cast<float>(e.I32(EM_spriteBlendStart));
        const float zoomStart = static_cast<float>(e.I32(EM_spriteZoomStart));
        sprite.At(s.p.x, s.p.y, heading, s.life, &blendStart, &zoomStart);
    } else {
        // The ages are negative here, but again life and index rise together: T[2] at life -5 and
        // T[3] at life -4 both give -9, so the spin of a point stands still while the trail
        // drains.
        for (int32_t i = s.n; i >= s.n + s.life + 1; --i) trailSprite(i, s.life - i - 2);
    }
}

template <int D>
void Fill() {
    using Opaque = Pen<D, Ink::Opaque>;
    using Add = Pen<D, Ink::Add>;
    using Left = Pen<D, Ink::AddFromLeft>;
    // Slot 0 and any slot not assigned below must still hold a callable function, because the
    // caller checks the type's range but not the pointer.
    ParticleDrawTableClear();
    ParticleDrawTable[1] = &Entry<&Dot<Opaque>>;
    ParticleDrawTable[2] = &Entry<&Trail<Opaque>>;
    ParticleDrawTable[3] = &Entry<&TrailLine<Opaque, false>>;
    ParticleDrawTable[4] = &Entry<&Spark<Opaque>>;
    ParticleDrawTable[5] = &Entry<&TrailLineDim<Opaque, false>>;
    ParticleDrawTable[6] = &Entry<&Flicker<Opaque>>;
    ParticleDrawTable[7] = &Entry<&FadeDot<Opaque>>;
    ParticleDrawTable[8] = &Entry<&TrailTwinkle<Opaque>>;
    ParticleDrawTable[9] = &Entry<&Twinkle<Opaque>>;
    ParticleDrawTable[10] = &Entry<&Scatter<Opaque>>;
    ParticleDrawTable[11] = &Entry<&Polygon<Opaque>>;
    ParticleDrawTable[12] = &Entry<&TrailLine<Opaque, true>>;
    ParticleDrawTable[13] = &Entry<&TrailLineDim<Opaque, true>>;
    ParticleDrawTable[14] = &Entry<&TrailLineAge<Opaque>>;
    ParticleDrawTable[15] = &Entry<&Block<Opaque>>;
    ParticleDrawTable[16] = &Entry<&DrawSprite<SpriteKind::Plain>>;
    ParticleDrawTable[17] = &Entry<&DrawSprite<SpriteKind::Trail>>;
    ParticleDrawTable[18] = &Entry<&DrawSprite<SpriteKind::Life>>;
    ParticleDrawTable[19] = &Entry<&DrawSprite<SpriteKind::TrailLife>>;
    ParticleDrawTable[20] = &Entry<&FadeDot<Add>>;
    ParticleDrawTable[21] = &Entry<&FadeDot<Left>>;
    ParticleDrawTable[22] = &Entry<&Spark<Add>>;
    ParticleDrawTable[23] = &Entry<&AddTrail<Add>>;
    ParticleDrawTable[24] = &Entry<&AddCross<Add>>;
    ParticleDrawTable[25] = &Entry<&Scatter<Left>>;
    ParticleDrawTable[26] = &Entry<&TrailLine<Add, false>>;
    ParticleDrawTable[27] = &Entry<&Polygon<Add>>;
    ParticleDrawTable[28] = &Entry<&TrailLine<Add, true>>;
    ParticleDrawTable[29] = &Entry<&TrailLineAge<Add>>;
}

}  // namespace

// Fills the slots that draw nothing, so that callers need no test for them.
void ParticleDrawNone(const EventRecord&, const Particle&, std::span<const TrailPoint>,
                      const EventRecord&) {}

// Also serves late frames on its own: BeginDrawing clears the table, and the pass still moves and
// ages the particles while their draws do nothing.
void ParticleDrawTableClear() { ParticleDrawTable.fill(&ParticleDrawNone); }

void ParticleDrawTableInit16() { Fill<16>(); }

void ParticleDrawTableInit32() { Fill<32>(); }

}  // namespace display
