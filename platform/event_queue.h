// The main loop's event queue: window events, and ends of sounds, music and media that other
// threads post. Everything is handled on the main thread, by one handler.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

enum class EventType : int32_t {
    WindowMoved,      // a, b: client origin on the desktop
    WindowResized,    // a, b: client size
    WindowMinimized,
    WindowRestored,
    FocusGained,
    FocusLost,
    CloseRequested,
    Exposed,
    AudioEnded,       // a: sound slot, b: buffer
    MusicEnded,       // a: music source
    MediaEnded,       // a: media stream
};

struct PlatformEvent {
    EventType type;
    int32_t a = 0;
    int32_t b = 0;
};

// Thread-safe: any thread may post.
void PostEvent(const PlatformEvent& event);
// Main thread: takes the oldest event, false when none is waiting.
bool PollEvent(PlatformEvent& event);
// Main thread: hands every waiting event to `handler`, oldest first.
void DispatchEvents(const std::function<void(const PlatformEvent&)>& handler);
void ClearEvents();

}  // namespace platform
