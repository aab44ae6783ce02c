/*
 * Turns the passing events of joysticks into state that lasts between frames. ApplyPadEvent stores
 * an axis value or a raw button, then SetPadButtonState spreads the button through its mask to the
 * virtual ones. InitPads sets those masks one to one.
 */
#include "engine/system/pads.h"

namespace nkSystem {

PadState g_padStates[PAD_COUNT];

PadState* PadFor(int32_t number) {
    return number >= 1 && number < PAD_COUNT ? &g_padStates[number] : nullptr;
}

void SetPadButtonState(int32_t pad, int32_t physicalButton, int32_t value) {
    PadState* state = PadFor(pad);
    if (!state || physicalButton < 0 || physicalButton >= PAD_BUTTONS) return;
    const int32_t mask = state->Mask(physicalButton);
    // A mask of 5 sets virtual buttons 0 and 2; where two physical buttons share one, the later
    // call decides its value.
    for (int32_t v = 0; v < PAD_BUTTONS; ++v)
        if (mask & (1 << v)) state->SetVirtual(v, value);
}

void ResetPads() {
    for (PadState& pad : g_padStates) {
        pad.SetAxis(0, 0);
        pad.SetAxis(1, 0);
        for (int32_t v = 0; v < PAD_BUTTONS; ++v) pad.SetVirtual(v, 0);
    }
}

void InitPads() {
    ResetPads();
    for (PadState& pad : g_padStates)
        for (int32_t p = 0; p < PAD_BUTTONS; ++p) pad.SetMask(p, 1 << p);
}

void ApplyPadEvent(const InputEvent& event) {
    PadState* pad = event.kind == INPUTKIND_JOYSTICK ? PadFor(event.device) : nullptr;
    if (!pad) return;
    const int32_t axis = (event.code - INPUTCODE_JOY_AXIS) / 4;
    // Code 8196 gives axis 1. The remainder test keeps 8197 from rounding down to that axis too.
    if (event.code >= INPUTCODE_JOY_AXIS && axis < PAD_AXES && event.code % 4 == 0) {
        pad->SetAxis(axis, event.value);
        return;
    }
    const int32_t button = event.code - (INPUTCODE_JOY_BUTTON + platform::kJoyButton0);
    if (button >= 0 && button < PAD_BUTTONS) {
        pad->SetRaw(button, event.value);
        SetPadButtonState(event.device, button, event.value);
    }
}

}  // namespace nkSystem
