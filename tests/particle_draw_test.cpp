// The particle draw types on a small screen in both depths: the pixels of the pixel and line
// types, computed by hand, and the sprite types against a recording display type.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "display/display_table.h"
#include "engine/draw/primitives.h"
#include "particle_fixture.h"
#include "runtime/event/object_body.h"

namespace {

using namespace runtime;
using test_support::MakeEmitter;

constexpr uint32_t kStart = 0x0000F0, kEnd = 0xF00000;  // red at birth, blue at the end

struct Pixel {
    int32_t x, y;
    uint32_t colorref;
};

class ParticleDrawTest : public test_support::ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        if (Is16())
            display::ParticleDrawTableInit16();
        else
            display::ParticleDrawTableInit32();
    }

    // An emitter of trail length n with the colours above and its steps derived for `life`.
    static EventRecord Emitter(int32_t n, int32_t life = 10) {
        EventRecord e =
            MakeEmitter(1, n, {{EM_startRed, 0xF0}, {EM_endBlue, 0xF0}, {EM_particleLife, life}});
        display::EmitterDeriveSteps(e, n, life, true);
        return e;
    }
    // Draws one particle under the lock on a cleared screen and returns the pixels not 0.
    std::vector<uint32_t> Draw(int32_t type, const EventRecord& e, const Particle& p,
                               const std::vector<TrailPoint>& trail) {
        Paint(Screen(), [](int32_t, int32_t) { return 0u; });
        EXPECT_EQ(Is16() ? nkDraw::LockBackBuffer16() : nkDraw::LockBackBuffer32(), 1);
        display::ParticleDrawTable[static_cast<size_t>(type)](e, p, trail, e);
        nkDraw::UnlockBackBuffer();
        return All(Screen());
    }
    std::vector<uint32_t> Expected(std::vector<Pixel> pixels) {
        std::vector<uint32_t> screen(static_cast<size_t>(kWidth * kHeight), 0);
        for (const Pixel& q : pixels)
            screen[static_cast<size_t>(q.y * kWidth + q.x)] = Color(q.colorref);
        return screen;
    }
    static std::vector<Pixel> Changed(const std::vector<uint32_t>& screen) {
        std::vector<Pixel> pixels;
        for (int32_t i = 0; i < kWidth * kHeight; ++i)
            if (screen[static_cast<size_t>(i)] != 0)
                pixels.push_back({i % kWidth, i / kWidth, screen[static_cast<size_t>(i)]});
        return pixels;
    }
};

Particle At(int32_t life, float x, float y, float heading = 0) {
    return {life, x, y, 1, 1, 0, 0, heading, 0, 0};
}

// A vertical trail below the head: T[i] at (10, 10 + i), the head at (10, 9). Each segment of
// a y-major line leaves out its last point, so segment i draws T[i - 1] alone.
std::vector<TrailPoint> Column(int32_t n) {
    std::vector<TrailPoint> trail;
    for (int32_t i = 0; i <= n; ++i) trail.push_back({10, 10.0f + static_cast<float>(i)});
    return trail;
}

TEST_P(ParticleDrawTest, PixelAndLineTypes) {
    // The tail gradient over n + 1 = 3 steps: end, end + step, end + 2 steps.
    const uint32_t t0 = 0xF00000, t1 = 0xA00050, t2 = 0x5000A0;
    const struct {
        const char* name;
        int32_t type, n, life;
        std::vector<Pixel> pixels;
    } cases[] = {
        {"dot", 1, 2, 5, {{10, 9, kStart}}},
        {"dot, dying", 1, 2, -1, {}},
        {"trail: all points then the head",
         2,
         2,
         1,
         {{10, 12, t0}, {10, 11, t1}, {10, 10, t2}, {10, 9, kStart}}},
        {"trail, dying: the oldest points", 2, 2, -2, {{10, 12, t0}, {10, 11, t1}}},
        {"trail line: the age segments", 3, 2, 1, {{10, 10, t0}, {10, 9, kStart}}},
        {"trail line, grown", 3, 2, 7, {{10, 11, t0}, {10, 10, t1}, {10, 9, kStart}}},
        {"trail line, dying", 3, 2, -3, {{10, 11, t0}, {10, 10, t1}}},
        {"dim: head segment, then the head gradient", 5, 2, 4, {{10, 9, kStart}, {10, 10, kStart}}},
        {"dim, dying", 5, 2, -1, {{10, 10, kStart}}},
        {"fade: life 5 of 10", 7, 2, 5, {{10, 9, 0x780078}}},
        {"twinkle off phase: the head", 9, 2, 10, {{10, 9, kEnd}}},
        {"block", 15, 2, 10, {{10, 9, kEnd}, {11, 9, kEnd}, {10, 10, kEnd}, {11, 10, kEnd}}},
        {"additive trail: age points and the head cross",
         23,
         2,
         1,
         {{10, 11, t0},
          {10, 10, t1},
          {9, 9, kStart},
          {11, 9, kStart},
          {10, 8, kStart},
          {10, 9, kStart}}},
        {"additive cross",
         24,
         2,
         10,
         {{9, 9, kEnd}, {11, 9, kEnd}, {10, 8, kEnd}, {10, 10, kEnd}, {10, 9, kEnd}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EventRecord e = Emitter(c.n);
        const std::vector<uint32_t> got = Draw(c.type, e, At(c.life, 10, 9), Column(c.n));
        std::vector<Pixel> expected = c.pixels;
        // The head cross of type 23 puts (x, y + 1) on T[0] and adds it there.
        if (c.type == 23) {
            expected.erase(std::remove_if(expected.begin(), expected.end(),
                                          [](const Pixel& q) { return q.x == 10 && q.y == 10; }),
                           expected.end());
            const uint32_t sum =
                std::min<uint32_t>((t1 & 0xFF) + (kStart & 0xFF), 0xFF) | (t1 & 0xFFFF00);
            expected.push_back({10, 10, sum});
        }
        EXPECT_EQ(got, Expected(expected));
    }
}

TEST_P(ParticleDrawTest, TrailLineCountsByAgeAndBoundsBadLives) {
    const EventRecord e = Emitter(10);
    for (const auto& [life, segments] :
         std::vector<std::pair<int32_t, int32_t>>{{3, 3}, {20, 10}, {-1000, 10}}) {
        SCOPED_TRACE(life);
        const std::vector<Pixel> drawn = Changed(Draw(3, e, At(life, 10, 9), Column(10)));
        // Segments draw T[0..k-1], the head segment p: the column from y 9 down.
        const int32_t head = life > 0 ? 1 : 0;
        EXPECT_EQ(static_cast<int32_t>(drawn.size()), segments + head);
    }
    // Type 2 with n 0: alive the one point in the end colour and the head in the start colour.
    const EventRecord single = Emitter(0);
    EXPECT_EQ(Draw(2, single, At(3, 10, 9), Column(0)),
              Expected({{10, 10, kEnd}, {10, 9, kStart}}));
    EXPECT_EQ(Draw(2, single, At(-1, 10, 9), Column(0)), Expected({{10, 10, kEnd}}));
}

TEST_P(ParticleDrawTest, ChannelsWrapAndTheEdgesClip) {
    EventRecord e = Emitter(2);
    e.SetI32(EM_startRed, 256);
    e.SetI32(EM_startGreen, 0x40);
    EXPECT_EQ(Draw(1, e, At(1, 10, 9), Column(2)), Expected({{10, 9, 0x004000}}))
        << "256 draws as 0";
    // Crosses and blocks at the corners draw what lies inside.
    const EventRecord plain = Emitter(2);
    EXPECT_EQ(Draw(24, plain, At(10, 0, 0), Column(2)),
              Expected({{1, 0, kEnd}, {0, 1, kEnd}, {0, 0, kEnd}}));
    EXPECT_EQ(Draw(15, plain, At(10, kWidth - 1, kHeight - 1), Column(2)),
              Expected({{kWidth - 1, kHeight - 1, kEnd}}));
    const std::vector<TrailPoint> far = {{-100000, -5}, {100000, 5000}, {3, 3}};
    Draw(23, plain, At(-3, kWidth, 0), far);
    Draw(12, plain, At(2, -50000, 7), far);
}

TEST_P(ParticleDrawTest, AdditiveAndThickVariants) {
    EventRecord e = Emitter(2);
    e.SetI32(EM_originX, 30);
    e.SetI32(EM_polygonSides, 3);
    e.SetI32(EM_polygonAngleStep, 85);
    // Adding draws where the plain type draws (the values differ where pixels overlap); the
    // random types take the same draws.
    const struct {
        int32_t additive, plain, life;
    } pairs[] = {{20, 7, 4},  {21, 7, 4},  {22, 4, 4},  {25, 10, 4}, {26, 3, 2},
                 {26, 3, -2}, {27, 11, 4}, {28, 12, 2}, {29, 14, 2}, {29, 14, -2}};
    for (const auto& c : pairs) {
        SCOPED_TRACE(testing::Message()
                     << c.additive << " as " << c.plain << " at life " << c.life);
        auto where = [&](int32_t type) {
            base::g_random.Seed(3);
            std::vector<std::pair<int32_t, int32_t>> points;
            for (const Pixel& q : Changed(Draw(type, e, At(c.life, 20, 9), Column(2))))
                points.push_back({q.x, q.y});
            return points;
        };
        const auto plain = where(c.plain);
        EXPECT_EQ(where(c.additive), plain);
        EXPECT_FALSE(plain.empty());
    }
    // Thick lines: every segment five times, moved by one pixel each way.
    EXPECT_EQ(Changed(Draw(12, e, At(1, 10, 9), Column(2))).size(), 8u)
        << "head segment and one segment";
    EXPECT_EQ(Changed(Draw(13, e, At(4, 10, 9), Column(2))).size(), 8u)
        << "head segment and one dim";
    // The age type draws everything in the colour of its age; dying, the colour at the life.
    const uint32_t faded = 0x780078;  // life 5 of 10
    EXPECT_EQ(Draw(14, e, At(5, 10, 9), Column(2)),
              Expected({{10, 9, faded}, {10, 10, faded}, {10, 11, faded}}));
    EXPECT_EQ(Draw(14, e, At(-2, 10, 9), Column(2)), Expected({{10, 11, kEnd}}));
    // The spark: the head and four steps of a walk, eight draws.
    const uint32_t before = base::g_random.state;
    for (const Pixel& q : Changed(Draw(4, e, At(5, 30, 20), Column(2)))) {
        EXPECT_LE(std::abs(q.x - 30), 4);
        EXPECT_LE(std::abs(q.y - 20), 4);
    }
    EXPECT_EQ(test_support::DrawsSince(before), 8);
    // Twinkling trail: on phase frames the points and a head cross, else the head alone.
    g_framePhase = 1;
    EXPECT_EQ(Changed(Draw(8, e, At(1, 10, 9), Column(2))).size(), 7u)
        << "three points, a cross of five on T[0]";
    g_framePhase = 0;
    EXPECT_EQ(Draw(8, e, At(1, 10, 9), Column(2)), Expected({{10, 9, kStart}}));
    EXPECT_EQ(Changed(Draw(8, e, At(-1, 10, 9), Column(2))).size(), 0u);
    // Adding saturates per channel.
    Paint(Screen(), [](int32_t, int32_t) { return 0u; });
    ASSERT_EQ(Is16() ? nkDraw::LockBackBuffer16() : nkDraw::LockBackBuffer32(), 1);
    for (int32_t k = 0; k < 3; ++k) display::ParticleDrawTable[20](e, At(10, 5, 5), Column(2), e);
    nkDraw::UnlockBackBuffer();
    EXPECT_EQ(Get(Screen(), 5, 5), Color(0xFF0000));
}

// The state whose next draw gives `value`.
uint32_t StateBefore(int32_t value) {
    uint32_t inverse = 214013u;  // Newton's iteration for the inverse modulo 2^32
    for (int32_t i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
    return ((static_cast<uint32_t>(value) << 16) - 2531011u) * inverse;
}

TEST_P(ParticleDrawTest, RandomTypesDrawAsTheGeneratorSays) {
    const EventRecord e = Emitter(2);
    base::g_random.state = StateBefore(16384);
    EXPECT_EQ(Draw(6, e, At(1, 10, 9), Column(2)), Expected({{10, 9, kStart}}));
    base::g_random.state = StateBefore(16383);
    EXPECT_EQ(Draw(6, e, At(1, 10, 9), Column(2)), Expected({{10, 9, kEnd}}));

    // Scatter: three pixels, -3..2 twice and -2..1 once about the head, six draws.
    base::g_random.Seed(7);
    for (int32_t k = 0; k < 200; ++k) {
        const uint32_t before = base::g_random.state;
        for (const Pixel& q : Changed(Draw(10, e, At(1, 30, 20), Column(2)))) {
            EXPECT_GE(q.x, 27);
            EXPECT_LE(q.x, 32);
            EXPECT_GE(q.y, 17);
            EXPECT_LE(q.y, 22);
        }
        EXPECT_EQ(test_support::DrawsSince(before), 6);
    }
}

TEST_P(ParticleDrawTest, PolygonAroundTheOwnersOrigin) {
    EventRecord e = Emitter(2);
    e.SetI32(EM_originX, 30);
    e.SetI32(EM_originY, 20);
    e.SetI32(EM_polygonSides, 4);
    e.SetI32(EM_polygonAngleStep, 64);
    const std::vector<Pixel> drawn = Changed(Draw(11, e, At(10, 30, 10), Column(2)));
    auto has = [&](int32_t x, int32_t y) {
        return std::any_of(drawn.begin(), drawn.end(),
                           [&](const Pixel& q) { return q.x == x && q.y == y; });
    };
    // The corners at radius 10 (the bottom one is the left-out end of both its lines).
    EXPECT_TRUE(has(30, 10) && has(40, 20) && has(20, 20));
    for (const Pixel& q : drawn) {
        EXPECT_GE(std::abs(q.x - 30) + std::abs(q.y - 20), 9) << "on the square";
        EXPECT_LE(std::abs(q.x - 30) + std::abs(q.y - 20), 10);
    }
    e.SetI32(EM_polygonSides, 2000000000);
    Draw(11, e, At(10, 30, 10), Column(2));  // capped, and quick
}

// The sprite types: what the template's display type was given.
struct SpriteCall {
    float x, y;
    int32_t angle, blend, cellX1;
    float zoom;
};
std::vector<SpriteCall> g_sprites;
void RecordSprite(int32_t event) {
    const EventRecord& t = *EventAt(event);
    g_sprites.push_back({t.F32(OBJ_dXdwpos), t.F32(OBJ_dYdwpos), t.I32(OBJ_dAngle),
                         t.I32(OBJ_dBlend), t.I32(OBJ_dDrawX1), t.F32(OBJ_dZoom)});
}

TEST_P(ParticleDrawTest, SpritesThroughTheTemplate) {
    EventRecord e = Emitter(3, 10);
    e.SetI32(EM_templateEvent, 1);
    e.SetI32(EM_spriteBlendEnabled, 1);
    e.SetI32(EM_spriteBlendStart, 100);
    e.SetI32(EM_spriteBlendEnd, 0);
    e.SetI32(EM_spriteAngleFlags, 1);
    e.SetI32(EM_drawOffsetX, 5);
    display::EmitterDeriveSteps(e, 3, 10, true);
    EventRecord t = test_support::MakeObjectAt(0, 0);
    t.SetI32(OBJ_dDrawFn, 7);
    t.SetI32(OBJ_CENTRE_X, 2);
    t.SetI32(OBJ_BASE_X1, 16);
    Scene({e, t, MakeEmitter(1, 0, {})});
    display::DisplayTypeTable.fill(&display::NoOp);
    display::DisplayTypeTable[7] = &RecordSprite;

    g_sprites.clear();
    display::ParticleDrawTable[16](E(0), At(5, 10, 9, 64), Column(3), E(0));
    ASSERT_EQ(g_sprites.size(), 1u);
    EXPECT_EQ(g_sprites[0].x, 13.0f) << "offset 5 + x 10 - centre 2";
    EXPECT_EQ(g_sprites[0].blend, 50) << "faded by age";
    EXPECT_EQ(g_sprites[0].angle, 64);
    EXPECT_EQ(g_sprites[0].cellX1, 16) << "the base cell without animation data";

    g_sprites.clear();
    display::ParticleDrawTable[17](E(0), At(5, 10, 9, 64), Column(3), E(0));
    ASSERT_EQ(g_sprites.size(), 5u) << "T[3], T[2], T[1], T[0] and the head";
    EXPECT_EQ(g_sprites[0].blend, 0);
    EXPECT_EQ(g_sprites[1].blend, 25);
    EXPECT_EQ(g_sprites[0].angle, 0) << "towards the newer point, straight up";
    EXPECT_EQ(g_sprites.back().blend, 100) << "the head at the start blend, whatever its age";

    g_sprites.clear();
    display::ParticleDrawTable[16](E(0), At(-2, 10, 9), Column(3), E(0));
    display::ParticleDrawTable[17](E(0), At(-2, 10, 9), Column(3), E(0));
    EXPECT_EQ(g_sprites.size(), 2u) << "a dying sprite draws its dying points only";

    // Frames over the life from animation data with last frame 7 and 4 cells a row of 8 x 8.
    EventRecord& animation = E(2);
    animation.SetI32(0x10, 7);
    E(1).SetI32(OBJ_ANIM_EVENT, 2);
    E(1).SetI32(OBJ_CELLS_PER_ROW, 4);
    E(1).SetI32(OBJ_CELL_WIDTH, 8);
    E(1).SetI32(OBJ_CELL_HEIGHT, 8);
    const struct {
        int32_t type, life, frame;
    } frames[] = {{18, 5, 3}, {19, -1, 7}, {16, 5, 5}, {16, 9, 1}};
    for (const auto& f : frames) {
        SCOPED_TRACE(testing::Message() << "type " << f.type << " life " << f.life);
        g_sprites.clear();
        display::ParticleDrawTable[static_cast<size_t>(f.type)](E(0), At(f.life, 10, 9), Column(3),
                                                                E(0));
        ASSERT_FALSE(g_sprites.empty());
        EXPECT_EQ(g_sprites.back().cellX1, 8 * (f.frame % 4));
        if (f.type != 16) {
            EXPECT_EQ(E(1).I16(OBJ_cNowFrm), f.frame);
        }
    }
    // Animation data: cAnimSp -1 would divide by zero; a template outside the table or of
    // another kind draws nothing.
    E(1).SetI32(OBJ_ANIM_EVENT, 2);
    E(1).SetI32(OBJ_cAnimSp, -1);
    E(1).SetI32(OBJ_CELLS_PER_ROW, 4);
    g_sprites.clear();
    display::ParticleDrawTable[16](E(0), At(5, 10, 9), Column(3), E(0));
    E(0).SetI32(EM_templateEvent, 1000000);
    display::ParticleDrawTable[17](E(0), At(5, 10, 9), Column(3), E(0));
    E(0).SetI32(EM_templateEvent, 2);
    display::ParticleDrawTable[18](E(0), At(5, 10, 9), Column(3), E(0));
    EXPECT_TRUE(g_sprites.empty());
    display::DisplayTypeTable.fill(&display::NoOp);
}

INSTANTIATE_BOTH_DEPTHS(ParticleDrawTest);

}  // namespace
