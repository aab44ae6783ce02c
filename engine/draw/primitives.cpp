// The lock of the draw target, the pixels and the fill. Each routine is written once over the
// pixel type; the 16-bit and 32-bit twins below differ only in it.
#include "engine/draw/primitives.h"

#include <algorithm>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include "engine/draw/objects.h"
#include "engine/draw/primitives_internal.h"

namespace nkDraw {

uint16_t* g_lockPixels16 = nullptr;
uint32_t* g_lockPixels32 = nullptr;
int32_t g_lockPitch = 0;
int32_t g_lockWidth = 0, g_lockHeight = 0;
primitives::LockClip primitives::g_lockClip16, primitives::g_lockClip32;

namespace {

using namespace primitives;

platform::Surface* g_lockedSurface = nullptr;

// How the locked surface's sums are worked: 5-6-5 at 16 bits and 8-8-8 at 32 have their own
// forms, other layouts take the masks; fixed by each lock, as the memo below is.
enum class LockLayout : uint8_t { Masks, Rgb565, Rgb888 };
LockLayout g_lockLayout = LockLayout::Masks;

// The last colour a pixel routine converted, its pixel, and the pixel as the additive sums take
// it (spread apart or deposited, for 5-6-5): a run of pixels in one colour converts it once. Only pixels on
// the locked surface use it: the format is fixed while a surface stays locked (a new mode makes
// a new back buffer), so each lock and unlock starts it afresh; colour 0 is pixel 0 in every
// format, and 0 spread or deposited.
struct ColorMemo {
    static constexpr uint64_t kMasks = uint64_t{1} << 32;
    // The colorref in the low 32 bits, and kMasks while the sums take the masks: an additive
    // call whose colour is the whole key has its addend here and a sum of the layout's own form.
    uint64_t key = 0;
    uint32_t pixel = 0, addend = 0, deposited = 0;

    explicit ColorMemo(LockLayout layout = LockLayout::Masks) : key(layout == LockLayout::Masks ? kMasks : 0) {}
    uint32_t Pixel(uint32_t color) {
        if (color != static_cast<uint32_t>(key)) [[unlikely]]
            Convert(color);
        return pixel;
    }
    uint32_t Addend(uint32_t color) {
        if (color != static_cast<uint32_t>(key)) [[unlikely]]
            Convert(color);
        return addend;
    }
    // Out of line, so that the calls that find their colour here stay short.
    [[gnu::noinline]] void Convert(uint32_t color) {
        key = (key & kMasks) | color;
        pixel = ColorrefToPixel(g_pixelFormat, color);
        addend = g_lockLayout == LockLayout::Rgb565 ? Spread565(pixel) : pixel;
        deposited = Deposit565(pixel);
    }
};
ColorMemo g_colorMemo;

// The saturated sum of a pixel and the colour, by the masks or the layout's own form.
template <typename Pixel>
[[gnu::noinline]] uint32_t ConvertedSum(uint32_t pixel, uint32_t colorref) {
    const uint32_t addend = g_colorMemo.Addend(colorref);
    if (g_lockLayout == LockLayout::Masks) return ChannelMasks().SaturatedSum(pixel, addend);
    if constexpr (sizeof(Pixel) == 2)
        return SaturatedSum565(static_cast<uint16_t>(pixel), addend);
    else
        return SaturatedSum888(pixel, addend);
}

// The same, short for a colour the memo has and a layout of its own form.
template <typename Pixel>
uint32_t LockedSum(uint32_t pixel, uint32_t colorref) {
    if (g_colorMemo.key != colorref) [[unlikely]]
        return ConvertedSum<Pixel>(pixel, colorref);
    if constexpr (sizeof(Pixel) == 2)
        return SaturatedSum565(static_cast<uint16_t>(pixel), g_colorMemo.addend);
    else
        return SaturatedSum888(pixel, g_colorMemo.addend);
}

template <typename Pixel>
int32_t PutPixel(int32_t x, int32_t y, uint32_t colorref) {
    if (!InsideDrawable<Pixel>(x, y)) return 0;
    PointAt<Pixel>(x, y) = static_cast<Pixel>(g_colorMemo.Pixel(colorref));
    return 1;
}

template <typename Pixel>
uint32_t AddPixelValue(int32_t x, int32_t y, uint32_t colorref) {
    const bool onSurface = LockedPixels<Pixel>() && x >= 0 && x < g_lockWidth && y >= 0 && y < g_lockHeight;
    if (!onSurface) return AddColor(colorref).Apply(0);
    return LockedSum<Pixel>(PointAt<Pixel>(x, y), colorref);
}

template <typename Pixel>
int32_t AddPixel(int32_t x, int32_t y, uint32_t colorref) {
    if (!InsideDrawable<Pixel>(x, y)) return 0;
    Pixel& pixel = PointAt<Pixel>(x, y);
    pixel = static_cast<Pixel>(LockedSum<Pixel>(pixel, colorref));
    return 1;
}

// The left neighbour must itself lie inside the clip, so x = clip left draws nothing.
template <typename Pixel>
int32_t AddPixelFromLeft(int32_t x, int32_t y, uint32_t colorref) {
    if (!InsideDrawable<Pixel>(x, y) || x == DrawableClip<Pixel>().left) return 0;
    PointAt<Pixel>(x, y) = static_cast<Pixel>(LockedSum<Pixel>(PointAt<Pixel>(x - 1, y), colorref));
    return 1;
}

using PixelCall = int32_t (*)(int32_t, int32_t, uint32_t);

// Bit deposit and extract take a few cycles on Intel's processors that have them and on AMD's
// from family 19h; before that AMD's take tens.
bool FastBitDeposit() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("bmi2")) return false;
    if (__builtin_cpu_is("intel")) return true;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__builtin_cpu_is("amd") || !__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    return ((eax >> 8) & 0xF) + ((eax >> 20) & 0xFF) >= 0x19;
#else
    return false;
#endif
}

#if defined(__x86_64__)
// AddPixel on a 5-6-5 surface, its sum by bit deposit.
[[gnu::target("bmi2")]] int32_t AddPixelDeposited565(int32_t x, int32_t y, uint32_t colorref) {
    if (!InsideDrawable<uint16_t>(x, y)) return 0;
    uint16_t& pixel = PointAt<uint16_t>(x, y);
    pixel = g_colorMemo.key == colorref ? DepositedSum565(pixel, g_colorMemo.deposited)
                                        : static_cast<uint16_t>(ConvertedSum<uint16_t>(pixel, colorref));
    return 1;
}
#endif

// AddPixel16 for the locked surface's layout, chosen by each lock.
PixelCall g_addPixel16 = AddPixel<uint16_t>;

void ChooseAddPixel16() {
#if defined(__x86_64__)
    static const bool fastDeposit = FastBitDeposit();
    if (g_lockLayout == LockLayout::Rgb565 && fastDeposit) {
        g_addPixel16 = AddPixelDeposited565;
        return;
    }
#endif
    g_addPixel16 = AddPixel<uint16_t>;
}

void ForgetLock() {
    g_lockLayout = LockLayout::Masks;
    g_colorMemo = ColorMemo();
    g_lockedSurface = nullptr;
    g_lockPixels16 = nullptr;
    g_lockPixels32 = nullptr;
    g_lockPitch = g_lockWidth = g_lockHeight = 0;
    CutClipToLock();
    ChooseAddPixel16();
}

// A surface of the other depth is refused: the twin's pixels would not be its pixels.
template <typename Pixel>
int32_t LockTarget() {
    if (!g_drawTarget) return 0;
    platform::LockInfo lock;
    if (!platform::Succeeded(g_drawTarget->Lock(lock))) return 0;
    if (lock.format.bits != 8 * sizeof(Pixel)) {
        g_drawTarget->Unlock();
        return 0;
    }
    ForgetLock();
    g_lockedSurface = g_drawTarget;
    if (sizeof(Pixel) == 2 ? IsRgb565(g_pixelFormat) : IsRgb888(g_pixelFormat))
        g_lockLayout = sizeof(Pixel) == 2 ? LockLayout::Rgb565 : LockLayout::Rgb888;
    g_colorMemo = ColorMemo(g_lockLayout);
    ChooseAddPixel16();
    if constexpr (sizeof(Pixel) == 2)
        g_lockPixels16 = reinterpret_cast<uint16_t*>(lock.pixels);
    else
        g_lockPixels32 = reinterpret_cast<uint32_t*>(lock.pixels);
    g_lockPitch = lock.pitch / static_cast<int32_t>(sizeof(Pixel));
    g_lockWidth = lock.width;
    g_lockHeight = lock.height;
    CutClipToLock();
    return 1;
}

}  // namespace

void CutClipToLock() {
    LockClip clip;
    clip.rect = {std::max(g_clipLeft, 0), std::max(g_clipTop, 0), std::min(g_clipRight, g_lockWidth),
                 std::min(g_clipBottom, g_lockHeight)};
    const base::Rect& r = clip.rect;
    if (r.right > r.left && r.bottom > r.top) {
        clip.left = static_cast<uint32_t>(r.left);
        clip.top = static_cast<uint32_t>(r.top);
        clip.width = static_cast<uint32_t>(r.right - r.left);
        clip.height = static_cast<uint32_t>(r.bottom - r.top);
    }
    g_lockClip16 = g_lockPixels16 ? clip : LockClip{};
    g_lockClip32 = g_lockPixels32 ? clip : LockClip{};
}

int32_t LockBackBuffer16() { return LockTarget<uint16_t>(); }
int32_t LockBackBuffer32() { return LockTarget<uint32_t>(); }

// Only while the locked surface is still the draw target: a surface released meanwhile is never
// touched again.
void UnlockBackBuffer() {
    if (g_lockedSurface && g_lockedSurface == g_drawTarget) g_drawTarget->Unlock();
    ForgetLock();
}

int32_t PutPixel16(int32_t x, int32_t y, uint32_t colorref) { return PutPixel<uint16_t>(x, y, colorref); }
int32_t PutPixel32(int32_t x, int32_t y, uint32_t colorref) { return PutPixel<uint32_t>(x, y, colorref); }

uint32_t AddPixelValue16(int32_t x, int32_t y, uint32_t colorref) { return AddPixelValue<uint16_t>(x, y, colorref); }
uint32_t AddPixelValue32(int32_t x, int32_t y, uint32_t colorref) { return AddPixelValue<uint32_t>(x, y, colorref); }

int32_t AddPixel16(int32_t x, int32_t y, uint32_t colorref) { return g_addPixel16(x, y, colorref); }
int32_t AddPixel32(int32_t x, int32_t y, uint32_t colorref) { return AddPixel<uint32_t>(x, y, colorref); }

int32_t AddPixelFromLeft16(int32_t x, int32_t y, uint32_t colorref) {
    return AddPixelFromLeft<uint16_t>(x, y, colorref);
}
int32_t AddPixelFromLeft32(int32_t x, int32_t y, uint32_t colorref) {
    return AddPixelFromLeft<uint32_t>(x, y, colorref);
}

// An inclusive rectangle, cut to the clip and to the target; one that is then empty fills nothing.
int32_t FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorref) {
    if (!g_drawTarget) return 1;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    const int32_t left = std::max({x1, g_clipLeft, 0}), top = std::max({y1, g_clipTop, 0});
    const int64_t right = std::min({int64_t{x2} + 1, int64_t{g_clipRight}, int64_t{g_drawTarget->Width()}});
    const int64_t bottom = std::min({int64_t{y2} + 1, int64_t{g_clipBottom}, int64_t{g_drawTarget->Height()}});
    if (right <= left || bottom <= top) return 1;
    const base::Rect area{left, top, static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
    if (g_drawTarget->Fill(&area, ColorrefToPixel(g_pixelFormat, colorref)) == platform::HR::SurfaceLost)
        RestoreSurfaces();
    return 1;
}

}  // namespace nkDraw
