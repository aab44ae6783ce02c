/*
 * Sizes, allocates and unpacks bitmaps of several depths. AllocateImage() applies the size limits
 * and lays out zeroed rows padded to four bytes; ExpandRow() later turns one row into 32-bit
 * pixels, by palette, by channel masks or straight from B, G, R bytes, depending on `bits`. The
 * caller must pass a valid row number and room for `width` pixels.
 */
#include "platform/image.h"

#include <bit>
#include <new>

#include "base/bytes.h"

namespace platform {
namespace {

// One channel of a bit-field pixel: its mask, lowest bit and maximum, scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    int32_t shift = 0;
    uint32_t max = 0;

    explicit Channel(uint32_t m) : mask(m) {
        // Shifting by the 32 that countr_zero gives for 0 would be undefined; `max` stays 0 and
        // Scale() returns 0.
        if (m == 0) return;
        shift = std::countr_zero(m);
        max = m >> shift;
    }
    uint32_t Scale(uint32_t pixel) const {
        if (max == 0) return 0;
        if (max == 255) return (pixel & mask) >> shift;
        const uint64_t value = (pixel & mask) >> shift;
        // Rounds to nearest. With mask 0x7C00 `max` is 31, and a value of 16 gives (4080 + 15) /
        // 31 = 132. 64 bits keep wide masks from overflowing.
        return static_cast<uint32_t>((value * 255 + max / 2) / max);
    }
};

void ExpandIndexed(const DecodedImage& image, const uint8_t* row, uint32_t* argb) {
    const int32_t bits = image.bits;
    const uint32_t count = static_cast<uint32_t>(image.palette.size());
    const int32_t perByte = 8 / bits;
    const uint32_t mask = (1u << bits) - 1;
    for (int32_t x = 0; x < image.width; ++x) {
        // The leftmost pixel sits in the highest bits: at 1 bit, x = 10 is in byte 1 with shift 5.
        const int32_t shift = 8 - bits * (x % perByte + 1);
        const uint32_t index = (row[x / perByte] >> shift) & mask;
        // An index beyond the palette becomes black.
        argb[x] = index < count ? image.palette[index] & 0xFFFFFF : 0;
    }
}

template <typename Word>
void ExpandMasked(const DecodedImage& image, const uint8_t* row, uint32_t* argb) {
    const Channel r(image.redMask), g(image.greenMask), b(image.blueMask), a(image.alphaMask);
    for (int32_t x = 0; x < image.width; ++x) {
        const uint32_t p = base::LoadLE<Word>(row, static_cast<size_t>(x) * sizeof(Word));
        argb[x] = a.Scale(p) << 24 | r.Scale(p) << 16 | g.Scale(p) << 8 | b.Scale(p);
    }
}

}  // namespace

bool ImageSizeAllowed(int64_t width, int64_t height) {
    // 8192 x 8192 is exactly 256 MiB and passes; 16384 x 16384 meets the side limit but not this
    // one.
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 <= kMaxImageBytes;
}

bool AllocateImage(DecodedImage& image, int32_t width, int32_t height, int32_t bits) {
    if (!ImageSizeAllowed(width, height)) return false;
    // Rounds up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, so 12 bytes.
    const int64_t stride = ((static_cast<int64_t>(bits) * width + 31) >> 5) * 4;
    try {
        image.pixels.assign(static_cast<size_t>(stride) * height, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Set only after the allocation succeeded, so a failure leaves the old size fields.
    image.width = width;
    image.height = height;
    image.bits = bits;
    image.stride = static_cast<int32_t>(stride);
    return true;
}

void ExpandRow(const DecodedImage& image, int32_t y, uint32_t* argb) {
    const uint8_t* row = image.Row(y);
    switch (image.bits) {
    case 1:
    case 4:
    case 8: ExpandIndexed(image, row, argb); return;
    case 16: ExpandMasked<uint16_t>(image, row, argb); return;
    case 24:
        for (int32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * 3;
            argb[x] = uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
        }
        return;
    case 32: ExpandMasked<uint32_t>(image, row, argb); return;
    default:
        for (int32_t x = 0; x < image.width; ++x) argb[x] = 0;
        return;
    }
}

}  // namespace platform
