// Images decoded from BMP and PNG files and from the program's bitmap resources, kept as a
// device-independent bitmap: 1, 4 or 8 bits through a palette, 16 or 32 bits through channel
// masks, or 24 bits B, G, R. Rows are stored top-down.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 0;               // bits per pixel of the bitmap: 1, 4, 8, 16, 24 or 32
    int32_t stride = 0;             // bytes per row: ((bits x width + 31) / 32) x 4
    std::vector<uint32_t> palette;  // 0x00RRGGBB, for 1 to 8 bits
    uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;  // for 16 and 32 bits
    std::vector<uint8_t> pixels;

    uint8_t* Row(int32_t y) { return pixels.data() + static_cast<size_t>(y) * stride; }
    const uint8_t* Row(int32_t y) const { return pixels.data() + static_cast<size_t>(y) * stride; }
};

// Images above 16384 pixels a side, or above 256 MiB as 32-bit pixels, are refused before
// anything is allocated for them.
inline constexpr int32_t kMaxImageSide = 16384;
inline constexpr uint64_t kMaxImageBytes = uint64_t{256} << 20;
bool ImageSizeAllowed(int64_t width, int64_t height);

// Sets size, depth and stride and allocates zeroed rows; false when the size is refused.
bool AllocateImage(DecodedImage& image, int32_t width, int32_t height, int32_t bits);

// Row y as `width` pixels 0xAARRGGBB (channels scaled to 8 bits; alpha 0 without an alpha mask).
void ExpandRow(const DecodedImage& image, int32_t y, uint32_t* argb);

// A Windows bitmap file: core, info, V4 or V5 header; 1, 4, 8, 16, 24 or 32 bits; uncompressed,
// bit fields, RLE4 or RLE8; bottom-up or top-down. `requireMagic` asks for the "BM" signature.
// Header, colour table and pixels are checked against the size of `bytes`.
bool DecodeBmp(std::span<const uint8_t> bytes, bool requireMagic, DecodedImage& out);

// A PNG file, optionally behind the one-byte marker 0x4D: palette and grey images keep their
// indices through a palette (2 bits widened to 4, 16 reduced to 8), RGB becomes 24 bits, RGB with
// alpha and grey with alpha 32 bits with their alpha. No gamma or colour management.
bool DecodePng(std::span<const uint8_t> bytes, DecodedImage& out);

}  // namespace platform
