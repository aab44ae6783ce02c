/*
 * Checks the script commands that decide what runs next: comparisons, branches, loops and
 * conditional calls. Each case runs a few script lines in which AddVar counters mark the places
 * reached, so the final values of i0 to i4 spell out the path taken. In most scripts i0 sits right
 * behind the command and counts only when no jump happened.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "commands/flow.h"
#include "runtime/event/object_body.h"
#include "tests/script_fixture.h"

namespace {

using namespace runtime;
using test_support::CommandScene;

constexpr int32_t kSelf = CommandScene::kSelf;

struct CompareCase {
    const char* command;
    float x;
    float y;         // into variable f1 when the line names it
    const char* a3;  // "f1" for the variable, else the literal in hundredths
    bool holds;
};

// x is f0. Each case runs without a target (the outcome in cRetVal) and with one.
TEST(FlowCommands, CompareFamily) {
    const float nan = std::nanf("");
    // Inside the band both sides become whole hundredths, cut toward zero: 1.239 gives 123 and
    // equals the literal 123. Outside it, and for IfLessEqual and IfGreaterEqual throughout,
    // floats are compared. 3e7 in hundredths would be 3e9, beyond a 32-bit integer, hence the
    // cases against wrapping.
    const CompareCase cases[] = {
        {"IfEqual", 2.5f, 0, "250", true},
        {"IfEqual", 2.5f, 0, "251", false},
        {"IfEqual", 5000, 0, "500000", true},  // outside the band: floats
        {"IfNotEqual", 5000, 0, "500001", true},
        {"IfLess", 4095.5f, 0, "409600", true},  // inside the band: hundredths
        {"IfLess", 4096, 0, "409600", false},    // the band's edge is outside it
        {"IfGreater", -4095.5f, 0, "-409600", true},
        {"IfEqual", -0.005f, 0, "0", true},  // truncated toward zero
        {"IfLess", -0.005f, 0, "0", false},
        {"IfEqual", 1.239f, 0, "123", true},
        {"IfLessEqual", 1.239f, 0, "123", false},  // 41 and 42 compare floats only
        {"IfGreaterEqual", 1.239f, 0, "123", true},
        {"IfLessEqual", 1.22f, 0, "123", true},
        {"IfLessEqual", 1.23f, 0, "123", false},  // 1.23 as a float lies above 1.23
        {"IfEqual", 0.5f, 0.504f, "f1", true},    // y from a variable, in hundredths too
        {"IfLess", 1, 3e7f, "f1", true},          // y far outside the band does not wrap
        {"IfGreater", 1, 3e7f, "f1", false},
        {"IfNotEqual", 1, 3e7f, "f1", true},
        {"IfGreater", 1, -3e38f, "f1", true},
        {"IfEqual", nan, 0, "0", false},
        {"IfNotEqual", nan, 0, "0", true},
    };
    for (const CompareCase& c : cases) {
        // The std::string is needed: comparing the bare pointers would not compare the text.
        const bool fromVariable = std::string(c.a3) == "f1";
        // A variable goes in the second operand with 0 as the literal; otherwise the second is 0
        // and the literal comes third, as in "IfEqual f0 0 250" for 2.5.
        const std::string operands = fromVariable ? " f0 f1 0" : std::string(" f0 0 ") + c.a3;
        const std::string line = c.command + operands;
        CommandScene scene;
        scene.Set(kSelf, "f0", c.x);
        scene.Set(kSelf, "f1", c.y);
        // 7 is neither outcome, so it shows whether the command wrote cRetVal at all.
        scene.Set(kSelf, "cRetVal", 7);
        scene.Run({line, "AddVar i0 0 1.0"});
        // The result is 0 when the comparison holds and 1 when it fails. Without a target the
        // script goes on either way, so i0 is 1 in both.
        scene.ExpectVars(kSelf, c.holds ? "cRetVal=0 i0=1" : "cRetVal=1 i0=1", line);

        scene.Set(kSelf, "cRetVal", 7);
        // With a target the command jumps on failure and leaves cRetVal alone. End keeps the
        // passing path from running on into the failed label.
        scene.Run({line + " @failed", "AddVar i1 0 1.0", "End", "failed: AddVar i2 0 1.0"});
        scene.ExpectVars(kSelf, c.holds ? "cRetVal=7 i1=1 i2=0" : "cRetVal=7 i1=0 i2=1",
                         line + " @failed");
    }
}

struct FlowCase {
    const char* what;
    const char* before;
    std::vector<std::string> lines;
    const char* after;
    // Defaulted so that only the case of a stopped self has to name a state.
    int32_t state = EVSTATE_ACTIVE;
};

TEST(FlowCommands, BranchesLoopsAndCalls) {
    const std::vector<std::string> firstRun = {"FirstRunBranch @a @b", "AddVar i0 0 1.0",
                                               "a: AddVar i1 0 1.0", "End", "b: AddVar i3 0 1.0"};
    const std::vector<std::string> nonZero = {"BranchIfNonZero f0 @yes @no", "AddVar i0 0 1.0",
                                              "yes: AddVar i1 0 1.0", "End", "no: AddVar i3 0 1.0"};
    // The limit is tested before the count goes up: from 0 the body runs at 1, 2 and 3, adding 10
    // each time, and the fourth test leaves with i5 still 3.
    const std::vector<std::string> loop = {"loop: LoopVar i5 3 @body @done", "AddVar i0 0 1.0",
                                           "body: AddVar i3 0 10.0", "Goto @loop",
                                           "done: AddVar i4 0 1.0"};
    // No End before the label, so i3 is 1 either way and i0 alone tells whether the jump was
    // taken. The high end is excluded: 4 jumps, 5 does not.
    const std::vector<std::string> inRange = {"GotoIfInRange i5 2 5 @yes", "AddVar i0 0 1.0",
                                              "yes: AddVar i3 0 1.0"};
    // Events 4 and 5 are scripts that count in i1 and i2; event 3 is none. CallIfElse wants
    // scripts on both sides: "4 3" runs nothing although the chosen side, 4, is one. A stopped
    // self ends at FirstRunBranch without using up its first run.
    const FlowCase cases[] = {
        {"first run", "cNowFlg=0", firstRun, "i0=0 i1=1 i3=0 cNowFlg=1"},
        {"later run", "cNowFlg=1", firstRun, "i0=0 i1=0 i3=1 cNowFlg=1"},
        {"later run without a target",
         "cNowFlg=1",
         {"FirstRunBranch @a 0", "AddVar i0 0 1.0", "a: AddVar i1 0 1.0"},
         "i0=1 i1=1"},
        {"stopped", "cNowFlg=0", firstRun, "i0=0 i1=0 i3=0 cNowFlg=0", EVSTATE_STOPPED},
        {"non-zero", "f0=0.01", nonZero, "i0=0 i1=1 i3=0"},
        {"zero", "f0=0", nonZero, "i0=0 i1=0 i3=1"},
        {"not a number counts as non-zero", "f0=nan", nonZero, "i0=0 i1=1 i3=0"},
        {"zero without an alternative",
         "f0=0",
         {"BranchIfNonZero f0 @yes 0", "AddVar i0 0 1.0", "yes: AddVar i1 0 1.0"},
         "i0=1 i1=1"},
        {"loop counts to its limit", "i5=0", loop, "i5=3 i0=0 i3=30 i4=1"},
        {"loop at its limit", "i5=3", loop, "i5=3 i0=0 i3=0 i4=1"},
        {"loop from a truncated value", "i5=-2", {"LoopVar i5 -1 @yes", "yes: End"}, "i5=-1"},
        {"in range at the low end", "i5=2", inRange, "i0=0 i3=1"},
        {"in range below the high end", "i5=4", inRange, "i0=0 i3=1"},
        {"out of range at the high end", "i5=5", inRange, "i0=1 i3=1"},
        {"out of range below", "i5=1", inRange, "i0=1 i3=1"},
        {"call in range", "i5=2", {"CallIfInRange i5 0 3 4"}, "i1=1"},
        {"call out of range", "i5=3", {"CallIfInRange i5 0 3 4"}, "i1=0"},
        {"call in range of a non-script", "i5=2", {"CallIfInRange i5 0 3 3"}, "i1=0"},
        {"call if", "f0=1", {"CallIfElse f0 4 5"}, "i1=1 i2=0"},
        {"call else", "f0=0", {"CallIfElse f0 4 5"}, "i1=0 i2=1"},
        {"call if else with a non-script", "f0=1", {"CallIfElse f0 4 3"}, "i1=0 i2=0"},
        {"call if else naming record 0", "f0=1", {"CallIfElse f0 0 5"}, "i1=0 i2=0"},
    };
    for (const FlowCase& c : cases) {
        CommandScene scene;
        scene[kSelf].SetState(c.state);
        scene.Assign(kSelf, c.before);
        scene.Run(c.lines);
        scene.ExpectVars(kSelf, c.after, c.what);
    }
}

TEST(FlowCommands, CallIfElseRunsNothingForAZeroOnTheChosenSide) {
    CommandScene scene;
    // If record 0 were called after all, i3 would become 1.
    scene.WriteScript(0, {"AddVar i3 0 1.0"});  // record 0 a script: the kinds pass
    scene.Set(kSelf, "f0", 1);
    scene.Run({"CallIfElse f0 0 5"});
    scene.ExpectVars(kSelf, "i1=0 i2=0 i3=0", "a2 = 0 chosen");
    // Now the other side is chosen. The scene can be reused because the first run must have left
    // the counters at 0.
    scene.Set(kSelf, "f0", 0);
    scene.Run({"CallIfElse f0 5 0"});
    scene.ExpectVars(kSelf, "i1=0 i2=0 i3=0", "a3 = 0 chosen");
}

struct StateCase {
    int32_t state;  // of event 3
    const char* line;
    const char* after;
};

TEST(FlowCommands, BranchesOnAnotherEventsState) {
    // When no branch is taken the script falls through into the yes label, giving i0=1 and i1=1; a
    // real jump to yes leaves i0 at 0. That happens for a target of 0 and for an event outside the
    // table.
    const StateCase cases[] = {
        {EVSTATE_ACTIVE, "BranchIfActive @yes @no 3", "i1=1 i3=0"},
        {EVSTATE_STOPPED, "BranchIfActive @yes @no 3", "i1=0 i3=1"},
        {EVSTATE_STOPPED, "BranchIfStopped @yes @no 3", "i1=1 i3=0"},
        {EVSTATE_ERASED, "BranchIfErased @yes @no 3", "i1=1 i3=0"},
        {EVSTATE_ERASED, "BranchIfStopped @yes @no 3", "i1=0 i3=1"},
        {EVSTATE_ACTIVE, "BranchIfActive @yes @no 0 i5", "i1=1 i3=0"},  // i5 names event 3
        {EVSTATE_ERASED, "BranchIfActive @yes @no 0", "i1=1 i3=0"},     // 0 is self
        {EVSTATE_STOPPED, "BranchIfActive @yes 0 3", "i0=1 i1=1 i3=0"},
        {EVSTATE_ACTIVE, "BranchIfActive @yes @no 99", "i0=1 i1=1 i3=0"},  // outside: no branch
        {EVSTATE_ACTIVE, "BranchIfActive @yes @no 8", "i0=1 i1=1 i3=0"},   // the scratch record
    };
    for (const StateCase& c : cases) {
        CommandScene scene;
        // Only event 3 gets the state. In the case that names 0, event 3 is erased while self is
        // active, so reaching yes proves that self was asked.
        scene[3].SetState(c.state);
        scene.Set(kSelf, "i5", 3);
        scene.Run(
            {c.line, "AddVar i0 0 1.0", "yes: AddVar i1 0 1.0", "End", "no: AddVar i3 0 1.0"});
        scene.ExpectVars(kSelf, c.after, c.line);
    }
}

}  // namespace
