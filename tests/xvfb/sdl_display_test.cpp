// The real SDL backend in a real window: known frames presented and read back.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "engine/draw/objects.h"
#include "engine/draw/screen.h"
#include "engine/system/system.h"
#include "platform/backend.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/sdl/sdl_capture.h"
#include "platform/surface.h"
#include "tests/image_fixtures.h"

namespace {

// The whole run keeps one connection to the X server, as the program does: connecting again right
// after a disconnection fails now and then on a loaded machine, and SDL then falls back to a
// driver without a screen. Every test still starts and ends its own backend.
class OneVideoConnection : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};
::testing::Environment* const kOneVideoConnection =
    ::testing::AddGlobalTestEnvironment(new OneVideoConnection);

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

// The video driver chosen for the first question about the desktop stays until the end: taken
// down and started again, it sometimes could not reach the X server and fell back to one that
// draws into memory, where the window never got the focus.
TEST(SdlDisplay, KeepsItsVideoDriverFromTheFirstQuestionToTheEnd) {
    platform::SelectBackend(platform::BackendKind::Sdl);
    platform::Display& display = platform::GetDisplay();
    EXPECT_EQ(display.DesktopMode().width, 1024);
    EXPECT_TRUE(display.HasScreen());
    for (int32_t round = 0; round < 2; ++round) {
        ASSERT_TRUE(display.Open({64, 48, false, false, "morv test"}));
        display.Close();
        EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << round;
        EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11") << round;
    }
    platform::ShutdownBackend();
}

}  // namespace

namespace {

// A PNG loaded through the engine, copied to the back buffer and shown in a real window: the
// frame read back holds the image's own colours.
TEST(SdlDisplay, ShowsALoadedImage) {
    platform::SelectBackend(platform::BackendKind::Sdl);
    char pattern[] = "/tmp/morv-xvfb-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    ASSERT_TRUE(platform::SetGameDirectory(pattern));
    EXPECT_EQ(nkSystem::GetScreenBitDepth(), 32) << "a 24-bit X screen reads as 32 bits";

    std::vector<uint32_t> samples;
    auto colour = [](int x, int y) { return uint32_t(x * 8) << 16 | uint32_t(y * 10) << 8 | uint32_t(x < 16 ? 0xFF : 0x40); };
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            for (int shift : {16, 8, 0}) samples.push_back(colour(x, y) >> shift & 0xFF);
    const auto png = image_fixtures::MakePng({32, 24, PNG_COLOR_TYPE_RGB, 8, false, {}, {}, samples});
    std::FILE* file = std::fopen((std::string(pattern) + "/shown.png").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(png.data(), 1, png.size(), file);
    std::fclose(file);

    nkDraw::g_fullScreen = 0;
    nkDraw::g_windowWidth = nkDraw::g_windowHeight = 0;
    ASSERT_EQ(nkDraw::Screen(32, 24, 1), 1);
    const int32_t slot = nkDraw::LoadObject("shown.png", nkDraw::DOKIND_VIDEO, nullptr);
    ASSERT_EQ(slot, 4);
    ASSERT_EQ(nkDraw::g_drawTarget->BltFast(0, 0, *nkDraw::ObjectSurface(slot), {0, 0, 32, 24}, false),
              platform::HR::Ok);
    platform::sdl::CaptureOnPresent(true);
    nkDraw::Present();
    platform::sdl::CaptureOnPresent(false);
    int32_t width = 0, height = 0;
    const std::vector<uint32_t>& pixels = platform::sdl::CapturedPixels(width, height);
    ASSERT_EQ(width, 32);
    ASSERT_EQ(height, 24);
    int32_t wrong = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) wrong += (pixels[y * 32 + x] & 0xFFFFFF) != colour(x, y);
    EXPECT_EQ(wrong, 0);
    nkDraw::Release();
    platform::ShutdownBackend();
    std::filesystem::remove_all(pattern);
}

}  // namespace
