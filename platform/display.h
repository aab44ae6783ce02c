// The display: a window or a desktop full screen onto which a 16- or 32-bit software back
// buffer is presented, scaled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/rect.h"

namespace platform {

struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 0;  // 16 or 32; a 24-bit mode is never offered
    friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

// The alpha layouts are surface formats only (textures with their alpha); frames are never
// presented in them.
enum class PixelLayout : int32_t { Rgb565, Rgb555, Xrgb8888, Argb8888, Argb1555, Argb4444 };

inline int32_t BytesPerPixel(PixelLayout layout) {
    return layout == PixelLayout::Xrgb8888 || layout == PixelLayout::Argb8888 ? 4 : 2;
}

// A frame to present: rows of `pitch` bytes.
struct FrameView {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    PixelLayout layout = PixelLayout::Xrgb8888;
};

// The client size is the canvas that presents draw on: the window's client area, or in full
// screen the emulated display mode, scaled into the desktop with its aspect kept.
struct WindowSpec {
    int32_t clientWidth = 640;
    int32_t clientHeight = 480;
    bool fullScreen = false;
    bool vsync = true;
    std::string title;        // UTF-8
};

struct DisplayCaps {
    bool driver3D = true;                // the software 3D device exists
    uint32_t vidMemFree = 256u << 20;    // surfaces live in memory; never 0 here
    bool hwStretch = true;               // presents and blits stretch
};

class Display {
public:
    virtual ~Display() = default;
    virtual std::vector<DisplayMode> ListModes() = 0;
    virtual DisplayCaps Caps() = 0;
    // False when no window can ever be seen: no display reachable, or only a driver that draws
    // into memory. The headless backend has its own screen.
    virtual bool HasScreen() = 0;
    // 8 x bytes per pixel of the desktop: 16 or 32, never 24.
    virtual int32_t DesktopBits() = 0;
    // The desktop's size and depth, as the start-up chooses the window by them.
    virtual DisplayMode DesktopMode() = 0;
    // The refresh rate in Hz of the display the window is on; 0 when it is not known.
    virtual int32_t RefreshRate() = 0;
    // Sizes outside 1..16384 are refused.
    virtual bool Open(const WindowSpec& request) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual void SetTitle(const std::string& utf8) = 0;
    // The window as the system knows it (an X window id, a Wayland surface), for libraries that
    // want the main window; null while none is open, and always headless.
    virtual void* NativeWindow() = 0;
    virtual void Minimize() = 0;
    // Shows the frame scaled (nearest) into `dest`, a rectangle of the canvas; the rest is black.
    virtual bool Present(const FrameView& frame, const base::Rect& dest) = 0;
    // The next present waits for the vertical blank; false when that cannot be promised.
    virtual bool WaitVerticalBlank() = 0;
    // Moves window events (move, size, minimise, focus, close, expose) and the keys and mouse
    // changes the window handles into the event queue.
    virtual void PumpEvents() = 0;
    // Waits until the system has an event for the window, at most `timeoutMs`, then pumps.
    virtual void WaitEvents(uint32_t timeoutMs) = 0;
};

Display& GetDisplay();

inline constexpr int32_t kMaxCanvasSide = 16384;

// Where a frame is shown in a client area: the whole area in a window; in full screen the
// largest rectangle of the frame's aspect, centred.
base::Rect PresentRect(int32_t clientWidth, int32_t clientHeight, int32_t frameWidth,
                       int32_t frameHeight, bool fullScreen);

// The emulated mode list: every size offered at 16 and at 32 bits.
std::vector<DisplayMode> ModesForSizes(const std::vector<std::pair<int32_t, int32_t>>& sizes);

}  // namespace platform
