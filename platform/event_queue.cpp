/*
 * Carries events from posting threads to the main loop through one ring guarded by a mutex. The
 * oldest event sits at `first` and the next free slot `count` places on, modulo the size.
 */
#include "platform/event_queue.h"

#include <mutex>

namespace platform {
namespace {

// A fixed ring, so that posting from the frame or from another thread never allocates.
struct EventRing {
    std::mutex lock;
    PlatformEvent events[kEventQueueSize];
    uint32_t first = 0, count = 0;
};

EventRing g_ring;

}  // namespace

void PostEvent(const PlatformEvent& event) {
    std::lock_guard guard(g_ring.lock);
    if (g_ring.count == kEventQueueSize) return;
    g_ring.events[(g_ring.first + g_ring.count) % kEventQueueSize] = event;
    ++g_ring.count;
}

bool PollEvent(PlatformEvent& event) {
    std::lock_guard guard(g_ring.lock);
    if (g_ring.count == 0) return false;
    event = g_ring.events[g_ring.first];
    g_ring.first = (g_ring.first + 1) % kEventQueueSize;
    --g_ring.count;
    return true;
}

void DispatchEvents(const std::function<void(const PlatformEvent&)>& handler) {
    // PollEvent drops the lock before the handler runs, so a handler may post; this same loop then
    // handles what it posted.
    PlatformEvent event;
    while (PollEvent(event)) handler(event);
}

void ClearEvents() {
    std::lock_guard guard(g_ring.lock);
    g_ring.first = g_ring.count = 0;
}

}  // namespace platform
