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

}  // namespace platform
