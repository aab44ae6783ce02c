#include "commands/variables.h"

#include <cmath>

#include "runtime/script/command_operands.h"

namespace commands {

using namespace runtime;
using base::WrapAdd;

namespace {

constexpr int32_t VAR_cEvtID = 9;

// 172-174 read variables at fixed distances from a base operand: the 20/21 and 27/28 pairs
// and the single 26.
constexpr int32_t PAIR_FIRST = 20, PAIR_SECOND = 21;
constexpr int32_t SINGLE_B = 26;
constexpr int32_t PAIR_B_FIRST = 27, PAIR_B_SECOND = 28;

// 172-174 name their source event by an index below 1 for self.
const EventRecord* SourceOrSelf(int32_t self, int32_t index) {
    return index < 1 ? SelfRecord(self) : EventAt(index);
}

void CopyFrom(EventRecord& me, int32_t destination, const EventRecord& source, int32_t variable) {
    WriteVar(destination, me.Body(), VarValue(source, variable));
}

// Variable a1 := op(X, pair(a2, a3)), X being the variable's value as a float; computed in
// double and rounded where it is stored.
template <typename Op>
void Arithmetic(int32_t self, int32_t a1, int32_t a2, int32_t a3, Op op) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    StoreVar(*me, a1, op(static_cast<double>(VarValue(*me, a1)), PairValue(*me, a2, a3)));
}

// Variable a1 := trunc(variable a2) op m, m being variable a4 truncated or the literal a3.
template <typename Op>
void BitOperation(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4, Op op) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    StoreVar(*me, a1, op(VarInt(*me, a2), PlainValue(*me, a4, a3)));
}

// Shift counts are taken modulo 32, as the processor takes them; the result goes to variable
// a3, or back into a1 when a3 is 0.
template <typename Op>
void Shift(int32_t self, int32_t a1, int32_t a2, int32_t a3, Op op) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    StoreVar(*me, a3 != 0 ? a3 : a1, op(VarInt(*me, a1), a2 & 31));
}

// The limited moves: L is the limit a4 in hundredths as a float; the amount y stays in double
// and the result r is rounded to a float once, before it is tested against L.
struct Limited {
    float x;
    double y;
    float limit;
};
template <typename Op>
void LimitedMove(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4, Op op) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const Limited in{VarValue(*me, a1), PairValue(*me, a2, a3), base::StoreFloat(a4 * 0.01)};
    WriteVar(a1, me->Body(), op(in));
}

float Sum(float x, double y) { return base::StoreFloat(x + y); }
float Difference(float x, double y) { return base::StoreFloat(x - y); }

}  // namespace

void EvCmdSetVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    EventRecord* target = EventOrSelf(self, a4);
    if (me != nullptr && target != nullptr) StoreVar(*target, a1, PairValue(*me, a2, a3));
}

// The source event is a2 when positive, the one before self when negative, the one after
// self when 0, or variable a4 when a4 is not 0. Reading cEvtID gives that event's index.
void EvCmdGetEventVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t e = a4 != 0 ? VarInt(*me, a4) : a2 > 0 ? a2 : a2 < 0 ? self - 1 : self + 1;
    const EventRecord* source = EventAt(e);
    if (source == nullptr) return;
    if (a3 == VAR_cEvtID)
        StoreVar(*me, a1, e);
    else
        CopyFrom(*me, a1, *source, a3);
}

// The event is variable a4 truncated; with a4 = 0 that reads 0.0 and names event 0.
void EvCmdSetEventVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    if (EventRecord* target = EventAt(VarInt(*me, a4)))
        StoreVar(*target, a1, PairValue(*me, a2, a3));
}

void EvCmdGetEventVarPair(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    const EventRecord* source = SourceOrSelf(self, a3);
    if (me == nullptr || source == nullptr) return;
    CopyFrom(*me, a1, *source, WrapAdd(a4, PAIR_FIRST));
    CopyFrom(*me, a2, *source, WrapAdd(a4, PAIR_SECOND));
}

void EvCmdGetEventVarB(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    EventRecord* me = SelfRecord(self);
    const EventRecord* source = SourceOrSelf(self, a2);
    if (me != nullptr && source != nullptr) CopyFrom(*me, a1, *source, WrapAdd(a3, SINGLE_B));
}

void EvCmdGetEventVarPairB(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    const EventRecord* source = SourceOrSelf(self, a3);
    if (me == nullptr || source == nullptr) return;
    CopyFrom(*me, a1, *source, WrapAdd(a4, PAIR_B_FIRST));
    CopyFrom(*me, a2, *source, WrapAdd(a4, PAIR_B_SECOND));
}

void EvCmdAddVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    Arithmetic(self, a1, a2, a3, [](double x, double y) { return x + y; });
}
void EvCmdMulVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    Arithmetic(self, a1, a2, a3, [](double x, double y) { return x * y; });
}
void EvCmdSubVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    Arithmetic(self, a1, a2, a3, [](double x, double y) { return x - y; });
}

// A divisor of 0 leaves the variable as it was.
void EvCmdDivVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const double y = PairValue(*me, a2, a3);
    if (y != 0.0) StoreVar(*me, a1, VarValue(*me, a1) / y);
}

// Variable a1 := (variable a4) × X + pair(a2, a3).
void EvCmdMulAddVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const double x = VarValue(*me, a1);
    StoreVar(*me, a1, static_cast<double>(VarValue(*me, a4)) * x + PairValue(*me, a2, a3));
}

void EvCmdAbsVar(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    if (EventRecord* me = SelfRecord(self)) WriteVar(a1, me->Body(), std::fabs(VarValue(*me, a2)));
}

// The remainder takes the sign of the dividend; it is taken in 64 bits, where INT_MIN
// remainder -1 is 0 instead of a trap. A divisor that truncates to 0 changes nothing.
void EvCmdModVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t d = base::FloatToInt(PairValue(*me, a3, a4));
    if (d == 0) return;
    StoreVar(*me, a1, static_cast<double>(int64_t{VarInt(*me, a2)} % d));
}

void EvCmdAndVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    BitOperation(self, a1, a2, a3, a4, [](int32_t n, int32_t m) { return n & m; });
}
void EvCmdXorVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    BitOperation(self, a1, a2, a3, a4, [](int32_t n, int32_t m) { return n ^ m; });
}
void EvCmdOrVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    BitOperation(self, a1, a2, a3, a4, [](int32_t n, int32_t m) { return n | m; });
}

// Arithmetic shift: the sign bit is copied in.
void EvCmdShiftRightVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    Shift(self, a1, a2, a3, [](int32_t n, int32_t count) { return n >> count; });
}
void EvCmdShiftLeftVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    Shift(self, a1, a2, a3, [](int32_t n, int32_t count) {
        return static_cast<int32_t>(static_cast<uint32_t>(n) << count);
    });
}

// A limit L of 0 or more is an upper bound, a negative one a lower bound.
void EvCmdAddVarLimited(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    LimitedMove(self, a1, a2, a3, a4, [](const Limited& in) {
        const float r = Sum(in.x, in.y);
        if (in.limit >= 0.0f) return r > in.limit ? in.limit : r;
        return r < in.limit ? in.limit : r;
    });
}

// The sides the other way round: L of 0 or more is a lower bound.
void EvCmdSubVarLimited(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    LimitedMove(self, a1, a2, a3, a4, [](const Limited& in) {
        const float r = Difference(in.x, in.y);
        if (in.limit >= 0.0f) return r < in.limit ? in.limit : r;
        return r > in.limit ? in.limit : r;
    });
}

// Steps toward 0 and stops at the band edge L (or -L below 0).
void EvCmdDecayVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    LimitedMove(self, a1, a2, a3, a4, [](const Limited& in) {
        if (in.x >= 0.0f) {
            const float r = Difference(in.x, in.y);
            return r < in.limit ? in.limit : r;
        }
        const float r = Sum(in.x, in.y);
        return r > -in.limit ? -in.limit : r;
    });
}

// The sign of X picks the bound, so the value ends in -L..L; L is the pair, not rounded.
void EvCmdClampVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const double x = VarValue(*me, a1), limit = PairValue(*me, a2, a3);
    if (x >= 0.0)
        StoreVar(*me, a1, x > limit ? limit : x);
    else
        StoreVar(*me, a1, x < -limit ? -limit : x);
}

// Position 1 is the ones digit, up to 10; position 0 reads the ones digit too. Positions
// outside 0..10 change nothing. The magnitude is taken in 64 bits so that INT_MIN has one.
void EvCmdGetDigit(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    static constexpr int64_t kPowers[] = {1,      1,       10,       100,       1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};
    EventRecord* me = SelfRecord(self);
    if (me == nullptr || a2 < 0 || a2 >= int32_t(std::size(kPowers))) return;
    const int64_t n = VarInt(*me, a1);
    const int64_t m = n < 0 ? -n : n;
    const int64_t power = kPowers[a2];
    StoreVar(*me, a3, static_cast<double>(m / power % 10));
    SetRetVal(*me, power > m && power > 1 ? 0 : 1);
}

}  // namespace commands
