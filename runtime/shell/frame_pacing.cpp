#include "runtime/shell/frame_pacing.h"

#include "engine/draw/screen.h"
#include "runtime/event/event_update.h"
#include "runtime/shell/frame_state.h"
#include "runtime/shell/options.h"

namespace runtime {
namespace {

constexpr int32_t kThirdsOf50Ms[3] = {17, 16, 17};
constexpr uint32_t kFpsPeriodMs = 2000;

int32_t Remaining(platform::Clock& clock, uint32_t last, int32_t interval) {
    return static_cast<int32_t>(last + static_cast<uint32_t>(interval) - clock.NowMs());
}

void Wait(platform::Clock& clock, uint32_t last, int32_t interval) {
    switch (g_sleepMode) {
        case SLEEP_ZERO:
            while (Remaining(clock, last, interval) > 0) clock.Yield();
            break;
        case SLEEP_NONE:
            while (Remaining(clock, last, interval) > 0) clock.Spin();
            break;
        default: {
            const int32_t remaining = Remaining(clock, last, interval);
            clock.SleepMs(remaining > 0 ? static_cast<uint32_t>(remaining) : 0);
            break;
        }
    }
}

// Frames are counted over two seconds; a rate above 65 means the display does not hold
// presents to 60 Hz, so the pacing goes back to the timer.
void CountFrame(uint32_t now) {
    FramePacing& pacing = g_framePacing;
    if (TimeReached(now, pacing.nextFpsTime)) {
        g_fps = static_cast<float>(pacing.frameCount * 0.5);
        pacing.nextFpsTime = now + kFpsPeriodMs;
        pacing.frameCount = 0;
    }
    if (pacing.frameCount < FPS_COUNT_MAX) ++pacing.frameCount;
    if (g_fps > FPS_LIMIT_FOR_VSYNC && !g_noVsyncLock) nkDraw::g_refreshMode = 0;
}

}  // namespace

int32_t NextFrameInterval() {
    if (nkDraw::g_refreshMode != 0) return FRAME_INTERVAL_VSYNC;
    FramePacing& pacing = g_framePacing;
    const int32_t interval = kThirdsOf50Ms[pacing.phase];
    pacing.phase = (pacing.phase + 1) % 3;
    return interval;
}

void AppPaceFrame(platform::Clock& clock) {
    FramePacing& pacing = g_framePacing;
    g_frameInterval = NextFrameInterval();
    bool present = false;
    if (g_frameLimiter != 0) {
        if (!pacing.started) {
            pacing.started = true;
            pacing.lastFrameTime = clock.NowMs();
        }
        // A late frame neither waits nor presents.
        if (!g_frameLate) {
            Wait(clock, pacing.lastFrameTime, g_frameInterval);
            present = true;
        }
    }
    // The frame's time is taken after the wait and before the present, so that the present's
    // own time counts in the next interval; an oversleep is not caught up later.
    const uint32_t now = clock.NowMs();
    pacing.lastFrameTime = now;
    if (present) nkDraw::Present();
    CountFrame(now);
}

}  // namespace runtime
