/*
 * Encodes the whole picture in memory and writes the file only after libpng has finished, so a
 * failed encode never touches the path. ToRgb converts each source row into one reused 24-bit
 * buffer, libpng compresses it, and AppendToVector gathers the output for the final write.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "base/bytes.h"
#include "platform/files.h"

namespace platform {
namespace {

// Expands one pixel to 8-bit red, green and blue, replicating the top bits into the low ones.
void ToRgb(const FrameView& frame, const uint8_t* row, int32_t x, uint8_t* out) {
    if (BytesPerPixel(frame.layout) == 4) {
        // The top byte, alpha or unused, is dropped, so transparent pixels keep their stored
        // colour.
        const uint32_t p = base::LoadLE<uint32_t>(row, static_cast<size_t>(x) * 4);
        out[0] = static_cast<uint8_t>(p >> 16);
        out[1] = static_cast<uint8_t>(p >> 8);
        out[2] = static_cast<uint8_t>(p);
        return;
    }
    const uint32_t p = base::LoadLE<uint16_t>(row, static_cast<size_t>(x) * 2);
    const bool is565 = frame.layout == PixelLayout::Rgb565;
    const uint32_t r = is565 ? (p >> 11) & 31 : (p >> 10) & 31;
    // A 5-bit green is widened to 6 bits by repeating its top bit, so both layouts share the 6-bit
    // expansion below: 16 becomes 33, which expands to 132 | 2 = 134.
    const uint32_t g = is565 ? (p >> 5) & 63 : ((p >> 5) & 31) << 1 | ((p >> 9) & 1);
    const uint32_t b = p & 31;
    out[0] = static_cast<uint8_t>(r << 3 | r >> 2);
    out[1] = static_cast<uint8_t>(g << 2 | g >> 4);
    out[2] = static_cast<uint8_t>(b << 3 | b >> 2);
}

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

}  // namespace

bool WritePng(const std::string& path, const FrameView& frame) {
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> encoded;
    std::vector<uint8_t> row(static_cast<size_t>(frame.width) * 3);
    // libpng reports an error by jumping back here, where setjmp then returns nonzero. Both
    // vectors are constructed above so that the jump skips no destructor and the return frees
    // them.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &encoded, AppendToVector, nullptr);
    png_set_IHDR(png, info, frame.width, frame.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < frame.height; ++y) {
        const uint8_t* src = frame.pixels + static_cast<size_t>(frame.pitch) * y;
        for (int32_t x = 0; x < frame.width; ++x) ToRgb(frame, src, x, &row[static_cast<size_t>(x) * 3]);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return WriteWholeFile(path, encoded);
}

}  // namespace platform
