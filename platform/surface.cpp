#include "platform/surface.h"

#include <algorithm>
#include <cstring>

namespace platform {

PixelFormat FormatFor(PixelLayout layout) {
    switch (layout) {
    case PixelLayout::Rgb565: return {layout, 16, 0xF800, 0x07E0, 0x001F};
    case PixelLayout::Rgb555: return {layout, 16, 0x7C00, 0x03E0, 0x001F};
    case PixelLayout::Xrgb8888: break;
    }
    return {PixelLayout::Xrgb8888, 32, 0x00FF0000, 0x0000FF00, 0x000000FF};
}

bool Surface::Create(int32_t width, int32_t height, PixelLayout layout) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    format_ = FormatFor(layout);
    width_ = width;
    height_ = height;
    pitch_ = width * BytesPerPixel();
    pixels_.assign(static_cast<size_t>(pitch_) * height, 0);
    return true;
}

bool Surface::Fill(const base::Rect* rect, uint32_t pixel) {
    const base::Rect area = rect ? *rect : Bounds();
    if (area.Empty() || !Bounds().Contains(area)) return false;
    const int32_t count = area.Width();
    for (int32_t y = area.top; y < area.bottom; ++y) {
        uint8_t* row = Row(y) + static_cast<size_t>(area.left) * BytesPerPixel();
        if (format_.bits == 16) {
            auto* p = reinterpret_cast<uint16_t*>(row);
            std::fill(p, p + count, static_cast<uint16_t>(pixel));
        } else {
            auto* p = reinterpret_cast<uint32_t*>(row);
            std::fill(p, p + count, pixel);
        }
    }
    return true;
}

}  // namespace platform
