// The drawing tests: a headless screen at the test's depth (16 or 32 bits), objects made in
// code, and raw pixel access to the screen and the objects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/random.h"
#include "engine/d3d/d3d.h"
#include "engine/draw/blit.h"
#include "engine/draw/clip.h"
#include "engine/draw/objects.h"
#include "engine/draw/pixel_format.h"
#include "engine/draw/screen.h"
#include "engine/system/input.h"
#include "engine_fixture.h"
#include "runtime/data/event_file.h"

class DrawTest : public EngineTest, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        runtime::g_viewRect = {};
        nk4D::g_use3D = 0;
        nkSystem::g_frameDelta = 0;
        base::g_random.Seed(1);
    }
    int32_t Depth() const { return GetParam(); }
    bool Is16() const { return Depth() == 16; }
    void Start(int32_t width = 64, int32_t height = 48) { OpenWindow(width, height, Depth()); }

public:
    // Raw pixels of any surface, for these tests and the plain ones beside them.
    static uint32_t Get(const platform::Surface& surface, int32_t x, int32_t y) {
        return surface.BytesPerPixel() == 2 ? base::LoadLE<uint16_t>(surface.Row(y), x * 2)
                                            : base::LoadLE<uint32_t>(surface.Row(y), x * 4);
    }
    static void Set(platform::Surface& surface, int32_t x, int32_t y, uint32_t value) {
        if (surface.BytesPerPixel() == 2)
            base::StoreLE<uint16_t>(surface.Row(y), x * 2, static_cast<uint16_t>(value));
        else
            base::StoreLE<uint32_t>(surface.Row(y), x * 4, value);
    }
    static void Paint(platform::Surface& surface, const std::function<uint32_t(int32_t, int32_t)>& value) {
        for (int32_t y = 0; y < surface.Height(); ++y)
            for (int32_t x = 0; x < surface.Width(); ++x) Set(surface, x, y, value(x, y));
    }
    static std::vector<uint32_t> All(const platform::Surface& surface) {
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < surface.Height(); ++y)
            for (int32_t x = 0; x < surface.Width(); ++x) pixels.push_back(Get(surface, x, y));
        return pixels;
    }

protected:
    static platform::Surface& Screen() { return *nkDraw::BackBuffer(); }
    static platform::Surface& Object(int32_t slot) { return *nkDraw::ObjectSurface(slot); }

    // A blank object of the display's format painted by `value`; its colour key is 0.
    static int32_t MakeObject(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& value) {
        const int32_t slot = nkDraw::CreateObject(width, height, nkDraw::DOKIND_SYSTEM);
        EXPECT_NE(slot, 0);
        if (slot != 0) Paint(Object(slot), value);
        return slot;
    }
    // The display's value of a COLORREF.
    static uint32_t Color(uint32_t colorref) { return nkDraw::ColorrefToPixel(nkDraw::g_pixelFormat, colorref); }
};

inline std::string DepthName(const ::testing::TestParamInfo<int32_t>& info) {
    return "bits" + std::to_string(info.param);
}

#define INSTANTIATE_BOTH_DEPTHS(Fixture) \
    INSTANTIATE_TEST_SUITE_P(Depths, Fixture, ::testing::Values(16, 32), DepthName)
