// A rectangle with left and top inclusive, right and bottom exclusive.
#pragma once

#include <algorithm>
#include <cstdint>

namespace base {

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    // Inverted edges count as empty too, which is how a failed Intersect shows.
    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(const Rect& inner) const {
        return inner.left >= left && inner.top >= top && inner.right <= right &&
               inner.bottom <= bottom;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Disjoint inputs give inverted edges, not zeros: columns 0 to 10 and 20 to 30 give left 20, right
// 10 and a Width() of -10, so test Empty() before using the size.
inline Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

}  // namespace base
