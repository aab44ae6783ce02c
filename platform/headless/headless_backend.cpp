/*
 * Stands in for the screen, message boxes and clock without a real window or real waiting. The
 * display, message box and clock objects hold no data of their own: they read and write one shared
 * state, which the free functions set up and inspect. A present copies the frame into that state
 * and may advance the clock; sleeps, yields and event waits advance the same clock. Reset puts the
 * state back to its starting values and fills the mode list, which is empty before the first call.
 */
#include "platform/headless/headless_backend.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/audio.h"
#include "platform/event_queue.h"
#include "platform/headless/headless.h"

namespace platform::headless {
namespace {

struct State {
    std::vector<RecordedMessage> messages;
    bool answer = false;
    uint32_t clock = 0;
    uint32_t stepPerPresent = 0;
    // Neither this nor unixTime follows the millisecond clock; each changes only by its setter or
    // Reset.
    LocalTime localTime;
    int64_t unixTime = 946684800;  // 2000-01-01 00:00:00 UTC
    std::optional<CapturedFrame> lastFrame;
    uint32_t presents = 0;
    // Empty while no window is open; IsOpen and OpenedWindow go by this alone.
    std::optional<WindowSpec> window;
    std::vector<DisplayMode> modes;
    DisplayCaps caps;
    int32_t desktopBits = 32;
    int32_t desktopWidth = 1920, desktopHeight = 1080;
    int32_t refreshRate = 60;
    bool verticalBlankFails = false;
    base::Rect lastDest;
    bool minimized = false;
};

// Shared by every object the Make functions return, so a knob also acts on objects made earlier.
// Access is not synchronised.
State g_state;

std::vector<DisplayMode> DefaultModes() {
    return ModesForSizes({{320, 240}, {640, 480}, {800, 600}, {1024, 768}, {1280, 720},
                          {1280, 960}, {1920, 1080}});
}

class HeadlessDisplay : public Display {
public:
    std::vector<DisplayMode> ListModes() override { return g_state.modes; }
    DisplayCaps Caps() override { return g_state.caps; }
    bool HasScreen() override { return true; }
    void* NativeWindow() override { return nullptr; }
    int32_t DesktopBits() override { return g_state.desktopBits; }
    DisplayMode DesktopMode() override {
        return {g_state.desktopWidth, g_state.desktopHeight, g_state.desktopBits};
    }
    int32_t RefreshRate() override { return g_state.refreshRate; }
    // The new window is shown and has the focus, as a window the player just started.
    bool Open(const WindowSpec& request) override {
        // A refused request leaves a window that is already open as it was. A side of exactly
        // kMaxCanvasSide is accepted.
        if (request.clientWidth <= 0 || request.clientHeight <= 0 || request.clientWidth > kMaxCanvasSide ||
            request.clientHeight > kMaxCanvasSide)
            return false;
        g_state.window = request;
        g_state.minimized = false;
        PostEvent({EventType::FocusGained});
        return true;
    }
    // The last frame, the present count and the minimised flag survive, so they can still be
    // inspected.
    void Close() override { g_state.window.reset(); }
    bool IsOpen() const override { return g_state.window.has_value(); }
    void SetTitle(const std::string& utf8) override {
        // Without an open window the title is dropped, not kept for the next one.
        if (g_state.window) g_state.window->title = utf8;
    }
    void Minimize() override { g_state.minimized = true; }
    // The frame is kept in the buffer of the one before, so that a present allocates nothing
    // once the size is settled.
    bool Present(const FrameView& frame, const base::Rect& dest) override {
        // A refused frame changes nothing: the count, the clock and the captured frame stay as
        // they were. An open window is not required.
        if (!frame.pixels || frame.width <= 0 || frame.height <= 0) return false;
        const size_t rowBytes = static_cast<size_t>(frame.width) * BytesPerPixel(frame.layout);
        CapturedFrame& captured = g_state.lastFrame ? *g_state.lastFrame : g_state.lastFrame.emplace();
        captured.width = frame.width;
        captured.height = frame.height;
        captured.layout = frame.layout;
        captured.pixels.resize(rowBytes * frame.height);
        // Rows are copied one by one because the pitch may exceed the row's bytes. A frame 3
        // pixels wide at 2 bytes each is stored with rows at 0, 6 and 12, whatever its pitch.
        for (int32_t y = 0; y < frame.height; ++y)
            std::memcpy(captured.pixels.data() + rowBytes * y,
                        frame.pixels + static_cast<size_t>(frame.pitch) * y, rowBytes);
        g_state.lastDest = dest;
        ++g_state.presents;
        // With the initial step of 0, presents take no time.
        g_state.clock += g_state.stepPerPresent;
        return true;
    }
    // Returns at once and leaves the clock alone, so a loop paced only by this wait sees no time
    // pass.
    bool WaitVerticalBlank() override { return !g_state.verticalBlankFails; }
    // The headless sound device renders here too, up to the clock's time.
    void PumpEvents() override {
        PumpScriptedInput();
        audio::Pump();
    }
    // Nothing outside the program can send an event, so the wait only lets the time pass.
    void WaitEvents(uint32_t timeoutMs) override { g_state.clock += timeoutMs; }
};

class HeadlessMessageBox : public MessageBox {
public:
    void Warn(std::string_view caption, std::string_view text) override {
        g_state.messages.push_back({std::string(caption), std::string(text), false, false});
    }
    bool Ask(std::string_view caption, std::string_view text) override {
        // The answer is stored as given now; a later SetAnswer does not alter the record.
        g_state.messages.push_back({std::string(caption), std::string(text), true, g_state.answer});
        return g_state.answer;
    }
};

class HeadlessClock : public Clock {
public:
    // Unsigned 32-bit milliseconds, so the count wraps to 0 after about 49.7 days of clock time.
    uint32_t NowMs() override { return g_state.clock; }
    // A sleep is the program telling the clock to move; nothing waits for real. A yield and a
    // turn of a busy wait each take a millisecond, so that waits by them end.
    void SleepMs(uint32_t ms) override { g_state.clock += ms; }
    LocalTime LocalNow() override { return g_state.localTime; }
    int64_t UnixTime() override { return g_state.unixTime; }

    void Yield() override { ++g_state.clock; }
    void Spin() override { ++g_state.clock; }
};

}  // namespace

// Replaces the whole state, which also ends the life of whatever LastFrame and OpenedWindow
// pointed to. Existing display and clock objects stay usable, as they hold nothing themselves.
void Reset() {
    g_state = State{};
    g_state.modes = DefaultModes();
    const char* answer = std::getenv("MORV_ANSWER");
    // Only the exact lower-case word counts; an unset variable or any other value means no.
    g_state.answer = answer && std::strcmp(answer, "yes") == 0;
    // This setting lies outside State, so the assignment above does not restore it.
    SetAudioAvailable(true);
}

std::unique_ptr<Display> MakeDisplay() { return std::make_unique<HeadlessDisplay>(); }
std::unique_ptr<MessageBox> MakeMessageBox() { return std::make_unique<HeadlessMessageBox>(); }
std::unique_ptr<Clock> MakeClock() { return std::make_unique<HeadlessClock>(); }

// A live reference: later boxes appear in it, and ClearMessages empties it.
const std::vector<RecordedMessage>& Messages() { return g_state.messages; }
void ClearMessages() { g_state.messages.clear(); }
void SetAnswer(bool yes) { g_state.answer = yes; }
void SetClock(uint32_t ms) { g_state.clock = ms; }
void AdvanceClock(uint32_t ms) { g_state.clock += ms; }
void SetClockStepPerPresent(uint32_t ms) { g_state.stepPerPresent = ms; }
void SetLocalTime(const LocalTime& time) { g_state.localTime = time; }
void SetUnixTime(int64_t seconds) { g_state.unixTime = seconds; }
// Null before the first present. The next present overwrites the same frame, so a test comparing
// two frames must copy the first.
const CapturedFrame* LastFrame() { return g_state.lastFrame ? &*g_state.lastFrame : nullptr; }
uint32_t PresentCount() { return g_state.presents; }
// Null while closed. The pointer must not be used after Close or Reset.
const WindowSpec* OpenedWindow() { return g_state.window ? &*g_state.window : nullptr; }
void SetModes(std::vector<DisplayMode> modes) { g_state.modes = std::move(modes); }
void SetCaps(const DisplayCaps& caps) { g_state.caps = caps; }
void SetDesktopBits(int32_t bits) { g_state.desktopBits = bits; }
// Affects only DesktopMode; the list of modes is left as it is.
void SetDesktopSize(int32_t width, int32_t height) {
    g_state.desktopWidth = width;
    g_state.desktopHeight = height;
}
void SetRefreshRate(int32_t hz) { g_state.refreshRate = hz; }
void SetVerticalBlankFails(bool fails) { g_state.verticalBlankFails = fails; }
base::Rect LastPresentDest() { return g_state.lastDest; }
// Stays true after Minimize until the next successful Open or a Reset.
bool Minimized() { return g_state.minimized; }

}  // namespace platform::headless
