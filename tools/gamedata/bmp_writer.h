// BMP files written byte by byte: any header size, depth, compression, colour table and bit-field
// masks, so that the demo's pictures and the deliberately odd files of the tests come from one
// writer.
#pragma once

#include <cstdint>
#include <vector>

namespace gamedata {

struct BmpImage {
    uint32_t headerSize = 40;  // 12 (core), 40, 108 (V4) or 124 (V5)
    int32_t width = 0;
    int32_t height = 0;  // negative: rows top-down
    uint16_t bits = 24;
    uint32_t compression = 0;       // 0 RGB, 1 RLE8, 2 RLE4, 3 bit fields
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::vector<uint32_t> masks;    // red, green, blue (and alpha in V4/V5) for bit fields
    std::vector<uint8_t> data;      // the pixel bits as they stand in the file
};

// The file: file header, the header, masks after an info header, colour table, pixels. A core
// header has no colour count: its table always has 2^bits entries (black past the given ones).
std::vector<uint8_t> BmpFileBytes(BmpImage bmp);

// Rows of pixel values (top row first) as BMP bits: bottom-up unless `topDown`, each row padded
// to four bytes; values of 16 bits and more are stored little-endian, so 0x00RRGGBB at 24 bits
// gives the file's blue, green, red.
std::vector<uint8_t> PackBmpRows(int bits, const std::vector<std::vector<uint32_t>>& rows,
                                 bool topDown = false);

}  // namespace gamedata
