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

enum class PixelLayout : int32_t { Rgb565, Rgb555, Xrgb8888 };

// A frame to present: rows of `pitch` bytes.
struct FrameView {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    PixelLayout layout = PixelLayout::Xrgb8888;
};

struct WindowSpec {
    int32_t clientWidth = 640;
    int32_t clientHeight = 480;
    bool fullScreen = false;  // desktop full screen, the frame scaled with its aspect kept
    bool vsync = true;
    std::string title;        // UTF-8
};

class Display {
public:
    virtual ~Display() = default;
    virtual std::vector<DisplayMode> ListModes() = 0;
    virtual bool Open(const WindowSpec& spec) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual void SetTitle(const std::string& utf8) = 0;
    // Shows the frame, scaled (nearest) to the client area.
    virtual bool Present(const FrameView& frame) = 0;
    virtual void WaitVerticalBlank() = 0;
    // Moves window events (move, size, minimise, focus, close, expose) into the event queue.
    virtual void PumpEvents() = 0;
};

Display& GetDisplay();

// Bits per pixel of the desktop: always 32 here.
inline constexpr int32_t kDesktopBits = 32;

// Where a frame is shown in a client area: the whole area in a window; in full screen the
// largest rectangle of the frame's aspect, centred.
base::Rect PresentRect(int32_t clientWidth, int32_t clientHeight, int32_t frameWidth,
                       int32_t frameHeight, bool fullScreen);

// The emulated mode list: every size offered at 16 and at 32 bits.
std::vector<DisplayMode> ModesForSizes(const std::vector<std::pair<int32_t, int32_t>>& sizes);

}  // namespace platform
