// Drawing a decoded bitmap over a whole surface, as a stretching copy onto the surface's text
// context did: nearest pixel, each colour converted by the rule every software routine uses, so
// that a colour key matches the pixels it was meant to.
#include <bit>
#include <vector>

#include "base/bytes.h"
#include "engine/draw/objects.h"
#include "engine/draw/pixel_format.h"

namespace nkDraw {
namespace {

uint32_t ArgbToColorref(uint32_t argb) {
    return (argb >> 16 & 0xFF) | (argb & 0xFF00) | (argb & 0xFF) << 16;
}

// Where the alpha byte of a pixel goes: nowhere, unless the surface has an alpha channel and the
// image has alpha. Without one the top byte stays 0, at 16 and 32 bits alike.
struct AlphaPlacement {
    uint32_t max = 0;
    int32_t shift = 0;

    AlphaPlacement(uint32_t surfaceMask, bool imageHasAlpha) {
        if (surfaceMask == 0 || !imageHasAlpha) return;
        shift = std::countr_zero(surfaceMask);
        max = surfaceMask >> shift;
    }
    uint32_t Place(uint32_t argb) const { return max ? ((argb >> 24) * (max + 1) >> 8) << shift : 0; }
};

template <typename Pixel>
void ConvertRow(const uint32_t* argb, const std::vector<int32_t>& columns, const PixelFormatInfo& info,
                const AlphaPlacement& alpha, uint8_t* out) {
    for (size_t x = 0; x < columns.size(); ++x) {
        const uint32_t c = argb[columns[x]];
        const uint32_t pixel = ColorrefToPixel(info, ArgbToColorref(c)) | alpha.Place(c);
        base::StoreLE<Pixel>(out, x * sizeof(Pixel), static_cast<Pixel>(pixel));
    }
}

}  // namespace

platform::HR CopyBitmapToSurface(platform::Surface& surface, const platform::DecodedImage& image) {
    if (image.width <= 0 || image.height <= 0 || image.pixels.empty()) return platform::HR::Fail;
    surface.Restore();
    platform::LockInfo lock;
    const platform::HR hr = surface.GetDc(lock);
    if (!platform::Succeeded(hr)) return hr;
    PixelFormatInfo info;
    if (!DerivePixelFormatInfo(lock.format, info)) {
        surface.ReleaseDc();
        return platform::HR::Fail;
    }
    const AlphaPlacement alpha(lock.format.alphaMask, image.alphaMask != 0);
    std::vector<int32_t> columns(static_cast<size_t>(lock.width));
    for (int32_t x = 0; x < lock.width; ++x)
        columns[x] = static_cast<int32_t>(int64_t{x} * image.width / lock.width);
    std::vector<uint32_t> argb(static_cast<size_t>(image.width));
    int32_t expanded = -1;
    for (int32_t y = 0; y < lock.height; ++y) {
        const int32_t from = static_cast<int32_t>(int64_t{y} * image.height / lock.height);
        if (from != expanded) platform::ExpandRow(image, from, argb.data());
        expanded = from;
        uint8_t* out = lock.pixels + static_cast<size_t>(lock.pitch) * y;
        if (lock.format.bits == 16)
            ConvertRow<uint16_t>(argb.data(), columns, info, alpha, out);
        else
            ConvertRow<uint32_t>(argb.data(), columns, info, alpha, out);
    }
    surface.ReleaseDc();
    return platform::HR::Ok;
}

}  // namespace nkDraw
