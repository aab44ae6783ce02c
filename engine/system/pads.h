// The pad records of joysticks 1-6: axis values, virtual buttons, raw physical buttons and the
// assignment of physical to virtual buttons. Record 0 belongs to no joystick; joysticks 7-16
// have none, and nothing they do reaches a record.
#pragma once

#include <cstdint>

#include "base/bytes.h"
#include "engine/system/input.h"

namespace nkSystem {

inline constexpr int32_t PAD_COUNT = 7;
inline constexpr int32_t PAD_AXES = 10;     // X, Y, Z, Rx, Ry, Rz, slider 0, slider 1, POV 0, POV 1
inline constexpr int32_t PAD_BUTTONS = 12;  // virtual buttons, and the physical buttons 0-11

// 46 int32: 0-9 the axes (the value of code 8192 + 4i at i), 10-21 the virtual buttons, 22-33
// the raw physical buttons, 34-45 one mask per physical button (bit v: virtual button v follows).
// Every accessor keeps to its own field: an index outside it reads 0 and writes nothing.
struct PadState : base::ByteRecord<184> {
    int32_t Axis(int32_t i) const { return Word(0, PAD_AXES, i); }
    int32_t Virtual(int32_t v) const { return Word(10, PAD_BUTTONS, v); }
    int32_t Raw(int32_t p) const { return Word(22, PAD_BUTTONS, p); }
    int32_t Mask(int32_t p) const { return Word(34, PAD_BUTTONS, p); }
    void SetAxis(int32_t i, int32_t value) { SetWord(0, PAD_AXES, i, value); }
    void SetVirtual(int32_t v, int32_t value) { SetWord(10, PAD_BUTTONS, v, value); }
    void SetRaw(int32_t p, int32_t value) { SetWord(22, PAD_BUTTONS, p, value); }
    void SetMask(int32_t p, int32_t value) { SetWord(34, PAD_BUTTONS, p, value); }

private:
    int32_t Word(int32_t field, int32_t size, int32_t i) const {
        return i >= 0 && i < size ? At<int32_t>(4 * static_cast<size_t>(field + i)) : 0;
    }
    void SetWord(int32_t field, int32_t size, int32_t i, int32_t value) {
        if (i >= 0 && i < size) SetAt<int32_t>(4 * static_cast<size_t>(field + i), value);
    }
};
static_assert(sizeof(PadState) == 184);

extern PadState g_padStates[PAD_COUNT];

// The pad of joystick `number`, or null outside 1-6.
PadState* PadFor(int32_t number);
// Every virtual button whose bit is set in the mask of `physicalButton` (0-11) takes `value`.
void SetPadButtonState(int32_t pad, int32_t physicalButton, int32_t value);
// Start-up: X, Y and the virtual buttons 0, the mask of physical button p 1 << p.
void InitPads();
// Scene load: X, Y and the virtual buttons 0; the masks stay.
void ResetPads();
// The pad side of the frame's drain: a joystick event sets its axis value (codes 8192-8228) or
// its raw button and the virtual buttons it drives (codes 560-571); anything else is ignored.
void ApplyPadEvent(const InputEvent& event);

}  // namespace nkSystem
