// The software surface of both backends: a pixel buffer in a 5-6-5, 5-5-5, X8R8G8B8 or
// A8R8G8B8 format, with the rules the drawing code relies on: no clipping (a rectangle that is
// empty, inverted or not wholly inside is refused whole), a source colour key, busy while locked
// or while a text context holds it, and copies within one surface that behave like memmove.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/rect.h"
#include "platform/display.h"
#include "platform/result.h"

namespace platform {

struct PixelFormat {
    PixelLayout layout = PixelLayout::Xrgb8888;
    int32_t bits = 32;
    uint32_t redMask = 0x00FF0000, greenMask = 0x0000FF00, blueMask = 0x000000FF;
    uint32_t alphaMask = 0;
    uint32_t RgbMask() const { return redMask | greenMask | blueMask; }
};

PixelFormat FormatFor(PixelLayout layout);

// Pixel access while a surface is locked (or held by a text context).
struct LockInfo {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    PixelFormat format;
};

inline constexpr int32_t kMaxSurfaceSide = 16384;

// The nearest-pixel stretch of `sourceRect` of `source` over `dest` of `target` (same pixel
// size): destination column i of `dest` takes source column left + floor(i x srcW / dstW), rows
// likewise. Only the part of `dest` inside `target` is written, as a text context clips; the
// caller makes sure `sourceRect` lies inside `source` and both rectangles are not empty.
void StretchPixels(const LockInfo& target, const base::Rect& dest, const LockInfo& source,
                   const base::Rect& sourceRect);

class Surface {
public:
    Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    Surface(Surface&&) = default;
    Surface& operator=(Surface&&) = default;

    // Refuses a width or height outside 1..16384 before allocating anything.
    HR Create(int32_t width, int32_t height, PixelLayout layout);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Pitch() const { return pitch_; }
    const PixelFormat& Format() const { return format_; }
    int32_t BytesPerPixel() const { return format_.bits / 8; }
    base::Rect Bounds() const { return {0, 0, width_, height_}; }

    // Raw rows, for the platform itself and for tests; drawing code goes through Lock.
    uint8_t* Row(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * pitch_; }
    const uint8_t* Row(int32_t y) const { return pixels_.data() + static_cast<size_t>(y) * pitch_; }
    FrameView View() const { return View(Bounds()); }
    // The part `area` of the surface; the caller makes sure it lies inside.
    FrameView View(const base::Rect& area) const;

    HR Lock(LockInfo& out);
    void Unlock();
    // A text context holds the surface until ReleaseDc; it is busy meanwhile, like a lock.
    HR GetDc(LockInfo& out);
    void ReleaseDc();
    bool IsBusy() const { return locked_ || dcHeld_; }

    // Fills `rect` (the whole surface when null) with a pixel value; 16-bit surfaces take its
    // low 16 bits.
    HR Fill(const base::Rect* rect, uint32_t pixel);
    // Copies `sourceRect` of `source` to (x, y). With `sourceKey`, source pixels whose RGB bits
    // equal the source's colour key are skipped. Both surfaces must share one format.
    HR BltFast(int32_t x, int32_t y, Surface& source, const base::Rect& sourceRect, bool sourceKey);
    // Stretches `sourceRect` of `source` over `dest`, nearest pixel, no colour key; `dest` must
    // lie wholly inside this surface.
    HR BltStretch(const base::Rect& dest, Surface& source, const base::Rect& sourceRect);
    void SetSourceColorKey(std::optional<uint32_t> key) { sourceKey_ = key; }
    std::optional<uint32_t> SourceColorKey() const { return sourceKey_; }

    // Surfaces are never lost here; SimulateLoss lets tests run the repair paths. A lost
    // surface refuses every drawing call until Restore, which leaves its content cleared.
    bool IsLost() const { return lost_; }
    HR Restore();
    void SimulateLoss() { lost_ = true; }

private:
    HR Usable() const;
    // Gives pixel access and marks the surface busy by `holder` (the lock or the text context).
    HR Hold(bool& holder, LockInfo& out);

    int32_t width_ = 0, height_ = 0, pitch_ = 0;
    PixelFormat format_;
    std::vector<uint8_t> pixels_;
    std::optional<uint32_t> sourceKey_;
    bool locked_ = false;
    bool dcHeld_ = false;
    bool lost_ = false;
};

}  // namespace platform
