// Flats: the table, the corner numbering, colour packing, placement, the tiled scroll, the tint
// and the bitmap-font printer.
#include <cmath>
#include <numbers>

#include "draw_fixture.h"
#include "engine/d3d/flat.h"
#include "platform/r3d.h"

namespace {

using nk4D::g_flatObjects;

// The tests share nk4D's global flat table, so each one starts with the layer freshly set up on a
// 32 x 32 screen and takes it down again.
class FlatTest : public DrawTest {
protected:
    void SetUp() override {
        // The software machine is chosen before nk4D::Init, and the screen exists before the 3D
        // layer is set up on it. If Init fails, the assertion ends SetUp before g_use3D is
        // switched on.
        DrawTest::SetUp();
        platform::r3d::GetMachine() = platform::r3d::SoftwareMachine();
        Start(32, 32);
        ASSERT_EQ(nk4D::Init(), 1);
        nk4D::g_use3D = 1;
    }
    void TearDown() override {
        // The tint test puts a flat's number into this global. It is cleared here because a number
        // from a released table would otherwise reach the next test. The layer then goes down
        // before the screen under it.
        nk4D::g_screenFlat = nk4D::kNoFlat;
        nk4D::Release();
        DrawTest::TearDown();
    }
    static const platform::r3d::TLVertex& Vertex(int32_t flat, size_t i) { return g_flatObjects[flat].vertices[i]; }
    // Where each vertex is, in vertex order BL, TL, BR, TR.
    static std::vector<std::pair<float, float>> Positions(int32_t flat) {
        std::vector<std::pair<float, float>> out;
        for (size_t i = 0; i < 4; ++i) out.emplace_back(Vertex(flat, i).x, Vertex(flat, i).y);
        return out;
    }
    // Screen pixels as RGB, 565 widened.
    static uint32_t Rgb(int32_t x, int32_t y) {
        // Widening repeats a channel's top bits in its low bits, so full scale stays full: 31
        // becomes 248 + 7 = 255. Grey 0x80 is 16 in five bits and comes back as 128 + 4 = 132,
        // which is why 16-bit comparisons need a tolerance.
        const uint32_t p = Get(Screen(), x, y);
        if (Screen().BytesPerPixel() == 4) return p & 0xFFFFFF;
        const uint32_t r = p >> 11, g = p >> 5 & 63, b = p & 31;
        return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
    }
};

TEST_P(FlatTest, TheTableHandsOutSlotsFromOneAndReportsWhenFull) {
    EXPECT_EQ(nk4D::Flat::Create(), 1);
    // Slot 0 is never handed out, so the table yields kFlatCount - 1 flats, and the next request
    // fails with a message.
    for (int32_t i = 2; i < nk4D::kFlatCount; ++i) ASSERT_EQ(nk4D::Flat::Create(), i);
    EXPECT_EQ(nk4D::Flat::Create(), nk4D::kNoFlat);
    EXPECT_EQ(MessageTexts().back(), "オブジェクト数が多過ぎます");
    // 700 is freed before 300, so a table that reused slots in order of release would hand out 700
    // here.
    nk4D::Flat::Release(700);
    nk4D::Flat::Release(300);
    EXPECT_EQ(nk4D::Flat::Create(), 300) << "the lowest free slot";
    nk4D::Flat::Release(0);
    EXPECT_EQ(g_flatObjects[0].vertexFormat, nk4D::FLAT_RESERVED) << "slot 0 stays reserved";
    // TearDown releases the layer once more, so Release has to accept a layer that is already
    // down.
    nk4D::Release();
    EXPECT_EQ(nk4D::Flat::Create(), nk4D::kNoFlat) << "no flat while the layer is down";
}

TEST_P(FlatTest, CornersColoursAndWeights) {
    const int32_t flat = nk4D::Flat::Create();
    // Corner numbering of the setters against the vertex order.
    nk4D::Flat::SetCorners(flat, 1, 2, 3, 4, 5, 6, 7, 8);  // TL, TR, BL, BR
    // The setter's third pair (5, 6) lands in vertex 0 and its first pair (1, 2) in vertex 1,
    // because the vertices run bottom-left, top-left, bottom-right, top-right.
    EXPECT_EQ(Positions(flat), (std::vector<std::pair<float, float>>{{5, 6}, {1, 2}, {7, 8}, {3, 4}}));
    nk4D::Flat::SetUV(flat, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f);
    // Texture coordinates are reordered like the positions: vertex 0 gets the third pair and
    // vertex 3, the top right, the second.
    EXPECT_EQ(Vertex(flat, 0).tu, 0.5f);
    EXPECT_EQ(Vertex(flat, 3).tv, 0.4f);
    nk4D::Flat::SetRhw(flat, 1, 2, 3, 4);
    EXPECT_EQ(Vertex(flat, 2).rhw, 3.0f) << "rhw is given in vertex order";

    // This corner index counts from zero in the setters' order, so 0 is the top left and 2 the
    // bottom left.
    nk4D::Flat::SetCornerColor(flat, 2, 1, 0, 0);
    EXPECT_EQ(Vertex(flat, 0).diffuse, 0xFFFF0000u) << "corner 2 is the bottom-left vertex";
    EXPECT_EQ(Vertex(flat, 1).diffuse, 0xFFFFFFFFu);
    nk4D::Flat::SetAlpha(flat, 0.5f);
    // 0.5 x 255 is 127.5, and the fraction is dropped.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Vertex(flat, i).diffuse >> 24, 127u);
    nk4D::Flat::SetColor(flat, 2, 0, 0);
    // Red 2 gives 2 x 255 = 510, or 0x1FE, one bit too wide for its byte. Added to alpha 127 the
    // sum is 0x80FE0000, so alpha reads 128. The addition also shows that SetColor kept the alpha
    // set before.
    EXPECT_EQ(Vertex(flat, 1).diffuse, (127u << 24) + (510u << 16)) << "unclamped: red spills into alpha";
    nk4D::Flat::SetAlpha(0, 1);  // the reserved slot: nothing to lock, nothing happens to flats
    nk4D::Flat::SetAlpha(-3, 1);
}

TEST_P(FlatTest, RotatedPlacementAndMirroredCoordinates) {
    const int32_t texture = MakeObject(64, 32, [](int32_t, int32_t) { return 1u; });
    nkDraw::g_bitmapWidths[texture] = 64;
    nkDraw::g_bitmapHeights[texture] = 32;
    const int32_t flat = nk4D::Flat::Load(texture);
    ASSERT_TRUE(nk4D::BeginScene());
    // The 64 x 32 source is shrunk to 8 x 4 with its top left at (10, 20), so x runs from 10 to 18
    // and y from 20 to 24.
    nk4D::Flat::DrawRotated(10, 20, 0, flat, 0, 0, 64, 32, 8, 4, 0);
    EXPECT_EQ(Positions(flat), (std::vector<std::pair<float, float>>{{10, 24}, {10, 20}, {18, 24}, {18, 20}}));
    // Unmirrored edges take (edge + 0.5) / (size + 0.5), here with edge 0 and size 64.
    EXPECT_FLOAT_EQ(Vertex(flat, 1).tu, 0.5f / 64.5f);
    nk4D::Flat::DrawRotated(0, 0, float(std::numbers::pi / 2), flat, 0, 0, 64, 32, 8, 4, 1);
    // A quarter turn clockwise about (4, 2): the top-left corner goes to the top right.
    EXPECT_NEAR(Vertex(flat, 1).x, 6, 1e-5);
    // From the centre (4, 2) the corner lies at (-4, -2). With y pointing down, a clockwise
    // quarter turn makes that (2, -4), and adding the centre gives (6, -2).
    EXPECT_NEAR(Vertex(flat, 1).y, -2, 1e-5);
    EXPECT_FLOAT_EQ(Vertex(flat, 1).tu, 1.0f) << "mirrored: the left edge takes (64 - 0.5) / 63.5";
    EXPECT_FLOAT_EQ(Vertex(flat, 3).tu, -0.5f / 63.5f);
    nk4D::Flat::DrawRotated(0, 0, 0, flat, 0, 0, 64, 32, 8, 4, 3);
    // The vertical flip uses the same formula on the height: (32 - 0.5) / 31.5 = 1.
    EXPECT_FLOAT_EQ(Vertex(flat, 1).tv, 1.0f) << "mirror 3 flips both";
    nk4D::EndScene();
}

TEST_P(FlatTest, AnOpaqueQuadReproducesItsTextureTexelForTexel) {
    // The column sets blue and the row green in steps of 60, which stay distinct even in 565, so a
    // shifted or swapped texel would show.
    const int32_t texture = MakeObject(4, 4, [](int32_t x, int32_t y) { return Color(uint32_t(x * 60) | uint32_t(y * 60) << 8); });
    nkDraw::g_bitmapWidths[texture] = nkDraw::g_bitmapHeights[texture] = 4;
    const int32_t flat = nk4D::Flat::Load(texture);
    nk4D::SetFilter(1, 1);
    // With blending off the screen takes the texel itself, which makes the exact comparison below
    // possible.
    nk4D::SetBlendMode(nk4D::BLEND_OFF);
    ASSERT_TRUE(nk4D::BeginScene());
    nk4D::Flat::DrawAt(3, 5, flat, 0, 0, 4, 4);
    nk4D::EndScene();
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(Get(Screen(), 3 + x, 5 + y), Get(Object(texture), x, y)) << x << "," << y;
    // The quad covers columns 3 to 6 and rows 5 to 8. The first pixel past each of those edges
    // must keep the cleared value.
    EXPECT_EQ(Get(Screen(), 7, 5), 0u);
    EXPECT_EQ(Get(Screen(), 3, 9), 0u);
}

TEST_P(FlatTest, TileScrollKeepsItsOffsetsWithinATile) {
    const int32_t flat = nk4D::Flat::Create();
    // The effect keeps its scroll offsets in this buffer, as floats at 0x34 for x and 0x38 for y,
    // so they last from call to call. Zeroed bytes start both at 0.
    std::vector<uint8_t> body(1028);
    ASSERT_TRUE(nk4D::BeginScene());
    nkSystem::g_frameDelta = 1;
    const uint64_t draws = nk4D::g_device.counters.draws;
    nk4D::Flat::FxTileScroll(10, 10, 0, 0, flat, 5, 0, 5, 8, body);
    EXPECT_EQ(nk4D::g_device.counters.draws, draws) << "a tile of no width draws nothing";
    EXPECT_EQ(base::LoadLE<float>(body.data(), 0x34), 0.0f) << "and leaves the offsets";
    // Twenty frames at 10 a frame move 200 pixels, several tiles in either direction, so both the
    // upward and the downward wrap are exercised.
    for (int32_t frame = 0; frame < 20; ++frame) {
        nk4D::Flat::FxTileScroll(10, -10, 0, 0, flat, 0, 0, 32, 16, body);
        const float x = base::LoadLE<float>(body.data(), 0x34), y = base::LoadLE<float>(body.data(), 0x38);
        EXPECT_TRUE(x >= -32 && x <= 0) << x;
        EXPECT_TRUE(y >= -16 && y <= 0) << y;
    }
    // A 32 x 32 screen with 32 x 16 tiles takes 4 columns by 5 rows, so 20 draws a frame and 400
    // in all.
    EXPECT_EQ(nk4D::g_device.counters.draws - draws, 20u * (32 / 32 + 3) * (32 / 16 + 3));
    // A negative position: the remainder keeps its sign, so the first tile starts further left.
    body.assign(1028, 0);
    // With no time passing the offsets stay 0, and the tile's place depends on the position alone.
    nkSystem::g_frameDelta = 0;
    nk4D::Flat::FxTileScroll(0, 0, -40, 0, flat, 0, 0, 32, 16, body);
    // The flat holds the last tile drawn, in column 3: -8 - 32 + 96 = 56. A remainder made
    // positive would be 24 and give 88.
    EXPECT_EQ(g_flatObjects[flat].x, float(-40 % 32 - 32 + 3 * 32));
    nk4D::EndScene();
}

TEST_P(FlatTest, TintDarkensAndBrightensTheClippedRectangle) {
    // TintRect is given no flat of its own and relies on this global one.
    nk4D::g_screenFlat = nk4D::Flat::Create();
    const struct {
        const char* what;
        int32_t x1, x2, percent, use3D;
        uint32_t inside;
        int32_t right;  // first column left alone
    } cases[] = {
        {"half dark", 0, 8, -50, 1, 0x404040, 8},
        {"past white", 0, 8, 250, 1, 0xFFFFFF, 8},
        {"inverted", 8, 0, -100, 1, 0x808080, 0},
        {"3D drawing off", 0, 8, -100, 0, 0x808080, 0},
        {"cut to the clip", 0, 400, -100, 1, 0x000000, 20},
    };
    // -50 percent takes 0x80 to 0x40, -100 takes it to black, and 250 ends at white without
    // wrapping. A right of 0 marks the cases that must draw nothing.
    for (const auto& c : cases) {
        Screen().Fill(nullptr, Color(0x808080));
        nkDraw::SetClipRect(0, 0, 20, 32);
        nk4D::g_use3D = c.use3D;
        ASSERT_TRUE(nk4D::BeginScene());
        nk4D::Flat::TintRect(c.x1, 0, c.x2, 4, c.percent);
        nk4D::EndScene();
        // This pixel lies outside both the clip and the four tinted rows, so it gives the
        // untouched grey with the current depth's own rounding.
        const uint32_t grey = Rgb(31, 31);
        if (c.right > 0) {
            const uint32_t got = Rgb(c.right - 1, 1);
            for (int32_t shift = 0; shift <= 16; shift += 8)
                EXPECT_NEAR(int32_t(got >> shift & 0xFF), int32_t(c.inside >> shift & 0xFF), Is16() ? 8 : 1) << c.what;
        }
        EXPECT_EQ(Rgb(c.right, 1), grey) << c.what;
    }
    EXPECT_FALSE(nk4D::g_device.state.alphaBlend) << "the tint turns blending off after it";
}

TEST_P(FlatTest, FontPrintTakesOneCellPerByte) {
    const int32_t sheet = MakeObject(128, 48, [](int32_t, int32_t) { return 1u; });
    nkDraw::g_bitmapWidths[sheet] = 128;
    nkDraw::g_bitmapHeights[sheet] = 48;
    const int32_t flat = nk4D::Flat::Load(sheet);
    ASSERT_TRUE(nk4D::BeginScene());
    // Glyphs are numbered from the blank, so 'B' is 66 - 32 = 34. With 16 cells a row that is row
    // 2, column 2.
    nk4D::Flat::FontPrint(0, 0, flat, 16, 8, 8, 1, "AB");
    // The B (glyph 34) is the last drawn: its cell (16, 16)-(24, 24) at x = 8 + 1.
    EXPECT_EQ(g_flatObjects[flat].x, 9.0f);
    EXPECT_FLOAT_EQ(Vertex(flat, 1).tu, 16.5f / 128.5f);
    EXPECT_FLOAT_EQ(Vertex(flat, 1).tv, 16.5f / 48.5f);
    EXPECT_FLOAT_EQ(Vertex(flat, 3).tu, 24.5f / 128.5f);
    const uint64_t draws = nk4D::g_device.counters.draws;
    // One quad is drawn per byte, and the string is cut after 255 of them.
    nk4D::Flat::FontPrint(0, 0, flat, 16, 8, 8, 0, std::string(300, 'x'));
    EXPECT_EQ(nk4D::g_device.counters.draws - draws, 255u);
    nk4D::Flat::FontPrint(0, 0, flat, 0, 8, 8, 0, "AB");
    nk4D::Flat::FontPrint(0, 0, flat, -3, 8, 8, 0, "AB");
    EXPECT_EQ(nk4D::g_device.counters.draws - draws, 255u) << "no cells per row: nothing";
    nk4D::EndScene();
}

INSTANTIATE_BOTH_DEPTHS(FlatTest);

}  // namespace
