/*
 * Simulates keyboard, mouse and joysticks without a real window, fed by a script or by direct
 * calls from tests. Everything lives in one shared state behind State(), which the Input object
 * and the free functions both work on. A scripted change passes through ApplyScript() and Apply(),
 * which update key state and cursor and post window events at once; it then waits in `pending`
 * until Update() moves it to its device's buffer, where Read() finds it. PushInput() takes the
 * same path without the wait. Records are buffered only for devices acquired after Open() while
 * the window has the focus.
 */
#include "platform/headless/headless_input.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/event_queue.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/input_script.h"
#include "platform/input_devices.h"

namespace platform::headless {
namespace {

// Keyboard 0, mouse 1 and joysticks 2 to 17 make 18 slots, so a device number that passes
// Attached() fits the arrays of this size.
constexpr int32_t kDeviceCount = kJoystickDevice + kMaxJoysticks;

struct InputState {
    bool available = true;
    bool focused = true;
    bool open = false;
    InputScreen screen;
    int32_t joysticks = 0;
    InputBuffer buffers[kDeviceCount];
    bool acquired[kDeviceCount] = {};
    KeyStates keys;
    Point cursor;
    std::optional<base::Rect> clip;
    bool cursorShown = true;
    // One counter serves all devices, so records read from different buffers can be put back in
    // the order they were made.
    uint32_t sequence = 0;
    InputScript script;
    size_t nextChange = 0;
    uint32_t frame = 0;  // polls since the script was loaded
    // Scripted changes already seen by the window, for the device buffers at the next poll.
    struct Pending {
        int32_t device;
        uint32_t offset, data;
    };
    std::vector<Pending> pending;
    struct Press {
        uint32_t time = 0;
        Point at;
        int32_t clicks = 0;  // presses in a row within the double-click time and radius
    } lastPress[3];
};

// Made afresh with each backend; on the heap, as the device buffers make it large.
std::unique_ptr<InputState> g_input;

InputState& State() {
    // Created on first use, so the test knobs work before a backend exists; MakeInput() replaces
    // the state, and settings made earlier are gone.
    if (!g_input) g_input = std::make_unique<InputState>();
    return *g_input;
}

// Keyboard and mouse count as attached even before Open(), joysticks only between Open() and
// Close(). With two joysticks, devices 0 to 3 pass.
bool Attached(const InputState& state, int32_t device) {
    return device >= 0 && device < kJoystickDevice + state.joysticks;
}

// The cursor stays inside the confinement rectangle and the client area.
Point KeepInside(const InputState& state, Point point) {
    const bool full = state.screen.fullScreen;
    base::Rect area{0, 0, full ? state.screen.screenWidth : state.screen.windowWidth,
                    full ? state.screen.screenHeight : state.screen.windowHeight};
    if (state.clip) area = base::Intersect(area, *state.clip);
    // An empty area would give std::clamp a low bound above the high one, which is undefined, so
    // the point is left as it is.
    if (area.Empty()) return point;
    return {std::clamp(point.x, area.left, area.right - 1),
            std::clamp(point.y, area.top, area.bottom - 1)};
}

// A press of a mouse button: a second one soon after the first, close to it, is a double click.
int32_t ButtonChange(InputState& state, int32_t button, bool down) {
    if (!down) return MOUSE_UP;
    InputState::Press& last = state.lastPress[button];
    const uint32_t now = NowMs();
    const bool near = std::abs(state.cursor.x - last.at.x) <= kDoubleClickRadius &&
                      std::abs(state.cursor.y - last.at.y) <= kDoubleClickRadius;
    // Quick presses close together raise the count, any other press sets it to 1. Even counts
    // report a double click, so four fast presses give down, double, down, double. Testing
    // `clicks` first keeps the zeroed initial entry from passing as an earlier press.
    last.clicks =
        last.clicks > 0 && now - last.time <= kDoubleClickMs && near ? last.clicks + 1 : 1;
    last.time = now;
    last.at = state.cursor;
    return last.clicks % 2 == 0 ? MOUSE_DOUBLE : MOUSE_DOWN;
}

// What the window itself is told of a change: key presses, the mouse's buttons and moves.
void TellWindow(InputState& state, int32_t device, uint32_t offset, bool down) {
    if (device == kKeyboardDevice && down) {
        const uint8_t vk = VirtualKeyForScanCode(static_cast<uint8_t>(offset));
        // Apply() has updated the key state by now, so a press of Alt itself is posted with the
        // Alt flag set.
        if (vk != 0)
            PostEvent({EventType::KeyPressed, vk, state.keys.Down(kVirtualKeyAlt) ? 1 : 0});
    }
    if (device != kMouseDevice) return;
    // Signed arithmetic makes the x, y and wheel offsets negative (0 gives -12), so they fail the
    // range test. Button 3 changes the key state but posts no event.
    const int32_t button = static_cast<int32_t>(offset) - static_cast<int32_t>(kMouseButton0);
    if (button >= 0 && button < 3)
        PostEvent({EventType::MouseButton, button, ButtonChange(state, button, down)});
    if (offset == kMouseX || offset == kMouseY)
        PostEvent({EventType::MouseMoved, state.cursor.x, state.cursor.y});
}

void Buffer(InputState& state, int32_t device, uint32_t offset, uint32_t data) {
    // A record for an unacquired device is dropped and uses up no sequence number. The time is
    // that of buffering, so a scripted change carries the time of its poll, not of the pump.
    if (state.acquired[device])
        state.buffers[device].Push({offset, data, NowMs(), state.sequence++});
}

// A change as the device reports it: the key state, the cursor and the window follow it, and the
// record is buffered now, or at the next poll when `deferred`.
void Apply(InputState& state, int32_t device, uint32_t offset, uint32_t data,
           bool deferred = false) {
    // Without the focus or the device a change is lost, not postponed: ApplyScript() has already
    // stepped past it.
    if (!state.focused || !Attached(state, device)) return;
    // Has a meaning only for keys and buttons; a motion of -1 is 0xFFFFFFFF and has this bit set
    // too.
    const bool down = (data & kButtonDown) != 0;
    if (device == kKeyboardDevice) state.keys.SetKey(static_cast<uint8_t>(offset), down);
    if (device == kMouseDevice) {
        if (offset >= kMouseButton0)
            state.keys.SetMouseButton(static_cast<int32_t>(offset - kMouseButton0), down);
        const int32_t delta = static_cast<int32_t>(data);
        if (offset == kMouseX)
            state.cursor = KeepInside(state, {state.cursor.x + delta, state.cursor.y});
        if (offset == kMouseY)
            state.cursor = KeepInside(state, {state.cursor.x, state.cursor.y + delta});
    }
    TellWindow(state, device, offset, down);
    if (deferred)
        state.pending.push_back({device, offset, data});
    else
        Buffer(state, device, offset, data);
}

// The scripted changes up to poll `frame` that have not been applied yet.
void ApplyScript(InputState& state, uint32_t frame) {
    const auto& changes = state.script.changes;
    // Relies on the changes being sorted by frame. `nextChange` hands out each change once: if the
    // pump has applied frame 5 early, the Update() of poll 5 finds nothing left to apply and just
    // buffers what is pending.
    while (state.nextChange < changes.size() && changes[state.nextChange].frame <= frame) {
        const ScriptedChange& change = changes[state.nextChange++];
        Apply(state, change.device, change.offset, change.data, true);
    }
}

class HeadlessInput : public Input {
public:
    bool Open(const InputScreen& screen) override {
        InputState& state = State();
        // Reopening starts with nothing acquired, no held keys and no clip, but the frame count
        // and script position stay, so the script is not replayed.
        Close();
        if (!state.available) return false;
        state.screen = screen;
        // Taken over only here, so a script loaded while open changes the joystick count at the
        // next Open().
        state.joysticks = std::min(state.script.joysticks, kMaxJoysticks);
        state.open = true;
        return true;
    }
    void Close() override {
        InputState& state = State();
        for (int32_t device = 0; device < kDeviceCount; ++device) Unacquire(device);
        state.keys.Clear();
        state.clip.reset();
        state.cursorShown = true;
        state.joysticks = 0;
        state.open = false;
    }
    int32_t JoystickCount() const override { return State().joysticks; }
    void Update() override {
        InputState& state = State();
        ++state.frame;
        ApplyScript(state, state.frame);
        // Focus and joysticks are checked again because they may have gone since the pump.
        // Buffer() tests the acquisition, so a device acquired between pump and poll still gets
        // these records.
        for (const InputState::Pending& change : state.pending)
            if (state.focused && Attached(state, change.device))
                Buffer(state, change.device, change.offset, change.data);
        state.pending.clear();
    }
    bool Acquire(int32_t device) override {
        InputState& state = State();
        if (!state.open || !state.focused || !Attached(state, device)) return false;
        state.acquired[device] = true;
        return true;
    }
    void Unacquire(int32_t device) override {
        InputState& state = State();
        if (device < 0 || device >= kDeviceCount) return;
        state.acquired[device] = false;
        state.buffers[device].Clear();
    }
    bool Read(int32_t device, InputRecord* records, uint32_t& count) override {
        InputState& state = State();
        if (!Attached(state, device) || !state.acquired[device]) {
            count = 0;
            return false;
        }
        // `count` comes in as the room in `records` and goes out as the number moved.
        count = state.buffers[device].Take(records, count);
        return true;
    }
    bool KeyDown(int32_t virtualKey) const override { return State().keys.Down(virtualKey); }
    Point CursorPos() const override { return State().cursor; }
    // The window sees the cursor put somewhere as a move, as it sees the player's.
    void WarpCursor(Point to) override {
        InputState& state = State();
        state.cursor = KeepInside(state, to);
        PostEvent({EventType::MouseMoved, state.cursor.x, state.cursor.y});
    }
    void ClipCursor(const base::Rect* rect) override {
        InputState& state = State();
        if (rect)
            state.clip = *rect;
        else
            state.clip.reset();
        // The cursor moves into the new area at once, but unlike WarpCursor() this posts no event.
        state.cursor = KeepInside(state, state.cursor);
    }
    void ShowCursor(bool shown) override { State().cursorShown = shown; }
};

void ReadScriptFile() {
    const char* path = std::getenv("MORV_INPUT");
    if (!path || !*path) return;
    std::vector<uint8_t> bytes;
    // Printed when the file cannot be read; a script that does not parse puts its own message
    // here. Either way the run goes on without scripted changes.
    std::string error = "cannot be read";
    if (ReadWholeFile(path, bytes) &&
        LoadInputScript({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, error))
        return;
    std::fprintf(stderr, "MORV_INPUT: %s: %s\n", path, error.c_str());
}

}  // namespace

std::unique_ptr<Input> MakeInput() {
    // Has to come before ReadScriptFile(), which loads the script into the current state.
    g_input = std::make_unique<InputState>();
    ReadScriptFile();
    return std::make_unique<HeadlessInput>();
}

bool LoadInputScript(std::string_view text, std::string& error) {
    InputState& state = State();
    if (!ParseInputScript(text, state.script, error)) return false;
    state.nextChange = 0;
    state.frame = 0;
    state.pending.clear();
    // Only scripted changes are deferred, and each one once, so `pending` cannot outgrow this.
    state.pending.reserve(state.script.changes.size());  // no frame allocates
    return true;
}

void PushInput(int32_t device, uint32_t offset, uint32_t data) {
    Apply(State(), device, offset, data);
}
void SetInputAvailable(bool available) { State().available = available; }

void PumpScriptedInput() {
    InputState& state = State();
    // The next Update() will count this poll. Calling the pump again before it applies nothing
    // twice.
    if (state.open) ApplyScript(state, state.frame + 1);
}

void SetInputFocus(bool focused) {
    InputState& state = State();
    state.focused = focused;
    if (focused) return;
    for (int32_t device = 0; device < kDeviceCount; ++device) {
        // Getting the focus back does not undo this; each device must be acquired again.
        state.acquired[device] = false;
        state.buffers[device].Clear();
    }
    state.keys.Clear();
}

// Points into the shared state, so it is good only until the clip is freed or MakeInput() is
// called again.
const base::Rect* CursorClip() { return State().clip ? &*State().clip : nullptr; }
bool CursorShown() { return State().cursorShown; }

}  // namespace platform::headless
