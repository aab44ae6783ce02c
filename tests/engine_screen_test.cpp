/*
 * Brings the display up, draws, presents and shuts it down on the headless platform, then compares
 * the engine's globals with what the platform recorded: the window, the shown frames and the
 * message boxes. Tests that go through several set-ups restart the fixture inside their loop,
 * because opening a screen rewrites the depth and size globals that the next round starts from.
 * Failures are pinned by the exact message, the return value 0 and the absence of a window. The
 * remaining tests cover the pixel format values, the sine table, fills and the data directory.
 */
#include <numbers>

#include "base/bytes.h"
#include "engine/draw/pixel_format.h"
#include "engine/system/system.h"
#include "engine_fixture.h"
#include "platform/files.h"
#include "test_support.h"

namespace {

using platform::DisplayMode;
using platform::HR;
namespace headless = platform::headless;

// One request and its outcome. The mode chosen and the window size are kept apart because the
// picture may be smaller than the mode: 300 x 200 is shown at 600 x 400 inside 800 x 600.
struct ModeCase {
    const char* what;
    int32_t width, height, depth, fallback;
    std::vector<DisplayMode> modes;
    DisplayMode chosen;  // {0, 0, 0}: nothing fits
    int32_t windowWidth, windowHeight;
};

TEST_F(EngineTest, FullScreenModeFallsBackThroughTheChain) {
    // The picture is enlarged by a whole factor: 320 x 240 by 2, and 256 x 192 by 4 to fill 1024 x
    // 768. 512 x 384 is doubled only if 1024 x 768 exists and otherwise stays as it is.
    const ModeCase cases[] = {
        {"320 x 240 on 640 x 480", 320, 240, 16, 0, {{640, 480, 16}}, {640, 480, 16}, 640, 480},
        {"320 x 240 on 800 x 600 only, shown doubled", 320, 240, 16, 0, {{800, 600, 16}}, {800, 600, 16}, 640, 480},
        {"256 x 192 on 1024 x 768", 256, 192, 16, 0, {{800, 600, 16}, {1024, 768, 16}}, {1024, 768, 16}, 1024, 768},
        {"512 x 384 without 1024 x 768 keeps its size", 512, 384, 16, 0, {{800, 600, 16}}, {800, 600, 16}, 512, 384},
        {"400 x 300 on 800 x 600", 400, 300, 16, 0, {{800, 600, 16}}, {800, 600, 16}, 800, 600},
        {"300 x 200 doubled on 800 x 600", 300, 200, 32, 0, {{800, 600, 32}}, {800, 600, 32}, 600, 400},
        {"32 bits present", 640, 480, 32, 24, {{640, 480, 32}}, {640, 480, 32}, 640, 480},
        {"32 bits missing: 24 fails, back to 32 at 800 x 600", 640, 480, 32, 24, {{640, 480, 16}, {800, 600, 32}},
         {800, 600, 32}, 640, 480},
        {"a fallback depth that exists", 640, 480, 32, 16, {{640, 480, 16}}, {640, 480, 16}, 640, 480},
        {"nothing fits", 1024, 768, 16, 0, {{640, 480, 16}, {800, 600, 32}}, {0, 0, 0}, 1024, 768},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs fresh globals, since Screen overwrites the depth, which would then be
        // the request of the next case.
        SetUp();
        headless::SetModes(c.modes);
        nkDraw::g_screenDepth = c.depth;
        nkDraw::g_depthFallback1 = c.fallback;
        const int32_t result = nkDraw::Screen(c.width, c.height, 1);
        EXPECT_EQ(nkDraw::g_windowWidth, c.windowWidth);
        EXPECT_EQ(nkDraw::g_windowHeight, c.windowHeight);
        // Even a failed request leaves its window size in the globals, but it shows one message
        // and opens nothing.
        if (c.chosen.width == 0) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(MessageTexts(), std::vector<std::string>{"解像度が変更できません"});
            EXPECT_EQ(headless::OpenedWindow(), nullptr);
            continue;
        }
        ASSERT_EQ(result, 1);
        ASSERT_NE(headless::OpenedWindow(), nullptr);
        EXPECT_TRUE(headless::OpenedWindow()->fullScreen);
        EXPECT_EQ(headless::OpenedWindow()->clientWidth, c.chosen.width);
        EXPECT_EQ(headless::OpenedWindow()->clientHeight, c.chosen.height);
        // The global ends at the depth really in use: asking for 32 with a fallback of 16 leaves
        // 16 when only that exists.
        EXPECT_EQ(nkDraw::g_screenDepth, c.chosen.bits);
        EXPECT_EQ(nkDraw::BackBuffer()->Width(), c.width) << "the back buffer keeps the asked size";
        EXPECT_EQ(nkDraw::BackBuffer()->BytesPerPixel(), c.chosen.bits / 8);
        EXPECT_EQ(nkDraw::g_presentDest, (base::Rect{0, 0, c.windowWidth, c.windowHeight}));
        EXPECT_TRUE(MessageTexts().empty());
        TearDown();
    }
}

TEST_F(EngineTest, AWindowTakesTheDesktopDepthWhateverWasAskedFor) {
    for (const int32_t desktop : {16, 32}) {
        SetUp();
        // Presets the other of the two depths, 48 - 16 = 32 and 48 - 32 = 16, so the test cannot
        // pass by leaving the value alone.
        nkDraw::g_screenDepth = 48 - desktop;
        OpenWindow(320, 240, desktop);
        EXPECT_EQ(nkDraw::g_screenDepth, desktop);
        EXPECT_EQ(nkSystem::GetScreenBitDepth(), desktop);
        EXPECT_EQ(nkDraw::BackBuffer()->BytesPerPixel(), desktop / 8);
        EXPECT_FALSE(headless::OpenedWindow()->fullScreen);
        EXPECT_EQ(headless::OpenedWindow()->clientWidth, 320);
        TearDown();
    }
}

TEST_F(EngineTest, ScreenSetsUpTheInternalObjectsTheClipAndAScreenSizedFromTheClient) {
    nkDraw::g_clientWidth = 200;
    nkDraw::g_clientHeight = 150;
    // A width of -1 asks for the client size set above, and the height of 0 passed with it is
    // ignored.
    OpenWindow(-1, 0, 32);
    EXPECT_EQ(nkDraw::g_screenWidth, 200);
    EXPECT_EQ(nkDraw::g_screenHeight, 150);
    EXPECT_EQ(nkDraw::g_clipRight, 200);
    EXPECT_EQ(nkDraw::g_clipBottom, 150);
    EXPECT_EQ(nkDraw::g_drawTarget, nkDraw::BackBuffer());
    EXPECT_EQ(nkDraw::g_driver3D, 1);
    EXPECT_EQ(nkDraw::g_hwStretch, 1);
    // Written as byte escapes so that the comparison does not depend on the encoding of this
    // source; the four differ only in their last byte.
    const char* names[] = {"\x93\xe0\x95\x94\x97\x70\x82\x50", "\x93\xe0\x95\x94\x97\x70\x82\x51",
                           "\x93\xe0\x95\x94\x97\x70\x82\x52", "\x93\xe0\x95\x94\x97\x70\x82\x53"};
    // The first four slots belong to the engine and are as large as the screen, so the first slot
    // free for a game's own objects is 4.
    for (int32_t slot = 0; slot < 4; ++slot) {
        const nkDraw::DrawObject& object = nkDraw::g_drawObjects[slot];
        ASSERT_NE(object.surface, nullptr);
        EXPECT_EQ(object.name, names[slot]);
        EXPECT_EQ(object.width, 200);
        EXPECT_EQ(object.height, 150);
        EXPECT_EQ(object.colorKey, 0);
        EXPECT_EQ(object.surface->SourceColorKey(), 0u);
    }
    EXPECT_EQ(nkDraw::g_drawObjects[4].surface, nullptr);
}

TEST_F(EngineTest, ScreenSizesNoSurfaceCanHaveFailBeforeAnythingOpens) {
    // Covers zero, negative and too large, each on one side only, so both sides have to be
    // checked. -2 stands for the negatives because a width of -1 has a meaning of its own.
    for (const auto& [w, h] : {std::pair{0, 240}, {320, -2}, {20000, 100}, {100, 16385}}) {
        SetUp();
        EXPECT_EQ(nkDraw::Screen(w, h, 1), 0);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{"裏画面が生成できません"});
        EXPECT_EQ(headless::OpenedWindow(), nullptr);
        TearDown();
    }
}

TEST_F(EngineTest, NoFreeVideoMemoryWarnsOnceAndTheScreenStillComesUp) {
    // The platform reports no free video memory, which is a warning and not a failure: Screen
    // still returns 1.
    headless::SetCaps({true, 0, true});
    EXPECT_EQ(nkDraw::Screen(640, 480, 1), 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{
                                  "VRAMが確保できませんでした\nDirectXが正常に動作していない可能性があります"});
}

TEST_F(EngineTest, PresentShowsTheBackBufferInThePresentationRectangle) {
    headless::SetModes({{640, 480, 16}});
    ASSERT_EQ(nkDraw::Screen(320, 240, 1), 1);
    nkDraw::FillRectRaw(0, 0, 1, 1, 0xF800);
    nkDraw::Present();
    ASSERT_EQ(headless::PresentCount(), 1u);
    // The frame keeps the size of the back buffer; only the target rectangle is enlarged to 640 x
    // 480.
    EXPECT_EQ(headless::LastFrame()->width, 320);
    // The five red bits of 0xF800, all set, come out as 0xF8: they are shifted up by 3 and not
    // stretched to 0xFF.
    EXPECT_EQ(headless::LastFrame()->pixels[1], 0xF8);
    EXPECT_EQ(headless::LastPresentDest(), (base::Rect{0, 0, 640, 480}));

    // A vertical-blank wait that fails still shows the frame; so does a repaint.
    headless::SetVerticalBlankFails(true);
    nkDraw::Present();
    nkDraw::Repaint();
    // One frame from before plus the Present and the Repaint just made.
    EXPECT_EQ(headless::PresentCount(), 3u);

    // A lost back buffer loses that frame and is repaired.
    nkDraw::BackBuffer()->SimulateLoss();
    nkDraw::Present();
    EXPECT_EQ(headless::PresentCount(), 3u);
    EXPECT_FALSE(nkDraw::BackBuffer()->IsLost());
    nkDraw::Present();
    EXPECT_EQ(headless::PresentCount(), 4u);
}

TEST(PixelFormatInfo, IsDerivedFromTheChannelMasks) {
    // The half mask drops the top bit of each channel after a shift right by one, so no bit leaks
    // into its neighbour: 0xFFFF in 5-6-5 becomes 0x7BEF. The second mask holds the same pattern
    // for two 16-bit pixels at once.
    const struct {
        platform::PixelLayout layout;
        nkDraw::PixelFormatInfo info;
    } cases[] = {
        {platform::PixelLayout::Rgb565, {31, 63, 31, 11, 5, 0, 11, 6, 0, 0x7BEF, 0x7BEF7BEF, 0xFFFF}},
        {platform::PixelLayout::Rgb555, {31, 31, 31, 10, 5, 0, 10, 5, 0, 0x3DEF, 0x3DEF3DEF, 0x7FFF}},
        {platform::PixelLayout::Xrgb8888, {255, 255, 255, 16, 8, 0, 16, 8, 0, 0x7F7F7F, 0x7F7F7F7F, 0xFFFFFF}},
    };
    for (const auto& c : cases) {
        nkDraw::PixelFormatInfo info;
        ASSERT_TRUE(nkDraw::DerivePixelFormatInfo(platform::FormatFor(c.layout), info));
        const nkDraw::PixelFormatInfo& e = c.info;
        EXPECT_EQ((std::vector<uint32_t>{info.redMax, info.greenMax, info.blueMax, info.redShift, info.greenShift,
                                         info.blueShift, info.redPackShift, info.greenPackShift, info.bluePackShift,
                                         info.halfMask, info.halfMask2, info.whitePixel}),
                  (std::vector<uint32_t>{e.redMax, e.greenMax, e.blueMax, e.redShift, e.greenShift, e.blueShift,
                                         e.redPackShift, e.greenPackShift, e.bluePackShift, e.halfMask, e.halfMask2,
                                         e.whitePixel}));
    }
    nkDraw::PixelFormatInfo info;
    ASSERT_TRUE(nkDraw::DerivePixelFormatInfo(platform::FormatFor(platform::PixelLayout::Rgb565), info));
    // The colour has blue in its high byte: red 0x40 >> 3 = 8, green 0x80 >> 2 = 32 and blue 0xFF
    // >> 3 = 31 pack to 0x4000 + 0x400 + 0x1F = 0x441F.
    EXPECT_EQ(nkDraw::ColorrefToPixel(info, 0x00FF8040), 0x441Fu);
    platform::PixelFormat noRed = platform::FormatFor(platform::PixelLayout::Rgb565);
    // An empty mask has no lowest bit to derive a shift from, so the format as a whole is refused.
    noRed.redMask = 0;
    EXPECT_FALSE(nkDraw::DerivePixelFormatInfo(noRed, info));
}

TEST_F(EngineTest, SineTableTruncatesTheDoubleFormula) {
    OpenWindow(64, 48, 32);
    // 30, 150 and 390 come out as 179.99999999999997 and truncate to 179.
    const std::pair<int32_t, int32_t> entries[] = {{0, 0},     {30, 179},   {90, 360},  {150, 179},
                                                   {180, 0},   {270, -360}, {390, 179}, {449, 359}};
    // Entries are 360 times the sine of the index in degrees, cut towards zero: 449 is 89 degrees
    // past a full turn, 359.9, and gives 359. The table reaches 359 + 90, so a cosine can be read
    // 90 entries further on without wrapping.
    for (const auto& [i, value] : entries) EXPECT_EQ(nkDraw::g_sineTable[i], value) << i;
}

TEST_F(EngineTest, FillsAreRefusedWholeOutsideTheTarget) {
    OpenWindow(4, 4, 16);
    // Both rectangles overlap the 4 x 4 target in part, and a clipping fill would have painted
    // that part.
    EXPECT_EQ(nkDraw::FillRectRaw(-1, 0, 2, 2, 0x1234), HR::InvalidRect);
    EXPECT_EQ(nkDraw::FillRectRaw(2, 2, 5, 3, 0x1234), HR::InvalidRect);
    const platform::Surface& back = *nkDraw::BackBuffer();
    // Four 16-bit pixels make 8 bytes, so one 64-bit load covers the whole row.
    for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(base::LoadLE<uint64_t>(back.Row(y), 0), 0u);
    EXPECT_EQ(nkDraw::FillRectRaw(0, 0, 2, 2, 0x12345678), HR::Ok);
    // Byte 2 of row 1 is pixel (1, 1), the last one inside the filled 2 x 2 square.
    EXPECT_EQ(base::LoadLE<uint16_t>(back.Row(1), 2), 0x5678) << "a 16-bit target takes the low 16 bits";
    EXPECT_EQ(nkDraw::ClearScreenWhite(), HR::Ok);
    EXPECT_EQ(base::LoadLE<uint16_t>(back.Row(3), 6), 0xFFFF);
    EXPECT_EQ(nkDraw::ClearScreen(), HR::Ok);
    EXPECT_EQ(base::LoadLE<uint16_t>(back.Row(3), 6), 0);
    // Slot 0 is one of the engine's own objects and has a surface from the start, whereas 9 is
    // still free.
    EXPECT_EQ(nkDraw::ClearObject(0), HR::Ok);
    EXPECT_EQ(nkDraw::ClearObject(9), HR::Fail) << "a free slot has nothing to fill";
    EXPECT_EQ(nkDraw::ClearObject(-1), HR::Fail);
}

TEST_F(EngineTest, ReleaseFreesEveryObjectAndMinimisesAFullScreen) {
    headless::SetModes({{64, 48, 16}});
    ASSERT_EQ(nkDraw::Screen(64, 48, 1), 1);
    nkDraw::Release();
    EXPECT_FALSE(nkDraw::DisplayReady());
    EXPECT_EQ(nkDraw::g_drawTarget, nullptr);
    for (const nkDraw::DrawObject& object : nkDraw::g_drawObjects) EXPECT_TRUE(object.name.empty());
    EXPECT_TRUE(headless::Minimized());
    nkDraw::Present();  // nothing to show, nothing breaks
    EXPECT_EQ(headless::PresentCount(), 0u);

    // Starts over without opening a screen, so this Release meets the windowed flag and no display
    // at all.
    SetUp();
    nkDraw::g_fullScreen = 0;
    nkDraw::Release();
    EXPECT_FALSE(headless::Minimized()) << "a plain window without a display is left alone";
}

TEST_F(EngineTest, ReportErrorShowsOnlyItsTextAndReturnsZero) {
    // The function name and the error code are passed in but must not reach the player. The result
    // 0 is also what a failed Screen returns.
    EXPECT_EQ(nkSystem::ReportError("nkDraw::Screen", "表画面が生成できません", 0x887601C2), 0);
    ASSERT_EQ(headless::Messages().size(), 1u);
    EXPECT_EQ(headless::Messages()[0].caption, "Morv-Engine v2.4.5");
    EXPECT_EQ(headless::Messages()[0].text, "表画面が生成できません");
    EXPECT_FALSE(headless::Messages()[0].question);
}

TEST_F(EngineTest, DataDirectoryIsTheGameFolderWithATrailingSlash) {
    const std::string dir = test_support::MakeScratchDir();
    ASSERT_TRUE(platform::SetGameDirectory(dir));
    // The pointer leads into one buffer that is used again by each call, so a caller who wants to
    // keep the text has to copy it.
    const char* first = nkSystem::GetDataDirectory();
    EXPECT_EQ(std::string(first), dir + "/");
    EXPECT_EQ(nkSystem::GetDataDirectory(), first) << "the same buffer on every call";
}

}  // namespace
