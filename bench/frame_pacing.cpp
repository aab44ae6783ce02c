// Frame pacing on the real clock over 600 frames for each sleep mode, against the 17, 16, 17 ms
// schedule itself: 600 frames should take 10,000 ms. Beside the intervals' errors, the frames
// whose wait ends more than 0.5 ms after their deadline are counted: one such frame makes two
// interval errors (its own and the next one's, which takes the time back).

#include "runtime/shell/frame_pacing.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/draw/screen.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "runtime/event/event_update.h"
#include "runtime/shell/frame_state.h"
#include "runtime/shell/options.h"

namespace {

using namespace runtime;
using Clock = std::chrono::steady_clock;

constexpr int32_t kFrames = 600;
constexpr double kTargetMs = 10000.0;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The sleep mode is the benchmark's argument: 1 one sleep, 0 yields, -1 a busy loop.
void Pacing(benchmark::State& state) {
    platform::SelectBackend(platform::BackendKind::Sdl);  // its clock; no window is opened
    g_sleepMode = static_cast<int32_t>(state.range(0));
    nkDraw::g_refreshMode = 0;
    g_frameLimiter = 1;
    g_frameLate = 0;
    for (auto _ : state) {
        g_framePacing = {};
        std::vector<double> intervals, errors;
        int32_t lateFrames = 0;
        const double cpuStart = CpuSeconds();
        AppPaceFrame(platform::GetClock());  // the first frame starts the schedule
        auto last = Clock::now();
        const auto start = last;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            AppPaceFrame(platform::GetClock());
            const auto now = Clock::now();
            if (platform::GetClock().NowUs() > g_framePacing.deadlineUs + 500) ++lateFrames;
            intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            errors.push_back(std::abs(intervals.back() - g_frameInterval));
            last = now;
        }
        const double totalMs = std::chrono::duration<double, std::milli>(last - start).count();
        const double cpu = CpuSeconds() - cpuStart;
        state.SetIterationTime(totalMs / 1000.0);

        double mean = 0, variance = 0;
        for (double v : intervals) mean += v;
        mean /= static_cast<double>(intervals.size());
        for (double v : intervals) variance += (v - mean) * (v - mean);
        std::vector<double> sorted = intervals;
        std::sort(sorted.begin(), sorted.end());
        state.counters["mean_ms"] = mean;
        state.counters["stddev_ms"] = std::sqrt(variance / static_cast<double>(intervals.size()));
        state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
        state.counters["max_ms"] = sorted.back();
        std::sort(errors.begin(), errors.end());
        state.counters["p99_error_ms"] = errors[errors.size() * 99 / 100];  // against 17/16/17
        state.counters["late_frames"] = lateFrames;
        state.counters["drift_ms"] = totalMs - kTargetMs;
        state.counters["ratio"] = totalMs / kTargetMs;  // against the schedule itself
        state.counters["cpu_percent"] = 100.0 * cpu / (totalMs / 1000.0);
    }
    g_sleepMode = SLEEP_ONCE;
    platform::ShutdownBackend();
}

BENCHMARK(Pacing)
    ->Arg(SLEEP_ONCE)
    ->Arg(SLEEP_ZERO)
    ->Arg(SLEEP_NONE)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
