#include "commands/numbers.h"

#include <cmath>

#include "base/random.h"
#include "platform/clock.h"
#include "runtime/motion/direction.h"
#include "runtime/script/command_operands.h"

namespace commands {

using namespace runtime;

namespace {

// lo + r (hi - lo) with r drawn now, 0 <= r < 1.
double Between(double lo, double hi) { return lo + base::RandomUnit() * (hi - lo); }

// cRetVal is cleared before the operands are read, so that an index or a value taken from
// cRetVal reads 0.
void SetElement(int32_t self, int32_t first, int32_t a2, bool indexFromVariable, int32_t a3,
                int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, 0);
    const int32_t index = indexFromVariable ? VarInt(*me, a2) : a2;
    const double value = PairValue(*me, a3, a4);
    const ArraySlot element = ArrayElementAt(first, index);
    if (element.record == nullptr) return;
    ArrayView(*element.record).SetSlot(element.slot, base::StoreFloat(value));
    SetRetVal(*me, 1);
}

void StoreTableValue(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t steps, bool cosine) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t direction = PlainValue(*me, a2, a3);
    StoreVar(*me, a1, cosine ? DirTableCos(steps, direction) : DirTableSin(steps, direction));
}

}  // namespace

void EvCmdRandomVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    StoreVar(*me, a1, Between(base::StoreFloat(a2 * 0.01), a3 * 0.01));
}

void EvCmdAddRandomVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const double before = VarValue(*me, a1);
    StoreVar(*me, a1, before + Between(base::StoreFloat(a2 * 0.01), a3 * 0.01));
}

void EvCmdRandomBetweenVars(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    StoreVar(*me, a1, Between(VarValue(*me, a2), VarValue(*me, a3)));
}

void EvCmdSin256(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    StoreTableValue(self, a1, a2, a3, 256, false);
}
void EvCmdCos256(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    StoreTableValue(self, a1, a2, a3, 256, true);
}
void EvCmdSin4096(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    StoreTableValue(self, a1, a2, a3, 4096, false);
}
void EvCmdCos4096(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    StoreTableValue(self, a1, a2, a3, 4096, true);
}

void EvCmdSetArrayElement(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SetElement(self, a1, a2, false, a3, a4);
}

void EvCmdSetArrayElementVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SetElement(self, a1, a2, true, a3, a4);
}

void EvCmdGetArrayElement(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, 0);
    const ArraySlot element = ArrayElementAt(a2, PlainValue(*me, a3, a4));
    if (element.record == nullptr) return;
    StoreVar(*me, a1, ArrayView(*element.record).Slot(element.slot));
    SetRetVal(*me, 1);
}

void EvCmdGetLocalTime(int32_t self, int32_t a1, int32_t, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const platform::LocalTime t = platform::LocalNow();
    const int32_t values[] = {t.year,   t.month,  t.day,         t.hour,
                              t.minute, t.second, t.millisecond, t.weekday};
    for (int32_t k = 0; k < 8; ++k) StoreVar(*me, base::WrapAdd(a1, k), values[k]);
}

// From 0 with delay d and top t the counter runs -d, ..., -1, then 1, 2, ..., t + 1 and 1
// again; cRetVal is 1 on the frame that starts the run and on each frame that turns it to 1.
// Kept in 64 bits: operands near the int32 limits cannot overflow the comparisons.
void EvCmdStepCounter(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, 0);
    if (a1 == 0) return;
    if (VarInt(*me, a1) == 0) {
        StoreVar(*me, a2, 0);
        return;
    }
    if (a2 == 0) return;
    const int64_t m = VarInt(*me, a2);
    int64_t n = m + 1;
    if (m == 0) {
        n = -static_cast<int64_t>(a3);
        SetRetVal(*me, 1);
    }
    if (n == 0 || n > static_cast<int64_t>(a4) + 1) {
        StoreVar(*me, a2, 1);
        SetRetVal(*me, 1);
        return;
    }
    StoreVar(*me, a2, static_cast<double>(n));
}

// The signed distance of P from the line through A and B; the sign gives the side. A line
// whose two points coincide has no direction: the distance from A is taken instead.
void EvCmdLineDistance(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const double px = VarValue(*me, a2), py = VarValue(*me, a3);
    const double ax = VarValue(*me, a4), ay = VarValue(*me, base::WrapAdd(a4, 1));
    const double bx = VarValue(*me, base::WrapAdd(a4, 2)), by = VarValue(*me, base::WrapAdd(a4, 3));
    const double dx = bx - ax, dy = by - ay;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) {
        StoreVar(*me, a1, std::sqrt((px - ax) * (px - ax) + (py - ay) * (py - ay)));
        return;
    }
    StoreVar(*me, a1, ((px - ax) * dy - (py - ay) * dx) / length);
}

}  // namespace commands
