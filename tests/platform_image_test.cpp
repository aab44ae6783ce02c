/*
 * Checks the BMP and PNG decoders and the built-in bitmaps against known pixels. Tables describe
 * small images, image_fixtures turns each description into file bytes, a decoder fills a
 * DecodedImage, and Expand brings every depth to 32-bit rows so that one form of expected value
 * serves them all. The refusal tests mostly damage a good file in one place and expect the decoder
 * to return false. Files are also tried behind one extra leading byte, which the two decoders
 * handle differently.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "image_fixtures.h"
#include "platform/image.h"
#include "platform/resources.h"

namespace {

using image_fixtures::Bmp;
using image_fixtures::Bytes;
using image_fixtures::Png;
using Pixels = std::vector<std::vector<uint32_t>>;  // 0xAARRGGBB, top row first

// The top byte is 0 here because formats without alpha expand that way. Only images decoded with
// alpha fill it, so an opaque red there is 0xFFFF0000, not kRed.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF,
                   kBlack = 0, kGrey = 0x808080;
const Pixels kSix = {{kRed, kGreen, kBlue}, {kWhite, kBlack, kGrey}};
const std::vector<uint32_t> kSixPalette = {kRed, kGreen, kBlue, kWhite, kBlack, kGrey};
const Pixels kSixIndices = {{0, 1, 2}, {3, 4, 5}};

// ExpandRow writes through a bare pointer, so every row must already have the full width. The
// height has to come out positive even for top-down files, since it sizes the vector.
Pixels Expand(const platform::DecodedImage& image) {
    Pixels rows(image.height, std::vector<uint32_t>(image.width));
    for (int32_t y = 0; y < image.height; ++y) platform::ExpandRow(image, y, rows[y].data());
    return rows;
}

// Takes a copy, so the caller's file stays as it was.
Bytes Marked(Bytes bytes) {
    bytes.insert(bytes.begin(), 0x4D);
    return bytes;
}

// The depth is that of the decoded image, which can differ from the file's: RLE4 comes out with 8
// bits.
struct BmpCase {
    const char* what;
    Bmp bmp;
    int32_t bits;
    Pixels expected;
};

TEST(BmpDecoder, DecodesEveryHeaderDepthAndCompression) {
    // The last pixel shows how 5 bits become 8: the top bits are repeated below, so 16 gives 16 *
    // 8 + 16 / 4 = 132, or 0x84. With 6 bits of green, 32 gives 32 * 4 + 32 / 16 = 130, or 0x82.
    const Pixels sixAs555 = {{0x7C00, 0x03E0, 0x001F}, {0x7FFF, 0, 0x4210}};
    const Pixels sixAs565 = {{0xF800, 0x07E0, 0x001F}, {0xFFFF, 0, 0x8410}};
    const Pixels argb = {{0x80FF0000, 0xFF00FF00}, {0x000000FF, 0x40FFFFFF}};
    // The RLE4 data reads: bottom row, three absolute pixels 1 2 3 padded to two bytes, then two
    // 5s and end of line; top row, a run of five that alternates the two halves of 0x21, so 2 1 2
    // 1 2, which is blue, green, blue, green, blue.
    const BmpCase cases[] = {
        {"core 24", {12, 3, 2, 24, 0, {}, {}, image_fixtures::PackRows(24, kSix)}, 24, kSix},
        {"core 8 with triples", {12, 3, 2, 8, 0, kSixPalette, {}, image_fixtures::PackRows(8, kSixIndices)}, 8, kSix},
        {"info 1", {40, 3, 1, 1, 0, {kBlack, kWhite}, {}, image_fixtures::PackRows(1, {{1, 0, 1}})}, 1, {{kWhite, kBlack, kWhite}}},
        {"info 4", {40, 3, 2, 4, 0, kSixPalette, {}, image_fixtures::PackRows(4, kSixIndices)}, 4, kSix},
        {"info 8", {40, 3, 2, 8, 0, kSixPalette, {}, image_fixtures::PackRows(8, kSixIndices)}, 8, kSix},
        {"info 16 is 5-5-5", {40, 3, 2, 16, 0, {}, {}, image_fixtures::PackRows(16, sixAs555)}, 16,
         {{kRed, kGreen, kBlue}, {kWhite, kBlack, 0x848484}}},
        {"info 16 bit fields 5-6-5", {40, 3, 2, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, image_fixtures::PackRows(16, sixAs565)}, 16,
         {{kRed, kGreen, kBlue}, {kWhite, kBlack, 0x848284}}},
        {"info 24 bottom-up", {40, 3, 2, 24, 0, {}, {}, image_fixtures::PackRows(24, kSix)}, 24, kSix},
        {"info 24 top-down", {40, 3, -2, 24, 0, {}, {}, image_fixtures::PackRows(24, kSix, true)}, 24, kSix},
        {"info 32 ignores the top byte", {40, 2, 2, 32, 0, {}, {}, image_fixtures::PackRows(32, argb)}, 32,
         {{kRed, kGreen}, {kBlue, kWhite}}},
        {"V4 32 bit fields with alpha", {108, 2, 2, 32, 3, {}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, image_fixtures::PackRows(32, argb)}, 32, argb},
        {"V5 24", {124, 3, 2, 24, 0, {}, {}, image_fixtures::PackRows(24, kSix)}, 24, kSix},
        // Bottom row: absolute 1 2 3 (padded), run of two 5s, end of line; top row: delta over
        // two pixels (left as index 0), run of three 4s, end of bitmap.
        {"RLE8", {40, 5, 2, 8, 1, kSixPalette, {}, {0, 3, 1, 2, 3, 0, 2, 5, 0, 0, 0, 2, 2, 0, 3, 4, 0, 1}}, 8,
         {{kRed, kRed, kBlack, kBlack, kBlack}, {kGreen, kBlue, kWhite, kGrey, kGrey}}},
        {"RLE4", {40, 5, 2, 4, 2, kSixPalette, {}, {0, 3, 0x12, 0x30, 2, 0x55, 0, 0, 5, 0x21, 0, 1}}, 8,
         {{kBlue, kGreen, kBlue, kGreen, kBlue}, {kGreen, kBlue, kWhite, kGrey, kGrey}}},
    };
    for (const BmpCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file = image_fixtures::MakeBmp(c.bmp);
        platform::DecodedImage image;
        ASSERT_TRUE(platform::DecodeBmp(file, true, image));
        EXPECT_EQ(image.bits, c.bits);
        EXPECT_EQ(Expand(image), c.expected);
        // The same file behind the marker byte, where the signature is not asked for.
        platform::DecodedImage marked;
        // Kept in a variable because the span below points into it. Skipping the marker also keeps
        // the header's pixel offset right, as that counts from the start of the file.
        const Bytes withMarker = Marked(file);
        ASSERT_TRUE(platform::DecodeBmp(std::span<const uint8_t>(withMarker).subspan(1), false, marked));
        EXPECT_EQ(Expand(marked), c.expected);
    }
}

TEST(BmpDecoder, RefusesTruncatedCorruptAndOversizeFiles) {
    const Bytes good24 = image_fixtures::MakeBmp({40, 3, 2, 24, 0, {}, {}, image_fixtures::PackRows(24, kSix)});
    const Bytes good8 = image_fixtures::MakeBmp({40, 3, 2, 8, 0, kSixPalette, {}, image_fixtures::PackRows(8, kSixIndices)});
    // Works on a copy, so each case starts from the good file. The plane count at 26 and the depth
    // at 28 are 16-bit fields; a 4-byte write at 26 would overwrite the depth too.
    auto patched = [](Bytes b, size_t at, uint32_t v, int width = 4) {
        if (width == 2) image_fixtures::Put16(b, at, v); else image_fixtures::Put32(b, at, v);
        return b;
    };
    // Only the bottom row, 3 + 2 = 5 pixels and an end of line: no data for the top row and no
    // end-of-bitmap code.
    const Bytes rle = image_fixtures::MakeBmp({40, 5, 2, 8, 1, kSixPalette, {}, {0, 3, 1, 2, 3, 0, 2, 5, 0, 0}});
    // Some sizes behind the cases: 200 colours need 800 bytes of table, far more than this small
    // file has, and 100000 x 100000 at 24 bits would need about 30 GB.
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"pixels cut short", Bytes(good24.begin(), good24.end() - 1)},
        {"colour table past the end", patched(good8, 46, 200)},
        {"unknown header size", patched(good24, 14, 64)},
        {"two bits per pixel", patched(good24, 28, 2, 2)},
        {"two planes", patched(good24, 26, 2, 2)},
        {"compression 4", patched(good24, 30, 4)},
        {"RLE8 top-down", patched(rle, 22, static_cast<uint32_t>(-2))},
        {"RLE8 without its last row", rle},
        {"bit offset past the end", patched(good24, 10, 0x48490D00)},
        {"bit fields cut before the masks", Bytes(good24.begin(), good24.begin() + 58)},
        {"100000 x 100000", patched(patched(good24, 18, 100000), 22, 100000)},
        {"zero width", patched(good24, 18, 0)},
        {"header only", Bytes(good24.begin(), good24.begin() + 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::DecodedImage image;
        EXPECT_FALSE(platform::DecodeBmp(c.file, true, image));
        // Refused without the signature check as well, so the damage itself has to be noticed.
        EXPECT_FALSE(platform::DecodeBmp(c.file, false, image));
    }
    platform::DecodedImage image;
    EXPECT_FALSE(platform::DecodeBmp(Marked(good24), true, image)) << "no signature at the start";
}

// As with BMP, the depth is the decoded one: 2 bits become 4, and 16 bits a channel become 8.
struct PngCase {
    const char* what;
    Png png;
    int32_t bits;
    Pixels expected;
};

TEST(PngDecoder, LaysOutEveryKindAsTheLoaderDoes) {
    const std::vector<uint32_t> four = {kRed, kGreen, kBlue, kWhite};
    const std::vector<uint32_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    // Grey levels are spread over the full range: a 2-bit sample is multiplied by 85 (1 gives
    // 0x55), a 4-bit one by 17 (8 gives 0x88). 16-bit samples keep only their high byte, without
    // rounding: 0x01FF gives 0x01. A palette's transparency is dropped, while a real alpha channel
    // forces 32 bits, even for grey.
    const PngCase cases[] = {
        {"palette 1", {3, 1, PNG_COLOR_TYPE_PALETTE, 1, false, {kBlack, kWhite}, {}, {1, 0, 1}}, 1, {{kWhite, kBlack, kWhite}}},
        {"palette 2 widened to 4", {5, 1, PNG_COLOR_TYPE_PALETTE, 2, false, four, {}, {0, 1, 2, 3, 2}}, 4,
         {{kRed, kGreen, kBlue, kWhite, kBlue}}},
        {"palette 4", {3, 1, PNG_COLOR_TYPE_PALETTE, 4, false, four, {}, {3, 2, 1}}, 4, {{kWhite, kBlue, kGreen}}},
        {"palette 8 with tRNS, no transparency", {3, 1, PNG_COLOR_TYPE_PALETTE, 8, false, four, {0, 0, 0, 0}, {0, 1, 3}}, 8,
         {{kRed, kGreen, kWhite}}},
        {"grey 1", image_fixtures::GreyPng(3, 1, 1, {0, 1, 0}), 1, {{kBlack, kWhite, kBlack}}},
        {"grey 2", image_fixtures::GreyPng(3, 1, 2, {1, 2, 3}), 4, {{0x555555, 0xAAAAAA, kWhite}}},
        {"grey 4", image_fixtures::GreyPng(3, 1, 4, {1, 8, 15}), 4, {{0x111111, 0x888888, kWhite}}},
        {"grey 8", image_fixtures::GreyPng(3, 1, 8, {1, 128, 255}), 8, {{0x010101, kGrey, kWhite}}},
        {"grey 16 stripped", image_fixtures::GreyPng(3, 1, 16, {0x01FF, 0x8000, 0xFFFF}), 8, {{0x010101, kGrey, kWhite}}},
        {"RGB 8 as B, G, R", {3, 1, PNG_COLOR_TYPE_RGB, 8, false, {}, {}, rgb}, 24, {{kRed, kGreen, kBlue}}},
        {"RGB 16 stripped", {1, 1, PNG_COLOR_TYPE_RGB, 16, false, {}, {}, {0x12FF, 0x3400, 0x5680}}, 24, {{0x123456}}},
        {"RGBA 8", {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, {}, {255, 0, 0, 128, 0, 0, 255, 0}}, 32,
         {{0x80FF0000, 0x000000FF}}},
        {"RGBA 16", {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, {}, {}, {0x1200, 0x3400, 0x5600, 0x7800}}, 32, {{0x78123456}}},
        {"grey with alpha as 32 bits", {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {}, {}, {0x40, 255, 0xC0, 0}}, 32,
         {{0xFF404040, 0x00C0C0C0}}},
        {"grey with alpha 16", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, {}, {}, {0x4000, 0xFFFF}}, 32, {{0xFF404040}}},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file = image_fixtures::MakePng(c.png);
        platform::DecodedImage image;
        ASSERT_TRUE(platform::DecodePng(file, image));
        EXPECT_EQ(image.bits, c.bits);
        EXPECT_EQ(Expand(image), c.expected);
        platform::DecodedImage marked;
        // Unlike DecodeBmp, this takes the marker byte along with the file and needs no flag.
        ASSERT_TRUE(platform::DecodePng(Marked(file), marked));
        EXPECT_EQ(Expand(marked), c.expected);
    }
}

TEST(PngDecoder, WidensTwoBitRowsToFourBitIndices) {
    const Bytes file = image_fixtures::MakePng({5, 1, PNG_COLOR_TYPE_PALETTE, 2, false, {kRed, kGreen, kBlue, kWhite}, {}, {0, 1, 2, 3, 2}});
    platform::DecodedImage image;
    ASSERT_TRUE(platform::DecodePng(file, image));
    // 5 pixels of 4 bits fill 3 bytes, rounded up to a multiple of 4. The palette grows from the
    // file's 4 colours to the 16 that 4 bits can address.
    EXPECT_EQ(image.stride, 4);
    EXPECT_EQ(image.palette.size(), 16u);
    // The left pixel sits in the high half of each byte. The fifth pixel has the third byte to
    // itself, so only its high half is compared.
    EXPECT_EQ(image.Row(0)[0], 0x01);
    EXPECT_EQ(image.Row(0)[1], 0x23);
    EXPECT_EQ(image.Row(0)[2] >> 4, 0x2);
}

TEST(PngDecoder, InterlacedImagesGiveTheSamePixels) {
    for (const auto& [type, depth] : {std::pair{PNG_COLOR_TYPE_RGB, 8}, {PNG_COLOR_TYPE_PALETTE, 2}}) {
        // 11 x 9 is not a multiple of the 8 x 8 interlace pattern, so the passes end in partial
        // blocks, yet all seven contain pixels.
        Png png{11, 9, type, depth, false, {}, {}, {}};
        if (type == PNG_COLOR_TYPE_PALETTE) png.palette = {kRed, kGreen, kBlue, kWhite};
        const int channels = type == PNG_COLOR_TYPE_RGB ? 3 : 1;
        // 37 is odd, so the samples run through all 2^depth values before repeating, and misplaced
        // pixels show up. At depth 2 the indices simply cycle 0 1 2 3.
        for (int i = 0; i < png.width * png.height * channels; ++i)
            png.samples.push_back(static_cast<uint32_t>(i * 37 % (1 << depth)));
        platform::DecodedImage plain, interlaced;
        ASSERT_TRUE(platform::DecodePng(image_fixtures::MakePng(png), plain));
        png.interlaced = true;
        ASSERT_TRUE(platform::DecodePng(image_fixtures::MakePng(png), interlaced));
        EXPECT_EQ(Expand(interlaced), Expand(plain));
    }
}

// A PNG chunk: length, type, data, CRC of type and data.
Bytes Chunk(const char* type, const Bytes& data) {
    const size_t n = data.size();
    // 12 bytes surround the data: 4 each for length, type and CRC. Numbers are stored high byte
    // first.
    Bytes chunk(12 + n, 0);
    for (size_t i = 0; i < 4; ++i) {
        chunk[i] = static_cast<uint8_t>(n >> (24 - 8 * i));
        chunk[4 + i] = static_cast<uint8_t>(type[i]);
    }
    for (size_t i = 0; i < n; ++i) chunk[8 + i] = data[i];
    // Starts at offset 4, leaving out the length, and must come after type and data are in place.
    const uLong crc = crc32(0, chunk.data() + 4, static_cast<uInt>(4 + n));
    for (size_t i = 0; i < 4; ++i) chunk[8 + n + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return chunk;
}

TEST(PngDecoder, RefusesCorruptTruncatedAndOversizeFiles) {
    const Bytes good = image_fixtures::MakePng({8, 8, PNG_COLOR_TYPE_RGB, 8, false, {}, {}, std::vector<uint32_t>(192, 7)});
    Bytes badCrc = good;
    // The file ends with the 12-byte IEND chunk, preceded by the 4-byte CRC of the image data. 20
    // from the end is therefore covered by that CRC, which no longer matches.
    badCrc[good.size() - 20] ^= 0x55;  // inside the image data
    Bytes huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const Bytes ihdr = {0x00, 0x01, 0x86, 0xA0, 0x00, 0x01, 0x86, 0xA0, 8, 2, 0, 0, 0};  // 100000 x 100000
    // The chunks carry correct CRCs, so the header is not turned down for its checksum.
    for (const Bytes& chunk : {Chunk("IHDR", ihdr), Chunk("IEND", {})}) huge.insert(huge.end(), chunk.begin(), chunk.end());
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"bad CRC", badCrc},
        {"image data cut short", Bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() / 2))},
        {"no end", Bytes(good.begin(), good.end() - 12)},
        {"not a PNG", image_fixtures::MakeBmp({40, 1, 1, 24, 0, {}, {}, {0, 0, 0, 0}})},
        {"empty", {}},
        {"100000 x 100000", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::DecodedImage image;
        EXPECT_FALSE(platform::DecodePng(c.file, image));
    }
}

TEST(Resources, SysFontIsOpaqueGreyCellsFoundWithoutRegardToCase) {
    const platform::DecodedImage* font = platform::FindResourceBitmap("sysFont");
    ASSERT_NE(font, nullptr);
    // The same pointer, not just equal pixels: both spellings lead to one stored image.
    EXPECT_EQ(platform::FindResourceBitmap("SYSFONT"), font);
    EXPECT_EQ(platform::FindResourceBitmap("MAIN"), nullptr);
    EXPECT_EQ(font->width, 128);
    EXPECT_EQ(font->height, 48);
    EXPECT_EQ(font->bits, 8);
    EXPECT_EQ(font->palette.size(), 256u);
    const Pixels pixels = Expand(*font);
    for (int32_t c = 32; c < 128; ++c) {
        // 16 cells of 8 x 8 to a row, starting at code 32. For code 65: 33 % 16 * 8 = 8 and 33 /
        // 16 * 8 = 16.
        const int32_t left = (c - 32) % 16 * 8, top = (c - 32) / 16 * 8;
        bool stroke = false;
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) {
                const uint32_t p = pixels[top + y][left + x];
                EXPECT_NE(p, 0u) << "cell " << c << " is opaque";
                stroke |= p == kWhite;
            }
        // Column 4 stands for the whole edge row, so a glyph's stroke must not cross it in row 0
        // or row 7.
        EXPECT_EQ(pixels[top][left + 4], 0x808080u) << "lighter top row";
        EXPECT_EQ(pixels[top + 7][left + 4], 0x202020u) << "darker bottom row";
        // Codes 32 and 127 are blank cells; every other one needs at least one pure white pixel.
        EXPECT_EQ(stroke, c != 32 && c != 127) << "strokes of " << c;
    }
    EXPECT_EQ(platform::MainIcon().width, 32);
}

}  // namespace
