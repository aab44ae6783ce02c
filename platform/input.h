// Keyboard, mouse and joysticks as buffered devices: while acquired, each keeps up to 256 records
// of what changed since it was last read, oldest first, physical changes only (no key repeat).
#pragma once

#include <cstdint>

#include "base/rect.h"

namespace platform {

// One buffered record, 16 bytes. `offset` names what changed, in the device's own layout:
// keyboard: the scan code (PC set 1, extended keys with 0x80, as 0-255);
// mouse: 0 x, 4 y, 8 wheel (relative: motion and 120 a notch), 12-15 buttons 0-3;
// joystick: 0-28 axes X, Y, Z, Rx, Ry, Rz, slider 0, slider 1; 32-44 POV 0-3; 48-79 buttons 0-31.
// `data`: bit 0x80 set for a button or key down; otherwise the value as a signed 32-bit word.
struct InputRecord {
    uint32_t offset = 0;
    uint32_t data = 0;
    uint32_t timeStamp = 0;
    uint32_t sequence = 0;
};
static_assert(sizeof(InputRecord) == 16);

inline constexpr uint32_t kInputBufferSize = 256;  // records each device keeps
inline constexpr int32_t kMaxJoysticks = 16;
inline constexpr uint32_t kButtonDown = 0x80;

// Devices by number: the keyboard, the mouse, then joystick j (0-15) at kJoystickDevice + j.
inline constexpr int32_t kKeyboardDevice = 0;
inline constexpr int32_t kMouseDevice = 1;
inline constexpr int32_t kJoystickDevice = 2;

inline constexpr uint32_t kMouseX = 0, kMouseY = 4, kMouseWheel = 8, kMouseButton0 = 12;
inline constexpr uint32_t kJoyAxis0 = 0, kJoyPov0 = 32, kJoyButton0 = 48;
inline constexpr int32_t kJoyAxisCount = 8, kJoyPovCount = 4, kJoyButtonCount = 32;
inline constexpr int32_t kWheelNotch = 120;
inline constexpr uint32_t kPovCentred = 0xFFFFFFFF;
inline constexpr int32_t kVirtualKeyAlt = 0x12;  // either Alt key

// How the game's screen sits in the client area; the cursor is given in client coordinates,
// which in full screen are the pixels of the game's screen however the desktop scales it.
struct InputScreen {
    bool fullScreen = false;
    int32_t screenWidth = 640, screenHeight = 480;  // the game's screen, the presented frame
    int32_t windowWidth = 640, windowHeight = 480;  // the client area of a window
};

struct Point {
    int32_t x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

class Input {
public:
    virtual ~Input() = default;
    // Opens the keyboard, the mouse and the attached joysticks (at most 16, in a fixed order;
    // one without a Y axis is skipped). False when there is no input at all.
    virtual bool Open(const InputScreen& screen) = 0;
    virtual void Close() = 0;
    virtual int32_t JoystickCount() const = 0;
    // Takes in what the devices did since the last call; once per main-loop iteration.
    virtual void Update() = 0;
    // Starts buffering; fails while the window has no focus. Losing the focus unacquires all.
    virtual bool Acquire(int32_t device) = 0;
    // Stops buffering and forgets what was buffered.
    virtual void Unacquire(int32_t device) = 0;
    // Moves up to `count` records into `records`, oldest first, and sets `count` to the number
    // moved; false (and count 0) while the device is not acquired.
    virtual bool Read(int32_t device, InputRecord* records, uint32_t& count) = 0;
    // The Windows virtual-key state: true while the key (or mouse button 1, 2, 4, 5, 6) is down;
    // 0x10-0x12 are either Shift, Ctrl or Alt. Cleared when the focus is lost.
    virtual bool KeyDown(int32_t virtualKey) const = 0;
    virtual Point CursorPos() const = 0;
    virtual void WarpCursor(Point to) = 0;
    // Confines the cursor to a rectangle of client coordinates; null frees it.
    virtual void ClipCursor(const base::Rect* rect) = 0;
    virtual void ShowCursor(bool shown) = 0;
};

Input& GetInput();

}  // namespace platform
