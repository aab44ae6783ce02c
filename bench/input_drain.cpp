// One frame's input at the queue's limit: 256 device records (keys, mouse moves and joystick
// values) polled into the merged queue and drained, against the same records moved through a
// device buffer into an array and summed.
#include <benchmark/benchmark.h>

#include "bench/ratio.h"
#include "engine/system/input.h"
#include "engine/system/pads.h"
#include "platform/backend.h"
#include "platform/headless/headless_input.h"
#include "platform/input_devices.h"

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

void DrainFullQueue(benchmark::State& state) {
    platform::SelectBackend(platform::BackendKind::Headless);
    std::string error;
    platform::headless::LoadInputScript("joysticks 1\n", error);
    platform::InputScreen screen;
    screen.fullScreen = true;
    nkSystem::Init(screen);
    nkSystem::SetActive(1);
    nkSystem::InitPads();

    platform::InputBuffer buffer;
    platform::InputRecord copied[platform::kInputBufferSize];
    int64_t sum = 0;
    bench::MeasureAgainst(
        state,
        [&] {
            for (int32_t i = 0; i < 256; ++i) {
                const Feed feed = FeedAt(i);
                platform::headless::PushInput(feed.device, feed.offset, feed.data);
            }
            nkSystem::PollInput();
            while (nkSystem::PopInputEvent(1)) {
                sum += nkSystem::g_inputEvent.value;
                nkSystem::ApplyPadEvent(nkSystem::g_inputEvent);
            }
        },
        [&] {
            for (int32_t i = 0; i < 256; ++i) {
                const Feed feed = FeedAt(i);
                buffer.Push({feed.offset, feed.data, 0, static_cast<uint32_t>(i)});
            }
            const uint32_t count = buffer.Take(copied, platform::kInputBufferSize);
            for (uint32_t i = 0; i < count; ++i) sum += static_cast<int32_t>(copied[i].data);
        });
    benchmark::DoNotOptimize(sum);
    nkSystem::Release();
    platform::ShutdownBackend();
}

BENCHMARK(DrainFullQueue);

}  // namespace

BENCHMARK_MAIN();
