/*
 * Makes the alpha bits of a texture from a key colour or from the blue channel of a second
 * surface. SetColorKey stores the key as a texel of the format Init chose, and AlphaFromColorKey
 * later compares it with the texels, so the key must be set first, and again after the format
 * changes. Both alpha functions rewrite the locked surface in place and leave its colour bits as
 * they were.
 */
#include "engine/d3d/color_key.h"

#include <algorithm>
#include <bit>

#include "base/bytes.h"
#include "base/convert.h"
#include "engine/d3d/d3d.h"
#include "engine/draw/objects.h"
#include "engine/draw/pixel_format.h"

namespace nk4D {
namespace {

// The index is -1 before Init, after Release, and when no format has alpha; the callers then
// change nothing.
const TextureFormat* ChosenFormat() {
    if (g_textureFormatIndex < 0 || g_textureFormatIndex >= g_textureFormatCount) return nullptr;
    return &g_textureFormats[g_textureFormatIndex];
}

// The surface is in the chosen format: the key and the alpha bits are meant for it.
bool InChosenFormat(const platform::PixelFormat& f, const TextureFormat& chosen) {
    return uint32_t(f.bits) == chosen.bitCount && f.redMask == chosen.redMask && f.greenMask == chosen.greenMask &&
           f.blueMask == chosen.blueMask && f.alphaMask == chosen.alphaMask;
}

uint32_t LoadTexel(const platform::LockInfo& lock, int32_t x, int32_t y) {
    const uint8_t* row = lock.pixels + static_cast<size_t>(lock.pitch) * y;
    return lock.format.bits == 16 ? base::LoadLE<uint16_t>(row, size_t(x) * 2) : base::LoadLE<uint32_t>(row, size_t(x) * 4);
}

void StoreTexel(const platform::LockInfo& lock, int32_t x, int32_t y, uint32_t texel) {
    uint8_t* row = lock.pixels + static_cast<size_t>(lock.pitch) * y;
    if (lock.format.bits == 16)
        base::StoreLE<uint16_t>(row, size_t(x) * 2, static_cast<uint16_t>(texel));
    else
        base::StoreLE<uint32_t>(row, size_t(x) * 4, texel);
}

// A component of 0 to 1 as the byte the image loader would have had.
uint32_t ComponentByte(float component) {
    // With the added half, 0.5 becomes 128, where PackOpaque would cut it to 127. The clamp keeps
    // a component outside 0 to 1 from spilling into its neighbour in the colorref.
    return static_cast<uint32_t>(std::clamp(base::FloatToInt(component * 255.0 + 0.5), 0, 255));
}

}  // namespace

void SetColorKey(float red, float green, float blue) {
    const TextureFormat* chosen = ChosenFormat();
    if (!chosen) return;
    platform::PixelFormat format;
    format.bits = static_cast<int32_t>(chosen->bitCount);
    format.redMask = chosen->redMask, format.greenMask = chosen->greenMask, format.blueMask = chosen->blueMask;
    nkDraw::PixelFormatInfo info;
    if (!nkDraw::DerivePixelFormatInfo(format, info)) return;
    // Red is the low byte: (1, 0, 0.5) gives 0x8000FF.
    const uint32_t colorref = ComponentByte(red) | ComponentByte(green) << 8 | ComponentByte(blue) << 16;
    g_textureColorKey = nkDraw::ColorrefToPixel(info, colorref);
}

int32_t AlphaFromColorKey(int32_t slot) {
    const TextureFormat* chosen = ChosenFormat();
    platform::Surface* surface = nkDraw::ObjectSurface(slot);
    if (!chosen || !surface || !InChosenFormat(surface->Format(), *chosen)) return 0;
    platform::LockInfo lock;
    if (!platform::Succeeded(surface->Lock(lock))) return 0;
    const uint32_t alpha = chosen->alphaMask;
    for (int32_t y = 0; y < lock.height; ++y)
        for (int32_t x = 0; x < lock.width; ++x) {
            // Old alpha is stripped before the comparison, so a second run with another key gives
            // a fresh result. In 1555, 0xFC1F becomes 0x7C1F; it stays so if that is the key, and
            // is stored as 0xFC1F if not.
            const uint32_t color = LoadTexel(lock, x, y) & ~alpha;
            StoreTexel(lock, x, y, color == g_textureColorKey ? color : color | alpha);
        }
    surface->Unlock();
    return 1;
}

int32_t AlphaFromTexture(int32_t target, int32_t mask) {
    const TextureFormat* chosen = ChosenFormat();
    platform::Surface* image = nkDraw::ObjectSurface(target);
    platform::Surface* maskSurface = nkDraw::ObjectSurface(mask);
    // The mask need not be in the chosen format, as it is read through its own blue mask. One
    // surface for both would be locked twice, so it is refused.
    if (!chosen || !image || !maskSurface || image == maskSurface || !InChosenFormat(image->Format(), *chosen))
        return 0;
    platform::LockInfo out, in;
    if (!platform::Succeeded(image->Lock(out))) return 0;
    if (!platform::Succeeded(maskSurface->Lock(in))) {
        image->Unlock();
        return 0;
    }
    const bool sameSize = out.width == in.width && out.height == in.height;
    const uint32_t alpha = chosen->alphaMask, blue = in.format.blueMask;
    const int32_t alphaShift = std::countr_zero(alpha), blueShift = std::countr_zero(blue);
    // These scale one channel to the other: a 5-bit blue has blueMax 31, so in a 32-bit texture a
    // mask value of 15 gives 15 x 255 / 31 = 123.
    const uint32_t alphaMax = alpha >> alphaShift, blueMax = blue >> blueShift;
    for (int32_t y = 0; sameSize && alpha && blue && y < out.height; ++y)
        for (int32_t x = 0; x < out.width; ++x) {
            const uint32_t m = (LoadTexel(in, x, y) & blue) >> blueShift;
            // 16-bit textures: any blue in the mask makes the texel opaque; 32-bit ones take
            // the blue channel as their alpha.
            uint32_t a = out.format.bits == 16 ? (m ? alphaMax : 0) : m * alphaMax / blueMax;
            StoreTexel(out, x, y, (LoadTexel(out, x, y) & ~alpha) | a << alphaShift);
        }
    maskSurface->Unlock();
    image->Unlock();
    return sameSize ? 1 : 0;
}

}  // namespace nk4D
