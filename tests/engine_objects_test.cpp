/*
 * Runs the nkDraw object table against a headless window, from image files in a scratch folder to
 * the pixels read back from the surfaces. A test calls Start to choose the depth and open the
 * window, writes its images, loads them into slots and compares names, sizes, keys and pixels;
 * errors are read back as message texts. Slots 0 to 3 are taken from the start, so the first
 * object lands in slot 4, and 0 doubles as the failure result. The table, the texture rules and
 * the messages are shared state, so the expected slot numbers depend on what was loaded and
 * released before.
 */
#include <unistd.h>

#include <filesystem>

#include "base/bytes.h"
#include "engine/draw/pixel_format.h"
#include "engine_fixture.h"
#include "image_fixtures.h"
#include "platform/files.h"
#include "test_support.h"

namespace {

using image_fixtures::Bmp;
using image_fixtures::Bytes;
using image_fixtures::Png;
using Pixels = std::vector<std::vector<uint32_t>>;  // 0x00RRGGBB, top row first
namespace headless = platform::headless;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
// Four different corners, so that a flipped, mirrored or red-blue swapped image cannot pass for
// the right one. kIndices looked up in kPalette gives the same picture.
const Pixels kFour = {{kRed, kGreen}, {kBlue, kWhite}};
const std::vector<uint32_t> kPalette = {kRed, kGreen, kBlue, kWhite};
const Pixels kIndices = {{0, 1}, {2, 3}};

// Swaps red and blue, as a COLORREF keeps red in its lowest byte: 0x123456 becomes 0x563412.
uint32_t ToColorref(uint32_t rgb) { return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16; }

// Gives the raw stored value, not an RGB colour: at 16 bits it must be compared with a colour
// converted to the display's format. Any depth other than two bytes a pixel is read as four.
uint32_t PixelAt(const platform::Surface& surface, int32_t x, int32_t y) {
    return surface.BytesPerPixel() == 2 ? base::LoadLE<uint16_t>(surface.Row(y), x * 2)
                                        : base::LoadLE<uint32_t>(surface.Row(y), x * 4);
}

// A headless window at `depth` over a fresh game folder.
class ObjectsTest : public EngineTest {
protected:
    // Separate from SetUp because each test picks its depth, and some run TearDown and SetUp to
    // start again at another. The game folder is set before the window opens.
    void Start(int32_t depth) {
        dir_ = test_support::MakeScratchDir();
        ASSERT_TRUE(platform::SetGameDirectory(dir_));
        OpenWindow(64, 48, depth);
    }
    // The name on disk is UTF-8, while LoadObject is given CP932. The two are the same for ASCII
    // names and differ only in the test of long names.
    void Write(const std::string& utf8Name, const Bytes& bytes) {
        test_support::WriteFile(dir_ + "/" + utf8Name, image_fixtures::AsString(bytes));
    }
    // The object's pixels as the display's own values of the expected colours.
    void ExpectPixels(int32_t slot, const Pixels& expected) {
        // A failed ASSERT here ends only this helper, not the test that called it. The height is
        // compared as a whole; across, only the expected pixels are looked at.
        const platform::Surface* surface = nkDraw::ObjectSurface(slot);
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(surface->Height(), static_cast<int32_t>(expected.size()));
        for (size_t y = 0; y < expected.size(); ++y)
            for (size_t x = 0; x < expected[y].size(); ++x)
                EXPECT_EQ(PixelAt(*surface, x, y), nkDraw::ColorrefToPixel(nkDraw::g_pixelFormat, ToColorref(expected[y][x])))
                    << "at " << x << "," << y;
    }
    std::string dir_;
};

// One image file with the picture it must decode to. is32 is the flag LoadObject should report: 1
// for the PNG types with an alpha channel, 0 for everything else, a palette with transparency
// included.
struct LoadCase {
    const char* name;
    Bytes file;
    Pixels expected;
    int32_t is32;
};

std::vector<LoadCase> EveryKind() {
    using image_fixtures::MakeBmp;
    using image_fixtures::MakePng;
    using image_fixtures::PackRows;
    // The four colours in 16 bits. Red fills the top five colour bits: 31 << 10 = 0x7C00 in the
    // 555 layout and 31 << 11 = 0xF800 in 565. The full five bits must widen to 255 for the result
    // to equal kFour.
    const Pixels as555 = {{0x7C00, 0x03E0}, {0x001F, 0x7FFF}}, as565 = {{0xF800, 0x07E0}, {0x001F, 0xFFFF}};
    const std::vector<uint32_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    std::vector<uint32_t> rgba, rgb16;
    // Derives the other sample lists from the 8-bit one. Times 257 copies a byte into both halves,
    // 255 becoming 65535. After each third sample an alpha follows: 40, 100, 160 and 220 for i =
    // 2, 5, 8 and 11, all different and none opaque, so alpha leaking into the colours would show.
    for (size_t i = 0; i < rgb.size(); ++i) {
        rgba.push_back(rgb[i]);
        rgb16.push_back(rgb[i] * 257);
        if (i % 3 == 2) rgba.push_back(static_cast<uint32_t>(i * 20));
    }
    Png interlaced{2, 2, PNG_COLOR_TYPE_RGB, 8, true, {}, {}, rgb};
    // What the grey samples widen to: two bits times 0x55 and four bits times 0x11, so 1 of 3 and
    // 5 of 15 both give 0x55.
    const Pixels greys = {{0, 0x555555}, {0xAAAAAA, kWhite}};
    // The first BMP number is the header size: 12 core, 40 info, 108 V4, 124 V5. The fifth is the
    // compression: 0 none, 1 RLE8, 2 RLE4, 3 colour masks. A negative height stores the top row
    // first. The RLE data starts with the bottom row: in rle8.bmp 1, 2 and 1, 3 are runs of one
    // pixel of indices 2 and 3, 0, 0 ends the row, 1, 0 and 1, 1 give the top row, and 0, 1 ends
    // the bitmap. In rle4.bmp 2, 0x23 is a run of two pixels taking its indices from the two
    // nibbles.
    std::vector<LoadCase> cases = {
        {"core24.bmp", MakeBmp({12, 2, 2, 24, 0, {}, {}, PackRows(24, kFour)}), kFour, 0},
        {"core8.bmp", MakeBmp({12, 2, 2, 8, 0, kPalette, {}, PackRows(8, kIndices)}), kFour, 0},
        {"info1.bmp", MakeBmp({40, 2, 2, 1, 0, {kRed, kWhite}, {}, PackRows(1, {{0, 1}, {1, 0}})}), {{kRed, kWhite}, {kWhite, kRed}}, 0},
        {"info4.bmp", MakeBmp({40, 2, 2, 4, 0, kPalette, {}, PackRows(4, kIndices)}), kFour, 0},
        {"info8.bmp", MakeBmp({40, 2, 2, 8, 0, kPalette, {}, PackRows(8, kIndices)}), kFour, 0},
        {"info16.bmp", MakeBmp({40, 2, 2, 16, 0, {}, {}, PackRows(16, as555)}), kFour, 0},
        {"fields16.bmp", MakeBmp({40, 2, 2, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, PackRows(16, as565)}), kFour, 0},
        {"info24.bmp", MakeBmp({40, 2, 2, 24, 0, {}, {}, PackRows(24, kFour)}), kFour, 0},
        {"topdown.bmp", MakeBmp({40, 2, -2, 24, 0, {}, {}, PackRows(24, kFour, true)}), kFour, 0},
        {"info32.bmp", MakeBmp({40, 2, 2, 32, 0, {}, {}, PackRows(32, kFour)}), kFour, 0},
        {"v4.bmp", MakeBmp({108, 2, 2, 32, 3, {}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, PackRows(32, kFour)}), kFour, 0},
        {"v5.bmp", MakeBmp({124, 2, 2, 24, 0, {}, {}, PackRows(24, kFour)}), kFour, 0},
        {"rle8.bmp", MakeBmp({40, 2, 2, 8, 1, kPalette, {}, {1, 2, 1, 3, 0, 0, 1, 0, 1, 1, 0, 1}}), kFour, 0},
        {"rle4.bmp", MakeBmp({40, 2, 2, 4, 2, kPalette, {}, {2, 0x23, 0, 0, 2, 0x01, 0, 1}}), kFour, 0},
        {"marked.bmp", Bytes{0x4D}, kFour, 0},
        {"pal1.png", MakePng({2, 2, PNG_COLOR_TYPE_PALETTE, 1, false, {kRed, kWhite}, {}, {0, 1, 1, 0}}),
         {{kRed, kWhite}, {kWhite, kRed}}, 0},
        {"pal2.png", MakePng({2, 2, PNG_COLOR_TYPE_PALETTE, 2, false, kPalette, {}, {0, 1, 2, 3}}), kFour, 0},
        {"pal4.png", MakePng({2, 2, PNG_COLOR_TYPE_PALETTE, 4, false, kPalette, {}, {0, 1, 2, 3}}), kFour, 0},
        {"pal8.png", MakePng({2, 2, PNG_COLOR_TYPE_PALETTE, 8, false, kPalette, {}, {0, 1, 2, 3}}), kFour, 0},
        {"trns.png", MakePng({2, 2, PNG_COLOR_TYPE_PALETTE, 8, false, kPalette, {0, 0, 0, 0}, {0, 1, 2, 3}}), kFour, 0},
        {"grey1.png", MakePng(image_fixtures::GreyPng(2, 2, 1, {0, 1, 1, 1})), {{0, kWhite}, {kWhite, kWhite}}, 0},
        {"grey2.png", MakePng(image_fixtures::GreyPng(2, 2, 2, {0, 1, 2, 3})), greys, 0},
        {"grey4.png", MakePng(image_fixtures::GreyPng(2, 2, 4, {0, 5, 10, 15})), greys, 0},
        {"grey8.png", MakePng(image_fixtures::GreyPng(2, 2, 8, {0, 0x55, 0xAA, 0xFF})), greys, 0},
        {"grey16.png", MakePng(image_fixtures::GreyPng(2, 2, 16, {0, 0x5500, 0xAA00, 0xFF00})), greys, 0},
        {"rgb8.png", MakePng({2, 2, PNG_COLOR_TYPE_RGB, 8, false, {}, {}, rgb}), kFour, 0},
        {"rgb16.png", MakePng({2, 2, PNG_COLOR_TYPE_RGB, 16, false, {}, {}, rgb16}), kFour, 0},
        {"rgba8.png", MakePng({2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, {}, rgba}), kFour, 1},
        {"ga8.png", MakePng({2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {}, {}, {0, 9, 0x55, 9, 0xAA, 9, 0xFF, 9}}), greys, 1},
        {"interlaced.png", MakePng(interlaced), kFour, 0},
        {"marked.png", Bytes{0x4D}, kFour, 0},
    };
    // The marker forms: the byte 0x4D before a whole BMP or PNG file.
    Bytes& markedBmp = cases[14].file;
    // The two marked entries hold just the marker until the image is appended here. They are found
    // by position, index 14 and the last, so a case added before marked.bmp or after marked.png
    // would make these lines fill the wrong file.
    const Bytes bmp = MakeBmp({40, 2, 2, 24, 0, {}, {}, PackRows(24, kFour)});
    markedBmp.insert(markedBmp.end(), bmp.begin(), bmp.end());
    Bytes& markedPng = cases.back().file;
    const Bytes png = MakePng({2, 2, PNG_COLOR_TYPE_RGB, 8, false, {}, {}, rgb});
    markedPng.insert(markedPng.end(), png.begin(), png.end());
    return cases;
}

TEST_F(ObjectsTest, LoadsEveryImageKindIntoTheFirstFreeSlotAtBothDepths) {
    // Both depths run the whole list, since the conversion to the display's format differs between
    // them.
    for (const int32_t depth : {16, 32}) {
        SCOPED_TRACE(depth);
        Start(depth);
        for (const LoadCase& c : EveryKind()) {
            SCOPED_TRACE(c.name);
            Write(c.name, c.file);
            // Starts at a value that is neither answer, so a flag LoadObject failed to write would
            // show.
            int32_t is32 = -1;
            const int32_t slot = nkDraw::LoadObject(c.name, nkDraw::DOKIND_VIDEO, &is32);
            // Every case expects slot 4, which holds only because the round ends by releasing it.
            ASSERT_EQ(slot, 4);
            EXPECT_EQ(is32, c.is32);
            const nkDraw::DrawObject& object = nkDraw::g_drawObjects[slot];
            EXPECT_EQ(object.name, c.name);
            EXPECT_EQ(object.reloadKind, nkDraw::DOKIND_VIDEO);
            EXPECT_EQ(object.colorKey, 0);
            EXPECT_EQ(object.width, 2);
            EXPECT_EQ(nkDraw::g_bitmapWidths[slot], 2);
            EXPECT_EQ(object.surface->SourceColorKey(), 0u) << "black is the load key";
            ExpectPixels(slot, c.expected);
            // Without an alpha channel the top byte stays 0, even for images with alpha.
            if (depth == 32) {
                EXPECT_EQ(PixelAt(*object.surface, 1, 1) >> 24, 0u);
            }
            nkDraw::ReleaseObject(slot);
        }
        EXPECT_TRUE(MessageTexts().empty());
        // A fresh fixture lets Start open a window at the other depth. The SetUp after the last
        // round also leaves something for the framework's own TearDown to take down.
        TearDown();
        SetUp();
    }
}

// Truncated, corrupt, unrecognised, empty and missing files must all end the same way: result 0,
// one message with the file's name, and no slot kept.
TEST_F(ObjectsTest, AFileNoSourceCanReadIsReportedAndItsSlotFreed) {
    Start(16);
    const Bytes bmp = image_fixtures::MakeBmp({40, 2, 2, 24, 0, {}, {}, image_fixtures::PackRows(24, kFour)});
    const Bytes png = image_fixtures::MakePng({4, 4, PNG_COLOR_TYPE_RGB, 8, false, {}, {}, std::vector<uint32_t>(48, 9)});
    Bytes badCrc = png;
    // A PNG ends with the 12 bytes of its IEND chunk, and the 4 before them are the previous
    // chunk's CRC. Size - 20 therefore falls in that chunk's data, and a flipped bit there no
    // longer matches the stored CRC.
    badCrc[png.size() - 20] ^= 0x40;
    Bytes markedPast = bmp;
    markedPast.insert(markedPast.begin(), 0x4D);
    markedPast.resize(markedPast.size() - 3);  // the pixels run past the end of the file
    Bytes markedPng = png;
    markedPng.insert(markedPng.begin(), 0x4D);
    markedPng.resize(markedPng.size() / 2);
    // cut.bmp lacks only its last byte, which is row padding: two 24-bit pixels take 6 bytes,
    // padded to 8. It is refused all the same. header.bmp stops at byte 30, inside the info header
    // that runs from byte 14 to 54.
    const std::pair<const char*, Bytes> bad[] = {
        {"cut.bmp", Bytes(bmp.begin(), bmp.end() - 1)},
        {"header.bmp", Bytes(bmp.begin(), bmp.begin() + 30)},
        {"past.bmp", markedPast},
        {"cut.png", Bytes(png.begin(), png.begin() + static_cast<ptrdiff_t>(png.size() / 2))},
        {"crc.png", badCrc},
        {"cutmarked.png", markedPng},
        {"text.png", Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
        {"empty.png", Bytes{}},
    };
    for (const auto& [name, bytes] : bad) Write(name, bytes);
    for (const char* name : {"cut.bmp", "header.bmp", "past.bmp", "cut.png", "crc.png", "cutmarked.png",
                             "text.png", "empty.png", "missing.png"}) {
        EXPECT_EQ(nkDraw::LoadObject(name, nkDraw::DOKIND_SYSTEM, nullptr), 0) << name;
        // Messages pile up over the loop, so only the newest belongs to this file.
        EXPECT_EQ(MessageTexts().back(), std::string("BMPファイルを読み込めません。:") + name + ":code:0");
        EXPECT_TRUE(nkDraw::g_drawObjects[4].name.empty()) << "slot 4 is free again";
    }
    // After nine failures a good image still gets slot 4, so none of them used up a place.
    Write("good.bmp", bmp);
    EXPECT_EQ(nkDraw::LoadObject("good.bmp", nkDraw::DOKIND_SYSTEM, nullptr), 4);
}

// The limit counts CP932 bytes: 13 characters of 2 bytes and ".bmp" make 30, though the same name
// has 43 bytes in UTF-8. The backslash byte inside each character must not be taken for a path
// separator either.
TEST_F(ObjectsTest, NamesAreLimitedToThirtyBytesOfCp932) {
    Start(16);
    const Bytes bmp = image_fixtures::MakeBmp({40, 2, 2, 24, 0, {}, {}, image_fixtures::PackRows(24, kFour)});
    std::string cp932, utf8;  // 表 is 95 5C: its second byte is a backslash
    for (int i = 0; i < 13; ++i) cp932 += "\x95\x5C", utf8 += "表";
    Write(utf8 + ".bmp", bmp);
    // The file with the longer name does exist, so the refusal below can only come from its 31
    // bytes.
    Write(utf8 + "x.bmp", bmp);
    ASSERT_EQ((cp932 + ".bmp").size(), 30u);
    EXPECT_EQ(nkDraw::LoadObject(cp932 + ".bmp", nkDraw::DOKIND_SYSTEM, nullptr), 4);
    EXPECT_EQ(nkDraw::LoadObject(cp932 + "x.bmp", nkDraw::DOKIND_SYSTEM, nullptr), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"ファイル名またはリソース名が長すぎます。:" + utf8 + "x.bmp"});
    EXPECT_TRUE(nkDraw::g_drawObjects[5].name.empty()) << "no slot used";
}

TEST_F(ObjectsTest, SourcesComeInOrderFromTheGameFolderWhateverTheWorkingDirectory) {
    Start(32);
    Write("Only.BMP", image_fixtures::MakeBmp({40, 2, 2, 24, 0, {}, {}, image_fixtures::PackRows(24, kFour)}));
    const std::string elsewhere = dir_ + "/elsewhere";
    std::filesystem::create_directories(elsewhere);
    // With the process in a subfolder that holds no images, a name resolved against the working
    // directory would not be found.
    ASSERT_EQ(::chdir(elsewhere.c_str()), 0);
    EXPECT_EQ(nkDraw::LoadObject("only.bmp", nkDraw::DOKIND_SYSTEM, nullptr), 4) << "found without regard to case";
    int32_t is32 = -1;
    // No file of this name is in the game folder, so the search goes on to the resource built into
    // the program.
    const int32_t font = nkDraw::LoadObject("SYSFONT", nkDraw::DOKIND_VIDEO, &is32);
    ASSERT_EQ(font, 5) << "the program's resource";
    EXPECT_EQ(is32, 0);
    EXPECT_EQ(nkDraw::g_drawObjects[font].width, 128);
    EXPECT_EQ(nkDraw::g_drawObjects[font].height, 48);
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(ObjectsTest, ColourKeysMatchTheConvertedPixelsAtBothDepths) {
    // The second colour is near the key but not equal to it. With five bits a channel 0xFA >> 3 =
    // 31, the same as 0xFF, and 0x02 drops to 0, so at 16 bits both pixels become the key value.
    // At 32 bits they stay apart and the second is drawn.
    const Pixels pixels = {{0xFF00FF, 0xFA02FA}};
    for (const auto& [depth, secondKeyedOut] : {std::pair{16, true}, {32, false}}) {
        SCOPED_TRACE(depth);
        Start(depth);
        Write("key.bmp", image_fixtures::MakeBmp({40, 2, 1, 24, 0, {}, {}, image_fixtures::PackRows(24, pixels)}));
        const int32_t slot = nkDraw::LoadObject("key.bmp", nkDraw::DOKIND_SYSTEM, nullptr);
        ASSERT_EQ(slot, 4);
        // The key is a COLORREF; magenta has equal red and blue, so it reads the same in either
        // order.
        nkDraw::SetColorKey(slot, 0x00FF00FF);
        EXPECT_EQ(nkDraw::g_drawObjects[slot].colorKey, 0x00FF00FF);
        platform::Surface* back = nkDraw::BackBuffer();
        // A background that neither pixel converts to: where it survives the keyed blit, the pixel
        // was skipped.
        back->Fill(nullptr, 0x1234);
        ASSERT_EQ(back->BltFast(0, 0, *nkDraw::ObjectSurface(slot), {0, 0, 2, 1}, true), platform::HR::Ok);
        EXPECT_EQ(PixelAt(*back, 0, 0), 0x1234u);
        EXPECT_EQ(PixelAt(*back, 1, 0) == 0x1234u, secondKeyedOut);
        TearDown();
        SetUp();
    }
}

// Loss is repaired from what the table remembers: an image from its file name, a blank from its
// size, and a top-left key from the marker stored in place of a colour.
TEST_F(ObjectsTest, ALostImageIsReloadedWithItsTopLeftKeyAndABlankKeepsItsSlot) {
    Start(32);
    // The colour is also used at the bottom right, and it is not black, so the key set on loading
    // cannot be mistaken for the one taken from the corner.
    const uint32_t corner = 0x123456;
    Write("corner.bmp", image_fixtures::MakeBmp(
                            {40, 2, 2, 24, 0, {}, {}, image_fixtures::PackRows(24, {{corner, kRed}, {kBlue, corner}})}));
    const int32_t slot = nkDraw::LoadObject("corner.bmp", nkDraw::DOKIND_VIDEO, nullptr);
    nkDraw::SetColorKeyTopLeft(slot);
    const int32_t blank = nkDraw::CreateObject(10, 7, nkDraw::DOKIND_VIDEO);
    ASSERT_EQ(blank, 5);
    nkDraw::ObjectSurface(slot)->SimulateLoss();
    nkDraw::ObjectSurface(blank)->SimulateLoss();
    nkDraw::BackBuffer()->SimulateLoss();
    nkDraw::RestoreSurfaces();

    EXPECT_FALSE(nkDraw::BackBuffer()->IsLost());
    EXPECT_EQ(nkDraw::g_drawObjects[slot].colorKey, nkDraw::kTopLeftKey);
    // Fetched again after RestoreSurfaces, as a surface pointer from before the loss need not be
    // the one the slot holds now.
    const platform::Surface* image = nkDraw::ObjectSurface(slot);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->SourceColorKey(), corner);
    ExpectPixels(slot, {{corner, kRed}, {kBlue, corner}});
    // The name "*" marks an object without a file. Its slot counts as used, and there is nothing
    // to read it back from.
    EXPECT_EQ(nkDraw::g_drawObjects[blank].name, "*");
    ASSERT_NE(nkDraw::ObjectSurface(blank), nullptr);
    EXPECT_FALSE(nkDraw::ObjectSurface(blank)->IsLost());
    EXPECT_EQ(nkDraw::g_drawObjects[blank].width, 10);
    EXPECT_EQ(nkDraw::g_drawObjects[blank].height, 7);

    // A reload that fails keeps the name without a surface; releasing the slot still frees it.
    std::filesystem::remove(dir_ + "/corner.bmp");
    // The file is gone now, so this second loss cannot be repaired. The slot must still stay
    // taken, because its number may be in use by the caller.
    nkDraw::ObjectSurface(slot)->SimulateLoss();
    nkDraw::RestoreSurfaces();
    EXPECT_EQ(MessageTexts().back(), "BMPファイルを読み込めません。:corner.bmp:code:0");
    EXPECT_EQ(nkDraw::g_drawObjects[slot].name, "corner.bmp");
    EXPECT_EQ(nkDraw::ObjectSurface(slot), nullptr);
    nkDraw::ReleaseObject(slot);
    EXPECT_TRUE(nkDraw::g_drawObjects[slot].name.empty());
}

// A texture's size is adapted to the device's limits and the picture stretched to fill it, while
// g_bitmapWidths and g_bitmapHeights keep the file's own 100 by 60.
TEST_F(ObjectsTest, TexturesFollowTheDeviceRulesWithTheImageStretchedOverThem) {
    Start(32);
    std::vector<uint32_t> quadrants;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            const uint32_t c = y < 30 ? (x < 50 ? kRed : kGreen) : (x < 50 ? kBlue : kWhite);
            // Splits the colour into the separate red, green and blue samples the PNG helper
            // takes.
            for (int shift : {16, 8, 0}) quadrants.push_back(c >> shift & 0xFF);
        }
    Write("tex.png", image_fixtures::MakePng({100, 60, PNG_COLOR_TYPE_RGB, 8, false, {}, {}, quadrants}));
    // With powers of two, 100 becomes 128 and 60 becomes 64; the square rule then raises both to
    // the larger side, 128. A maximum of 64 cuts only the width, giving 64 by 60, or 64 by 64 when
    // square. A minimum of 128 raises both sides.
    const struct {
        bool powerOfTwo, square;
        int32_t minSide, maxSide;
        int32_t width, height;
    } cases[] = {
        {true, true, 1, 4096, 128, 128},
        {true, false, 1, 4096, 128, 64},
        {false, false, 1, 64, 64, 60},
        {false, true, 1, 64, 64, 64},
        {false, false, 1, 4096, 100, 60},
        {false, false, 128, 4096, 128, 128},
    };
    for (const auto& c : cases) {
        // Resets the whole struct first, so that nothing set for the previous case reaches this
        // one.
        nkDraw::g_textureRules = {};
        nkDraw::g_textureRules.powerOfTwo = c.powerOfTwo;
        nkDraw::g_textureRules.square = c.square;
        nkDraw::g_textureRules.minWidth = nkDraw::g_textureRules.minHeight = c.minSide;
        nkDraw::g_textureRules.maxWidth = nkDraw::g_textureRules.maxHeight = c.maxSide;
        const int32_t slot = nkDraw::LoadObject("tex.png", nkDraw::DOKIND_TEXTURE, nullptr);
        ASSERT_EQ(slot, 4);
        EXPECT_EQ(nkDraw::g_drawObjects[slot].width, c.width);
        EXPECT_EQ(nkDraw::g_drawObjects[slot].height, c.height);
        EXPECT_EQ(nkDraw::g_bitmapWidths[slot], 100);
        EXPECT_EQ(nkDraw::g_bitmapHeights[slot], 60);
        const platform::Surface& surface = *nkDraw::ObjectSurface(slot);
        // Each corner shows its own quadrant only if the image covers the whole texture. A copy at
        // the original size would leave the far corners of a 128 by 128 texture unpainted.
        EXPECT_EQ(PixelAt(surface, 0, 0), kRed);
        EXPECT_EQ(PixelAt(surface, c.width - 1, 0), kGreen);
        EXPECT_EQ(PixelAt(surface, 0, c.height - 1), kBlue);
        EXPECT_EQ(PixelAt(surface, c.width - 1, c.height - 1), kWhite);
        nkDraw::ReleaseObject(slot);
    }
    // A side of 0 is raised only for textures; the same size is refused for a plain blank surface
    // in the last test.
    nkDraw::g_textureRules = {};
    nkDraw::g_textureRules.powerOfTwo = true;
    const int32_t tiny = nkDraw::CreateObject(0, 1, nkDraw::DOKIND_TEXTURE);
    EXPECT_EQ(nkDraw::g_drawObjects[tiny].width, 1) << "a side of 0 becomes 1";
    EXPECT_EQ(nkDraw::g_drawObjects[tiny].height, 1);
}

// Recording functions for the two alpha hooks in g_textureRules. Each call is noted as the image's
// slot and the mask's, with -1 when the alpha comes from the colour key. The list is static, as
// the hooks carry no object, so a test clears it before each step.
struct AlphaCalls {
    static inline std::vector<std::pair<int32_t, int32_t>> calls;
    static bool FromKey(int32_t slot) {
        calls.emplace_back(slot, -1);
        return true;
    }
    static bool FromMask(int32_t slot, int32_t mask) {
        // The mask is loaded and readable while the alpha is taken from it.
        EXPECT_NE(nkDraw::ObjectSurface(mask), nullptr);
        calls.emplace_back(slot, mask);
        return true;
    }
};

// The mask of an image is the file named like it with "a.png" added, so chara.png looks for
// chara.pnga.png. With a mask the texture hook runs and the flag becomes 1; without one the key
// hook runs and the flag is 0, even though the hook returned true.
TEST_F(ObjectsTest, LoadObjectAlphaTakesTheMaskOrTheKeyAndNeverTouchesTheInternalSlots) {
    Start(32);
    nkDraw::g_textureRules.alphaFromColorKey = AlphaCalls::FromKey;
    nkDraw::g_textureRules.alphaFromTexture = AlphaCalls::FromMask;
    const Bytes image = image_fixtures::MakePng({2, 2, PNG_COLOR_TYPE_RGB, 8, false, {}, {}, std::vector<uint32_t>(12, 40)});
    Write("chara.png", image);
    Write("chara.pnga.png", image);
    Write("plain.png", image);
    Write("broken.png", image);
    Write("broken.pnga.png", Bytes{1, 2, 3});
    // Kept to compare by address at the end, which would reveal a work surface that had been
    // replaced.
    const platform::Surface* work = nkDraw::ObjectSurface(nkDraw::DRAWSLOT_WORK);

    AlphaCalls::calls.clear();
    int32_t hasAlpha = -1;
    EXPECT_EQ(nkDraw::LoadObjectAlpha("chara.png", 1, &hasAlpha), 5) << "the mask took slot 4 first";
    EXPECT_EQ(hasAlpha, 1);
    EXPECT_EQ(AlphaCalls::calls, (std::vector<std::pair<int32_t, int32_t>>{{5, 4}}));
    EXPECT_TRUE(nkDraw::g_drawObjects[4].name.empty()) << "the mask's slot is free again";

    AlphaCalls::calls.clear();
    // The mask of chara.png has given slot 4 back while chara.png still holds 5, so this image
    // fills the gap.
    EXPECT_EQ(nkDraw::LoadObjectAlpha("plain.png", 1, &hasAlpha), 4);
    EXPECT_EQ(hasAlpha, 0);
    EXPECT_EQ(AlphaCalls::calls, (std::vector<std::pair<int32_t, int32_t>>{{4, -1}}));

    // A mask that does not load means no mask; an image that does not load gives 0 at once.
    AlphaCalls::calls.clear();
    // Slots 4 and 5 are held by the two earlier images, and the unreadable mask leaves no slot
    // behind, so the image gets 6.
    EXPECT_EQ(nkDraw::LoadObjectAlpha("broken.png", 1, &hasAlpha), 6);
    EXPECT_EQ(AlphaCalls::calls, (std::vector<std::pair<int32_t, int32_t>>{{6, -1}}));
    AlphaCalls::calls.clear();
    hasAlpha = -1;
    EXPECT_EQ(nkDraw::LoadObjectAlpha("none.png", 1, &hasAlpha), 0);
    // The flag is written only once the image has loaded; on failure the caller's value stands.
    EXPECT_EQ(hasAlpha, -1);
    EXPECT_TRUE(AlphaCalls::calls.empty());
    EXPECT_EQ(nkDraw::ObjectSurface(nkDraw::DRAWSLOT_WORK), work);
    EXPECT_EQ(nkDraw::g_drawObjects[0].width, 64);
    nkDraw::ReleaseObject(nkDraw::DRAWSLOT_WORK);
    EXPECT_EQ(nkDraw::ObjectSurface(nkDraw::DRAWSLOT_WORK), work) << "slot 0 is never released";

    // Alpha mode 0 leaves the flag as it was.
    hasAlpha = 7;
    EXPECT_NE(nkDraw::LoadObjectAlpha("plain.png", 0, &hasAlpha), 0);
    EXPECT_EQ(hasAlpha, 7);
}

// The 26-byte name is within the limit of 30, but with the 5 bytes of "a.png" it is not. The image
// must load regardless, with the message as the only sign.
TEST_F(ObjectsTest, AMaskNameOverThirtyBytesIsReportedAndIgnored) {
    Start(16);
    const std::string name = "abcdefghijklmnopqrstuvwxyz";  // 26 bytes: its mask name has 31
    const Bytes image = image_fixtures::MakePng({2, 2, PNG_COLOR_TYPE_RGB, 8, false, {}, {}, std::vector<uint32_t>(12, 40)});
    Write(name, image);
    // The mask is really there under its long name, so a flag of 0 shows that the name's length
    // kept it from being used.
    Write(name + "a.png", image);
    int32_t hasAlpha = -1;
    EXPECT_EQ(nkDraw::LoadObjectAlpha(name, 1, &hasAlpha), 4);
    EXPECT_EQ(hasAlpha, 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"ファイル名またはリソース名が長すぎます。:" + name + "a.png"});
}

// Neither a mask nor a hook is set here, so the alpha can only come from the PNG itself. The
// texture format has room for it, unlike the video objects above, whose top byte stays 0. Red 255,
// green 128, blue 0 and alpha 0x60 pack to 0x60FF8000.
TEST_F(ObjectsTest, ATextureWithItsOwnAlphaKeepsItInAnAlphaFormat) {
    Start(32);
    nkDraw::g_textureRules.format = platform::PixelLayout::Argb8888;
    Write("glow.png", image_fixtures::MakePng({1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, {}, {255, 128, 0, 0x60}}));
    int32_t hasAlpha = -1;
    const int32_t slot = nkDraw::LoadObjectAlpha("glow.png", 1, &hasAlpha);
    ASSERT_EQ(slot, 4);
    EXPECT_EQ(hasAlpha, 1);
    EXPECT_EQ(PixelAt(*nkDraw::ObjectSurface(slot), 0, 0), 0x60FF8000u);
}

TEST_F(ObjectsTest, TheTableHoldsAThousandAndTwentyObjects) {
    Start(16);
    // Nothing is released, so each object must take the next slot up to the last one in the table.
    for (int32_t slot = 4; slot < nkDraw::kDrawObjectCount; ++slot)
        ASSERT_EQ(nkDraw::CreateObject(1, 1, nkDraw::DOKIND_SYSTEM), slot);
    // Creating and loading both need a free slot, and each reports the full table with a message
    // of its own. The font itself loads in another test, so only the lack of room can stop it
    // here.
    EXPECT_EQ(nkDraw::CreateObject(1, 1, nkDraw::DOKIND_SYSTEM), 0);
    EXPECT_EQ(nkDraw::LoadObject("SYSFONT", nkDraw::DOKIND_VIDEO, nullptr), 0);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"オブジェクト数が多過ぎます", "オブジェクト数が多過ぎます"}));
}

// A side of 0 and a height of 70000 both make the surface creation fail, after which slot 4 must
// be free again, with neither name nor surface.
TEST_F(ObjectsTest, ABlankSurfaceThatCannotBeMadeIsReported) {
    Start(16);
    EXPECT_EQ(nkDraw::CreateObject(0, 5, nkDraw::DOKIND_SYSTEM), 0);
    EXPECT_EQ(nkDraw::CreateObject(5, 70000, nkDraw::DOKIND_VIDEO), 0);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"スプライトを作成できません", "スプライトを作成できません"}));
    EXPECT_TRUE(nkDraw::g_drawObjects[4].name.empty());
    EXPECT_EQ(nkDraw::ObjectSurface(4), nullptr);
    nkDraw::SetColorKey(4, 0);  // nothing to key: nothing happens
    // A number beyond the end of the table gives null, just as an empty slot does.
    EXPECT_EQ(nkDraw::ObjectSurface(2000), nullptr);
}

}  // namespace
