// The accessors of the system, input and global variables (70-99, 500-599, 600-678): views of
// state outside the event body, which they ignore. Used by the variable table only.
#pragma once

#include <cstdint>

#include "engine/system/pads.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/frame_state.h"
#include "runtime/vars/globals.h"
#include "runtime/vars/var_rules.h"

namespace runtime::vars {

// A global word read and written by the plain rules.
template <int32_t& Word>
float GetInt(const uint8_t*) {
    return static_cast<float>(Word);
}
template <int32_t& Word>
void SetInt(uint8_t*, float value) {
    Word = ToInt32(value);
}
template <int32_t& Word>
float GetFlag(const uint8_t*) {
    return FlagValue(Word);
}
template <int32_t& Word>
void SetFlag(uint8_t*, float value) {
    Word = ToFlag(value);
}
template <float& Word>
float GetFloat(const uint8_t*) {
    return Word;
}
template <float& Word>
void SetFloat(uint8_t*, float value) {
    Word = value;
}
// A word of a global record, as a flag or as an integer.
template <auto& Record, auto Member>
float GetFieldFlag(const uint8_t*) {
    return FlagValue(Record.*Member);
}
template <auto& Record, auto Member>
float GetFieldInt(const uint8_t*) {
    return static_cast<float>(Record.*Member);
}

// g0-g99.
template <int32_t K>
float GetGlobal(const uint8_t*) {
    static_assert(K >= 0 && K < GLOBAL_VAR_COUNT);
    return static_cast<float>(g_globalVars[K]);
}
template <int32_t K>
void SetGlobal(uint8_t*, float value) {
    static_assert(K >= 0 && K < GLOBAL_VAR_COUNT);
    g_globalVars[K] = ToInt32(value);
}

// Joysticks 1 and 2: raw axis values, the sign tests on X (axis 0) and Y (axis 1), and the
// virtual buttons 1-4 (words 10-13).
template <int32_t Pad, int32_t Axis>
float GetPadAxis(const uint8_t*) {
    return static_cast<float>(nkSystem::g_padStates[Pad].Axis(Axis));
}
template <int32_t Pad, int32_t Axis, int32_t Sign>
float GetPadDirection(const uint8_t*) {
    const int32_t value = nkSystem::g_padStates[Pad].Axis(Axis);
    return Sign < 0 ? FlagValue(value < 0) : FlagValue(value > 0);
}
template <int32_t Pad, int32_t Button>
float GetPadButton(const uint8_t*) {
    return FlagValue(nkSystem::g_padStates[Pad].Virtual(Button - 1));
}
// The number (1-12) of the one physical button held, 0 when none or several are.
float PadButtonNumber(int32_t pad);
template <int32_t Pad>
float GetPadButtonNumber(const uint8_t*) {
    return PadButtonNumber(Pad);
}

// Combined directions: the virtual pad, the arrow key, or joystick 1's X (0) or Y (1) axis on
// that side. Combined buttons: the virtual pad, the key, or joystick 1's virtual button.
template <auto PadFlag, auto Key, int32_t Axis, int32_t Sign>
float GetCombinedDirection(const uint8_t*) {
    const int32_t value = nkSystem::g_padStates[1].Axis(Axis);
    const bool joystick = Sign < 0 ? value < 0 : value > 0;
    return FlagValue(g_virtualPad.*PadFlag != 0 || g_heldKeys.*Key != 0 || joystick);
}
template <auto PadFlag, auto Key, int32_t Button>
float GetCombinedButton(const uint8_t*) {
    return FlagValue(g_virtualPad.*PadFlag != 0 || g_heldKeys.*Key != 0 ||
                     nkSystem::g_padStates[1].Virtual(Button - 1) != 0);
}
// A trigger: the first frame of a hold.
template <auto Counter>
float GetTrigger(const uint8_t*) {
    return FlagValue(g_holdCounters.*Counter == 1);
}

float GetVar_sMse_IS(const uint8_t* body);
void SetVar_sMse_IS(uint8_t* body, float value);  // confines the cursor or frees it
void SetVar_sMse_X(uint8_t* body, float value);   // these two move the cursor there
void SetVar_sMse_Y(uint8_t* body, float value);
void SetVar_sSleepW(uint8_t* body, float value);  // a mode other than 1, 0 and -1 is 1
void SetVar_sRfMode(uint8_t* body, float value);  // and a restart passes the mode on
float GetVar_sScreen(const uint8_t* body);        // 0 window, 1 full screen, 2-6 the sizes
void SetVar_sScreen(uint8_t* body, float value);  // posts a restart into that display
void SetVar_sColor(uint8_t* body, float value);   // posts a restart into that depth
float GetVar_sSndVol(const uint8_t* body);        // the master factors in percent
void SetVar_sSndVol(uint8_t* body, float value);
float GetVar_sAudVol(const uint8_t* body);
void SetVar_sAudVol(uint8_t* body, float value);

}  // namespace runtime::vars
