// Runs of equal cells along one axis of the screen (map tiles, panel bands) cut to the ones that
// meet the clip: the others would be cut away whole, so leaving them out draws the same, in time
// bounded by the clip's size however large the data makes the run.
#pragma once

#include <algorithm>
#include <cstdint>

namespace display {

// Floor division, for runs that start left of or above the clip.
inline int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The cells k (0 <= k < count), cell k covering origin + k x size up to origin + (k + 1) x size,
// that meet low..high; size > 0.
struct CellSpan {
    int64_t first, end;
};
inline CellSpan CellsMeeting(int64_t origin, int64_t size, int64_t count, int64_t low,
                             int64_t high) {
    const int64_t first = std::max<int64_t>(0, FloorDiv(low - origin, size));
    const int64_t end = std::min(count, -FloorDiv(origin - high, size));
    return {first, std::max(first, end)};
}

inline bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

}  // namespace display
