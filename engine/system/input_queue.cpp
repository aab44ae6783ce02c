// The merged input queue: each poll reads the keyboard, then the mouse, then the joysticks into
// one queue of at most 256 records, recoded in place into the one code space; the frame then
// takes them out one by one. Devices read in that order, not by time: the games see it so.
#include "engine/system/input.h"
#include "engine/system/input_internal.h"

namespace nkSystem {
namespace {

struct InputQueue {
    platform::InputRecord records[INPUT_QUEUE_SIZE];  // offsets replaced by the event codes
    uint8_t joystick[INPUT_QUEUE_SIZE];               // joystick number of joystick records
    uint32_t count = 0;
    int32_t cursor = -1;
    bool noneDelivered = false;  // the none event of an empty frame was handed out
};

InputQueue g_inputQueue;

// Reads a device into the free part of the queue; a device that lost its acquisition is
// acquired once and read once more. Returns the number of records read.
uint32_t ReadDevice(platform::Input& input, int32_t device) {
    InputQueue& queue = g_inputQueue;
    platform::InputRecord* free = queue.records + queue.count;
    uint32_t count = INPUT_QUEUE_SIZE - queue.count;
    if (input.Read(device, free, count)) return count;
    count = INPUT_QUEUE_SIZE - queue.count;
    if (input.Acquire(device) && input.Read(device, free, count)) return count;
    return 0;
}

// Full screen: the engine's own position moves with the mouse, kept within low .. high - 1
// (the confinement's right and bottom edges are exclusive) while the cursor is confined.
int32_t Track(int32_t& position, int32_t delta, int32_t low, int32_t high) {
    position = static_cast<int32_t>(static_cast<uint32_t>(position) + static_cast<uint32_t>(delta));
    if (sMse_IS) {
        if (position > high - 1) position = high - 1;
        if (position < low) position = low;
    }
    return position;
}

// Mouse axes: moves of 5 or more count double; in full screen the event carries the engine's
// own position, in a window the cursor's. The wheel keeps its (doubled) delta.
void RecodeMouse(platform::InputRecord& record, platform::Point cursor) {
    if (record.offset >= platform::kMouseButton0) {
        record.offset += INPUTCODE_MOUSE_BUTTON;
        return;
    }
    int32_t value = static_cast<int32_t>(record.data);
    if (value >= 5 || value <= -5) value = static_cast<int32_t>(record.data * 2u);
    if (g_inputMode & INPUTMODE_MOUSE_ABSOLUTE) {
        const bool fullScreen = g_inputScreen.fullScreen;
        const base::Rect& confine = g_confineRect;
        if (record.offset == platform::kMouseX)
            value = fullScreen ? Track(g_mouseX, value, confine.left, confine.right) : cursor.x;
        else if (record.offset == platform::kMouseY)
            value = fullScreen ? Track(g_mouseY, value, confine.top, confine.bottom) : cursor.y;
    }
    record.data = static_cast<uint32_t>(value);
    record.offset += INPUTCODE_MOUSE_AXIS;
}

void ReadKeyboard(platform::Input& input) {
    InputQueue& queue = g_inputQueue;
    const uint32_t first = queue.count;
    queue.count += ReadDevice(input, platform::kKeyboardDevice);
    for (uint32_t i = first; i < queue.count; ++i) {
        queue.records[i].offset &= 0xFF;
        queue.joystick[i] = 0;
    }
}

void ReadMouse(platform::Input& input) {
    InputQueue& queue = g_inputQueue;
    const bool window = !g_inputScreen.fullScreen && (g_inputMode & INPUTMODE_MOUSE_ABSOLUTE);
    const platform::Point cursor = window ? input.CursorPos() : platform::Point{};
    const uint32_t first = queue.count;
    queue.count += ReadDevice(input, platform::kMouseDevice);
    for (uint32_t i = first; i < queue.count; ++i) {
        RecodeMouse(queue.records[i], cursor);
        queue.joystick[i] = 0;
    }
}

void ReadJoysticks(platform::Input& input) {
    InputQueue& queue = g_inputQueue;
    for (int32_t j = 0; j < g_joystickCount && queue.count < INPUT_QUEUE_SIZE; ++j) {
        const uint32_t first = queue.count;
        queue.count += ReadDevice(input, platform::kJoystickDevice + j);
        for (uint32_t i = first; i < queue.count; ++i) {
            platform::InputRecord& record = queue.records[i];
            const bool button = record.offset >= platform::kJoyButton0 &&
                                record.offset < platform::kJoyButton0 + platform::kJoyButtonCount;
            record.offset += button ? INPUTCODE_JOY_BUTTON : INPUTCODE_JOY_AXIS;
            queue.joystick[i] = static_cast<uint8_t>(j + 1);
        }
    }
}

// A cursor moved by the program arrives as two position events, when both fit.
void AddMovedCursor(platform::Input& input) {
    InputQueue& queue = g_inputQueue;
    if (!g_mouseMoved || queue.count + 2 > INPUT_QUEUE_SIZE) return;
    const platform::Point cursor = input.CursorPos();
    queue.records[queue.count] = {INPUTCODE_MOUSE_AXIS + platform::kMouseX,
                                  static_cast<uint32_t>(cursor.x)};
    queue.records[queue.count + 1] = {INPUTCODE_MOUSE_AXIS + platform::kMouseY,
                                      static_cast<uint32_t>(cursor.y)};
    queue.joystick[queue.count] = queue.joystick[queue.count + 1] = 0;
    queue.count += 2;
    g_mouseMoved = 0;
}

uint8_t KindOfCode(uint16_t code) {
    if (code < INPUTCODE_MOUSE_BUTTON) return INPUTKIND_KEY;
    if (code < INPUTCODE_JOY_BUTTON) return INPUTKIND_MOUSE;
    if (code >= INPUTCODE_MOUSE_AXIS && code < INPUTCODE_JOY_AXIS) return INPUTKIND_MOUSE;
    return INPUTKIND_JOYSTICK;
}

}  // namespace

void ClearInputQueue() {
    g_inputQueue.count = 0;
    g_inputQueue.cursor = -1;
    g_inputQueue.noneDelivered = false;
}

void PollInput() {
    platform::Input& input = platform::GetInput();
    input.Update();
    // A drain that stopped right after the none event must not cost the next frame its first
    // event, so every poll starts afresh.
    ClearInputQueue();
    if (!g_inputActive || !g_inputReady) return;
    InputQueue& queue = g_inputQueue;
    if (g_inputMode & INPUTMODE_KEYBOARD) ReadKeyboard(input);
    if ((g_inputMode & (INPUTMODE_MOUSE_ABSOLUTE | INPUTMODE_MOUSE_RELATIVE)) &&
        queue.count < INPUT_QUEUE_SIZE)
        ReadMouse(input);
    if (g_inputMode & INPUTMODE_JOYSTICKS) ReadJoysticks(input);
    AddMovedCursor(input);
}

int32_t PopInputEvent(int32_t final) {
    InputQueue& queue = g_inputQueue;
    if (queue.noneDelivered) {
        queue.noneDelivered = false;
        return 0;
    }
    if (queue.count > 0) {
        if (queue.cursor + 1 >= static_cast<int32_t>(queue.count)) return 0;
        const int32_t i = ++queue.cursor;
        const platform::InputRecord& record = queue.records[i];
        const uint16_t code = static_cast<uint16_t>(record.offset);
        g_inputEvent.code = code;
        g_inputEvent.kind = KindOfCode(code);
        g_inputEvent.device = g_inputEvent.kind == INPUTKIND_JOYSTICK ? queue.joystick[i] : 0;
        g_inputEvent.value = code < INPUTCODE_MOUSE_AXIS
                                 ? ((record.data & platform::kButtonDown) ? 1 : 0)
                                 : static_cast<int32_t>(record.data);
        return 1;
    }
    if (!final) return 0;
    g_inputEvent = {INPUTKIND_NONE, 0, INPUTCODE_NONE, 0};
    queue.noneDelivered = true;
    return 1;
}

}  // namespace nkSystem
