// Windows bitmap files, parsed by offset: the 14-byte file header, then a core (12), info (40),
// V4 (108) or V5 (124) header, the colour table and the pixels. Everything is checked against
// the bytes that are there before it is read.
#include <algorithm>

#include "base/bytes.h"
#include "platform/image.h"

namespace platform {
namespace {

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;
constexpr size_t kFileHeaderSize = 14;

// What the headers say, in one form for all header sizes. Its values may be used only after
// ReadLayout has returned true.
struct BmpLayout {
    int32_t width = 0, height = 0;
    bool topDown = false;
    int32_t bits = 0;
    uint32_t compression = kBiRgb;
    uint32_t sizeImage = 0;
    uint32_t paletteCount = 0;
    size_t paletteOffset = 0;
    size_t paletteEntrySize = 4;
    uint32_t masks[4] = {};  // red, green, blue, alpha
};

// Run-length data must be bottom-up, as DecodeRle fills rows from the bottom, and bit fields make
// sense only for 16 and 32 bits.
bool ValidDepth(uint32_t compression, int32_t bits, bool topDown) {
    switch (compression) {
    case kBiRgb: return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kBiRle8: return bits == 8 && !topDown;
    case kBiRle4: return bits == 4 && !topDown;
    case kBiBitfields: return bits == 16 || bits == 32;
    default: return false;
    }
}

// Reads the masks of a bit-field image, or sets the defaults of an uncompressed one.
bool ReadMasks(std::span<const uint8_t> bytes, uint32_t headerSize, BmpLayout& layout) {
    if (layout.compression != kBiBitfields) {
        // Five bits per colour with the top bit unused. Alpha stays 0 here and for 32 bits, and
        // all masks stay 0 at other depths.
        if (layout.bits == 16) layout.masks[0] = 0x7C00, layout.masks[1] = 0x03E0, layout.masks[2] = 0x001F;
        if (layout.bits == 32) layout.masks[0] = 0xFF0000, layout.masks[1] = 0xFF00, layout.masks[2] = 0xFF;
        return true;
    }
    // Offset 54 serves both cases: just after an info header, or inside a V4 or V5 header, whose
    // bytes ReadLayout has already checked.
    const size_t at = kFileHeaderSize + 40;
    // An info header is followed by three masks; V4 and V5 hold them, and alpha, inside.
    const size_t count = headerSize == 40 ? 3 : 4;
    if (headerSize == 40) {
        if (bytes.size() < at + 12) return false;
        // The colour table comes after the three masks, at 66 instead of 54.
        layout.paletteOffset += 12;
    }
    for (size_t i = 0; i < count; ++i) layout.masks[i] = base::LoadLE<uint32_t>(bytes.data(), at + 4 * i);
    return true;
}

bool ReadLayout(std::span<const uint8_t> bytes, BmpLayout& layout) {
    const uint8_t* b = bytes.data();
    // Enough for the header's size field at offset 14, which decides how much more must be there.
    if (bytes.size() < kFileHeaderSize + 4) return false;
    const uint32_t headerSize = base::LoadLE<uint32_t>(b, kFileHeaderSize);
    if (headerSize != 12 && headerSize != 40 && headerSize != 108 && headerSize != 124) return false;
    if (bytes.size() < kFileHeaderSize + headerSize) return false;
    // In 64 bits, so that the lowest height, -2147483648, can be negated without overflow.
    int64_t height = 0;
    uint32_t colorsUsed = 0;
    if (headerSize == 12) {
        layout.width = base::LoadLE<uint16_t>(b, 18);
        height = base::LoadLE<uint16_t>(b, 20);
        if (base::LoadLE<uint16_t>(b, 22) != 1) return false;
        layout.bits = base::LoadLE<uint16_t>(b, 24);
        // Core headers have colour entries of three bytes, without the fourth padding byte. Their
        // height is unsigned, so they are never top-down.
        layout.paletteEntrySize = 3;
    } else {
        layout.width = base::LoadLE<int32_t>(b, 18);
        height = base::LoadLE<int32_t>(b, 22);
        if (base::LoadLE<uint16_t>(b, 26) != 1) return false;
        layout.bits = base::LoadLE<uint16_t>(b, 28);
        layout.compression = base::LoadLE<uint32_t>(b, 30);
        layout.sizeImage = base::LoadLE<uint32_t>(b, 34);
        colorsUsed = base::LoadLE<uint32_t>(b, 46);
    }
    layout.topDown = height < 0;
    layout.height = static_cast<int32_t>(height < 0 ? -height : height);
    if (!ImageSizeAllowed(layout.width, height < 0 ? -height : height)) return false;
    if (!ValidDepth(layout.compression, layout.bits, layout.topDown)) return false;
    layout.paletteOffset = kFileHeaderSize + headerSize;
    if (!ReadMasks(bytes, headerSize, layout)) return false;
    if (layout.bits <= 8) {
        const uint32_t full = 1u << layout.bits;
        // Zero means a full table and a larger count is cut to it: a 4-bit image that claims 300
        // colours gets 16. The pixels are found by their own offset, so the cut does not move
        // them.
        layout.paletteCount = colorsUsed == 0 || colorsUsed > full ? full : colorsUsed;
    }
    const uint64_t paletteEnd =
        layout.paletteOffset + uint64_t{layout.paletteCount} * layout.paletteEntrySize;
    // Only the colour table is checked here; DecodeBmp checks the pixels.
    return paletteEnd <= bytes.size();
}

// RLE8 and RLE4 runs, bottom-up, into 8-bit indices. Pixels the runs skip keep index 0; runs
// past the right edge are dropped. Data that ends before the last row or the end mark is corrupt.
bool DecodeRle(std::span<const uint8_t> data, bool rle4, DecodedImage& out) {
    // y counts rows from the bottom, and put turns it into a row from the top. x moves on past the
    // right edge, where put drops the pixel.
    int64_t x = 0, y = 0;
    // Never beyond data.size(), or the unsigned subtractions below would wrap and let reads run
    // past the end.
    size_t p = 0;
    auto put = [&](uint8_t index) {
        if (x < out.width && y < out.height) out.Row(out.height - 1 - static_cast<int32_t>(y))[x] = index;
        ++x;
    };
    while (y < out.height) {
        if (data.size() - p < 2) return false;
        const uint8_t count = data[p], value = data[p + 1];
        p += 2;
        if (count > 0) {
            // RLE4 alternates the two halves of the byte, high first: count 5 with value 0x3A
            // gives 3, 10, 3, 10, 3.
            for (int32_t i = 0; i < count; ++i)
                put(rle4 ? static_cast<uint8_t>(i % 2 == 0 ? value >> 4 : value & 15) : value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            // A move right and up without drawing. One that goes past the top row ends the loop,
            // and the image counts as complete.
            if (data.size() - p < 2) return false;
            x += data[p];
            y += data[p + 1];
            p += 2;
        } else {
            // Literal pixels, two to a byte in RLE4: 5 pixels take 3 bytes, and one byte of
            // padding follows.
            const size_t bytes = rle4 ? (value + 1u) / 2 : value;
            if (data.size() - p < bytes) return false;
            for (int32_t i = 0; i < value; ++i) {
                const uint8_t byte = data[p + (rle4 ? i / 2 : i)];
                put(rle4 ? static_cast<uint8_t>(i % 2 == 0 ? byte >> 4 : byte & 15) : byte);
            }
            p += bytes + (bytes % 2);  // absolute runs end on a 16-bit boundary
            // The padding byte may be missing at the very end of the data; this keeps p within it.
            if (p > data.size()) p = data.size();
        }
    }
    return true;
}

// Entries are stored blue, green, red: bytes 10 20 30 in hex become 0x302010. ReadLayout has
// checked that they are all there. Above 8 bits the count is 0 and the palette stays empty.
void ReadPalette(std::span<const uint8_t> bytes, const BmpLayout& layout, DecodedImage& out) {
    out.palette.resize(layout.paletteCount);
    for (uint32_t i = 0; i < layout.paletteCount; ++i) {
        const uint8_t* entry = bytes.data() + layout.paletteOffset + i * layout.paletteEntrySize;
        out.palette[i] = uint32_t{entry[2]} << 16 | uint32_t{entry[1]} << 8 | entry[0];
    }
}

}  // namespace

// Decodes into a local image and moves it to `out` only at the end, so a failure leaves `out` as
// it was.
bool DecodeBmp(std::span<const uint8_t> bytes, bool requireMagic, DecodedImage& out) {
    BmpLayout layout;
    if (!ReadLayout(bytes, layout)) return false;
    // Comes after ReadLayout, which has made sure that these bytes exist.
    if (requireMagic && (bytes[0] != 'B' || bytes[1] != 'M')) return false;
    const uint64_t offBits = base::LoadLE<uint32_t>(bytes.data(), 10);
    if (offBits >= bytes.size()) return false;

    const bool rle = layout.compression == kBiRle8 || layout.compression == kBiRle4;
    DecodedImage image;
    // Both run-length forms are unpacked to one byte per pixel, RLE4 included.
    if (!AllocateImage(image, layout.width, layout.height, rle ? 8 : layout.bits)) return false;
    ReadPalette(bytes, layout, image);
    image.redMask = layout.masks[0];
    image.greenMask = layout.masks[1];
    image.blueMask = layout.masks[2];
    image.alphaMask = layout.masks[3];

    std::span<const uint8_t> data = bytes.subspan(static_cast<size_t>(offBits));
    if (rle) {
        // A stated size only shortens the data; zero or a size beyond the file leaves it all.
        if (layout.sizeImage != 0 && layout.sizeImage < data.size()) data = data.first(layout.sizeImage);
        if (!DecodeRle(data, layout.compression == kBiRle4, image)) return false;
    } else {
        // The image's stride is taken as the file's row length too, so AllocateImage must pad rows
        // as BMP does, to 4 bytes.
        const uint64_t extent = uint64_t{static_cast<uint32_t>(image.stride)} * image.height;
        if (extent > data.size()) return false;
        for (int32_t y = 0; y < image.height; ++y) {
            // Rows come out top first: in a bottom-up image of height 3, row 0 is read from file
            // row 2.
            const int32_t from = layout.topDown ? y : image.height - 1 - y;
            std::copy_n(data.data() + static_cast<size_t>(from) * image.stride, image.stride, image.Row(y));
        }
    }
    out = std::move(image);
    return true;
}

}  // namespace platform
