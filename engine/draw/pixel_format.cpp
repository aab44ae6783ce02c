/*
 * Turns a surface's three channel masks into the maxima, shifts and halving masks the pixel
 * routines compute with; each mask is reduced on its own, then the combined values are built from
 * the results.
 */
#include "engine/draw/pixel_format.h"

namespace nkDraw {
namespace {

void DeriveChannel(uint32_t mask, uint32_t& max, uint16_t& shift, uint16_t& packShift) {
    max = mask;
    shift = 0;
    while ((max & 1) == 0) {
        max >>= 1;
        ++shift;
    }
    // Only a six-bit channel moves up one: green 0x07E0 gives max 63, shift 5, packShift 6, while
    // red 0xF800 keeps 11 for both.
    packShift = static_cast<uint16_t>(max == 63 ? shift + 1 : shift);
}

}  // namespace

PixelFormatInfo g_pixelFormat;

bool DerivePixelFormatInfo(const platform::PixelFormat& format, PixelFormatInfo& out) {
    // A zero mask would never reach bit 0: refused rather than looped on.
    if (format.redMask == 0 || format.greenMask == 0 || format.blueMask == 0) return false;
    PixelFormatInfo info;
    DeriveChannel(format.redMask, info.redMax, info.redShift, info.redPackShift);
    DeriveChannel(format.greenMask, info.greenMax, info.greenShift, info.greenPackShift);
    DeriveChannel(format.blueMask, info.blueMax, info.blueShift, info.bluePackShift);
    // Leaving out each channel's top bit drops the neighbour's low bit that >> 1 moves there:
    // 5-6-5 gives 0x7800 | 0x03E0 | 0x000F = 0x7BEF.
    info.halfMask = (info.redMax >> 1) << info.redShift | (info.greenMax >> 1) << info.greenShift |
                    (info.blueMax >> 1) << info.blueShift;
    info.halfMask2 = info.halfMask | info.halfMask << 16;
    info.whitePixel = info.redMax << info.redShift | info.greenMax << info.greenShift |
                      info.blueMax << info.blueShift;
    info.redMask = format.redMask;
    info.greenMask = format.greenMask;
    info.blueMask = format.blueMask;
    // Written only here, so a refused format leaves the caller's record unchanged.
    out = info;
    return true;
}

}  // namespace nkDraw
