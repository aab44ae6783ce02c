#include "runtime/vars/system_vars.h"

#include "engine/system/input.h"

namespace runtime::vars {

float PadButtonNumber(int32_t pad) {
    const nkSystem::PadState* state = nkSystem::PadFor(pad);
    if (!state) return 0.0f;
    int32_t held = 0, last = 0;
    for (int32_t p = 0; p < nkSystem::PAD_BUTTONS; ++p)
        if (state->Raw(p) != 0) {
            ++held;
            last = p + 1;
        }
    return held == 1 ? static_cast<float>(last) : 0.0f;
}

float GetVar_sMse_IS(const uint8_t*) { return FlagValue(nkSystem::sMse_IS); }

void SetVar_sMse_IS(uint8_t*, float value) {
    if (ToInt32(value) != 0)
        nkSystem::ClipCursorToClient();
    else
        nkSystem::ReleaseCursorClip();
}

}  // namespace runtime::vars
