// Small image files made in code: BMP files laid out byte by byte, PNG files through libpng.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/gamedata/bmp_writer.h"

namespace image_fixtures {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first, as BMP fields need: 0x1234 lands as 34 12. The buffer is not grown,
// so at + 1 must already lie inside it.
inline void Put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
// The same byte order over four bytes, so at + 3 must lie inside the buffer.
inline void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

// BMP files come from the game-data tools' writer, which the demo's pictures use as well.
using Bmp = gamedata::BmpImage;
inline Bytes MakeBmp(Bmp bmp) { return gamedata::BmpFileBytes(std::move(bmp)); }
inline Bytes PackRows(int bits, const std::vector<std::vector<uint32_t>>& rows,
                      bool topDown = false) {
    return gamedata::PackBmpRows(bits, rows, topDown);
}

// MakePng reads width x height x channels entries from samples without checking the length, so a
// shorter vector is read past its end. Each sample must fit in bitDepth bits.
struct Png {
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::vector<uint8_t> trns;      // alpha of palette entries
    std::vector<uint32_t> samples;  // per pixel, per channel, in the PNG's channel order
};

// A grey image, samples row by row.
inline Png GreyPng(int width, int height, int depth, std::vector<uint32_t> samples) {
    return {width, height, PNG_COLOR_TYPE_GRAY, depth, false, {}, {}, std::move(samples)};
}

// libpng may call this many times for one file. Each call appends to the Bytes registered as the
// io pointer, which therefore has to outlive the writing.
inline void AppendTo(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline Bytes MakePng(const Png& image) {
    // Grey and palette images both fall through to one channel; a palette sample is an index.
    const int channels = image.colorType == PNG_COLOR_TYPE_RGB ? 3
                         : image.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : image.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    // Rounds up to whole bytes: 3 grey pixels of 2 bits take 6 bits, and (6 + 7) / 8 gives 1.
    const size_t rowBytes = (static_cast<size_t>(image.width) * channels * image.bitDepth + 7) / 8;
    std::vector<Bytes> rows(image.height, Bytes(rowBytes, 0));
    for (int y = 0; y < image.height; ++y)
        for (int i = 0; i < image.width * channels; ++i) {
            const uint32_t v = image.samples[static_cast<size_t>(y) * image.width * channels + i];
            Bytes& row = rows[y];
            if (image.bitDepth < 8) {
                const size_t bit = static_cast<size_t>(i) * image.bitDepth;
                // Pixels fill a byte from its high end. At 2 bits, pixel 1 starts at bit 2 and is
                // shifted left by 8 - 2 - 2 = 4. The OR relies on the rows starting as zeros.
                row[bit / 8] |= static_cast<uint8_t>(v << (8 - image.bitDepth - bit % 8));
            } else if (image.bitDepth == 8) {
                row[i] = static_cast<uint8_t>(v);
            } else {
                // PNG stores 16-bit samples high byte first, unlike the BMP fields above.
                row[2 * i] = static_cast<uint8_t>(v >> 8);
                row[2 * i + 1] = static_cast<uint8_t>(v);
            }
        }
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> pointers;
    // These point into rows, which must not be resized until the image is written.
    for (Bytes& row : rows) pointers.push_back(row.data());
    std::vector<png_color> palette;
    for (uint32_t c : image.palette)
        palette.push_back({static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
    // A libpng error jumps back here, and the caller gets an empty vector. Every container is
    // built before this point, so the jump skips no destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendTo, nullptr);
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colorType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency have to be set before png_write_info, which writes those chunks
    // ahead of the pixels.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!image.trns.empty())
        png_set_tRNS(png, info, image.trns.data(), static_cast<int>(image.trns.size()), nullptr);
    png_write_info(png, info);
    if (image.interlaced) png_set_interlace_handling(png);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

inline std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace image_fixtures
