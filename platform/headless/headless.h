// What the headless backend recorded, and the knobs tests turn. Deterministic: no window, a clock
// that moves only when told, frames and message boxes kept for inspection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"

namespace platform::headless {

struct RecordedMessage {
    std::string caption;
    std::string text;
    bool question = false;
    bool answer = false;
};

// A presented frame, rows packed without padding.
struct CapturedFrame {
    int32_t width = 0;
    int32_t height = 0;
    PixelLayout layout = PixelLayout::Xrgb8888;
    std::vector<uint8_t> pixels;
};

const std::vector<RecordedMessage>& Messages();
void ClearMessages();
// Answer given to every yes/no question (initially no, or MORV_ANSWER=yes).
void SetAnswer(bool yes);

// The clock moves only by these, by sleeps, and by the step taken at every present.
void SetClock(uint32_t ms);
void AdvanceClock(uint32_t ms);
void SetClockStepPerPresent(uint32_t ms);
// The local time the clock reports; initially 2000-01-01 00:00:00.000, a Saturday.
void SetLocalTime(const LocalTime& time);
// The seconds since 1970 the clock reports; initially those of 2000-01-01 00:00:00 UTC.
void SetUnixTime(int64_t seconds);

const CapturedFrame* LastFrame();
uint32_t PresentCount();
const WindowSpec* OpenedWindow();
void SetModes(std::vector<DisplayMode> modes);
void SetCaps(const DisplayCaps& caps);
void SetDesktopBits(int32_t bits);                   // 16 or 32
void SetDesktopSize(int32_t width, int32_t height);  // initially 1920 x 1080
void SetRefreshRate(int32_t hz);                     // initially 60
// While set, every vertical-blank wait reports a failure.
void SetVerticalBlankFails(bool fails);
// Where the last frame went on the canvas, and whether the window was minimised.
base::Rect LastPresentDest();
bool Minimized();

}  // namespace platform::headless
