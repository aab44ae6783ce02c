// The input devices' life: set-up, activation, key states, the cursor and the frame timer.
#include "engine/system/input.h"
#include "engine/system/system.h"

#include "engine/system/input_internal.h"
#include "engine/media/media.h"
#include "platform/audio.h"
#include "platform/clock.h"

namespace nkSystem {

InputEvent g_inputEvent;
uint16_t g_inputMode = 0;
int32_t g_inputReady = 0;
int32_t g_inputActive = 0;
int32_t g_joystickCount = 0;
int32_t g_mouseX = 0, g_mouseY = 0;
// Stays set across polls until AddMovedCursor finds room for both events, so a full queue delays
// the move instead of losing it.
int32_t g_mouseMoved = 0;
base::Rect g_confineRect;
int32_t sMse_IS = 0;
float g_frameDelta = 0;
uint32_t g_lastFrameTime = 0;
platform::InputScreen g_inputScreen;

namespace {

// Starts at 1, so a first SetActive(1) does not touch the media, while a first SetActive(0) does.
int32_t g_lastMediaActive = 1;

// Acquires or releases every device the input mode uses.
void AcquireDevices(bool acquire) {
    platform::Input& input = platform::GetInput();
    const auto apply = [&](int32_t device) {
        if (acquire)
            input.Acquire(device);
        else
            input.Unacquire(device);
    };
    if (g_inputMode & INPUTMODE_KEYBOARD) apply(platform::kKeyboardDevice);
    // Both mouse modes share one device, so it is applied once even when both bits are set.
    if (g_inputMode & (INPUTMODE_MOUSE_ABSOLUTE | INPUTMODE_MOUSE_RELATIVE))
        apply(platform::kMouseDevice);
    if (g_inputMode & INPUTMODE_JOYSTICKS)
        for (int32_t j = 0; j < g_joystickCount; ++j) apply(platform::kJoystickDevice + j);
}

}  // namespace

int32_t Init(const platform::InputScreen& screen) {
    // A repeated Init closes the earlier devices first; this also drops any cursor clip.
    if (g_inputReady) Release();
    g_inputScreen = screen;
    platform::Input& input = platform::GetInput();
    // On failure g_inputReady stays 0, which makes PollInput leave the queue empty and SetActive
    // skip the devices.
    if (!input.Open(screen)) return ReportError("nkSystem::Init", "DirectInputが使用できません", 0);
    g_joystickCount = input.JoystickCount();
    g_inputMode = INPUTMODE_KEYBOARD | INPUTMODE_MOUSE_ABSOLUTE;
    if (g_joystickCount > 0) g_inputMode |= INPUTMODE_JOYSTICKS;
    ClearInputQueue();
    g_inputReady = 1;
    // Needs g_inputScreen stored above, since the clip rectangle comes from it.
    if (screen.fullScreen) ClipCursorToClient();
    return 1;
}

void Release() {
    platform::Input& input = platform::GetInput();
    if (g_inputReady) {
        // Must come before Close and before g_joystickCount is zeroed, because the loop over the
        // joysticks runs to that count.
        AcquireDevices(false);
        input.Close();
    }
    g_inputReady = 0;
    g_joystickCount = 0;
    ClearInputQueue();
    ReleaseCursorClip();
}

void SetActive(int32_t active) {
    // Recorded even while no devices are open; PollInput checks this flag and g_inputReady
    // separately.
    g_inputActive = active;
    // Sounds without global focus fall silent in the background and run on.
    platform::audio::SetAppActive(active != 0);
    if (active != g_lastMediaActive) {
        // Scene media pause with the focus and resume with it.
        nkMedia::TogglePauseAll(active != 0);
        g_lastMediaActive = active;
    }
    if (g_inputReady) AcquireDevices(active != 0);
}

void UpdateKeyState(int32_t virtualKey, int32_t* state) {
    if (!state) return;
    // A key down for three calls and then up goes 0, 1, 3, 3, 2, 0. PRESSED is reached from UP
    // alone: a key down again while the state is RELEASED becomes HELD.
    if (platform::GetInput().KeyDown(virtualKey))
        *state = *state != KEYSTATE_UP ? KEYSTATE_HELD : KEYSTATE_PRESSED;
    else
        *state =
            *state == KEYSTATE_PRESSED || *state == KEYSTATE_HELD ? KEYSTATE_RELEASED : KEYSTATE_UP;
}

void UpdateMousePosition(int32_t moved) {
    const platform::Point cursor = platform::GetInput().CursorPos();
    g_mouseX = cursor.x;
    g_mouseY = cursor.y;
    // In absolute mode 0 also cancels a move still waiting for the next poll; in other modes the
    // flag is left as it was.
    if (g_inputMode & INPUTMODE_MOUSE_ABSOLUTE) g_mouseMoved = moved;
}

void ClipCursorTo(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Kept after the call because Track clamps the full-screen position against it: with left 0
    // and right 640, x stays within 0 to 639.
    g_confineRect = {left, top, right, bottom};
    platform::GetInput().ClipCursor(&g_confineRect);
    sMse_IS = 1;
}

void ClipCursorToClient() {
    const platform::InputScreen& screen = g_inputScreen;
    if (screen.fullScreen)
        ClipCursorTo(0, 0, screen.screenWidth, screen.screenHeight);
    else
        ClipCursorTo(0, 0, screen.windowWidth, screen.windowHeight);
}

void ReleaseCursorClip() {
    platform::GetInput().ClipCursor(nullptr);
    // Track stops clamping from here on, although g_confineRect keeps its last edges.
    sMse_IS = 0;
}

void StartFrameTimer() {
    // Restarts the measurement at the current time, with no delta carried over from before the
    // call.
    g_frameDelta = 0;
    g_lastFrameTime = platform::NowMs();
}

}  // namespace nkSystem
