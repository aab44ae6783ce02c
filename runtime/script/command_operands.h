// The conventions every command handler follows: self, operand pairs, event operands, jumps
// and results. Handlers reach records and variables only through these and the checked
// lookups they use.
#pragma once

#include <cstdint>

#include "base/convert.h"
#include "base/wrap.h"
#include "runtime/event/event_record.h"
#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"
#include "runtime/vars/vars.h"

namespace runtime {

// The record of the event that runs the script: one of the events, or the scratch record that
// script-driven particles run on.
inline EventRecord* SelfRecord(int32_t self) {
    if (g_eventTable == nullptr || self < 0 || self > g_eventCount) return nullptr;
    return &g_eventTable[self];
}

// An event operand in which 0 names self.
inline EventRecord* EventOrSelf(int32_t self, int32_t index) {
    return index == 0 ? SelfRecord(self) : EventAt(index);
}

// The centre point of an event, where distances and aims are measured: its integer centre
// offset plus its next position.
inline double CentreX(const EventRecord& e) {
    return static_cast<double>(e.I32(OBJ_CENTRE_X)) + static_cast<double>(e.F32(OBJ_cXnpos));
}
inline double CentreY(const EventRecord& e) {
    return static_cast<double>(e.I32(OBJ_CENTRE_Y)) + static_cast<double>(e.F32(OBJ_cYnpos));
}

// An event operand that may name self, also where self is the scratch record: null for any
// other index outside the table.
inline EventRecord* EventOperand(int32_t self, int32_t index) {
    return index == self ? SelfRecord(self) : EventAt(index);
}
// The parent of self, the event at self + cParent (self when cParent is 0); null outside the
// table.
inline EventRecord* ParentOf(int32_t self) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return nullptr;
    return EventOperand(self, base::WrapAdd(self, me->I32(OBJ_cParent)));
}

// The events a1..a2 of a range operand, both included, cut to the table: empty when first >
// last, so that no range reaches past the events.
struct EventRange {
    int32_t first = 0, last = -1;
};
inline EventRange ClampRange(int32_t a1, int32_t a2) {
    return {a1 < 0 ? 0 : a1, a2 < g_eventCount - 1 ? a2 : g_eventCount - 1};
}

inline float VarValue(const EventRecord& record, int32_t v) { return ReadVar(v, record.Body()); }
// A variable's value truncated toward zero, as every conversion of a variable to an integer.
inline int32_t VarInt(const EventRecord& record, int32_t v) {
    return base::FloatToInt(VarValue(record, v));
}
// Stores a result computed in double, rounded to float as every value crosses the setters.
inline void StoreVar(EventRecord& record, int32_t v, double value) {
    WriteVar(v, record.Body(), base::StoreFloat(value));
}

// Value pair: variable v when v is not 0, else the literal in hundredths (150 means 1.5).
inline double PairValue(const EventRecord& record, int32_t v, int32_t literal) {
    return v != 0 ? static_cast<double>(VarValue(record, v)) : literal * 0.01;
}
// Plain pair (events, lines, counts, masks): variable v truncated when v is not 0, else the
// literal as it stands.
inline int32_t PlainValue(const EventRecord& record, int32_t v, int32_t literal) {
    return v != 0 ? VarInt(record, v) : literal;
}

// A jump to line t leaves PC at t - 1 for the runner's increment; 50 ends the run and 0 goes
// back to line 0.
inline void JumpTo(EventRecord& self, int32_t target) {
    self.SetI32(OBJ_PC, base::WrapSub(target, 1));
}
// The conditional form: a target of 0 means no jump.
inline void JumpUnlessZero(EventRecord& self, int32_t target) {
    if (target != 0) JumpTo(self, target);
}
inline void EndRun(EventRecord& self) { self.SetI32(OBJ_PC, SCRIPT_LINE_COUNT); }

inline void SetRetVal(EventRecord& self, int32_t value) { self.SetI32(OBJ_cRetVal, value); }

}  // namespace runtime
