// Small image files made in code: BMP files laid out byte by byte, PNG files through libpng.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace image_fixtures {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
inline void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

struct Bmp {
    uint32_t headerSize = 40;     // 12, 40, 108, 124
    int32_t width = 0;
    int32_t height = 0;           // negative: top-down
    uint16_t bits = 24;
    uint32_t compression = 0;     // 0 RGB, 1 RLE8, 2 RLE4, 3 bit fields
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::vector<uint32_t> masks;    // red, green, blue (and alpha in V4/V5) for bit fields
    Bytes data;                   // the pixel bits as they stand in the file
};

// A BMP file: file header, the header, masks after an info header, colour table, pixels.
// A core header has no colour count: its table always has 2^bits entries (black past the given).
inline Bytes MakeBmp(Bmp bmp) {
    const bool core = bmp.headerSize == 12;
    if (core && bmp.bits <= 8) bmp.palette.resize(size_t{1} << bmp.bits, 0);
    const size_t maskBytes = bmp.compression == 3 && bmp.headerSize == 40 ? 12 : 0;
    const size_t entry = core ? 3 : 4;
    const size_t offBits = 14 + bmp.headerSize + maskBytes + bmp.palette.size() * entry;
    Bytes b(offBits + bmp.data.size(), 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, static_cast<uint32_t>(offBits));
    Put32(b, 14, bmp.headerSize);
    if (core) {
        Put16(b, 18, static_cast<uint32_t>(bmp.width));
        Put16(b, 20, static_cast<uint32_t>(bmp.height));
        Put16(b, 22, 1);
        Put16(b, 24, bmp.bits);
    } else {
        Put32(b, 18, static_cast<uint32_t>(bmp.width));
        Put32(b, 22, static_cast<uint32_t>(bmp.height));
        Put16(b, 26, 1);
        Put16(b, 28, bmp.bits);
        Put32(b, 30, bmp.compression);
        Put32(b, 34, static_cast<uint32_t>(bmp.data.size()));
        Put32(b, 46, static_cast<uint32_t>(bmp.palette.size()));
        for (size_t i = 0; i < bmp.masks.size(); ++i) Put32(b, 54 + 4 * i, bmp.masks[i]);
    }
    size_t at = 14 + bmp.headerSize + maskBytes;
    for (uint32_t color : bmp.palette) {
        b[at] = color & 0xFF;
        b[at + 1] = (color >> 8) & 0xFF;
        b[at + 2] = (color >> 16) & 0xFF;
        at += entry;
    }
    std::copy(bmp.data.begin(), bmp.data.end(), b.begin() + static_cast<ptrdiff_t>(offBits));
    return b;
}

// Rows of pixel values (top row first) as BMP bits: bottom-up unless `topDown`, each row padded
// to four bytes; values of 16 bits and more are stored little-endian.
inline Bytes PackRows(int bits, const std::vector<std::vector<uint32_t>>& rows, bool topDown = false) {
    Bytes out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[topDown ? i : rows.size() - 1 - i];
        Bytes packed((bits * row.size() + 31) / 32 * 4, 0);
        for (size_t x = 0; x < row.size(); ++x) {
            if (bits < 8) {
                const size_t bit = x * bits;
                packed[bit / 8] |= static_cast<uint8_t>(row[x] << (8 - bits - bit % 8));
            } else {
                for (int k = 0; k < bits / 8; ++k) packed[x * bits / 8 + k] = (row[x] >> (8 * k)) & 0xFF;
            }
        }
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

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

inline void AppendTo(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline Bytes MakePng(const Png& spec) {
    const int channels = spec.colorType == PNG_COLOR_TYPE_RGB ? 3
                         : spec.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : spec.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    const size_t rowBytes = (static_cast<size_t>(spec.width) * channels * spec.bitDepth + 7) / 8;
    std::vector<Bytes> rows(spec.height, Bytes(rowBytes, 0));
    for (int y = 0; y < spec.height; ++y)
        for (int i = 0; i < spec.width * channels; ++i) {
            const uint32_t v = spec.samples[static_cast<size_t>(y) * spec.width * channels + i];
            Bytes& row = rows[y];
            if (spec.bitDepth < 8) {
                const size_t bit = static_cast<size_t>(i) * spec.bitDepth;
                row[bit / 8] |= static_cast<uint8_t>(v << (8 - spec.bitDepth - bit % 8));
            } else if (spec.bitDepth == 8) {
                row[i] = static_cast<uint8_t>(v);
            } else {
                row[2 * i] = static_cast<uint8_t>(v >> 8);
                row[2 * i + 1] = static_cast<uint8_t>(v);
            }
        }
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> pointers;
    for (Bytes& row : rows) pointers.push_back(row.data());
    std::vector<png_color> palette;
    for (uint32_t c : spec.palette)
        palette.push_back({static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendTo, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!spec.trns.empty())
        png_set_tRNS(png, info, spec.trns.data(), static_cast<int>(spec.trns.size()), nullptr);
    png_write_info(png, info);
    if (spec.interlaced) png_set_interlace_handling(png);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

inline std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace image_fixtures
