#include "runtime/shell/frame_pacing.h"

#include "engine/draw/screen.h"
#include "runtime/event/event_update.h"
#include "runtime/shell/frame_state.h"
#include "runtime/shell/options.h"

namespace runtime {
namespace {

constexpr int32_t kThirdsOf50Ms[3] = {17, 16, 17};
constexpr uint32_t kFpsPeriodMs = 2000;

// The one sleep ends this far before the deadline, since a sleep can overrun by about this
// much; sleeps of half the time left then come nearer, and yields wait out the last of it.
constexpr int64_t kSleepMarginUs = 1000;
constexpr int64_t kYieldUs = 300;

int64_t UntilUs(platform::Clock& clock, uint64_t deadline) {
    return static_cast<int64_t>(deadline - clock.NowUs());
}

void Wait(platform::Clock& clock, uint64_t deadline) {
    switch (g_sleepMode) {
        case SLEEP_ZERO:
            while (UntilUs(clock, deadline) > 0) clock.Yield();
            break;
        case SLEEP_NONE:
            while (UntilUs(clock, deadline) > 0) clock.Spin();
            break;
        default: {
            const int64_t remaining = UntilUs(clock, deadline);
            if (remaining > kSleepMarginUs)
                clock.SleepUs(static_cast<uint64_t>(remaining - kSleepMarginUs));
            // A short sleep costs less than yielding all the time; one that took no time (a
            // clock of whole milliseconds) ends them.
            for (int64_t left = UntilUs(clock, deadline); left > kYieldUs;) {
                clock.SleepUs(static_cast<uint64_t>(left / 2));
                const int64_t after = UntilUs(clock, deadline);
                if (after == left) break;
                left = after;
            }
            while (UntilUs(clock, deadline) > 0) clock.Yield();
            break;
        }
    }
}

// The last deadline plus the interval, so that a frame a little late is caught up by the next
// wait. A frame behind by a whole interval starts the schedule again from now rather than
// hurrying the next frames, and so does a clock that went back.
uint64_t NextDeadline(uint64_t last, uint64_t now, int32_t interval) {
    const int64_t intervalUs = int64_t{interval} * 1000;
    const int64_t ahead = static_cast<int64_t>(last + static_cast<uint64_t>(intervalUs) - now);
    if (ahead <= -intervalUs) return now;
    if (ahead > intervalUs) return now + static_cast<uint64_t>(intervalUs);
    return last + static_cast<uint64_t>(intervalUs);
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
    if (!pacing.started) {
        pacing.started = true;
        pacing.deadlineUs = clock.NowUs();
    }
    // A late frame neither waits nor presents, and the schedule starts again from it; so it does
    // while the limiter is off.
    if (g_frameLimiter != 0 && !g_frameLate) {
        pacing.deadlineUs = NextDeadline(pacing.deadlineUs, clock.NowUs(), g_frameInterval);
        Wait(clock, pacing.deadlineUs);
        present = true;
    } else {
        pacing.deadlineUs = clock.NowUs();
    }
    // The frame's time is taken after the wait and before the present, so that the present's
    // own time counts in the next interval.
    const uint32_t now = clock.NowMs();
    if (present) nkDraw::Present();
    CountFrame(now);
}

}  // namespace runtime
