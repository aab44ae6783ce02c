/*
 * These commands format one variable of an event as text and hand it to g_debugPrinter, whose
 * default draws it in the system font. Each looks its event up first and prints nothing when there
 * is none. The two that can read another event go through EventVarValue, which switches g_curEvent
 * for the time of the read.
 */
#include "commands/debug_print.h"

#include <cstdio>

#include "engine/draw/screen.h"
#include "engine/draw/text.h"
#include "runtime/script/command_operands.h"

namespace commands {

using namespace runtime;

namespace {

// snprintf cuts the text at 95 characters, so a long name shortens the value or drops it.
std::string Named(int32_t event, int32_t v, double value) {
    char text[96];
    std::snprintf(text, sizeof text, "%d)%s=%.2f", event, VarName(v), value);
    return text;
}

// The value of variable v of an event, read while cEvtID names that event.
double EventVarValue(int32_t index, const EventRecord& event, int32_t v) {
    const int32_t saved = g_curEvent;
    g_curEvent = index;
    // Read between the switch and the restore, so the caller gets its own g_curEvent back.
    const double value = VarValue(event, v);
    g_curEvent = saved;
    return value;
}

void Print(int32_t x, int32_t y, const std::string& text, int32_t present) {
    g_debugPrinter(x, y, text);
    if (present != 0) nkDraw::Present();
}

}  // namespace

// The text goes in as an argument of "%s", so a percent sign in it is printed and not taken as a
// format.
void PrintWithSysFont(int32_t x, int32_t y, const std::string& text) { nkDraw::SysPrint(x, y, "%s", text.c_str()); }

void EvCmdDebugPrintVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(VarValue(*me, a1)));
    Print(a2, a3, text, a4);
}

void EvCmdDebugPrintVarNamed(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    Print(a2, a3, Named(self, a1, VarValue(*me, a1)), a4);
}

void EvCmdDebugPrintEventVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    // The number for the label and for cEvtID follows the choice EventOrSelf makes: with a4 0,
    // event 5 prints "5)".
    const int32_t index = a4 == 0 ? self : a4;
    EventRecord* event = EventOrSelf(self, a4);
    if (event == nullptr) return;
    Print(a2, a3, Named(index, a1, EventVarValue(index, *event, a1)), 0);
}

void EvCmdDebugPrintVarBits(int32_t, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* event = EventAt(a4);
    if (event == nullptr) return;
    // The fraction is dropped before the bits are taken: 5.7 prints as 00000000 00000000 00000101.
    const uint32_t n = static_cast<uint32_t>(base::FloatToInt(EventVarValue(a4, *event, a1)));
    std::string text = std::to_string(a4) + ")" + VarName(a1) + "=";
    for (int32_t bit = 23; bit >= 0; --bit) {
        text.push_back((n >> bit) & 1 ? '1' : '0');
        if (bit == 16 || bit == 8) text.push_back(' ');
    }
    Print(a2, a3, text, 0);
}

}  // namespace commands
