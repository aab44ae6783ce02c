#include "platform/event_queue.h"

#include <deque>
#include <mutex>

namespace platform {
namespace {

std::mutex g_queueLock;
std::deque<PlatformEvent> g_queue;

}  // namespace

void PostEvent(const PlatformEvent& event) {
    std::lock_guard lock(g_queueLock);
    g_queue.push_back(event);
}

bool PollEvent(PlatformEvent& event) {
    std::lock_guard lock(g_queueLock);
    if (g_queue.empty()) return false;
    event = g_queue.front();
    g_queue.pop_front();
    return true;
}

void DispatchEvents(const std::function<void(const PlatformEvent&)>& handler) {
    PlatformEvent event;
    while (PollEvent(event)) handler(event);
}

void ClearEvents() {
    std::lock_guard lock(g_queueLock);
    g_queue.clear();
}

}  // namespace platform
