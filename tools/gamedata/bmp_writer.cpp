/*
 * Builds the bytes of a BMP file from a described image and packs rows of pixel values into the
 * layout such a file holds. PackBmpRows yields bytes that can serve as the data of a BmpImage.
 * BmpFileBytes copies that data as it stands, so a caller has to keep width, height, depth and
 * pixel bytes in agreement, or let them differ on purpose. All offsets are worked out first, then
 * a zeroed buffer of the final size is filled in at fixed positions.
 */
#include "tools/gamedata/bmp_writer.h"

#include <algorithm>

#include "base/bytes.h"

namespace gamedata {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kBitFields = 3;

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    base::StoreLE<uint16_t>(b.data(), at, static_cast<uint16_t>(v));
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    base::StoreLE<uint32_t>(b.data(), at, v);
}

}  // namespace

std::vector<uint8_t> BmpFileBytes(BmpImage bmp) {
    const bool core = bmp.headerSize == 12;
    if (core && bmp.bits <= 8) bmp.palette.resize(size_t{1} << bmp.bits, 0);
    // Larger headers hold the masks inside themselves, so only the 40-byte header needs 12 extra
    // bytes before the colour table.
    const size_t maskBytes = bmp.compression == kBitFields && bmp.headerSize == 40 ? 12 : 0;
    const size_t entry = core ? 3 : 4;
    const size_t header = kFileHeaderSize + bmp.headerSize;
    // A 40-byte header with 256 colours and no masks gives 14 + 40 + 256 * 4 = 1078.
    const size_t offBits = header + maskBytes + bmp.palette.size() * entry;
    // The zero fill supplies the header fields not stored below and the fourth byte of a four-byte
    // colour entry.
    std::vector<uint8_t> b(offBits + bmp.data.size(), 0);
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
        // The masks follow an info header, or fill the V4/V5 header's own mask words: both
        // start at file offset 54.
        for (size_t i = 0; i < bmp.masks.size(); ++i) Put32(b, 54 + 4 * i, bmp.masks[i]);
    }
    size_t at = header + maskBytes;
    for (uint32_t color : bmp.palette) {
        b[at] = color & 0xFF;
        b[at + 1] = (color >> 8) & 0xFF;
        b[at + 2] = (color >> 16) & 0xFF;
        at += entry;
    }
    std::copy(bmp.data.begin(), bmp.data.end(), b.begin() + static_cast<ptrdiff_t>(offBits));
    return b;
}

std::vector<uint8_t> PackBmpRows(int bits, const std::vector<std::vector<uint32_t>>& rows,
                                 bool topDown) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::vector<uint32_t>& row = rows[topDown ? i : rows.size() - 1 - i];
        // Rounds the row up to whole 32-bit words: five pixels of 24 bits are 120 bits, and (120 +
        // 31) / 32 * 4 = 16 bytes.
        std::vector<uint8_t> packed((bits * row.size() + 31) / 32 * 4, 0);
        for (size_t x = 0; x < row.size(); ++x) {
            if (bits < 8) {
                const size_t bit = x * bits;
                // The leftmost pixel takes the highest bits: at 4 bits, x = 0 is shifted by 4 and
                // x = 1 by 0. The OR relies on the zeroed row and on values that fit in the given
                // bits.
                packed[bit / 8] |= static_cast<uint8_t>(row[x] << (8 - bits - bit % 8));
            } else {
                for (int k = 0; k < bits / 8; ++k)
                    packed[x * bits / 8 + k] = (row[x] >> (8 * k)) & 0xFF;
            }
        }
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

}  // namespace gamedata
