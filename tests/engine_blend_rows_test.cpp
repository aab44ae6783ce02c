// The blend row loops and the rotations' spans against the per-pixel code they replace: random sources with keyed
// pixels, random targets, positions, clips, source rectangles and factors (the edges among
// them), drawn once by each and compared byte for byte, at both depths, for the loops of every
// instruction set this processor runs (those it does not run are left out).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/convert.h"
#include "draw_fixture.h"
#include "engine/draw/blend_rows.h"
#include "engine/draw/blit_effects.h"

namespace {

using nkDraw::blend::g_rowChoice;

class BlendRowsTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        Start(520, 64);
    }
    void TearDown() override {
        g_rowChoice = nkDraw::blend::ROWS_BEST;
        nkDraw::blend::g_formSearch = nkDraw::blend::FORMS_WHEN_PAID;
        DrawTest::TearDown();
    }
    uint32_t Draw(base::Random& r) { return static_cast<uint32_t>(r.Next()) << 17 ^ static_cast<uint32_t>(r.Next()) << 2 ^ static_cast<uint32_t>(r.Next()); }
    // A pixel of the depth, 0 (transparent) about one time in four.
    uint32_t Pixel(base::Random& r) {
        if (r.Next() % 4 == 0) return 0;
        const uint32_t value = Draw(r);
        return Is16() ? value & 0xFFFF : value;
    }
    static std::vector<uint8_t> Bytes(const platform::Surface& surface) {
        std::vector<uint8_t> bytes;
        const size_t row = static_cast<size_t>(surface.Width()) * surface.BytesPerPixel();
        for (int32_t y = 0; y < surface.Height(); ++y)
            bytes.insert(bytes.end(), surface.Row(y), surface.Row(y) + row);
        return bytes;
    }
    static void Restore(platform::Surface& surface, const std::vector<uint8_t>& bytes) {
        const size_t row = static_cast<size_t>(surface.Width()) * surface.BytesPerPixel();
        for (int32_t y = 0; y < surface.Height(); ++y) std::memcpy(surface.Row(y), bytes.data() + y * row, row);
    }
    // `draw` from the screen `target` with the per-pixel rules, then with each table of loops the
    // processor runs: fails on the first table whose screen differs.
    template <typename Draw>
    ::testing::AssertionResult EachTableDrawsAlike(const std::vector<uint8_t>& target, const Draw& draw) {
        using namespace nkDraw::blend;
        const char* names[] = {"best", "baseline", "AVX2", "AVX-512"};
        std::vector<uint8_t> reference;
        for (const int32_t choice : {ROWS_NONE, ROWS_BASELINE, ROWS_AVX2, ROWS_AVX512}) {
            if (choice != ROWS_NONE && RowsOf(choice) == nullptr) continue;
            g_rowChoice = choice;
            Restore(Screen(), target);
            draw();
            if (choice == ROWS_NONE)
                reference = Bytes(Screen());
            else if (Bytes(Screen()) != reference)
                return ::testing::AssertionFailure() << "the " << names[choice] << " loops draw otherwise";
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_P(BlendRowsTest, RowLoopsDrawWhatThePerPixelRulesDraw) {
    base::Random r;
    r.Seed(29);
    const float factors[] = {0.0f, 1.0f, 0.5f, 0.25f, -0.3f, 1.7f, 1e-9f, 3e6f,
                             std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    using Blit = int32_t (*)(int32_t, int32_t, float, int32_t, int32_t, int32_t, int32_t, int32_t);
    const Blit blits16[] = {
        [](int32_t x, int32_t y, float, int32_t o, int32_t l, int32_t t, int32_t rr, int32_t b) { return nkDraw::BlitHalf16(x, y, o, l, t, rr, b); },
        [](int32_t x, int32_t y, float, int32_t o, int32_t l, int32_t t, int32_t rr, int32_t b) { return nkDraw::BlitAdd16(x, y, o, l, t, rr, b); },
        &nkDraw::BlitAlpha16, &nkDraw::BlitAddAlpha16};
    const Blit blits32[] = {
        [](int32_t x, int32_t y, float, int32_t o, int32_t l, int32_t t, int32_t rr, int32_t b) { return nkDraw::BlitHalf32(x, y, o, l, t, rr, b); },
        [](int32_t x, int32_t y, float, int32_t o, int32_t l, int32_t t, int32_t rr, int32_t b) { return nkDraw::BlitAdd32(x, y, o, l, t, rr, b); },
        &nkDraw::BlitAlpha32, &nkDraw::BlitAddAlpha32};
    const char* names[] = {"half", "add", "opacity", "add with factor"};

    for (int32_t round = 0; round < 40; ++round) {
        const int32_t w = 1 + r.Next() % 70, h = 1 + r.Next() % 30;
        const int32_t obj = MakeObject(w, h, [&](int32_t, int32_t) { return Pixel(r); });
        Paint(Screen(), [&](int32_t, int32_t) { return Pixel(r); });
        const std::vector<uint8_t> target = Bytes(Screen());
        for (int32_t draw = 0; draw < 60; ++draw) {
            const int32_t op = r.Next() % 4;
            const float factor = r.Next() % 3 == 0 ? factors[r.Next() % std::size(factors)]
                                                   : static_cast<float>(r.Next() % 2000) / 1000.0f - 0.25f;
            const int32_t x = r.Next() % 130 - 30, y = r.Next() % 90 - 20;
            const int32_t left = r.Next() % (w + 10) - 5, top = r.Next() % (h + 10) - 5;
            const int32_t right = left + r.Next() % (w + 10), bottom = top + r.Next() % (h + 10);
            const int32_t clipLeft = r.Next() % 40 - 5, clipTop = r.Next() % 30 - 5;
            nkDraw::SetClipRect(clipLeft, clipTop, clipLeft + r.Next() % 110, clipTop + r.Next() % 80);
            const Blit blit = (Is16() ? blits16 : blits32)[op];
            ASSERT_TRUE(EachTableDrawsAlike(target, [&] { EXPECT_EQ(blit(x, y, factor, obj, left, top, right, bottom), 1); }))
                << names[op] << " factor " << factor << " at " << x << "," << y << " of " << w << "x" << h;
        }
        nkDraw::ReleaseObject(obj);
    }
}

enum Form { NO_FORM, DIFFERENCE, LOWERING_EQUALS, PAIRS };

// The form the blits take for the opacity rule at `alpha` over channels of these widths, looked for
// in their order.
Form FormOf(float alpha, std::vector<int32_t> widths) {
    const double a = alpha, keep = static_cast<float>(1.0 - alpha);
    std::vector<std::vector<uint8_t>> tables;
    std::vector<nkDraw::blend::PairResults> results;
    for (const int32_t bits : widths) {
        const int32_t max = (1 << bits) - 1;
        std::vector<uint8_t>& table = tables.emplace_back(size_t{1} << (2 * bits));
        for (int32_t d = 0; d <= max; ++d)
            for (int32_t s = 0; s <= max; ++s)
                table[static_cast<size_t>(d << bits | s)] =
                    static_cast<uint8_t>(std::min(base::FloatToInt(d * keep + s * a), max));
    }
    for (size_t i = 0; i < tables.size(); ++i) results.push_back({tables[i].data(), widths[i]});
    const int32_t count = static_cast<int32_t>(results.size());
    nkDraw::blend::RowArgs args;
    if (nkDraw::blend::FitDifference(results.data(), count, a, args))
        return args.differenceLowersEqual ? LOWERING_EQUALS : DIFFERENCE;
    return nkDraw::blend::FitPairs(results.data(), count, a, keep, args) ? PAIRS : NO_FORM;
}

// The forms found for each alpha and factor, taken at their first use, on rows of 1 to 40
// pixels: the edges, alphas that have no form at one depth (the loops without forms draw those),
// difference forms with a shift and a bias (0.2; shifts of 2 and 3: 0.15, 25/255), the one
// lowering equal values (0.003), pair forms (0.04, and 0.07 with a bias at 32 bits), and random
// ones at full float precision.
TEST_P(BlendRowsTest, FormsDrawWhatThePerPixelRulesDraw) {
    const struct {
        float alpha;
        std::vector<int32_t> widths;
        Form form;
    } chosen[] = {{0.3f, {8}, DIFFERENCE},        {0.3f, {5, 6}, DIFFERENCE}, {0.003f, {8}, LOWERING_EQUALS},
                  {0.003f, {5, 6}, LOWERING_EQUALS}, {0.04f, {8}, PAIRS},       {0.04f, {5, 6}, PAIRS},
                  {0.07f, {8}, PAIRS},               {7 / 255.0f, {8}, NO_FORM},  {0.05f, {5, 6}, NO_FORM},
                  {0.15f, {8}, DIFFERENCE},          {0.15f, {5, 6}, DIFFERENCE}, {25 / 255.0f, {8}, DIFFERENCE},
                  {25 / 255.0f, {5, 6}, DIFFERENCE}};
    for (const auto& c : chosen) ASSERT_EQ(FormOf(c.alpha, c.widths), c.form) << c.alpha << " over " << c.widths.size();
    nkDraw::blend::g_formSearch = nkDraw::blend::FORMS_AT_ONCE;
    base::Random r;
    r.Seed(35);
    auto fraction = [&] { return static_cast<float>(Draw(r) % (1u << 24)) / 16777216.0f; };
    std::vector<float> alphas = {0.0f, 1e-9f, std::ldexp(1.0f, -21), std::nextafter(1.0f, 0.0f), 1.0f, 0.5f, 0.3f, 0.2f,
                                 0.15f, 25 / 255.0f, 0.003f, 7 / 255.0f, 0.05f, 0.04f, 0.07f};
    std::vector<float> factors = {0.0f, 1e-9f, 1.0f, 0.6f, std::nextafter(1.0f, 0.0f), 255.99f, 256.0f};
    for (int32_t n = 0; n < 40; ++n) {
        alphas.push_back(fraction());
        factors.push_back(4 * fraction());
        factors.push_back(256 * fraction());
    }
    // A third of the pixels from a few shared ones, so that source and target channels are
    // often equal (the forms that lower equal values treat those apart).
    const uint32_t shared[] = {Pixel(r) | 1, Pixel(r) | 0x0800, Pixel(r) | 0x20, 0x0821};
    auto pixel = [&](int32_t, int32_t) { return r.Next() % 3 == 0 ? shared[r.Next() % std::size(shared)] : Pixel(r); };
    const int32_t obj = MakeObject(40, 6, pixel);
    Paint(Screen(), pixel);
    const std::vector<uint8_t> target = Bytes(Screen());
    nkDraw::SetClipRect(0, 0, 96, 64);
    for (const bool opacity : {true, false}) {
        for (const float value : opacity ? alphas : factors) {
            for (int32_t draw = 0; draw < 3; ++draw) {
                const int32_t width = 1 + r.Next() % 40, left = r.Next() % (41 - width);
                const int32_t x = r.Next() % 60, y = r.Next() % 58, top = r.Next() % 3, bottom = top + 1 + r.Next() % 3;
                ASSERT_TRUE(EachTableDrawsAlike(target, [&] {
                    const int32_t result =
                        opacity ? (Is16() ? nkDraw::BlitAlpha16 : nkDraw::BlitAlpha32)(x, y, value, obj, left, top, left + width, bottom)
                                : (Is16() ? nkDraw::BlitAddAlpha16 : nkDraw::BlitAddAlpha32)(x, y, value, obj, left, top, left + width, bottom);
                    EXPECT_EQ(result, 1);
                })) << (opacity ? "opacity " : "factor ") << value << " width " << width;
            }
        }
    }
    nkDraw::ReleaseObject(obj);
}

// The rotations' spans of each row against the test of every pixel, over random angles (the
// quarter turns and their neighbours among them), zooms (the tiny and the huge among them),
// rectangles (far off the screen, wider than the source and wider than a band of the blends
// among them) and clips.
TEST_P(BlendRowsTest, RotationSpansDrawWhatThePerPixelTestDraws) {
    base::Random r;
    r.Seed(31);
    const float zooms[] = {1.0f, 0.5f, 2.0f, 1e-7f, 3e5f, 0.0f, -1.0f, std::numeric_limits<float>::infinity()};
    const int32_t angles[] = {0, 1, -1, 89, 90, 91, 179, 180, 181, 269, 270, 271, 359, 360, -90, -270};
    // Destination corners far from the screen, with the rectangle cut to it by the clip.
    const int32_t farCorners[] = {-2147483647, -100000, -1000, 2000, 100000};
    for (int32_t round = 0; round < 60; ++round) {
        const int32_t w = 1 + r.Next() % 50, h = 1 + r.Next() % 50;
        const int32_t obj = MakeObject(w, h, [&](int32_t, int32_t) { return Pixel(r); });
        Paint(Screen(), [&](int32_t, int32_t) { return Pixel(r); });
        const std::vector<uint8_t> target = Bytes(Screen());
        for (int32_t draw = 0; draw < 40; ++draw) {
            const int32_t op = r.Next() % 4;
            const int32_t angle = r.Next() % 2 == 0 ? angles[r.Next() % std::size(angles)] : r.Next() % 1000 - 500;
            float zoom = r.Next() % 3 == 0 ? zooms[r.Next() % std::size(zooms)]
                                                 : static_cast<float>(1 + r.Next() % 3000) / 1000.0f;
            const float factor = static_cast<float>(r.Next() % 1200) / 1000.0f;
            const int32_t left = r.Next() % (w + 10) - 5, top = r.Next() % (h + 10) - 5;
            const base::Rect s{left, top, left + r.Next() % (w + 10), top + r.Next() % (h + 10)};
            const int32_t x = r.Next() % 130 - 30, y = r.Next() % 90 - 20;
            base::Rect d{x, y, x + r.Next() % 100, y + r.Next() % 100};
            // A wide rectangle, clipped to the screen only, with a picture zoomed across it.
            const bool wide = r.Next() % 4 == 0;
            if (wide) {
                d.right = d.left + 300 + r.Next() % 220;
                zoom = static_cast<float>(4 + r.Next() % 8);
            }
            if (r.Next() % 8 == 0) {
                const int32_t corner = farCorners[r.Next() % std::size(farCorners)];
                (r.Next() % 2 == 0 ? d.left : d.top) = std::min(corner, 0);
                (r.Next() % 2 == 0 ? d.right : d.bottom) = std::max(corner, 60);
            }
            const int32_t clipLeft = r.Next() % 40 - 5, clipTop = r.Next() % 30 - 5;
            nkDraw::SetClipRect(clipLeft, clipTop, wide ? 520 : clipLeft + r.Next() % 110, clipTop + r.Next() % 80);
            ASSERT_TRUE(EachTableDrawsAlike(target, [&] {
                int32_t result = 0;
                switch (op) {
                    case 0:
                        result = (Is16() ? nkDraw::BlitRotate16 : nkDraw::BlitRotate32)(
                            d.left, d.top, d.right, d.bottom, angle, obj, s.left, s.top, s.right, s.bottom);
                        break;
                    case 1:
                        result = (Is16() ? nkDraw::BlitRotateZoom16 : nkDraw::BlitRotateZoom32)(
                            d.left, d.top, d.right, d.bottom, angle, zoom, obj, s.left, s.top, s.right, s.bottom);
                        break;
                    case 2:
                        result = (Is16() ? nkDraw::BlitRotateZoomAlpha16 : nkDraw::BlitRotateZoomAlpha32)(
                            d.left, d.top, d.right, d.bottom, angle, zoom, factor, obj, s.left, s.top, s.right,
                            s.bottom);
                        break;
                    default:
                        result = (Is16() ? nkDraw::BlitRotateZoomAdd16 : nkDraw::BlitRotateZoomAdd32)(
                            d.left, d.top, d.right, d.bottom, angle, zoom, factor, obj, s.left, s.top, s.right,
                            s.bottom);
                        break;
                }
                EXPECT_EQ(result, 1);
            })) << "rotation " << op << " angle " << angle << " zoom " << zoom << " into " << d.left << "," << d.top
                << "," << d.right << "," << d.bottom;
        }
        nkDraw::ReleaseObject(obj);
    }
}

INSTANTIATE_BOTH_DEPTHS(BlendRowsTest);

// The integer forms of the opacity and the factor rules against the double formulas, for every
// pair of channel values, without and with the forms looked for per alpha and factor: the
// source's rows take each value once per channel (never the pixel 0) over a target whose columns
// do, drawn with alphas and factors at every power of two of the range, their neighbours, the
// steps of 1/255, 1/100 and 1/256, and random ones.
class BlendUnitsTest : public BlendRowsTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        Start(256, 256);
    }
};

TEST_P(BlendUnitsTest, IntegerRulesGiveTheDoubleFormulasForEveryChannelPair) {
    const int32_t side = Is16() ? 64 : 256;
    const bool fits = nkDraw::blend::RowsFitFormat(Is16() ? 2 : 4, nkDraw::blend::ROW_OPACITY_UNITS);
    ASSERT_TRUE(fits);
    const int32_t obj = MakeObject(side, side, [&](int32_t, int32_t y) {
        const uint32_t v = static_cast<uint32_t>(y);
        return Is16() ? (v & 31) << 11 | v << 5 | ((v + 16) & 31) : v << 16 | ((v + 128) & 255) << 8 | v;
    });
    Paint(Screen(), [&](int32_t x, int32_t) {
        const uint32_t v = static_cast<uint32_t>(x) % static_cast<uint32_t>(side);
        return Is16() ? (v & 31) << 11 | v << 5 | (v & 31) : v << 16 | v << 8 | v;
    });
    const std::vector<uint8_t> target = Bytes(Screen());
    std::vector<float> values = {0.0f, 1.0f, std::nextafter(1.0f, 0.0f), 255.0f, std::nextafter(256.0f, 0.0f)};
    for (int32_t e = -21; e <= 7; ++e) {
        const float power = std::ldexp(1.0f, e);
        values.insert(values.end(), {power, std::nextafter(power, 0.0f), std::nextafter(power, 2.0f), 3 * power});
    }
    for (int32_t n = 1; n < 256; ++n) values.insert(values.end(), {n / 255.0f, n / 256.0f, n / 100.0f, n * 0.01f});
    base::Random r;
    r.Seed(41);
    for (int32_t n = 0; n < 200; ++n) values.push_back(static_cast<float>(r.Next() % 1000000) / 1000000.0f);
    using Blit = int32_t (*)(int32_t, int32_t, float, int32_t, int32_t, int32_t, int32_t, int32_t);
    const Blit blits[] = {Is16() ? &nkDraw::BlitAlpha16 : &nkDraw::BlitAlpha32,
                          Is16() ? &nkDraw::BlitAddAlpha16 : &nkDraw::BlitAddAlpha32};
    for (const int32_t search : {nkDraw::blend::FORMS_NEVER, nkDraw::blend::FORMS_AT_ONCE}) {
        nkDraw::blend::g_formSearch = search;
        for (const float value : values) {
            for (const Blit blit : blits) {
                const char* rule = blit == blits[0] ? "opacity " : "factor ";
                const char* forms = search == nkDraw::blend::FORMS_NEVER ? " without forms" : " with forms";
                ASSERT_TRUE(EachTableDrawsAlike(target, [&] { EXPECT_EQ(blit(0, 0, value, obj, 0, 0, side, side), 1); }))
                    << rule << value << forms;
            }
        }
    }
    nkDraw::ReleaseObject(obj);
}

INSTANTIATE_BOTH_DEPTHS(BlendUnitsTest);

}  // namespace
