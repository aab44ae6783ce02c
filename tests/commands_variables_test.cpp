/*
 * Runs the variable commands one script line at a time and compares the variables they leave
 * behind. Most tests are tables of rows that RunCases plays, each in a scene of its own. The tests
 * on copies between events build a scene by hand instead, because they need several events with
 * known values and check more than the event that ran the script. Together the rows fix the edge
 * behaviour of the commands: truncation, zero divisors, shift counts, limits and events outside
 * the table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/variables.h"
#include "runtime/event/object_body.h"
#include "tests/script_fixture.h"

namespace {

using namespace runtime;
using test_support::CommandScene;

constexpr int32_t kSelf = CommandScene::kSelf;

// One row: the assignments made first, the single command line run, and the values expected after
// it.
struct VarCase {
    const char* before;  // variables of self
    const char* line;
    const char* after;
};

void RunCases(const std::vector<VarCase>& cases) {
    for (const VarCase& c : cases) {
        // A new scene for each row, so no variable set by one row reaches the next.
        CommandScene scene;
        scene.Assign(kSelf, c.before);
        scene.Run({c.line});
        // The start values and the command go into the failure text, since all rows fail at this
        // same line.
        scene.ExpectVars(kSelf, c.after, std::string(c.before) + " | " + c.line);
    }
}

// Results stored in an i variable lose their fraction toward zero: 7 - 0.5 = 6.5 gives 6, and -7 /
// 2 = -3.5 gives -3. A variable operand wins over the number beside it, so DivVar by f1=0 leaves 5
// and does not fall back to 2.0. MulAddVar multiplies before it adds: 3 * 2 + 1 = 7. ModVar
// truncates both operands first (7.9 and 3 give 1, not 1.9) and takes the sign of the dividend.
// The lowest int32 modulo -1 needs care, as the plain C++ expression overflows.
TEST(VariableCommands, Arithmetic) {
    RunCases({
        {"", "SetVar cXpos 0 10.5 0", "cXpos=10.5"},
        {"", "SetVar i0 0 10.5 0", "i0=10"},
        {"f1=-2.25", "SetVar f0 f1 10.5", "f0=-2.25"},
        {"f0=1.5", "AddVar f0 0 0.25", "f0=1.75"},
        {"f0=1.5 f1=2", "AddVar f0 f1", "f0=3.5"},
        {"i0=7", "AddVar i0 0 -0.5", "i0=6"},
        {"f0=1.5", "MulVar f0 0 -2.0", "f0=-3"},
        {"f0=1.5", "SubVar f0 0 2.0", "f0=-0.5"},
        {"i0=-7", "DivVar i0 0 2.0", "i0=-3"},
        {"f0=-7", "DivVar f0 0 2.0", "f0=-3.5"},
        {"f0=5", "DivVar f0 0 0", "f0=5"},  // a divisor of 0 changes nothing
        {"f0=5 f1=0", "DivVar f0 f1 2.0", "f0=5"},
        {"f0=3 f1=2", "MulAddVar f0 0 1.0 f1", "f0=7"},
        {"f0=3", "MulAddVar f0 0 1.0 0", "f0=1"},
        {"f1=-2.5", "AbsVar f0 f1", "f0=2.5"},
        {"i1=-2147483648", "AbsVar i0 i1", "i0=-2147483648"},  // 2^31 keeps its low 32 bits
        {"i1=-7", "ModVar i0 i1 0 3.0", "i0=-1"},
        {"i1=7", "ModVar i0 i1 0 -3.0", "i0=1"},
        {"i0=9 i1=-7", "ModVar i0 i1 0 0.5", "i0=9"},  // the divisor truncates to 0
        {"i1=-2147483648", "ModVar i0 i1 0 -1.0", "i0=0"},
        {"f1=7.9 f2=3", "ModVar f0 f1 f2", "f0=1"},
    });
}

// Right shifts keep the sign, and the count uses its low five bits: 33 shifts by 1 and -1 by 31,
// so -8 becomes -1. With a third operand the result goes there and the source keeps its value.
TEST(VariableCommands, BitsAndShifts) {
    RunCases({
        {"i1=12", "AndVar i0 i1 10", "i0=8"},
        {"i1=12 i2=6", "AndVar i0 i1 10 i2", "i0=4"},
        {"i1=12", "OrVar i0 i1 3", "i0=15"},
        {"i1=12", "XorVar i0 i1 10", "i0=6"},
        {"f1=-1.5", "AndVar i0 f1 -1", "i0=-1"},
        {"i0=-8", "ShiftRightVar i0 1", "i0=-4"},
        {"i0=-8", "ShiftRightVar i0 33", "i0=-4"},  // counts are taken modulo 32
        {"i0=-8", "ShiftRightVar i0 -1", "i0=-1"},
        {"i0=-8", "ShiftRightVar i0 2 i1", "i0=-8 i1=-2"},
        {"i0=3", "ShiftLeftVar i0 2", "i0=12"},
        {"i0=1", "ShiftLeftVar i0 -1", "i0=-2147483648"},
        {"i0=-1", "ShiftLeftVar i0 33 i1", "i0=-1 i1=-2"},
    });
}

// Limits are written in hundredths, so 10000 is 100. For AddVarLimited a limit of 0 or more is an
// upper bound and a negative one a lower bound; SubVarLimited turns this round, so 3 - 1 = 2 under
// a limit of -100 comes out as -1. DecayVar moves toward zero from either side and stops at the
// limit's magnitude: 2.5 - 1 = 1.5 is held at 2. ClampVar bounds the magnitude and keeps the sign.
TEST(VariableCommands, LimitedMoves) {
    RunCases({
        {"f0=95", "AddVarLimited f0 0 10.0 10000", "f0=100"},
        {"f0=85", "AddVarLimited f0 0 10.0 10000", "f0=95"},
        {"f0=-95", "AddVarLimited f0 0 -10.0 -10000", "f0=-100"},
        {"f0=-5", "AddVarLimited f0 0 10.0 0", "f0=0"},  // a limit of 0 is an upper bound
        {"f0=-5", "AddVarLimited f0 0 3.0 0", "f0=-2"},
        {"f0=3", "SubVarLimited f0 0 5.0 0", "f0=0"},
        {"f0=3", "SubVarLimited f0 0 1.0 -100", "f0=-1"},
        {"f0=-3", "SubVarLimited f0 0 1.0 -100", "f0=-4"},
        {"f0=-0.5", "DecayVar f0 0 1.0 0", "f0=0"},
        {"f0=5", "DecayVar f0 0 1.0 200", "f0=4"},
        {"f0=2.5", "DecayVar f0 0 1.0 200", "f0=2"},
        {"f0=-2.5", "DecayVar f0 0 1.0 200", "f0=-2"},
        // The amount stays in double: rounded once, as AddVar and SubVar round.
        {"f0=-20", "AddVarLimited f0 0 2.12 10000", "f0=-17.88"},
        {"f0=20", "SubVarLimited f0 0 2.12 0", "f0=17.88"},
        {"f0=20", "DecayVar f0 0 2.12 0", "f0=17.88"},
        {"f0=-20", "DecayVar f0 0 2.12 0", "f0=-17.88"},
        {"f0=-7", "ClampVar f0 0 5.0", "f0=-5"},
        {"f0=7", "ClampVar f0 0 5.0", "f0=5"},
        {"f0=-3", "ClampVar f0 0 5.0", "f0=-3"},
        {"i0=-7 f1=5.5", "ClampVar i0 f1", "i0=-5"},
    });
}

// Digits count from the right, with 1 and 0 both naming the ones digit. cRetVal tells whether the
// number has that digit, which separates a real 0 from a position past its end. The lowest int32
// has a magnitude of 2147483648, which does not fit in int32, so negating it there would spoil its
// digits.
TEST(VariableCommands, Digits) {
    RunCases({
        {"i0=4321", "GetDigit i0 2 i1", "i1=2 cRetVal=1"},
        {"i0=4321", "GetDigit i0 4 i1", "i1=4 cRetVal=1"},
        {"i0=4321", "GetDigit i0 5 i1", "i1=0 cRetVal=0"},
        {"i0=-4321", "GetDigit i0 1 i1", "i1=1 cRetVal=1"},
        {"i0=0", "GetDigit i0 1 i1", "i1=0 cRetVal=1"},  // the ones digit always counts
        {"i0=4321", "GetDigit i0 0 i1", "i1=1 cRetVal=1"},
        {"i0=1234567890", "GetDigit i0 10 i1", "i1=1 cRetVal=1"},
        {"i0=4321 i1=9 cRetVal=7", "GetDigit i0 11 i1", "i1=9 cRetVal=7"},  // outside 0..10
        {"i0=4321 i1=9 cRetVal=7", "GetDigit i0 -1 i1", "i1=9 cRetVal=7"},
        {"i0=-2147483648", "GetDigit i0 10 i1", "i1=2 cRetVal=1"},
        {"i0=-2147483648", "GetDigit i0 1 i1", "i1=8 cRetVal=1"},
    });
}

TEST(VariableCommands, CopiesBetweenEvents) {
    CommandScene scene;
    // Each f3 holds its event's index plus a half, so a copied value shows which event it came
    // from: 1.5 is event 1.
    for (int32_t e = 0; e < 4; ++e) scene.Set(e, "f3", float(e) + 0.5f);
    scene.Set(kSelf, "i5", 3);
    scene.Run({
        "SetVar f0 0 2.5 3",        // into event 3
        "SetVar f0 0 9.0 99",       // outside: nothing
        "GetEventVar f1 -1 f3",     // the event before self
        "GetEventVar f2 0 f3",      // the event after self
        "GetEventVar f7 3 cEvtID",  // that event's index, not self's
        "GetEventVar f8 0 f3 i5",   // event from a variable
        "SetEventVar f9 0 1.25 i5",
        "SetEventVar f9 0 3.75 0",  // a4 = 0 names event 0
    });
    scene.ExpectVars(3, "f0=2.5 f9=1.25", "event 3");
    scene.ExpectVars(0, "f9=3.75", "event 0");
    scene.ExpectVars(kSelf, "f0=0 f1=1.5 f2=3.5 f7=3 f8=3.5", "self");
}

TEST(VariableCommands, CopiesOfNeighboursOutsideTheTableDoNothing) {
    CommandScene scene;
    // Starts at 7 rather than 0, so that a copied zero would show.
    scene.Set(0, "f0", 7);
    scene.Run(0, {"GetEventVar f0 -1 f3"});  // event -1
    scene.MakeObject(7, 5);
    scene.Set(7, "f0", 7);
    scene.Run(7, {"GetEventVar f0 0 f3"});  // event 8, the scratch record
    scene.ExpectVars(0, "f0=7", "before event 0");
    scene.ExpectVars(7, "f0=7", "after the last event");
}

// The variables f0 to f4 have the numbers 400 to 404. With a4 = 380 the first pair is 380 + 20 =
// 400 and 401; with 376 the others are 376 + 26 = 402, then 403 and 404. Adding 20 to 2147483647
// would overflow int32, so the range check must not rely on a wrapped sum.
TEST(VariableCommands, PairsAtFixedDistances) {
    CommandScene scene;
    // 172 reads a4 + 20 and a4 + 21, 173 a3 + 26, 174 a4 + 27 and a4 + 28.
    scene.Set(3, "f0", 1);
    scene.Set(3, "f1", 2);
    scene.Set(kSelf, "f2", 3);
    scene.Set(kSelf, "f3", 4);
    scene.Set(kSelf, "f4", 5);
    scene.Run({
        "GetEventVarPair i0 i1 3 380",         // f0, f1 of event 3
        "GetEventVarB i2 0 376",               // f2 of self (a2 < 1)
        "GetEventVarPairB i3 i4 -5 376",       // f3, f4 of self
        "GetEventVarPair i5 i6 99 380",        // outside: nothing
        "GetEventVarPair i7 i8 3 2147483647",  // variables beyond 679 read 0
    });
    scene.ExpectVars(kSelf, "i0=1 i1=2 i2=3 i3=4 i4=5 i5=0 i6=0 i7=0 i8=0", "pairs");
}

}  // namespace
