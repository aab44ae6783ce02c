// The main loop's event queue: window events, the keys and mouse changes the window itself
// handles, and ends of sounds, music and media that other threads post. Everything is handled on
// the main thread, by one handler.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

enum class EventType : int32_t {
    WindowMoved,    // a, b: client origin on the desktop
    WindowResized,  // a, b: client size
    WindowMinimized,
    WindowRestored,
    FocusGained,
    FocusLost,
    CloseRequested,
    Exposed,
    KeyPressed,   // a: Windows virtual-key code; b: 1 while Alt is down. Never a repeat.
    MouseMoved,   // a, b: the cursor on the canvas (the client area, or the emulated mode)
    MouseButton,  // a: 0 left, 1 right, 2 middle; b: MOUSE_UP, MOUSE_DOWN or MOUSE_DOUBLE
    AudioEnded,   // a: sound slot, b: buffer
    MusicEnded,   // a: music source
    MediaEnded,   // a: media stream
};

// A button's second press within the double-click time comes as MOUSE_DOUBLE instead of a
// press, as the window messages gave it: down, up, double, up.
inline constexpr int32_t MOUSE_UP = 0, MOUSE_DOWN = 1, MOUSE_DOUBLE = 2;
inline constexpr uint32_t kDoubleClickMs = 500;
inline constexpr int32_t kDoubleClickRadius = 4;  // pixels either way

struct PlatformEvent {
    EventType type;
    int32_t a = 0;
    int32_t b = 0;
};

// The queue keeps this many events; one posted while it is full is dropped.
inline constexpr uint32_t kEventQueueSize = 1024;

// Thread-safe: any thread may post. Never allocates.
void PostEvent(const PlatformEvent& event);
// Main thread: takes the oldest event, false when none is waiting.
bool PollEvent(PlatformEvent& event);
// Main thread: hands every waiting event to `handler`, oldest first.
void DispatchEvents(const std::function<void(const PlatformEvent&)>& handler);
void ClearEvents();

}  // namespace platform
