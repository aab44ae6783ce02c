// The software 3D device and the Direct3D layer over it: coverage rules, sampling, blending,
// the device and format choices, the colour key and mask alpha, and the bind cache.
#include <cmath>

#include "draw_fixture.h"
#include "engine/d3d/color_key.h"
#include "engine/d3d/flat.h"
#include "platform/cpu.h"
#include "platform/r3d.h"
#include "platform/r3d_spans.h"

namespace {

using platform::PixelLayout;
using platform::r3d::BlendFactor;
using platform::r3d::TLVertex;

constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 1, 3, 2};

// The fast paths a draw takes in turn, after the plain code (path 0): the fast spans by their
// baseline loops (1), their AVX2 ones (2) and, where the processor has AVX-512, their 512-bit
// ones (3) and with VBMI and GFNI too, those (4; each left out elsewhere).
std::vector<int32_t> FastPaths() {
    if (platform::cpu::HasAvx512Vbmi()) return {1, 2, 3, 4};
    if (platform::cpu::HasAvx512()) return {1, 2, 3};
    return {1, 2};
}
void TakePath(platform::r3d::Device& d, int32_t path) {
    d.fastPaths = path > 0;
    d.widestSteps = platform::r3d::Steps(std::max(path - 1, 0));
}

// A quad (x0, y0)-(x1, y1) in the flats' vertex order (BL, TL, BR, TR), texture 0..1.
std::array<TLVertex, 4> Quad(float x0, float y0, float x1, float y1, uint32_t diffuse = 0xFFFFFFFFu, float rhw = 1) {
    return {TLVertex{x0, y1, 0, rhw, diffuse, 0, 0, 1}, TLVertex{x0, y0, 0, rhw, diffuse, 0, 0, 0},
            TLVertex{x1, y1, 0, rhw, diffuse, 0, 1, 1}, TLVertex{x1, y0, 0, rhw, diffuse, 0, 1, 0}};
}

// A device drawing into its own small target, with the target's pixels as A8R8G8B8 (565 widened).
class DeviceTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override {
        target.Create(8, 8, GetParam() == 16 ? PixelLayout::Rgb565 : PixelLayout::Xrgb8888);
        device.SetTarget(&target);
        device.SetViewport(target.Bounds());
        device.BeginScene();
    }
    void Draw(const std::array<TLVertex, 4>& quad) { device.DrawIndexedTriList(quad, kQuadIndices); }
    // The target's pixels after the quad is drawn over a pattern by the plain code, then by each
    // of the FastPaths (the widest stays on).
    std::vector<std::vector<uint32_t>> PlainAndFast(const std::array<TLVertex, 4>& quad) {
        std::vector<std::vector<uint32_t>> pixels;
        std::vector<int32_t> paths = FastPaths();
        paths.insert(paths.begin(), 0);
        for (const int32_t path : paths) {
            for (int32_t y = 0; y < 8; ++y)
                for (int32_t x = 0; x < 8; ++x) DrawTest::Set(target, x, y, uint32_t(x * 0x2315 + y * 0x51A3));
            TakePath(device, path);
            Draw(quad);
            pixels.push_back(DrawTest::All(target));
        }
        return pixels;
    }
    uint32_t At(int32_t x, int32_t y) const {
        if (target.BytesPerPixel() == 4) return DrawTest::Get(target, x, y) & 0xFFFFFF;
        const uint32_t p = DrawTest::Get(target, x, y), r = p >> 11, g = p >> 5 & 63, b = p & 31;
        return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
    }
    void Fill(uint32_t rgb) {
        const uint32_t pixel = target.BytesPerPixel() == 4 ? rgb : (rgb >> 19 & 31) << 11 | (rgb >> 10 & 63) << 5 | (rgb >> 3 & 31);
        target.Fill(nullptr, pixel);
    }
    // An RGB colour as the target holds it: 565 cut and widened again.
    static uint32_t Shown(uint32_t rgb) {
        if (GetParam() == 32) return rgb;
        const uint32_t r = rgb >> 19 & 31, g = rgb >> 10 & 63, b = rgb >> 3 & 31;
        return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
    }
    std::vector<int32_t> Covered() const {
        std::vector<int32_t> covered;
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
                if (At(x, y) != 0) covered.push_back(y * 8 + x);
        return covered;
    }
    static bool Near(uint32_t a, uint32_t b, int32_t tolerance) {
        for (int32_t shift = 0; shift <= 16; shift += 8)
            if (std::abs(int32_t(a >> shift & 0xFF) - int32_t(b >> shift & 0xFF)) > tolerance) return false;
        return true;
    }
    platform::Surface target;
    platform::r3d::Device device;
};

std::vector<int32_t> Block(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    std::vector<int32_t> cells;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) cells.push_back(y * 8 + x);
    return cells;
}

TEST_P(DeviceTest, CoverageFollowsIntegerCentresAndTheTopLeftRule) {
    const struct {
        const char* what;
        std::array<TLVertex, 4> quad;
        std::vector<int32_t> covered;
    } cases[] = {
        {"integer quad", Quad(0, 0, 4, 4), Block(0, 0, 4, 4)},
        {"half-pixel quad", Quad(0.5f, 0.5f, 4.5f, 4.5f), Block(1, 1, 5, 5)},
        {"negative width is wound anticlockwise", Quad(4, 0, 0, 4), {}},
        {"cut to the target", Quad(-100, 6, 1e30f, 1e9f), Block(0, 6, 8, 8)},
        {"not finite", Quad(0, 0, NAN, 4), {}},
        {"rhw 0", Quad(0, 0, 4, 4, 0xFFFFFFFFu, 0), {}},
    };
    for (const auto& c : cases) {
        Fill(0);
        Draw(c.quad);
        EXPECT_EQ(Covered(), c.covered) << c.what;
    }
    Fill(0);
    device.EndScene();
    Draw(Quad(0, 0, 4, 4));
    EXPECT_EQ(Covered(), std::vector<int32_t>{}) << "outside a scene nothing is drawn";
}

TEST_P(DeviceTest, UntexturedDrawsItsColourAndKeyedTexelsAreDrawnWithoutBlending) {
    Draw(Quad(0, 0, 8, 8, 0x80FF8040u));
    EXPECT_EQ(At(3, 3), Shown(0xFF8040u)) << "opaque white times the diffuse colour";
    platform::Surface texture;
    texture.Create(2, 2, PixelLayout::Argb1555);
    texture.Fill(nullptr, 0x001F);  // blue, alpha 0
    device.SetTexture(&texture);
    device.state.minFilter = device.state.magFilter = platform::r3d::Filter::Point;
    Draw(Quad(0, 0, 8, 8));
    EXPECT_EQ(At(5, 5), 0x0000FFu) << "no alpha test";
}

TEST_P(DeviceTest, BlendModesAtBothDepths) {
    const struct {
        BlendFactor source, dest;
        uint32_t argb, destination, expected;
    } cases[] = {
        {BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, 0x80FF0000u, 0x0000FF, 0x800080},   // alpha
        {BlendFactor::SrcAlpha, BlendFactor::One, 0x80FF0000u, 0x2020FF, 0xA020FF},           // add
        {BlendFactor::SrcAlpha, BlendFactor::One, 0xFFFF0000u, 0x8080FF, 0xFF80FF},           // add saturates
        {BlendFactor::Zero, BlendFactor::InvSrcAlpha, 0x80000000u, 0xFF8000, 0x7F4000},       // darken
        {BlendFactor::InvDestColor, BlendFactor::Zero, 0xFFFFFFFFu, 0xFF8000, 0x007FFF},      // invert
        {BlendFactor::DestColor, BlendFactor::SrcAlpha, 0x80808080u, 0x804020, 0x804020},     // multiply
    };
    for (const auto& c : cases) {
        Fill(c.destination);
        const uint32_t destination = At(0, 0);
        device.state.alphaBlend = true;
        device.state.source = c.source;
        device.state.dest = c.dest;
        Draw(Quad(0, 0, 8, 8, c.argb));
        // 565 loses the low bits of both inputs: the tolerance grows with them.
        EXPECT_TRUE(Near(At(4, 4), c.expected, GetParam() == 16 ? 12 : 1))
            << std::hex << c.argb << " over " << destination << " gives " << At(4, 4);
    }
}

TEST_P(DeviceTest, PointAndLinearFilteringOfATwoByTwoTexture) {
    platform::Surface texture;
    texture.Create(2, 2, PixelLayout::Argb8888);
    DrawTest::Set(texture, 0, 0, 0xFF000000);
    DrawTest::Set(texture, 1, 0, 0xFFFF0000);
    DrawTest::Set(texture, 0, 1, 0xFF0000FF);
    DrawTest::Set(texture, 1, 1, 0xFFFF00FF);
    device.SetTexture(&texture);
    device.state.magFilter = platform::r3d::Filter::Point;
    Draw(Quad(0, 0, 8, 8));
    EXPECT_EQ(At(1, 1), 0x000000u);
    EXPECT_EQ(At(6, 1), 0xFF0000u);
    EXPECT_EQ(At(1, 6), 0x0000FFu);
    EXPECT_EQ(At(6, 6), 0xFF00FFu);  // exact at both depths: full channels survive 565
    device.state.magFilter = platform::r3d::Filter::Linear;
    Draw(Quad(0, 0, 8, 8));
    // Pixel 4 samples 4 / 8 x 2 - 0.5 = texel 0.5, halfway between the columns; pixel 2 texel 0.
    EXPECT_TRUE(Near(At(4, 2), Shown(0x7F0000), 2)) << std::hex << At(4, 2);
    EXPECT_TRUE(Near(At(2, 4), Shown(0x00007F), 2)) << std::hex << At(2, 4);
    // Pixel 0 samples texel -0.5, wrapping halfway to the far column; row 0 likewise.
    EXPECT_TRUE(Near(At(0, 2), Shown(0x7F0000), 2)) << std::hex << At(0, 2);
    EXPECT_TRUE(Near(At(4, 0), Shown(0x7F007F), 2)) << std::hex << At(4, 0);
}

TEST_P(DeviceTest, PerspectiveFollowsRhw) {
    // An 8-texel ramp; the right edge four times nearer: u = (u/w) / (1/w) along the row.
    platform::Surface texture;
    texture.Create(8, 1, PixelLayout::Argb8888);
    for (int32_t x = 0; x < 8; ++x) DrawTest::Set(texture, x, 0, 0xFF000000u | uint32_t(x * 32) << 16);
    device.SetTexture(&texture);
    device.state.minFilter = device.state.magFilter = platform::r3d::Filter::Point;
    auto quad = Quad(0, 0, 8, 8);
    quad[2].rhw = quad[3].rhw = 4;  // right vertices
    Draw(quad);
    for (int32_t x = 0; x < 8; ++x) {
        const double t = x / 8.0, u = t * 4 / ((1 - t) + t * 4);  // q = 1 - t + 4 t, u q = 4 t
        const int32_t texel = int32_t(std::floor(u * 8));
        EXPECT_EQ(At(x, 3), Shown(uint32_t(texel * 32) << 16)) << "x " << x;
    }
}

TEST_P(DeviceTest, TheTexelCopyKeepsThePlainPixels) {
    // Quads of a texel a pixel and of the flats' slightly reduced steps, at whole and half
    // pixels, wrapping past the texture's edge, from every layout.
    for (const PixelLayout layout : {PixelLayout::Rgb565, PixelLayout::Rgb555, PixelLayout::Argb1555,
                                     PixelLayout::Argb4444, PixelLayout::Argb8888, PixelLayout::Xrgb8888}) {
        platform::Surface texture;
        texture.Create(4, 3, layout);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < texture.Pitch(); ++x) texture.Row(y)[x] = static_cast<uint8_t>(x * 37 + y * 91 + 5);
        device.SetTexture(&texture);
        device.state.minFilter = device.state.magFilter = platform::r3d::Filter::Point;
        for (const float at : {0.0f, 0.5f, -1.25f, 3.0f}) {
            auto quad = Quad(at, at, at + 8, at + 8);
            const float scale = at == 3.0f ? 8.0f / 8.5f : 1.0f;
            for (auto& v : quad) v.tu = v.tu * 2 * scale + 0.25f, v.tv = v.tv * 8 / 3 * scale;
            std::vector<uint32_t> pixels[2];
            for (const bool fast : {false, true}) {
                Fill(0x123456);
                device.fastPaths = fast;
                Draw(quad);
                pixels[fast] = DrawTest::All(target);
            }
            EXPECT_EQ(pixels[1], pixels[0]) << int(layout) << " at " << at;
        }
    }
    device.fastPaths = true;
}

TEST_P(DeviceTest, TheBlendedBilinearSpanKeepsThePlainPixels) {
    // Turned and zoomed quads of alpha-only blends, with the texture's alpha alone or modulated,
    // from every layout, over a patterned target.
    const struct {
        BlendFactor source, dest;
    } blends[] = {{BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha},
                  {BlendFactor::SrcAlpha, BlendFactor::One},
                  {BlendFactor::Zero, BlendFactor::InvSrcAlpha},
                  {BlendFactor::One, BlendFactor::One}};
    for (const PixelLayout layout : {PixelLayout::Rgb565, PixelLayout::Rgb555, PixelLayout::Argb1555,
                                     PixelLayout::Argb4444, PixelLayout::Argb8888, PixelLayout::Xrgb8888}) {
        platform::Surface texture;
        texture.Create(5, 4, layout);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < texture.Pitch(); ++x) texture.Row(y)[x] = static_cast<uint8_t>(x * 53 + y * 97 + 11);
        device.SetTexture(&texture);
        device.state.minFilter = device.state.magFilter = platform::r3d::Filter::Linear;
        device.state.alphaBlend = true;
        for (const auto& blend : blends)
            for (const bool modulate : {false, true})
                for (const uint32_t diffuse : {0xFFFFFFFFu, 0x80FFFFFFu, 0x00FFFFFFu}) {
                    device.state.source = blend.source;
                    device.state.dest = blend.dest;
                    device.state.alphaModulate = modulate;
                    auto quad = Quad(-1.5f, 0.25f, 9, 7.75f, diffuse);
                    quad[1].x += 2, quad[2].x -= 2;  // a slant
                    for (auto& v : quad) v.tu = v.tu * 1.7f - 0.3f, v.tv = v.tv * 1.3f + 0.1f;
                    const auto pixels = PlainAndFast(quad);
                    for (size_t path = 1; path < pixels.size(); ++path)
                        EXPECT_EQ(pixels[path], pixels[0])
                            << int(layout) << " " << int(blend.source) << "/" << int(blend.dest) << " " << modulate
                            << " " << std::hex << diffuse << " path " << path;
                }
    }
    device.fastPaths = true;
    device.state.alphaBlend = false;
}

TEST_P(DeviceTest, RowsOfOneFractionKeepThePlainPixels) {
    // Level quads of one texel a pixel over many rows from every layout, sampling halfway between
    // texels, on them or between, each way, blended or not: each row takes the row above's lerps
    // of the texel row they share. Narrow quads and wide ones, whose rows take several whole
    // steps. Drawn twice, the texture changed between: nothing is kept past a draw. And a quad
    // drawn into its own texture, which reads what it wrote.
    constexpr double kFractions[] = {0, 0.5, 0.25, 0.625};
    platform::Surface screen;
    screen.Create(105, 19, target.Format().layout);
    // The screen after drawing the quad on a patterned screen and texture, twice if `changed`.
    const auto drawn = [&screen](platform::Surface& texture, const std::array<TLVertex, 4>& quad, bool blend,
                                 int32_t path, bool changed) {
        uint32_t pattern = 7;
        for (platform::Surface* s : {&screen, &texture})
            for (int32_t y = 0; y < s->Height(); ++y)
                for (int32_t x = 0; x < s->Pitch(); ++x) s->Row(y)[x] = uint8_t((pattern = pattern * 69069u + 1) >> 24);
        platform::r3d::Device d;
        d.SetTarget(&screen);
        d.SetViewport(screen.Bounds());
        d.SetTexture(&texture);
        d.BeginScene();
        d.state.minFilter = d.state.magFilter = platform::r3d::Filter::Linear;
        d.state.alphaBlend = blend;
        d.state.source = BlendFactor::SrcAlpha, d.state.dest = BlendFactor::InvSrcAlpha;
        TakePath(d, path);
        d.DrawIndexedTriList(quad, kQuadIndices);
        if (changed) {
            for (int32_t y = 0; y < texture.Height(); ++y) texture.Row(y)[y % texture.Pitch()] ^= 0x5A;
            d.DrawIndexedTriList(quad, kQuadIndices);
        }
        return DrawTest::All(screen);
    };
    uint32_t seed = 99;
    const auto next = [&seed](uint32_t n) { return seed = seed * 1103515245u + 12345u, (seed >> 16) % n; };
    for (const PixelLayout layout : {PixelLayout::Rgb565, PixelLayout::Rgb555, PixelLayout::Argb1555,
                                     PixelLayout::Argb4444, PixelLayout::Argb8888, PixelLayout::Xrgb8888}) {
        platform::Surface texture;
        texture.Create(128, 32, layout);
        for (const double fu : kFractions)
            for (const double fv : kFractions)
                for (const bool blend : {false, true})
                    for (const double scale : {1.0, 1.0005})  // the fractions drifting, a step every 8 pixels
                        for (const int32_t wide : {48, 100}) {
                            const double x0 = next(3), y0 = next(3), u0 = next(8) + fu, v0 = next(8) + fv;
                            auto quad = Quad(float(x0), float(y0), float(x0 + wide), float(y0 + 16),
                                             blend ? 0x80FFFFFFu : 0xFFFFFFFFu);
                            for (auto& v : quad)
                                v.tu = float((u0 + v.tu * wide * scale) / 128), v.tv = float((v0 + v.tv * 16) / 32);
                            const std::vector<uint32_t> plain = drawn(texture, quad, blend, 0, true);
                            for (const int32_t path : FastPaths())
                                ASSERT_EQ(drawn(texture, quad, blend, path, true), plain)
                                    << int(layout) << " at " << fu << ", " << fv << (blend ? " blended" : "") << " x "
                                    << scale << ", " << wide << " wide, path " << path;
                        }
    }
    for (const bool blend : {false, true}) {
        auto quad = Quad(0, 1, 48, 17, 0x80FFFFFFu);
        for (auto& v : quad) v.tu = v.tu * 48 / float(screen.Width()), v.tv = (1 + v.tv * 16) / 19;  // texel rows y - 1 and y into row y
        const std::vector<uint32_t> plain = drawn(screen, quad, blend, 0, false);
        for (const int32_t path : FastPaths())
            EXPECT_EQ(drawn(screen, quad, blend, path, false), plain) << "into its own texture, path " << path;
    }
}

TEST_P(DeviceTest, TurnedQuadsOneAfterAnotherKeepThePlainPixels) {
    // Turned, blended bilinear quads in turn, each sharing with the one before it its texel step
    // along the rows in one coordinate (and that coordinate's side) but not in the other, or
    // both steps but one side: what the fast spans keep from one span to the next must follow.
    // Last, a zoomed quad whose rows start with samples on texel corners, the first at the
    // texture's.
    const struct {
        float ax, ay, bx, by;  // the texture's u and v edges on the screen
        int32_t width, height;
        float uScale, vScale;
        float centre = 4, shift = 0;  // the quad's centre on the screen, the texture's shift
    } quads[] = {
        {3, 1, -1, 3, 8, 8, 1, 1},
        {3, -1, 1, 3, 8, 8, 1, 1},   // the v step turned
        {-3, -1, 1, -3, 8, 8, 1, 1},  // the u step turned
        {-3, -1, 1, -3, 8, 4, 1, 2},  // the height halved, the v step kept
        {-3, -1, 1, -3, 4, 4, 2, 2},  // the width halved, the u step kept
        {16, 0, 0, 16, 8, 8, 1, 1, 8, 0.0625f},  // pixel (0, 0) samples at texel (0, 0)
    };
    device.state.minFilter = device.state.magFilter = platform::r3d::Filter::Linear;
    device.state.alphaBlend = true;
    device.state.alphaModulate = true;
    for (const auto& q : quads) {
        platform::Surface texture;
        texture.Create(q.width, q.height, PixelLayout::Argb8888);
        for (int32_t y = 0; y < q.height; ++y)
            for (int32_t x = 0; x < texture.Pitch(); ++x) texture.Row(y)[x] = static_cast<uint8_t>(x * 71 + y * 29 + 3);
        device.SetTexture(&texture);
        std::array<TLVertex, 4> quad;
        const float corners[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};  // BL, TL, BR, TR as (u, v)
        for (size_t k = 0; k < 4; ++k) {
            const float u = corners[k][0] - 0.5f, v = corners[k][1] - 0.5f;
            quad[k] = TLVertex{q.centre + u * q.ax + v * q.bx, q.centre + u * q.ay + v * q.by, 0, 1, 0x80FFFFFFu, 0,
                               corners[k][0] * q.uScale + q.shift, corners[k][1] * q.vScale + q.shift};
        }
        const auto pixels = PlainAndFast(quad);
        for (size_t path = 1; path < pixels.size(); ++path)
            EXPECT_EQ(pixels[path], pixels[0]) << q.ax << " " << q.ay << " " << q.width << "x" << q.height << " path " << path;
    }
    device.state.alphaBlend = false;
    device.SetTexture(nullptr);
}

TEST_P(DeviceTest, FastPathsKeepThePlainPixelsInRandomCases) {
    // Turned, zoomed and offset quads into targets of several sizes under clipping viewports,
    // with every layout and a missing texture, both filters, blending off or by any factors,
    // white, translucent, coloured and shaded vertices, equal and unequal rhw; and pixel-snapped
    // quads of about one texel a pixel (level or all but level), at any texel offset (whole,
    // half and other fractions, where rows share their texel rows' lerps), wrapping;
    // sometimes four times larger (many rows), and sometimes more triangles than a flat's two:
    // overlapping, culled between, drawn twice, or a second triangle whose texture is shifted,
    // so that the two meet on every row with positions that jump there.
    const std::vector<uint16_t> kIndexLists[] = {
        {0, 1, 2, 1, 3, 2},
        {0, 1, 2, 0, 1, 3, 1, 3, 2},
        {0, 1, 2, 2, 1, 0, 1, 3, 2},
        {1, 3, 2, 0, 1, 2, 1, 3, 2, 0, 1, 2},
    };
    uint32_t shapeSeed = 777;  // its own sequence, so the cases above stay as they were
    const auto shape = [&shapeSeed](uint32_t n) {
        shapeSeed = shapeSeed * 1103515245u + 12345u;
        return (shapeSeed >> 8) % n;
    };
    // Whole, half, quarter and other fractions of a texel on a snapped quad's exact positions, each
    // way: rows of samples halfway between texels, on them, or between, all the rows alike.
    uint32_t offsetSeed = 4242;
    const auto offset = [&offsetSeed](uint32_t n) {
        offsetSeed = offsetSeed * 1103515245u + 12345u;
        return (offsetSeed >> 8) % n;
    };
    constexpr double kFractions[] = {0, 0.5, 0.25, 0.625};
    constexpr PixelLayout kLayouts[] = {PixelLayout::Rgb565,   PixelLayout::Rgb555,   PixelLayout::Argb1555,
                                        PixelLayout::Argb4444, PixelLayout::Argb8888, PixelLayout::Xrgb8888};
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const auto real = [&next](double low, double high) { return low + (high - low) * next(10001) / 10000.0; };
    for (int32_t trial = 0; trial < 2000; ++trial) {
        const int32_t big = shape(6) == 0 ? 4 : 1;
        const std::vector<uint16_t>* indices = &kIndexLists[shape(4) ? 0 : 1 + shape(3)];
        // A snapped quad spans wider targets and textures, so that its runs take whole steps.
        const bool snapped = next(3) == 0;
        const int32_t wide = snapped ? 3 : 1;
        platform::Surface screen, texture;
        screen.Create((int32_t(next(40 * wide)) + 1) * big, (int32_t(next(30)) + 1) * big, target.Format().layout);
        const bool textured = next(8) != 0;
        // Sides of powers of two keep a snapped quad's texel positions exact (at texel centres).
        const bool exact = snapped && next(2);
        texture.Create(exact ? 1 << next(7) : int32_t(next(9 * wide * wide)) + 1, exact ? 1 << next(4) : int32_t(next(9)) + 1,
                       kLayouts[next(6)]);
        for (int32_t y = 0; y < texture.Height(); ++y)
            for (int32_t x = 0; x < texture.Pitch(); ++x) texture.Row(y)[x] = static_cast<uint8_t>(next(256));
        platform::r3d::Device d;
        d.SetTarget(&screen);
        const int32_t left = int32_t(next(6)) - 2, top = int32_t(next(6)) - 2;
        d.SetViewport({left, top, left + int32_t(next(45 * wide)) * big, top + int32_t(next(35)) * big});
        d.SetTexture(textured ? &texture : nullptr);
        d.BeginScene();
        d.state.minFilter = next(2) ? platform::r3d::Filter::Linear : platform::r3d::Filter::Point;
        d.state.magFilter = next(2) ? platform::r3d::Filter::Linear : platform::r3d::Filter::Point;
        d.state.alphaBlend = next(3) != 0;
        d.state.source = static_cast<BlendFactor>(next(6));
        d.state.dest = static_cast<BlendFactor>(next(6));
        if (next(2)) d.state.source = BlendFactor::SrcAlpha, d.state.dest = BlendFactor::InvSrcAlpha;
        d.state.alphaModulate = next(4) != 0;
        d.state.shade = next(4) ? platform::r3d::ShadeMode::Gouraud : platform::r3d::ShadeMode::Flat;
        const uint32_t colours[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0x00FFFFFFu, next(0xFFFFFF) | next(256) << 24};
        const uint32_t colour = colours[next(snapped ? 3 : 6) % 4];
        const bool shaded = !snapped && next(6) == 0, oneTexel = snapped || next(3) == 0;
        const bool perspective = !snapped && next(6) == 0;
        double cx = (next(2) ? real(-5, 45 * wide) : double(next(40 * wide))) * big;
        double cy = (next(2) ? real(-5, 35) : double(next(30))) * big;
        double half = (next(2) ? real(0.5, 25 * wide) : double(next(20 * wide) + 1)) * big;
        if (exact && offset(2)) cx = std::round(cx), cy = std::round(cy), half = std::max(1.0, std::round(half));
        const double angle = snapped ? (next(2) ? 0 : real(-1e-4, 1e-4)) : next(2) ? real(0, 6.3) : 0;
        const double zoom = next(4) ? 3 : 40;  // sometimes several texels a pixel
        const double su = oneTexel ? 2 * half / texture.Width() : real(-zoom, zoom), sv = real(-zoom, zoom);
        double ou = next(2) ? double(next(5)) / texture.Width() : real(-2, 2);
        double ov = exact || next(4) == 0 ? double(next(5)) / texture.Height() : real(-2, 2);
        if (exact) ou += kFractions[offset(4)] / texture.Width(), ov += kFractions[offset(4)] / texture.Height();
        const float rhw = float(real(0.2, 3));
        std::array<TLVertex, 4> quad;
        const double dx[4] = {-1, -1, 1, 1}, dy[4] = {1, -1, 1, -1};
        for (size_t k = 0; k < 4; ++k) {
            const double x = dx[k] * half, y = dy[k] * half;
            quad[k] = TLVertex{float(cx + x * std::cos(angle) - y * std::sin(angle)),
                               float(cy + x * std::sin(angle) + y * std::cos(angle)),
                               0,
                               perspective && k > 1 ? float(real(0.2, 3)) : rhw,
                               shaded ? next(0xFFFFFF) | next(256) << 24 : colour,
                               0,
                               float(ou + (dx[k] + 1) / 2 * su),
                               float(ov + (dy[k] + 1) / 2 * (oneTexel ? 2 * half / texture.Height() : sv))};
        }
        std::vector<TLVertex> vertices(quad.begin(), quad.end());
        const std::vector<uint16_t> kShifted = {0, 1, 2, 5, 7, 6};
        if (shape(5) == 0) {  // the second triangle from copies of the corners, its texture shifted
            const uint32_t kind = shape(3);  // none, whole texels or a fraction
            const float shiftU =
                float(kind == 0 ? 0 : kind == 1 ? double(shape(4) + 1) / texture.Width() : shape(1000) / 997.0);
            const float shiftV = float(shape(2) ? 0 : double(shape(3) + 1) / texture.Height());
            for (const TLVertex& v : quad)
                vertices.push_back(TLVertex{v.x, v.y, v.z, v.rhw, v.diffuse, v.specular, v.tu + shiftU, v.tv + shiftV});
            indices = &kShifted;
        }
        std::vector<uint32_t> pattern;
        for (int32_t i = 0; i < screen.Height() * screen.Pitch(); ++i) pattern.push_back(next(256));
        const auto drawn = [&](int32_t path) {
            for (int32_t y = 0; y < screen.Height(); ++y)
                for (int32_t x = 0; x < screen.Pitch(); ++x)
                    screen.Row(y)[x] = static_cast<uint8_t>(pattern[size_t(y * screen.Pitch() + x)]);
            TakePath(d, path);
            d.DrawIndexedTriList(vertices, *indices);
            return DrawTest::All(screen);
        };
        const std::vector<uint32_t> plain = drawn(0);
        for (const int32_t path : FastPaths()) ASSERT_EQ(drawn(path), plain) << "trial " << trial << " path " << path;
    }
}

TEST_P(DeviceTest, HostileVerticesStayInsideTheTarget) {
    // Script values reach the vertices: whatever they are, only the target's pixels are written
    // and a draw costs what is visible.
    platform::Surface texture;
    texture.Create(3, 1, PixelLayout::Argb8888);
    texture.Fill(nullptr, 0xFFFFFFFF);
    const struct {
        const char* what;
        float x0, y0, x1, y1, rhwRight, u1;
    } cases[] = {
        {"huge", -3e38f, -3e38f, 3e38f, 3e38f, 1, 1},
        {"far off", 1e30f, 1e30f, 2e30f, 2e30f, 1, 1},
        {"thin and wide", -1e9f, 3.5f, 1e9f, 3.6f, 1, 1},
        {"tiny", 2.1f, 2.1f, 2.1000001f, 2.1000001f, 1, 1},
        {"extreme perspective", 0, 0, 8, 8, 1e30f, 1},
        {"near-zero perspective", 0, 0, 8, 8, 1e-30f, 1},
        {"huge texture coordinates", 0, 0, 8, 8, 1, 1e20f},
        {"negative coordinates", 0, 0, 8, 8, 1, -7.25f},
    };
    for (const bool linear : {false, true}) {
        device.SetTexture(&texture);
        device.state.minFilter = device.state.magFilter = linear ? platform::r3d::Filter::Linear : platform::r3d::Filter::Point;
        for (const auto& c : cases) {
            auto quad = Quad(c.x0, c.y0, c.x1, c.y1);
            quad[2].rhw = quad[3].rhw = c.rhwRight;
            quad[2].tu = quad[3].tu = c.u1;
            const uint64_t pixels = device.counters.pixels;
            Draw(quad);
            EXPECT_LE(device.counters.pixels - pixels, 64u) << c.what;
        }
    }
    device.SetTexture(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Depths, DeviceTest, ::testing::Values(16, 32), DepthName);

// ---- The layer ---------------------------------------------------------------------------

class LayerTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        platform::r3d::GetMachine() = platform::r3d::SoftwareMachine();
    }
    void TearDown() override {
        nk4D::Release();
        platform::r3d::GetMachine() = platform::r3d::SoftwareMachine();
        DrawTest::TearDown();
    }
};

TEST_P(LayerTest, InitReportsEachFailingStep) {
    using platform::r3d::Machine;
    const struct {
        const char* what;
        void (*change)(Machine&);
        std::vector<std::string> messages;
    } cases[] = {
        {"no 3D at all", [](Machine& m) { m.available = false; }, {"Direct3D IMが取得できません"}},
        {"no device", [](Machine& m) { m.devices.clear(); }, {"Direct3D IMが見つかりません"}},
        {"only Z with stencil", [](Machine& m) { m.zFormats.erase(m.zFormats.begin() + 1); }, {"Z Bufferが無効です"}},
        {"Z not created", [](Machine& m) { m.zCreateFails = true; }, {"Z Bufferが生成できません"}},
        {"Z not attached", [](Machine& m) { m.zAttachFails = true; }, {}},
        {"device not created", [](Machine& m) { m.deviceCreateFails = true; }, {"Direct3D IMが使用できません"}},
    };
    Start(16, 16);
    for (const auto& c : cases) {
        platform::r3d::GetMachine() = platform::r3d::SoftwareMachine();
        c.change(platform::r3d::GetMachine());
        const size_t shown = MessageTexts().size();
        EXPECT_EQ(nk4D::Init(), 0) << c.what;
        const std::vector<std::string> texts = MessageTexts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + long(shown), texts.end()), c.messages) << c.what;
        EXPECT_FALSE(nk4D::DeviceExists()) << c.what;
    }
    platform::r3d::GetMachine() = platform::r3d::SoftwareMachine();
    platform::r3d::GetMachine().devices = {platform::r3d::DeviceCaps{false}};
    EXPECT_EQ(nk4D::Init(), 1) << "a software device is taken when no other exists";
    EXPECT_EQ(nk4D::g_d3dDeviceFlags, nk4D::DEVICE_CHOSEN);
}

TEST_P(LayerTest, TextureFormatChoice) {
    const nk4D::TextureFormat f1555{32, 1 | 4, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000};
    const nk4D::TextureFormat f4444{32, 1 | 4, 0, 16, 0xF00, 0xF0, 0xF, 0xF000};
    const nk4D::TextureFormat f565{32, 4, 0, 16, 0xF800, 0x7E0, 0x1F, 0};
    const nk4D::TextureFormat f8888{32, 1 | 4, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const struct {
        std::vector<nk4D::TextureFormat> formats;
        int32_t depth, chosen;
    } cases[] = {
        {{f4444, f1555}, 16, 1}, {{f4444}, 16, 0}, {{f565, f4444, f1555}, 32, 1},
        {{f1555, f8888}, 32, 1}, {{f565}, 16, -1}, {{}, 32, -1},
    };
    for (const auto& c : cases) {
        nk4D::g_textureFormatCount = int32_t(c.formats.size());
        std::copy(c.formats.begin(), c.formats.end(), nk4D::g_textureFormats);
        EXPECT_EQ(nk4D::ChooseTextureFormat(c.depth), c.chosen);
    }
    Start(16, 16);
    ASSERT_EQ(nk4D::Init(), 1);
    EXPECT_EQ(nk4D::g_textureFormats[nk4D::g_textureFormatIndex].bitCount, uint32_t(Depth()))
        << "the software device gives 1555 on 16-bit screens and 8888 on 32-bit ones";
    ASSERT_TRUE(nkDraw::g_textureRules.format.has_value());
    EXPECT_EQ(*nkDraw::g_textureRules.format, Is16() ? PixelLayout::Argb1555 : PixelLayout::Argb8888);
    nk4D::g_textureFormatIndex = -1;
    nk4D::g_textureColorKey = 7;
    nk4D::SetColorKey(1, 1, 1);
    EXPECT_EQ(nk4D::g_textureColorKey, 7u) << "no format: the key is left";
    EXPECT_EQ(nk4D::AlphaFromColorKey(4), 0);
}

TEST_P(LayerTest, FiltersAndBlendModesSetTheDeviceStates) {
    using platform::r3d::Filter;
    const struct {
        int32_t min, mag;
        Filter minAfter, magAfter;
    } filters[] = {{1, -1, Filter::Point, Filter::Point}, {2, 0, Filter::Linear, Filter::Point}, {3, 3, Filter::Linear, Filter::Point}};
    for (const auto& c : filters) {
        nk4D::SetFilter(c.min, c.mag);
        EXPECT_EQ(nk4D::g_device.state.minFilter, c.minAfter) << c.min << "," << c.mag;
        EXPECT_EQ(nk4D::g_device.state.magFilter, c.magAfter) << c.min << "," << c.mag;
    }
    Start(16, 16);
    platform::r3d::GetMachine().devices[0].destBlend &= ~platform::r3d::BlendBit(BlendFactor::InvSrcAlpha);
    ASSERT_EQ(nk4D::Init(), 1);
    nk4D::SetBlendMode(nk4D::BLEND_ALPHA);
    EXPECT_FALSE(nk4D::g_device.state.alphaBlend) << "unsupported: drawn opaque";
    EXPECT_EQ(nk4D::g_device.state.dest, BlendFactor::InvSrcAlpha) << "the factors are still set";
    nk4D::SetBlendMode(nk4D::BLEND_MULTIPLY);
    EXPECT_TRUE(nk4D::g_device.state.alphaBlend);
    EXPECT_EQ(nk4D::g_device.state.source, BlendFactor::DestColor);
    nk4D::SetBlendMode(9);
    EXPECT_TRUE(nk4D::g_device.state.alphaBlend) << "other modes change nothing";
}

TEST_P(LayerTest, AlphaFromTheKeyAndFromAMask) {
    Start(16, 16);
    ASSERT_EQ(nk4D::Init(), 1);
    nkDraw::g_useTextureFormat = 1;
    const int32_t texture = nkDraw::CreateObject(4, 1, nkDraw::DOKIND_TEXTURE);
    ASSERT_NE(texture, 0);
    // A created texture takes the display's format; the loaders take the texture format.
    EXPECT_EQ(Object(texture).Format().layout, nkDraw::DisplayLayout());
    nkDraw::g_drawObjects[texture].surface->Create(4, 1, *nkDraw::g_textureRules.format);
    platform::Surface& surface = Object(texture);
    if (Is16()) {
        const uint32_t grey = 16 << 10 | 16 << 5 | 16;  // 128 >> 3: the loader's grey
        const uint32_t texels[4] = {0x0000, 0x8000 | grey, grey, 0x001F};
        for (int32_t x = 0; x < 4; ++x) Set(surface, x, 0, texels[x]);
        nk4D::SetColorKey(128 / 255.0f, 128 / 255.0f, 128 / 255.0f);
        EXPECT_EQ(nk4D::AlphaFromColorKey(texture), 1);
        EXPECT_EQ(All(surface), (std::vector<uint32_t>{0x8000, grey, grey, 0x801F})) << "a mid-grey key matches";
    } else {
        const uint32_t texels[4] = {0xFF000000, 0x00000000, 0x00102030, 0x7F000001};
        for (int32_t x = 0; x < 4; ++x) Set(surface, x, 0, texels[x]);
        nk4D::SetColorKey(0, 0, 0);
        EXPECT_EQ(nk4D::AlphaFromColorKey(texture), 1);
        EXPECT_EQ(All(surface), (std::vector<uint32_t>{0, 0, 0xFF102030, 0xFF000001}));
    }
    const std::vector<uint32_t> before = All(surface);
    const int32_t mask = MakeObject(3, 1, [](int32_t, int32_t) { return 0xFFFFFFu; });
    EXPECT_EQ(nk4D::AlphaFromTexture(texture, mask), 0);
    EXPECT_EQ(All(surface), before) << "a mask of another size changes nothing";
    EXPECT_FALSE(surface.IsBusy());
    EXPECT_FALSE(Object(mask).IsBusy());
    const int32_t fitting = MakeObject(4, 1, [](int32_t x, int32_t) { return x == 1 ? 0x1Fu : 0u; });
    EXPECT_EQ(nk4D::AlphaFromTexture(texture, fitting), 1);
    const uint32_t alpha = Is16() ? 0x8000 : 0xFF000000;
    EXPECT_EQ(Get(surface, 0, 0) & alpha, 0u);
    EXPECT_EQ(Get(surface, 1, 0) & alpha, Is16() ? alpha : 0x1F000000u) << "32 bits: the blue channel becomes the alpha";
}

TEST_P(LayerTest, TheBindCacheBindsEachTextureOncePerRun) {
    Start(16, 16);
    ASSERT_EQ(nk4D::Init(), 1);
    const int32_t a = MakeObject(2, 2, [](int32_t, int32_t) { return 1u; });
    const int32_t b = MakeObject(2, 2, [](int32_t, int32_t) { return 2u; });
    const int32_t fa = nk4D::Flat::Load(a), fa2 = nk4D::Flat::Load(a), fb = nk4D::Flat::Load(b);
    ASSERT_TRUE(fa && fa2 && fb);
    ASSERT_TRUE(nk4D::BeginScene());
    const uint64_t before = nk4D::g_device.counters.binds;
    for (const int32_t flat : {fa, fa2, fb, fb}) nk4D::DrawFlatObject(flat);
    EXPECT_EQ(nk4D::g_device.counters.binds - before, 2u);
    nk4D::EndScene();
    ASSERT_TRUE(nk4D::BeginScene());
    nk4D::DrawFlatObject(fb);
    EXPECT_EQ(nk4D::g_device.counters.binds - before, 3u) << "a frame forgets the bound texture";
    nkDraw::ReleaseObject(b);
    nk4D::DrawFlatObject(fb);
    EXPECT_EQ(nk4D::g_device.Texture(), nullptr) << "a released texture is not drawn from";
    const uint64_t draws = nk4D::g_device.counters.draws;
    for (const int32_t slot : {0, -1, 4096, 4000}) nk4D::DrawFlatObject(slot);
    EXPECT_EQ(nk4D::g_device.counters.draws, draws) << "slots without a flat draw nothing";
    nk4D::EndScene();
}

INSTANTIATE_BOTH_DEPTHS(LayerTest);

}  // namespace
