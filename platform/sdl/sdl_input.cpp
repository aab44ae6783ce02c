// Keyboard, mouse and joysticks from SDL events. An event watch sees every input event as SDL
// takes it in, whoever reads SDL's queue afterwards (the window events go to the main loop), and
// files it in the device buffers the way the buffered devices the games were made for did.
#include <SDL.h>

#include <array>
#include <optional>

#include "base/convert.h"
#include "platform/input_devices.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_keys.h"

namespace platform::sdl {
namespace {

constexpr int32_t kDeviceCount = kJoystickDevice + kMaxJoysticks;

// Axes X, Y and Z have a dead zone of half their travel and the range -1000..1000 beyond it;
// the rotations the same range without a dead zone; sliders keep the device's own 0..65535.
int32_t AxisValue(int32_t axis, int16_t raw) {
    if (axis >= 6) return raw + 32768;
    const int64_t magnitude = raw < 0 ? -static_cast<int64_t>(raw) : raw;
    const int64_t full = raw < 0 ? 32768 : 32767;
    int64_t value = magnitude * 1000 / full;
    if (axis < 3) {
        const int64_t dead = full / 2;
        value = magnitude < dead ? 0 : (magnitude - dead) * 1000 / (full - dead);
    }
    return static_cast<int32_t>(raw < 0 ? -value : value);
}

// Hats as points of view in hundredths of a degree clockwise from up; centred is -1.
uint32_t PovValue(uint8_t hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return kPovCentred;
    }
}

struct Joystick {
    SDL_Joystick* device = nullptr;
    SDL_JoystickID id = -1;
    int32_t axes[kJoyAxisCount] = {};
    uint32_t povs[kJoyPovCount] = {};
};

class SdlInput : public Input {
public:
    ~SdlInput() override { Close(); }

    bool Open(const InputScreen& screen) override {
        Close();
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;  // keyboard and mouse need the window
        screen_ = screen;
        SDL_Window* window = MainWindow();
        focused_ = window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
        // Our own focus rule decides what is kept, whatever window SDL thinks has the keyboard.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        joysticksStarted_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        if (joysticksStarted_) OpenJoysticks();
        SDL_AddEventWatch(&SdlInput::Watch, this);
        open_ = true;
        return true;
    }

    void Close() override {
        if (!open_) return;
        SDL_DelEventWatch(&SdlInput::Watch, this);
        for (int32_t device = 0; device < kDeviceCount; ++device) Unacquire(device);
        for (int32_t j = 0; j < joystickCount_; ++j) SDL_JoystickClose(joysticks_[j].device);
        joystickCount_ = 0;
        if (joysticksStarted_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        joysticksStarted_ = false;
        if (SDL_Window* window = MainWindow()) SDL_SetWindowMouseRect(window, nullptr);
        keys_.Clear();
        open_ = false;
    }

    int32_t JoystickCount() const override { return joystickCount_; }

    void Update() override {
        if (open_) SDL_PumpEvents();
    }

    bool Acquire(int32_t device) override {
        if (!open_ || !focused_ || !Attached(device)) return false;
        if (device == kMouseDevice && screen_.fullScreen && !acquired_[device])
            SDL_SetRelativeMouseMode(SDL_TRUE);  // unbounded motion, as mouse counts are
        acquired_[device] = true;
        return true;
    }

    void Unacquire(int32_t device) override {
        if (device < 0 || device >= kDeviceCount) return;
        if (device == kMouseDevice && acquired_[device] && screen_.fullScreen)
            SDL_SetRelativeMouseMode(SDL_FALSE);
        acquired_[device] = false;
        buffers_[device].Clear();
    }

    bool Read(int32_t device, InputRecord* records, uint32_t& count) override {
        if (!Attached(device) || !acquired_[device]) {
            count = 0;
            return false;
        }
        count = buffers_[device].Take(records, count);
        return true;
    }

    bool KeyDown(int32_t virtualKey) const override { return keys_.Down(virtualKey); }

    // The cursor in canvas pixels, as the window's mouse events give it: in full screen those of
    // the emulated mode, wherever the game's picture sits in it.
    Point CursorPos() const override {
        Point window;
        SDL_GetMouseState(&window.x, &window.y);
        return CanvasFromWindow(window);
    }

    void WarpCursor(Point to) override {
        SDL_Window* window = MainWindow();
        if (!window) return;
        to = WindowFromCanvas(to);
        // SDL's X11 backend leaves the pointer where it is while a confinement holds it (full
        // screen always has one): the confinement is lifted for the warp and put back.
        const SDL_Rect* held = SDL_GetWindowMouseRect(window);
        const std::optional<SDL_Rect> confinement =
            held ? std::optional<SDL_Rect>(*held) : std::nullopt;
        if (confinement) SDL_SetWindowMouseRect(window, nullptr);
        SDL_WarpMouseInWindow(window, to.x, to.y);
        if (confinement) SDL_SetWindowMouseRect(window, &*confinement);
    }

    void ClipCursor(const base::Rect* rect) override {
        SDL_Window* window = MainWindow();
        if (!window) return;
        if (!rect || rect->Empty()) {
            SDL_SetWindowMouseRect(window, nullptr);
            return;
        }
        const Point first = WindowFromCanvas({rect->left, rect->top});
        const Point last = WindowFromCanvas({rect->right - 1, rect->bottom - 1});
        const SDL_Rect area{first.x, first.y, last.x - first.x + 1, last.y - first.y + 1};
        SDL_SetWindowMouseRect(window, &area);
    }

    void ShowCursor(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

private:
    // Joysticks in SDL's order, at most 16; one without a Y axis cannot steer and is skipped.
    void OpenJoysticks() {
        const int count = SDL_NumJoysticks();
        for (int index = 0; index < count && joystickCount_ < kMaxJoysticks; ++index) {
            SDL_Joystick* device = SDL_JoystickOpen(index);
            if (!device) continue;
            if (SDL_JoystickNumAxes(device) < 2) {
                SDL_JoystickClose(device);
                continue;
            }
            Joystick& joystick = joysticks_[joystickCount_++];
            joystick = Joystick{device, SDL_JoystickInstanceID(device)};
            for (int32_t axis = 0; axis < kJoyAxisCount; ++axis)
                joystick.axes[axis] = AxisValue(axis, SDL_JoystickGetAxis(device, axis));
            for (int32_t hat = 0; hat < kJoyPovCount; ++hat)
                joystick.povs[hat] = PovValue(SDL_JoystickGetHat(device, hat));
        }
    }

    bool Attached(int32_t device) const {
        return device >= 0 && device < kJoystickDevice + joystickCount_;
    }

    void Record(int32_t device, uint32_t offset, uint32_t data, uint32_t timeStamp) {
        if (acquired_[device]) buffers_[device].Push({offset, data, timeStamp, sequence_++});
    }

    Joystick* JoystickFor(SDL_JoystickID id, int32_t& device) {
        for (int32_t j = 0; j < joystickCount_; ++j)
            if (joysticks_[j].id == id) {
                device = kJoystickDevice + j;
                return &joysticks_[j];
            }
        return nullptr;
    }

    void OnKey(const SDL_KeyboardEvent& key) {
        if (key.repeat) return;  // buffered keyboards report changes, never the typing repeat
        const uint8_t scanCode = ScanCodeFor(key.keysym.scancode);
        if (scanCode == 0) return;
        const bool down = key.type == SDL_KEYDOWN;
        keys_.SetKey(scanCode, down);
        Record(kKeyboardDevice, scanCode, down ? kButtonDown : 0, key.timestamp);
    }

    void OnMouseButton(const SDL_MouseButtonEvent& event) {
        const int32_t button = MouseButton(event.button);
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        keys_.SetMouseButton(button, down);
        if (button >= 0 && button < 4)
            Record(kMouseDevice, kMouseButton0 + static_cast<uint32_t>(button),
                   down ? kButtonDown : 0, event.timestamp);
    }

    void OnWheel(const SDL_MouseWheelEvent& wheel) {
        double notches = wheel.preciseY;
        if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        const double units = notches * kWheelNotch;
        const int32_t data = base::FloatToInt(units < 0 ? units - 0.5 : units + 0.5);
        if (data != 0)
            Record(kMouseDevice, kMouseWheel, static_cast<uint32_t>(data), wheel.timestamp);
    }

    void OnJoystickAxis(const SDL_JoyAxisEvent& event) {
        int32_t device = 0;
        Joystick* joystick = JoystickFor(event.which, device);
        if (!joystick || event.axis >= kJoyAxisCount) return;
        const int32_t value = AxisValue(event.axis, event.value);
        if (value == joystick->axes[event.axis]) return;
        joystick->axes[event.axis] = value;
        Record(device, kJoyAxis0 + 4u * event.axis, static_cast<uint32_t>(value), event.timestamp);
    }

    void OnJoystickHat(const SDL_JoyHatEvent& event) {
        int32_t device = 0;
        Joystick* joystick = JoystickFor(event.which, device);
        if (!joystick || event.hat >= kJoyPovCount) return;
        const uint32_t value = PovValue(event.value);
        if (value == joystick->povs[event.hat]) return;
        joystick->povs[event.hat] = value;
        Record(device, kJoyPov0 + 4u * event.hat, value, event.timestamp);
    }

    void OnJoystickButton(const SDL_JoyButtonEvent& event) {
        int32_t device = 0;
        if (!JoystickFor(event.which, device) || event.button >= kJoyButtonCount) return;
        Record(device, kJoyButton0 + event.button, event.state == SDL_PRESSED ? kButtonDown : 0,
               event.timestamp);
    }

    void OnWindow(const SDL_WindowEvent& event) {
        SDL_Window* window = MainWindow();
        if (window && event.windowID != SDL_GetWindowID(window)) return;
        if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
        if (event.event != SDL_WINDOWEVENT_FOCUS_LOST) return;
        // As with foreground devices: losing the focus unacquires them and loses their data.
        focused_ = false;
        for (int32_t device = 0; device < kDeviceCount; ++device) Unacquire(device);
        keys_.Clear();
    }

    // Runs as SDL takes each event in, on the thread that pumps events (the main thread).
    static int Watch(void* self, SDL_Event* event) {
        SdlInput& input = *static_cast<SdlInput*>(self);
        switch (event->type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: input.OnKey(event->key); break;
            case SDL_MOUSEMOTION:
                if (event->motion.xrel != 0)
                    input.Record(kMouseDevice, kMouseX, static_cast<uint32_t>(event->motion.xrel),
                                 event->motion.timestamp);
                if (event->motion.yrel != 0)
                    input.Record(kMouseDevice, kMouseY, static_cast<uint32_t>(event->motion.yrel),
                                 event->motion.timestamp);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: input.OnMouseButton(event->button); break;
            case SDL_MOUSEWHEEL: input.OnWheel(event->wheel); break;
            case SDL_JOYAXISMOTION: input.OnJoystickAxis(event->jaxis); break;
            case SDL_JOYHATMOTION: input.OnJoystickHat(event->jhat); break;
            case SDL_JOYBUTTONDOWN:
            case SDL_JOYBUTTONUP: input.OnJoystickButton(event->jbutton); break;
            case SDL_WINDOWEVENT: input.OnWindow(event->window); break;
            default: break;
        }
        return 1;
    }

    bool open_ = false;
    bool focused_ = false;
    bool joysticksStarted_ = false;
    InputScreen screen_;
    InputBuffer buffers_[kDeviceCount];
    bool acquired_[kDeviceCount] = {};
    KeyStates keys_;
    Joystick joysticks_[kMaxJoysticks];
    int32_t joystickCount_ = 0;
    uint32_t sequence_ = 0;
};

}  // namespace

std::unique_ptr<Input> MakeInput() { return std::make_unique<SdlInput>(); }

}  // namespace platform::sdl
