/*
 * Builds the mode list from plain sizes, dropping repeats but keeping their order, and fits a
 * frame into a client area; neither keeps state.
 */
#include "platform/display.h"

#include <algorithm>

namespace platform {

std::vector<DisplayMode> ModesForSizes(const std::vector<std::pair<int32_t, int32_t>>& sizes) {
    std::vector<DisplayMode> modes;
    for (const auto& [width, height] : sizes)
        for (const int32_t bits : {16, 32}) {
            const DisplayMode mode{width, height, bits};
            if (std::find(modes.begin(), modes.end(), mode) == modes.end()) modes.push_back(mode);
        }
    return modes;
}

base::Rect PresentRect(int32_t clientWidth, int32_t clientHeight, int32_t frameWidth,
                       int32_t frameHeight, bool fullScreen) {
    if (!fullScreen || frameWidth <= 0 || frameHeight <= 0) return {0, 0, clientWidth, clientHeight};
    // In 64 bits, as the product can pass 32. A 640x480 frame on 1920x1080 gives 1440, hence {240,
    // 0, 1680, 1080}.
    const int64_t scaledWidth = static_cast<int64_t>(clientHeight) * frameWidth / frameHeight;
    if (scaledWidth <= clientWidth) {
        const int32_t left = static_cast<int32_t>((clientWidth - scaledWidth) / 2);
        return {left, 0, left + static_cast<int32_t>(scaledWidth), clientHeight};
    }
    // The frame is the wider shape here: 640x480 on 1000x1000 gives height 750 and top 125.
    const int64_t scaledHeight = static_cast<int64_t>(clientWidth) * frameHeight / frameWidth;
    const int32_t top = static_cast<int32_t>((clientHeight - scaledHeight) / 2);
    return {0, top, clientWidth, top + static_cast<int32_t>(scaledHeight)};
}

}  // namespace platform
