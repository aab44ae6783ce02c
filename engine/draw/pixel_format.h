// The back buffer's RGB layout, through which every software routine turns a COLORREF
// (0x00BBGGRR) into a pixel.
#pragma once

#include <cstdint>

#include "platform/surface.h"

namespace nkDraw {

struct PixelFormatInfo {
    uint32_t redMax = 0, greenMax = 0, blueMax = 0;           // mask shifted down to bit 0
    uint16_t redShift = 0, greenShift = 0, blueShift = 0;     // lowest bit of the mask
    uint16_t redPackShift = 0, greenPackShift = 0, bluePackShift = 0;  // shift + 1 for 6 bits
    uint32_t halfMask = 0;    // AND after >> 1 halves every channel
    uint32_t halfMask2 = 0;   // the same for two 16-bit pixels at once
    uint32_t whitePixel = 0;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;  // each channel in place: max << shift
};

// Fixed by nkDraw::Screen from the back buffer.
extern PixelFormatInfo g_pixelFormat;

// False when a channel mask is 0 (no RGB format).
bool DerivePixelFormatInfo(const platform::PixelFormat& format, PixelFormatInfo& out);

// The two layouts nearly every screen has, for the routines written for them: 5-6-5 at 16
// bits and 8-8-8 at 32, red at the top.
inline bool IsRgb565(const PixelFormatInfo& info) {
    return info.redMask == 0xF800 && info.greenMask == 0x07E0 && info.blueMask == 0x001F;
}
inline bool IsRgb888(const PixelFormatInfo& info) {
    return info.redMask == 0xFF0000 && info.greenMask == 0x00FF00 && info.blueMask == 0x0000FF;
}

// ((byte x (max + 1)) >> 8) << shift per channel: 5-6-5 keeps R >> 3, G >> 2, B >> 3. Inline:
// the pixel routines convert once per call.
inline uint32_t ColorrefToPixel(const PixelFormatInfo& info, uint32_t colorref) {
    auto channel = [](uint32_t byte, uint32_t max, uint16_t shift) { return ((byte * (max + 1)) >> 8) << shift; };
    return channel(colorref & 0xFF, info.redMax, info.redShift) |
           channel((colorref >> 8) & 0xFF, info.greenMax, info.greenShift) |
           channel((colorref >> 16) & 0xFF, info.blueMax, info.blueShift);
}

}  // namespace nkDraw
