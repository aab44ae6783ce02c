// Keyboard, mouse and joysticks merged into one queue of events per frame, in one code space;
// the key state machine, cursor confinement, the activation switch and the frame timer.
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "platform/input.h"

namespace nkSystem {

enum : uint8_t {
    INPUTKIND_NONE = 0,
    INPUTKIND_KEY = 1,
    INPUTKIND_MOUSE = 2,
    INPUTKIND_JOYSTICK = 3
};

// Event codes: keyboard scan codes 0-255; mouse buttons 268-271; joystick buttons 560-591;
// mouse axes 4096 x, 4100 y, 4104 wheel; joystick axes, sliders and POVs 8192-8236.
inline constexpr uint16_t INPUTCODE_KEY = 0;
inline constexpr uint16_t INPUTCODE_MOUSE_BUTTON = 256;
inline constexpr uint16_t INPUTCODE_JOY_BUTTON = 512;
inline constexpr uint16_t INPUTCODE_MOUSE_AXIS = 4096;
inline constexpr uint16_t INPUTCODE_JOY_AXIS = 8192;
inline constexpr uint16_t INPUTCODE_NONE = 0xFFFF;
inline constexpr uint32_t INPUT_QUEUE_SIZE = 256;

// g_inputMode bits.
enum : uint16_t {
    INPUTMODE_KEYBOARD = 1,
    INPUTMODE_MOUSE_ABSOLUTE = 2,
    INPUTMODE_MOUSE_RELATIVE = 4,
    INPUTMODE_JOYSTICKS = 8,
};

// Scan codes the runtime watches (PC set 1; extended keys with 0x80).
enum : uint16_t {
    DIK_LSHIFT = 0x2A,
    DIK_Z = 0x2C,
    DIK_X = 0x2D,
    DIK_C = 0x2E,
    DIK_SPACE = 0x39,
    DIK_UP = 0xC8,
    DIK_LEFT = 0xCB,
    DIK_RIGHT = 0xCD,
    DIK_DOWN = 0xD0,
};

enum : int32_t { KEYSTATE_UP = 0, KEYSTATE_PRESSED = 1, KEYSTATE_RELEASED = 2, KEYSTATE_HELD = 3 };

struct InputEvent {
    uint8_t kind = INPUTKIND_NONE;
    uint8_t device = 0;  // joystick number 1-16 for joystick events, else 0
    uint16_t code = 0;
    int32_t value = 0;  // 1 down, 0 up for keys and buttons; the value for axes
};
static_assert(sizeof(InputEvent) == 8);

extern InputEvent g_inputEvent;  // the event PopInputEvent took last
extern uint16_t g_inputMode;
extern int32_t g_inputReady;   // the devices exist (the window procedure waits for this)
extern int32_t g_inputActive;  // the application is active; devices are read only then
extern int32_t g_joystickCount;
extern int32_t g_mouseX, g_mouseY;  // the cursor as the engine tracks it, client coordinates
extern int32_t g_mouseMoved;        // the next poll adds the cursor position as two events
extern base::Rect g_confineRect;
extern int32_t sMse_IS;           // 1 while the cursor is confined (a script variable)
extern float g_frameDelta;        // seconds since the previous main-loop iteration
extern uint32_t g_lastFrameTime;  // milliseconds of that iteration

// Opens the devices for the screen; 1, or 0 after the error box (the game runs without input).
int32_t Init(const platform::InputScreen& screen);
void Release();
// The application became active (1) or inactive (0): acquires or releases the devices.
void SetActive(int32_t active);
// Fills the queue with what the devices did since the last poll; once per main-loop iteration.
void PollInput();
// Takes the next event into g_inputEvent: 1, or 0 when none is left. With `final` set, a frame
// without any event gives one none event (code 0xFFFF) first.
int32_t PopInputEvent(int32_t final);
// One step of a watched key's state by its virtual-key code: 1 pressed, 3 held, 2 released, 0.
void UpdateKeyState(int32_t virtualKey, int32_t* state);
void UpdateMousePosition(int32_t moved);
void ClipCursorTo(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Confines the cursor to the game's screen in full screen, to the whole client area in a window.
void ClipCursorToClient();
void ReleaseCursorClip();
void StartFrameTimer();

}  // namespace nkSystem
