#include "commands/flow.h"

#include "runtime/script/command_operands.h"
#include "runtime/script/script_runner.h"

namespace commands {

using namespace runtime;

namespace {

// Inside -4096 < x < 4096 the compares 39, 40, 43 and 44 work in whole hundredths.
constexpr float COMPARE_BAND = 4096.0f;

enum class Test { Equal, NotEqual, LessEqual, GreaterEqual, Less, Greater };

template <typename T>
bool Holds(Test test, T x, T y) {
    switch (test) {
        case Test::Equal: return x == y;
        case Test::NotEqual: return x != y;
        case Test::LessEqual: return x <= y;
        case Test::GreaterEqual: return x >= y;
        case Test::Less: return x < y;
        case Test::Greater: return x > y;
    }
    return false;
}

// trunc(v × 100). The band is chosen by x alone, so the other side may be far outside it; it
// is kept in 64 bits so that a large value never wraps into a wrong answer.
int64_t Hundredths(float value) { return base::FloatToInt64(static_cast<double>(value) * 100.0); }

// x is variable a1; y is the pair (a2, a3); a4 is the failure target. Without a target the
// outcome goes to cRetVal: 0 when the test holds, 1 when it fails.
void Compare(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4, Test test) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const float x = VarValue(*me, a1);
    const bool floatsOnly = test == Test::LessEqual || test == Test::GreaterEqual;
    bool holds;
    if (!floatsOnly && x > -COMPARE_BAND && x < COMPARE_BAND) {
        const int64_t j = a2 != 0 ? Hundredths(VarValue(*me, a2)) : a3;
        holds = Holds(test, Hundredths(x), j);
    } else {
        holds = Holds(test, static_cast<double>(x), PairValue(*me, a2, a3));
    }
    if (holds) {
        if (a4 == 0) SetRetVal(*me, 0);
    } else if (a4 != 0) {
        JumpTo(*me, a4);
    } else {
        SetRetVal(*me, 1);
    }
}

// 72, 233, 234: event a3 (or variable a4; 0 = self) in `state` jumps to a1, else to a2 unless
// a2 is 0. An event outside the table takes neither branch.
void BranchOnState(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t state) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const EventRecord* e = EventOrSelf(self, PlainValue(*me, a4, a3));
    if (e == nullptr) return;
    if (e->State() == state)
        JumpTo(*me, a1);
    else
        JumpUnlessZero(*me, a2);
}

// Record 0 is tested like any other: it is not self here.
bool IsScript(int32_t index) {
    const EventRecord* e = EventAt(index);
    return e != nullptr && e->Kind() == EVKIND_SCRIPT;
}

}  // namespace

void EvCmdFirstRunBranch(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    if (me->State() == EVSTATE_STOPPED) {
        EndRun(*me);
    } else if (me->I32(OBJ_cNowFlg) == 0) {
        JumpUnlessZero(*me, a1);
        me->SetI32(OBJ_cNowFlg, 1);
    } else {
        JumpUnlessZero(*me, a2);
    }
}

// A value that is not a number counts as other than 0.0.
void EvCmdBranchIfNonZero(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    if (VarValue(*me, a1) != 0.0f)
        JumpTo(*me, a2);
    else
        JumpUnlessZero(*me, a3);
}

void EvCmdGoto(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    if (EventRecord* me = SelfRecord(self)) JumpTo(*me, PlainValue(*me, a2, a1));
}

void EvCmdEnd(int32_t self, int32_t, int32_t, int32_t, int32_t) {
    if (EventRecord* me = SelfRecord(self)) EndRun(*me);
}

void EvCmdLoopVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t n = VarInt(*me, a1);
    if (n < a2) {
        StoreVar(*me, a1, n + 1);  // n < a2 leaves room for the increment
        JumpTo(*me, a3);
    } else {
        JumpUnlessZero(*me, a4);
    }
}

void EvCmdCallEvent(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    if (const EventRecord* me = SelfRecord(self))
        ScriptCallSubroutine(self, PlainValue(*me, a2, a1));
}

void EvCmdIfEqual(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    Compare(self, a1, a2, a3, a4, Test::Equal);
}
void EvCmdIfNotEqual(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    Compare(self, a1, a2, a3, a4, Test::NotEqual);
}
void EvCmdIfLessEqual(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    Compare(self, a1, a2, a3, a4, Test::LessEqual);
}
void EvCmdIfGreaterEqual(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    Compare(self, a1, a2, a3, a4, Test::GreaterEqual);
}
void EvCmdIfLess(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    Compare(self, a1, a2, a3, a4, Test::Less);
}
void EvCmdIfGreater(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    Compare(self, a1, a2, a3, a4, Test::Greater);
}

void EvCmdBranchIfActive(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    BranchOnState(self, a1, a2, a3, a4, EVSTATE_ACTIVE);
}
void EvCmdBranchIfStopped(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    BranchOnState(self, a1, a2, a3, a4, EVSTATE_STOPPED);
}
void EvCmdBranchIfErased(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    BranchOnState(self, a1, a2, a3, a4, EVSTATE_ERASED);
}

// The limits are plain integers compared with the truncated value: low <= n < high.
void EvCmdGotoIfInRange(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t n = VarInt(*me, a1);
    if (a2 <= n && n < a3) JumpTo(*me, a4);
}

void EvCmdCallIfInRange(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr || !IsScript(a4)) return;
    const int32_t n = VarInt(*me, a1);
    if (a2 <= n && n < a3) ScriptCallSubroutine(self, a4);
}

// Both events must be scripts even though only one runs; an event of 0 on the chosen side
// runs nothing.
void EvCmdCallIfElse(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr || !IsScript(a2) || !IsScript(a3)) return;
    const int32_t chosen = VarValue(*me, a1) != 0.0f ? a2 : a3;
    if (chosen != 0) ScriptCallSubroutine(self, chosen);
}

}  // namespace commands
