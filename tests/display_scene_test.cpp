// A game folder compiled with morv-build whose sprites use several display types, loaded by the
// scene loader and played headless through the event update, in both depths. The first frame
// is compared with a golden image of its own depth; its key pixels are worked out by hand below.
// MORV_UPDATE_GOLDEN=1 rewrites the golden images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/random.h"
#include "data_fixture.h"
#include "display/display_table.h"
#include "engine/draw/objects.h"
#include "engine/draw/pixel_format.h"
#include "engine/draw/screen.h"
#include "image_fixtures.h"
#include "platform/png_writer.h"
#include "runtime/event/event_update.h"
#include "runtime/motion/direction.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_file.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/main_loop.h"
#include "runtime/vars/vars.h"
#include "whole_game.h"

namespace {

using namespace runtime;

constexpr int32_t kWidth = 64, kHeight = 48;

constexpr const char* kScene = R"(scene-file
[0]
  width 64
  height 48
[1]
  image "sheet.bmp"
  events "stage.dat"
)";

// An active object of no layer drawing an 8 x 8 cell of scene image 0 at (x, y): cell A (x 0-7
// of the sheet) or cell B (x 8-15); `fields` adds lines of its own.
std::string Sprite(int32_t index, const char* what, int32_t drawFn, int32_t x, int32_t y, char cell,
                   const std::string& fields = "") {
    const int32_t left = cell == 'A' ? 0 : 8;
    return "[" + std::to_string(index) + "] object active    # " + what +
           "\n  dDrawFn = " + std::to_string(drawFn) + "\n  cInitX = " + std::to_string(x) +
           "\n  cInitY = " + std::to_string(y) + "\n  baseCellX1 = " + std::to_string(left) +
           "\n  baseCellX2 = " + std::to_string(left + 8) +
           "\n  baseCellY2 = 8\n  cellWidth = 8\n  cellHeight = 8\n  dBMPID = 0\n"
           "  dZoom = 100\n  dLayer = -1\n" +
           fields;
}

std::string StageSource() {
    return std::string("event-file\nupdate-count 11\nview 0 0 64 48\ncolor-key black\n") +
           // 28 - ((64 - 8) >> 1) = 0 and 20 - ((48 - 8) >> 1) = 0.
           Sprite(0, "stretched unkeyed over the whole screen", 3, 28, 20, 'B',
                  "  dSXsiz = 64\n  dSYsiz = 48\n") +
           Sprite(1, "keyed", 0, 2, 2, 'A') + Sprite(2, "unkeyed", 1, 12, 2, 'A') +
           Sprite(3, "50 % with the screen", 5, 22, 2, 'A') +
           Sprite(4, "a quarter turn", 6, 32, 2, 'B', "  dAngle = 64\n") +
           Sprite(5, "half size, centred on the cell", 7, 2, 14, 'B', "  dZoom = 50\n") +
           Sprite(6, "25 % opacity with the screen", 4, 12, 14, 'B', "  dBlend = 25\n") +
           Sprite(7, "additive with the screen", 21, 22, 14, 'A') +
           Sprite(8, "frames with the phase set: the second", 14, 32, 14, 'A') +
           Sprite(9, "frames with the phase clear: the first", 15, 42, 14, 'A') +
           // Centred on the cell at (48, 26): from 48 - ((16 - 8) >> 1) = 44, 22.
           Sprite(10, "twice the size, keyed", 2, 48, 26, 'A', "  dSXsiz = 16\n  dSYsiz = 16\n");
}

// Cell A is white with black, the colour key, at (0, 0) and (7, 7); cell B holds
// RGB(32 i, 32 j, 128) at (i, j).
std::vector<uint8_t> SheetBmp() {
    using namespace image_fixtures;
    std::vector<std::vector<uint32_t>> rows(8, std::vector<uint32_t>(16));
    for (int32_t j = 0; j < 8; ++j)
        for (int32_t i = 0; i < 8; ++i) {
            rows[j][i] = (i == j && (i == 0 || i == 7)) ? 0 : 0xFFFFFF;
            rows[j][8 + i] =
                static_cast<uint32_t>(32 * i) << 16 | static_cast<uint32_t>(32 * j) << 8 | 128;
        }
    return MakeBmp({40, 16, 8, 24, 0, {}, {}, PackRows(24, rows)});
}

class DisplayScene : public GameFolderTest, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        platform::headless::SetDesktopBits(GetParam());
        nkDraw::g_fullScreen = 0;
        nkDraw::g_screenDepth = GetParam();
        ASSERT_EQ(nkDraw::Screen(kWidth, kHeight, 1), 1);
        // What the start-up does before the first scene.
        AppInitHandlerTables();
        DirInitAll();
        g_workObject = nkDraw::CreateObject(kWidth, kWidth, nkDraw::DOKIND_SYSTEM);
        g_framePhase = g_frameLate = g_frameSkipOn = 0;
        base::g_random.Seed(1);
    }
    void TearDown() override {
        SceneUnloadData();
        g_sceneEntries.clear();
        g_workObject = 0;
        g_framePhase = 0;
        display::DisplayTypeTable.fill(&display::NoOp);
        nkDraw::Release();
        GameFolderTest::TearDown();
    }

    void Play() {
        Compile("scene.scn", kScene);
        Compile("stage.dat", StageSource());
        const std::vector<uint8_t> sheet = SheetBmp();
        Write("sheet.bmp", sheet);
        ASSERT_TRUE(SceneLoadFile("scene.scn"));
        g_sceneNumber = 1;
        int32_t result = 0;
        for (int32_t step = 0; step < 100 && result == 0; ++step) result = SceneLoadStep();
        ASSERT_EQ(result, 1) << ::testing::PrintToString(Messages());
        SceneStart();
    }
    static void Frame() {
        nkDraw::ClearScreen();
        EventUpdateAll();
    }
    // The back buffer as the screenshot PNG holds it.
    std::vector<uint32_t> Shot() const {
        const std::string path = dir_ + "/shot.png";
        EXPECT_TRUE(platform::WritePng(path, nkDraw::BackBuffer()->View()));
        int32_t width = 0, height = 0;
        return test_support::ReadFramePixels(path, width, height);
    }
    // A COLORREF as the screen shows it: cut to the depth's channels, widened again.
    static uint32_t Shown(uint32_t rgb) {
        if (GetParam() == 32) return rgb;
        const uint32_t r = rgb >> 19 & 31, g = rgb >> 10 & 63, b = rgb >> 3 & 31;
        return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
    }
    static uint32_t Widened565(uint32_t r, uint32_t g, uint32_t b) {
        return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
    }
    static uint32_t Backdrop(int32_t x, int32_t y) {
        return Shown(static_cast<uint32_t>(32 * (x / 8)) << 16 |
                     static_cast<uint32_t>(32 * (y / 6)) << 8 | 128);
    }
    static uint32_t CellB(int32_t i, int32_t j) {
        return Shown(static_cast<uint32_t>(32 * i) << 16 | static_cast<uint32_t>(32 * j) << 8 |
                     128);
    }
};

TEST_P(DisplayScene, FirstFrameMatchesItsGoldenImage) {
    ASSERT_NO_FATAL_FAILURE(Play());
    Frame();
    const std::vector<uint32_t> shot = Shot();
    ASSERT_EQ(shot.size(), static_cast<size_t>(kWidth * kHeight));
    const auto at = [&](int32_t x, int32_t y) { return shot[static_cast<size_t>(y * kWidth + x)]; };
    const bool is16 = GetParam() == 16;
    const uint32_t white = 0xFFFFFF;

    // The backdrop: column x shows cell column x / 8, row y cell row y / 6.
    EXPECT_EQ(at(63, 47), Backdrop(63, 47));
    EXPECT_EQ(at(0, 40), Backdrop(0, 40));
    // Keyed: the key's hole shows the backdrop. Unkeyed: the key's black is drawn.
    EXPECT_EQ(at(2, 2), Backdrop(2, 2));
    EXPECT_EQ(at(3, 2), white);
    EXPECT_EQ(at(9, 9), Backdrop(9, 9));
    EXPECT_EQ(at(12, 2), 0u);
    // 50 %: white and RGB(64, 0, 128), each halved with the top bit of every channel cleared;
    // the black corner is transparent to the software blits.
    EXPECT_EQ(at(23, 2), is16 ? Widened565(15 + 4, 31 + 0, 15 + 8) : 0x9F7FBFu);
    EXPECT_EQ(at(22, 2), Backdrop(22, 2));
    // A quarter turn clockwise: the pixel left of the centre (4, 4) comes up above it.
    EXPECT_EQ(at(36, 6), CellB(4, 4));
    EXPECT_EQ(at(36, 5), CellB(3, 4));
    EXPECT_EQ(at(37, 6), CellB(4, 3));
    // Half size: drawn at (4, 16), 4 x 4 pixels, each the cell's pixel at twice the offset.
    EXPECT_EQ(at(4, 16), CellB(0, 0));
    EXPECT_EQ(at(5, 17), CellB(2, 2));
    EXPECT_EQ(at(7, 19), CellB(6, 6));
    EXPECT_EQ(at(8, 16), Backdrop(8, 16));
    EXPECT_EQ(at(3, 15), Backdrop(3, 15));
    // 25 %: RGB(0, 0, 128) over RGB(32, 64, 128), trunc(d x 0.75 + s x 0.25) per channel; in
    // 5-6-5 the channels are (0, 0, 16) over (4, 16, 16).
    EXPECT_EQ(at(12, 14), is16 ? Widened565(3, 12, 16) : 0x183080u);
    // Additive white saturates.
    EXPECT_EQ(at(23, 15), white);
    // The scene load sets the phase and the first frame clears it: the second of the pair is
    // drawn, the first not.
    EXPECT_EQ(at(33, 14), Backdrop(33, 14));
    EXPECT_EQ(at(43, 14), white);
    // Doubled and centred: 16 x 16 from (44, 22), keyed by the work object's key.
    EXPECT_EQ(at(44, 22), Backdrop(44, 22));
    EXPECT_EQ(at(45, 22), Backdrop(45, 22));
    EXPECT_EQ(at(46, 22), white);
    EXPECT_EQ(at(57, 37), white);
    EXPECT_EQ(at(59, 37), Backdrop(59, 37));
    EXPECT_EQ(at(60, 37), Backdrop(60, 37));

    test_support::ExpectFrameMatchesGolden(dir_ + "/shot.png",
                                           "display_scene_" + std::to_string(GetParam()) + ".png");
}

TEST_P(DisplayScene, TheSecondFrameDrawsTheOtherOfThePair) {
    ASSERT_NO_FATAL_FAILURE(Play());
    Frame();
    Frame();
    const std::vector<uint32_t> shot = Shot();
    ASSERT_EQ(shot.size(), static_cast<size_t>(kWidth * kHeight));
    EXPECT_EQ(shot[14 * kWidth + 33], 0xFFFFFFu);
    EXPECT_EQ(shot[14 * kWidth + 43], Backdrop(43, 14));
}

INSTANTIATE_TEST_SUITE_P(Depths, DisplayScene, ::testing::Values(16, 32),
                         [](const auto& info) { return "bits" + std::to_string(info.param); });

}  // namespace
