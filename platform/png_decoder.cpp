// PNG files through libpng with the transforms the loader has always used: 2-bit rows widened
// to 4 bits by a row transform of our own, 16-bit channels stripped to 8, colour stored as B, G, R.
// libpng reports errors by longjmp, so the functions that call it hold no C++ objects of their
// own; buffers are allocated between the calls, by the caller.
#include <png.h>

#include <csetjmp>
#include <new>

#include "platform/image.h"

namespace platform {
namespace {

constexpr uint8_t kMarker = 0x4D;

struct MemoryInput {
    const uint8_t* data;
    size_t size;
    size_t position;
};

struct PngHeader {
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
    int colorType;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (input->size - input->position < length) png_error(png, "short read");
    for (size_t i = 0; i < length; ++i) out[i] = input->data[input->position + i];
    input->position += length;
}

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// Widens a row of 2-bit pixels in place to 4 bits each, from the end backwards: output byte k
// holds pixels 2k and 2k + 1, which come from input byte k / 2, read before byte k is written.
void WidenTwoBitRow(png_structp, png_row_infop row, png_bytep data) {
    if (row->bit_depth != 2) return;
    const png_uint_32 outBytes = (row->width + 1) / 2;
    for (png_uint_32 k = outBytes; k-- > 0;) {
        const unsigned in = data[k / 2];
        const unsigned shift = (k % 2) * 4;  // pixels 2k, 2k+1 sit at bits 7-6, 5-4 or 3-2, 1-0
        const unsigned first = (in >> (6 - shift)) & 3, second = (in >> (4 - shift)) & 3;
        data[k] = static_cast<png_byte>(first << 4 | second);
    }
    row->bit_depth = 4;
    row->pixel_depth = 4;
    row->rowbytes = outBytes;
}

// Reads the header and sets up the transforms; false after any libpng error.
bool ReadHeader(png_structp png, png_infop info, PngHeader& header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);
    int interlace = 0, compression = 0, filter = 0;
    png_get_IHDR(png, info, &header.width, &header.height, &header.bitDepth, &header.colorType,
                 &interlace, &compression, &filter);
    if (header.bitDepth == 2) {
        png_set_read_user_transform_fn(png, WidenTwoBitRow);
        png_set_user_transform_info(png, nullptr, 4, 1);
    }
    if (header.bitDepth == 16) png_set_strip_16(png);
    // Grey with alpha becomes 32 bits like RGB with alpha, the grey copied to all three colours.
    if (header.colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (header.colorType == PNG_COLOR_TYPE_RGB || header.colorType == PNG_COLOR_TYPE_RGB_ALPHA ||
        header.colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

// The row bytes libpng will deliver after the transforms; 0 after an error.
size_t TransformedRowBytes(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return 0;
    return png_get_rowbytes(png, info);
}

bool ReadPalette(png_structp png, png_infop info, png_colorp colors, int& count) {
    if (setjmp(png_jmpbuf(png))) return false;
    count = 0;
    png_colorp palette = nullptr;
    if (png_get_PLTE(png, info, &palette, &count) == 0) return false;
    for (int i = 0; i < count && i < 256; ++i) colors[i] = palette[i];
    return true;
}

bool ReadRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

// Depth of the bitmap for a PNG colour type and bit depth, as the loader lays it out.
int32_t BitmapDepth(const PngHeader& header) {
    switch (header.colorType) {
    case PNG_COLOR_TYPE_RGB_ALPHA:
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 32;
    case PNG_COLOR_TYPE_RGB: return 24;
    default: break;
    }
    if (header.bitDepth == 2) return 4;
    return header.bitDepth == 16 ? 8 : header.bitDepth;
}

bool FillPalette(png_structp png, png_infop info, const PngHeader& header, DecodedImage& image) {
    if (image.bits > 8) return true;
    image.palette.assign(size_t{1} << image.bits, 0);
    png_color colors[256];
    int count = 0;
    if (header.colorType == PNG_COLOR_TYPE_PALETTE) {
        if (!ReadPalette(png, info, colors, count)) return false;
    } else {
        const int greyDepth = header.bitDepth == 16 ? 8 : header.bitDepth;
        count = 1 << greyDepth;
        png_build_grayscale_palette(greyDepth, colors);
    }
    for (int i = 0; i < count && i < static_cast<int>(image.palette.size()); ++i)
        image.palette[i] = uint32_t{colors[i].red} << 16 | uint32_t{colors[i].green} << 8 | colors[i].blue;
    return true;
}

bool Decode(png_structp png, png_infop info, MemoryInput& input, DecodedImage& image) {
    png_set_read_fn(png, &input, ReadFromMemory);
    PngHeader header{};
    if (!ReadHeader(png, info, header)) return false;
    const int32_t bits = BitmapDepth(header);
    if (!AllocateImage(image, static_cast<int32_t>(header.width), static_cast<int32_t>(header.height), bits))
        return false;
    const size_t rowBytes = TransformedRowBytes(png, info);
    if (rowBytes == 0 || rowBytes > static_cast<size_t>(image.stride)) return false;
    if (bits == 32) image.redMask = 0xFF0000, image.greenMask = 0xFF00, image.blueMask = 0xFF, image.alphaMask = 0xFF000000;
    if (!FillPalette(png, info, header, image)) return false;
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int32_t y = 0; y < image.height; ++y) rows[y] = image.Row(y);
    return ReadRows(png, rows.data());
}

}  // namespace

bool DecodePng(std::span<const uint8_t> bytes, DecodedImage& out) {
    if (!bytes.empty() && bytes[0] == kMarker) bytes = bytes.subspan(1);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    MemoryInput input{bytes.data(), bytes.size(), 0};
    DecodedImage image;
    bool ok = false;
    if (info) {
        try {
            ok = Decode(png, info, input, image);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (ok) out = std::move(image);
    return ok;
}

}  // namespace platform
