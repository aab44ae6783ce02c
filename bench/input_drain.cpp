// One frame's input at the queue's limit: 256 device records (keys, mouse moves and joystick
// values) polled into the merged queue and drained, alone and in a whole main-loop turn, each
// against the same records moved through a device buffer into an array and summed.
#include <benchmark/benchmark.h>

#include "bench/ratio.h"
#include "engine/draw/screen.h"
#include "engine/system/input.h"
#include "engine/system/pads.h"
#include "platform/backend.h"
#include "platform/event_queue.h"
#include "platform/headless/headless_input.h"
#include "platform/input_devices.h"
#include "runtime/shell/frame_state.h"
#include "runtime/shell/main_loop.h"
#include "runtime/shell/window_events.h"

namespace {

struct Feed {
    int32_t device;
    uint32_t offset;
    uint32_t data;
};

Feed FeedAt(int32_t i) {
    if (i < 128) return {platform::kKeyboardDevice, 0x2C, (i & 1) ? 0u : platform::kButtonDown};
    if (i < 192)
        return {platform::kMouseDevice, (i & 1) ? platform::kMouseY : platform::kMouseX, 7};
    return {platform::kJoystickDevice, platform::kJoyAxis0, static_cast<uint32_t>(i)};
}

void PushFeed() {
    for (int32_t i = 0; i < 256; ++i) {
        const Feed feed = FeedAt(i);
        platform::headless::PushInput(feed.device, feed.offset, feed.data);
    }
}

// The reference: the records through a device buffer into an array, summed.
struct BufferCopy {
    platform::InputBuffer buffer;
    platform::InputRecord copied[platform::kInputBufferSize];
    void operator()(int64_t& sum) {
        for (int32_t i = 0; i < 256; ++i) {
            const Feed feed = FeedAt(i);
            buffer.Push({feed.offset, feed.data, 0, static_cast<uint32_t>(i)});
        }
        const uint32_t count = buffer.Take(copied, platform::kInputBufferSize);
        for (uint32_t i = 0; i < count; ++i) sum += static_cast<int32_t>(copied[i].data);
    }
};

// The headless devices with one joystick.
void StartHeadless() {
    platform::SelectBackend(platform::BackendKind::Headless);
    std::string error;
    platform::headless::LoadInputScript("joysticks 1\n", error);
}

// Runs `drain` after each feed of the 256 records, against the reference.
template <typename Drain>
void MeasureFeed(benchmark::State& state, Drain&& drain) {
    BufferCopy reference;
    int64_t sum = 0;
    bench::MeasureAgainst(
        state,
        [&] {
            PushFeed();
            drain(sum);
        },
        [&] { reference(sum); });
    benchmark::DoNotOptimize(sum);
}

void DrainFullQueue(benchmark::State& state) {
    StartHeadless();
    platform::InputScreen screen;
    screen.fullScreen = true;
    nkSystem::Init(screen);
    nkSystem::SetActive(1);
    nkSystem::InitPads();

    MeasureFeed(state, [](int64_t& sum) {
        platform::ClearEvents();  // what the window is told, for the loop turn below
        nkSystem::PollInput();
        while (nkSystem::PopInputEvent(1)) {
            sum += nkSystem::g_inputEvent.value;
            nkSystem::ApplyPadEvent(nkSystem::g_inputEvent);
        }
    });
    nkSystem::Release();
    platform::ShutdownBackend();
}

BENCHMARK(DrainFullQueue);

// A loop turn of a 640 x 480 game without events: its window events, the poll and drain of
// 256 records, the counters, the clear and the empty update; the frame limiter is off, so it
// neither waits nor presents.
void LoopTurnWith256Records(benchmark::State& state) {
    StartHeadless();
    nkDraw::g_fullScreen = 0;
    nkDraw::Screen(640, 480, 1);
    nkSystem::SetActive(1);
    nkSystem::InitPads();
    runtime::g_appPhase = runtime::APPPHASE_SCENE;
    runtime::g_frameLimiter = 0;

    MeasureFeed(state, [](int64_t& sum) {
        platform::PlatformEvent event;
        while (platform::PollEvent(event)) runtime::AppWindowEvent(event);
        runtime::AppIterate();
        sum += runtime::g_holdCounters.button2;
    });
    nkSystem::Release();
    nkDraw::Release();
    platform::ShutdownBackend();
}

BENCHMARK(LoopTurnWith256Records);

}  // namespace

BENCHMARK_MAIN();
