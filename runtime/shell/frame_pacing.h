// The frame's pacing: its interval, the wait by the sleep mode, the present, and the count of
// frames per second. Each frame's deadline is the last one's plus the interval, in microseconds,
// so that oversleeping is taken back on the next frame; the frame rate counts milliseconds,
// compared as wrapping differences.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace runtime {

inline constexpr int32_t FRAME_INTERVAL_VSYNC = 14;  // the vertical blank sets the pace
inline constexpr int32_t FPS_LIMIT_FOR_VSYNC = 65;   // faster than this, vsync pacing is off
inline constexpr int32_t FPS_COUNT_MAX = 999;

struct FramePacing {
    bool started = false;
    uint64_t deadlineUs = 0;  // when the last frame's wait ended or should have
    int32_t phase = 0;  // 0-2 over the 17, 16, 17 ms intervals
    uint32_t nextFpsTime = 0;
    int32_t frameCount = 0;
};
inline FramePacing g_framePacing;

// True once `time` has come: the wrapping difference is not negative.
inline bool TimeReached(uint32_t now, uint32_t time) {
    return static_cast<int32_t>(now - time) >= 0;
}

// The next interval: 14 ms with vsync pacing (g_refreshMode), else 17, 16, 17 ms in turn.
int32_t NextFrameInterval();
// Waits by g_sleepMode until the last deadline plus the interval and presents, unless the
// frame is late or the frame limiter is off; then counts the frame rate.
void AppPaceFrame(platform::Clock& clock);

}  // namespace runtime
