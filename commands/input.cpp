#include "commands/input.h"

#include <optional>

#include "engine/system/input.h"
#include "engine/system/pads.h"
#include "platform/input.h"
#include "runtime/motion/direction.h"
#include "runtime/script/command_operands.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/frame_state.h"

namespace commands {

using namespace runtime;

namespace {

constexpr int32_t SCAN_KEY_FIRST = 1, SCAN_KEY_LAST = 165;
constexpr int32_t VIRTUAL_KEY_LAST = 255;  // the platform's key states hold 1-255
constexpr int32_t PAD_AXIS_X = 0, PAD_AXIS_Y = 1;

constexpr int32_t INPUT_DIRECTIONS = 8;  // from up clockwise; the odd ones are diagonals
// The keypad digit that shows each direction, and 5 for none.
constexpr int16_t kKeypadCode[8] = {8, 9, 6, 3, 2, 1, 4, 7};
constexpr int16_t KEYPAD_NONE = 5;

struct Directions {
    bool up = false, down = false, left = false, right = false;
};

// The virtual pad, the arrows or joystick 1. A pad or the arrows holding both sides of an axis
// cancel it whatever the joystick says; left and up are tested first.
Directions ReadAnySource() {
    const VirtualPad& pad = g_virtualPad;
    const HeldKeys& keys = g_heldKeys;
    const nkSystem::PadState& joy = nkSystem::g_padStates[1];
    Directions d;
    if (!(pad.up && pad.down) && !(keys.up && keys.down)) {
        d.up = pad.up || keys.up || joy.Axis(PAD_AXIS_Y) < 0;
        d.down = !d.up && (pad.down || keys.down || joy.Axis(PAD_AXIS_Y) > 0);
    }
    if (!(pad.left && pad.right) && !(keys.left && keys.right)) {
        d.left = pad.left || keys.left || joy.Axis(PAD_AXIS_X) < 0;
        d.right = !d.left && (pad.right || keys.right || joy.Axis(PAD_AXIS_X) > 0);
    }
    return d;
}

Directions ReadArrowKeys() {
    const HeldKeys& keys = g_heldKeys;
    return {keys.up && !keys.down, keys.down && !keys.up, keys.left && !keys.right,
            keys.right && !keys.left};
}

// Nothing for a joystick number outside 1-6.
std::optional<Directions> ReadJoystick(int32_t number) {
    const nkSystem::PadState* joy = nkSystem::PadFor(number);
    if (!joy) return std::nullopt;
    const int32_t x = joy->Axis(PAD_AXIS_X), y = joy->Axis(PAD_AXIS_Y);
    return Directions{y<0, y> 0, x<0, x> 0};
}

// Vertical wins over horizontal; -1 for none.
int32_t FourWay(const Directions& d) {
    if (d.up) return 0;
    if (d.down) return 4;
    if (d.left) return 6;
    if (d.right) return 2;
    return -1;
}

int32_t EightWay(const Directions& d) {
    if (d.up) return d.left ? 7 : d.right ? 1 : 0;
    if (d.down) return d.right ? 3 : d.left ? 5 : 4;
    if (d.right) return 2;
    if (d.left) return 6;
    return -1;
}

// No direction stops the event; speed from the value pair (a2, a1).
void MoveInDirection(EventRecord& me, int32_t direction, int32_t a1, int32_t a2) {
    const float speed = base::StoreFloat(PairValue(me, a2, a1));
    me.SetF32(OBJ_cXadd, 0);
    me.SetF32(OBJ_cYadd, 0);
    if (direction < 0) return;
    const int32_t x = DirSinTable(INPUT_DIRECTIONS, direction);
    const int32_t y = DirNegCosTable(INPUT_DIRECTIONS, direction);
    me.SetF32(OBJ_cXadd, base::StoreFloat(speed * x * 0.0001));
    me.SetF32(OBJ_cYadd, base::StoreFloat(speed * y * 0.0001));
}

void Move(int32_t self, std::optional<Directions> d, bool eightWay, int32_t a1, int32_t a2) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr || !d) return;
    MoveInDirection(*me, eightWay ? EightWay(*d) : FourWay(*d), a1, a2);
}

enum class TopSpeedRule { Clamp, Band };

struct Acceleration {
    float top = 0, step = 0, friction = 0;
};

// Step a3 in hundredths; friction from variable a4, or half the step when a4 is 0.
Acceleration AccelerationOf(const EventRecord& me, float top, int32_t a3, int32_t a4) {
    const float step = base::StoreFloat(a3 * 0.01);
    const float friction = a4 != 0 ? VarValue(me, a4) : base::StoreFloat(step * 0.5);
    return {top, step, friction};
}

// Speeds up towards `side` (-1 left, 1 right) from v. The band rule slows an event pushed past
// the top speed by the friction and holds it there once it is within one friction step.
float Accelerate(float v, int32_t side, const Acceleration& a, TopSpeedRule rule) {
    const double m = a.top, f = a.friction;
    const double s = side * static_cast<double>(v);  // the speed towards that side
    double next = 0;
    if (rule == TopSpeedRule::Band && s >= m && s < m + f) {
        next = m;
    } else if (rule == TopSpeedRule::Band && s >= m + f) {
        next = base::StoreFloat(s - f);
    } else {
        next = base::StoreFloat(s + a.step);
        if (next > m) next = m;
    }
    return base::StoreFloat(side * next);
}

float ApplyFriction(float v, float f) {
    if (v < 0) v = base::StoreFloat(static_cast<double>(v) + f);
    if (v > 0) v = base::StoreFloat(static_cast<double>(v) - f);
    if (-f < v && v < f) v = 0;
    return v;
}

void AccelerateHorizontally(EventRecord& me, const Directions& d, const Acceleration& a,
                            TopSpeedRule rule) {
    float v = me.F32(OBJ_cXadd);
    if (d.left)
        v = Accelerate(v, -1, a, rule);
    else if (d.right)
        v = Accelerate(v, 1, a, rule);
    else
        v = ApplyFriction(v, a.friction);
    me.SetF32(OBJ_cXadd, v);
}

// Top speed from the value pair (a2, a1).
void AccelerateBy(int32_t self, std::optional<Directions> d, TopSpeedRule rule, int32_t a1,
                  int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr || !d) return;
    const float top = base::StoreFloat(PairValue(*me, a2, a1));
    AccelerateHorizontally(*me, *d, AccelerationOf(*me, top, a3, a4), rule);
}

int32_t JoyDirBits(const nkSystem::PadState& joy) {
    const int32_t x = joy.Axis(PAD_AXIS_X), y = joy.Axis(PAD_AXIS_Y);
    return (y < 0 ? 1 : 0) | (x > 0 ? 2 : 0) | (y > 0 ? 4 : 0) | (x < 0 ? 8 : 0);
}

// True: cRetVal 1 and the jump to `yes`; false: the jump to `no`, cRetVal as it was.
void Branch(EventRecord& me, bool test, int32_t yes, int32_t no) {
    if (test) SetRetVal(me, 1);
    JumpUnlessZero(me, test ? yes : no);
}

bool IsButton(int32_t button) { return button >= 1 && button <= nkSystem::PAD_BUTTONS; }

// Physical button p (1-12) drives virtual button v (1-12), or none for v = 0.
void AssignButton(int32_t pad, int32_t p, int32_t v) {
    nkSystem::SetPadButtonState(pad, p - 1, 0);
    nkSystem::PadFor(pad)->SetMask(p - 1, v == 0 ? 0 : 1 << (v - 1));
}

// The pad bits of the keys and joystick 1, and of the pad flags given.
uint8_t PadBitsWith(const VirtualPad& pad) {
    const HeldKeys& keys = g_heldKeys;
    const nkSystem::PadState& joy = nkSystem::g_padStates[1];
    const int32_t x = joy.Axis(PAD_AXIS_X), y = joy.Axis(PAD_AXIS_Y);
    const bool bits[8] = {
        pad.up || keys.up || y < 0,
        pad.right || keys.right || x > 0,
        pad.down || keys.down || y > 0,
        pad.left || keys.left || x < 0,
        pad.button1 || keys.shift || joy.Virtual(0),
        pad.button2 || keys.z || joy.Virtual(1),
        pad.button3 || keys.x || joy.Virtual(2),
        pad.button4 || keys.c || joy.Virtual(3),
    };
    uint8_t byte = 0;
    for (int32_t k = 0; k < 8; ++k)
        if (bits[k]) byte = static_cast<uint8_t>(byte | 1 << k);
    return byte;
}

}  // namespace

uint8_t BuildPadByte() { return PadBitsWith(g_virtualPad); }
uint8_t BuildPadBits() { return PadBitsWith(VirtualPad{}); }

int32_t PadChanged() {
    const uint8_t byte = BuildPadByte();
    if (byte == g_padByteMemory) return 0;
    g_padByteMemory = byte;
    return 1;
}

void EvCmdMoveByInput8(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    Move(self, ReadAnySource(), false, a1, a2);
}
void EvCmdMoveByInput8B(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    Move(self, ReadAnySource(), true, a1, a2);
}

void EvCmdMoveByInput8Any(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t direction = EightWay(ReadAnySource());
    me->SetI16(OBJ_cNowAnm, direction < 0 ? KEYPAD_NONE : kKeypadCode[direction]);
    MoveInDirection(*me, direction, a1, a2);
}

void EvCmdMove4Keys(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    Move(self, ReadArrowKeys(), false, a1, a2);
}
void EvCmdMove4Joy1(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    Move(self, ReadJoystick(1), false, a1, a2);
}
void EvCmdMove4Joy2(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    Move(self, ReadJoystick(2), false, a1, a2);
}
void EvCmdMove8Keys(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    Move(self, ReadArrowKeys(), true, a1, a2);
}
void EvCmdMove8Joy1(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    Move(self, ReadJoystick(1), true, a1, a2);
}
void EvCmdMove8Joy2(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    Move(self, ReadJoystick(2), true, a1, a2);
}
void EvCmdMove4JoyN(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    Move(self, ReadJoystick(a3), false, a1, a2);
}
void EvCmdMove8JoyN(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    Move(self, ReadJoystick(a3), true, a1, a2);
}

void EvCmdMoveHorizAccel(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    AccelerateBy(self, ReadAnySource(), TopSpeedRule::Band, a1, a2, a3, a4);
}
void EvCmdMoveHorizAccelKeys(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    AccelerateBy(self, ReadArrowKeys(), TopSpeedRule::Clamp, a1, a2, a3, a4);
}
void EvCmdMoveHorizAccelJoy1(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    AccelerateBy(self, ReadJoystick(1), TopSpeedRule::Clamp, a1, a2, a3, a4);
}
void EvCmdMoveHorizAccelJoy2(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    AccelerateBy(self, ReadJoystick(2), TopSpeedRule::Clamp, a1, a2, a3, a4);
}

// Joystick a1; the top speed only from variable a2 (0: a top speed of 0).
void EvCmdMoveHorizAccelJoyN(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    const std::optional<Directions> d = ReadJoystick(a1);
    if (me == nullptr || !d) return;
    const float top = a2 != 0 ? VarValue(*me, a2) : 0.0f;
    AccelerateHorizontally(*me, *d, AccelerationOf(*me, top, a3, a4), TopSpeedRule::Clamp);
}

void EvCmdPadChanged(int32_t self, int32_t, int32_t, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, PadChanged());
}

// Remembers the byte only while something is held.
void EvCmdPadAny(int32_t self, int32_t, int32_t, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, 0);
    const uint8_t byte = BuildPadByte();
    if (byte == 0) return;
    g_padByteMemory = byte;
    SetRetVal(*me, 1);
}

void EvCmdGetJoyDirBits(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    const nkSystem::PadState* joy = nkSystem::PadFor(a2);
    if (me == nullptr || joy == nullptr) return;
    StoreVar(*me, a1, JoyDirBits(*joy));
}

// A code other than one of the four single bits is false.
void EvCmdBranchOnJoyDir(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, 0);
    const nkSystem::PadState* joy = nkSystem::PadFor(a1);
    if (joy == nullptr) return;
    const bool single = a2 == 1 || a2 == 2 || a2 == 4 || a2 == 8;
    Branch(*me, single && (JoyDirBits(*joy) & a2) != 0, a3, a4);
}

void EvCmdBranchOnJoyButton(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, 0);
    const nkSystem::PadState* joy = nkSystem::PadFor(a1);
    if (joy == nullptr || !IsButton(a2)) return;
    Branch(*me, joy->Virtual(a2 - 1) != 0, a3, a4);
}

// Variable a1 ends with the highest key held among the codes a2..a3, cRetVal with how many
// are held. With a4, variable a4 remembers that key and a key still held reports nothing, so
// a key counts only on the call where it becomes the highest held.
void EvCmdScanKeys(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, 0);
    StoreVar(*me, a1, 0);
    const int32_t first = a2 < SCAN_KEY_FIRST || a2 > SCAN_KEY_LAST ? SCAN_KEY_FIRST : a2;
    const int32_t last = a3 == 0 || a3 < first || a3 > SCAN_KEY_LAST ? SCAN_KEY_LAST : a3;
    const platform::Input& input = platform::GetInput();
    int32_t count = 0, key = 0;
    for (int32_t k = first; k <= last; ++k) {
        if (!input.KeyDown(k)) continue;
        StoreVar(*me, a1, k);
        ++count;
        key = k;
    }
    if (a4 != 0) {
        if (VarValue(*me, a4) == static_cast<float>(key)) {
            StoreVar(*me, a1, 0);
            SetRetVal(*me, 0);
            return;
        }
        StoreVar(*me, a4, key);
    }
    SetRetVal(*me, count);
}

// A key code the platform does not have is up.
void EvCmdBranchOnKey(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    int32_t state = nkSystem::KEYSTATE_UP;
    if (a1 >= 1 && a1 <= VIRTUAL_KEY_LAST) nkSystem::UpdateKeyState(a1, &state);
    SetRetVal(*me, 0);
    Branch(*me, state != nkSystem::KEYSTATE_UP, a2, a3);
}

// Physical button a2 of joystick a1 drives only the virtual button of variable a4, or a3.
void EvCmdMapJoyButton(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr || nkSystem::PadFor(a1) == nullptr || !IsButton(a2)) return;
    const int32_t v = PlainValue(*me, a4, a3);
    if (IsButton(v)) AssignButton(a1, a2, v);
}

// The physical button of variable a4, or a3, drives only virtual button a2, or none for 0.
void EvCmdAssignPadButton(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr || nkSystem::PadFor(a1) == nullptr || a2 < 0 || a2 > nkSystem::PAD_BUTTONS)
        return;
    const int32_t p = PlainValue(*me, a4, a3);
    if (IsButton(p)) AssignButton(a1, p, a2);
}

// Binds the first physical button held on joystick a1 to the virtual button of variable a3, or
// a2: in place of what it drove, or besides it with a4. cRetVal is the physical button's
// number, 0 while none is held; a key-configuration screen calls it each frame until then.
void EvCmdBindPadButton(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    nkSystem::PadState* pad = nkSystem::PadFor(a1);
    if (me == nullptr || pad == nullptr) return;
    const int32_t v = PlainValue(*me, a3, a2);
    if (!IsButton(v)) return;
    SetRetVal(*me, 0);
    int32_t p = 0;
    while (p < nkSystem::PAD_BUTTONS && pad->Raw(p) == 0) ++p;
    if (p == nkSystem::PAD_BUTTONS) return;
    if (a4 != 0)
        pad->SetMask(p, pad->Mask(p) | 1 << (v - 1));
    else
        AssignButton(a1, p + 1, v);
    SetRetVal(*me, p + 1);
}

}  // namespace commands
