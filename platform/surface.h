// The software surface of both backends: a pixel buffer in a 5-6-5, 5-5-5 or X8R8G8B8 format.
#pragma once

#include <cstdint>
#include <vector>

#include "base/rect.h"
#include "platform/display.h"

namespace platform {

struct PixelFormat {
    PixelLayout layout = PixelLayout::Xrgb8888;
    int32_t bits = 32;
    uint32_t redMask = 0x00FF0000, greenMask = 0x0000FF00, blueMask = 0x000000FF;
};

PixelFormat FormatFor(PixelLayout layout);

class Surface {
public:
    bool Create(int32_t width, int32_t height, PixelLayout layout);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Pitch() const { return pitch_; }
    const PixelFormat& Format() const { return format_; }
    int32_t BytesPerPixel() const { return format_.bits / 8; }
    base::Rect Bounds() const { return {0, 0, width_, height_}; }

    uint8_t* Row(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * pitch_; }
    const uint8_t* Row(int32_t y) const { return pixels_.data() + static_cast<size_t>(y) * pitch_; }
    FrameView View() const { return {pixels_.data(), width_, height_, pitch_, format_.layout}; }

    // Fills `rect` (the whole surface when null) with a pixel value. A rectangle that is
    // empty, inverted or not inside the surface is refused whole: false, nothing drawn.
    bool Fill(const base::Rect* rect, uint32_t pixel);

private:
    int32_t width_ = 0, height_ = 0, pitch_ = 0;
    PixelFormat format_;
    std::vector<uint8_t> pixels_;
};

}  // namespace platform
