// The real SDL backend in a real window: a known frame presented and read back.
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/sdl/sdl_capture.h"
#include "platform/surface.h"

namespace {

TEST(SdlDisplay, PresentsAFrameScaledToTheWindow) {
    platform::SelectBackend(platform::BackendKind::Sdl);
    platform::Display& display = platform::GetDisplay();
    ASSERT_TRUE(display.Open({64, 48, false, false, "morv test"}));

    for (const auto layout : {platform::PixelLayout::Rgb565, platform::PixelLayout::Xrgb8888}) {
        // Left half red, right half blue, at half the window's size: each pixel becomes 2 x 2.
        platform::Surface surface;
        ASSERT_EQ(surface.Create(32, 24, layout), platform::HR::Ok);
        const bool is16 = layout == platform::PixelLayout::Rgb565;
        surface.Fill(nullptr, is16 ? 0xF800 : 0xFF0000);
        const base::Rect right{16, 0, 32, 24};
        surface.Fill(&right, is16 ? 0x001F : 0x0000FF);

        platform::sdl::CaptureOnPresent(true);
        ASSERT_TRUE(display.Present(surface.View(), {0, 0, 64, 48}));
        platform::sdl::CaptureOnPresent(false);
        int32_t width = 0, height = 0;
        const std::vector<uint32_t>& pixels = platform::sdl::CapturedPixels(width, height);
        ASSERT_EQ(width, 64);
        ASSERT_EQ(height, 48);
        EXPECT_EQ(pixels[10 * 64 + 5] & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(pixels[10 * 64 + 31] & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(pixels[10 * 64 + 32] & 0xFFFFFF, 0x0000FFu);
        EXPECT_EQ(pixels[47 * 64 + 63] & 0xFFFFFF, 0x0000FFu);
    }
    platform::ShutdownBackend();
}

}  // namespace
