// The command table and the script runner. A script is an event of kind 10 holding 50 lines;
// an object runs one by naming it in its script event field, and every run executes the lines
// from line 0 through the CommandTable with the object as self.
#pragma once

#include <array>
#include <cstdint>

namespace runtime {

inline constexpr int32_t COMMAND_COUNT = 259;
// Limits no working game reaches: nested subroutine calls within one run (a call beyond them
// does nothing), and lines one run may execute, its subroutines included (then the run ends).
inline constexpr int32_t SCRIPT_CALL_DEPTH_MAX = 64;
inline constexpr int64_t SCRIPT_RUN_LINE_BUDGET = 1000000;
// The limits in force: those above, unless a harness that runs scripts by the million (the
// fuzzer) sets tighter ones.
struct ScriptLimits {
    int32_t callDepth = SCRIPT_CALL_DEPTH_MAX;
    int64_t lineBudget = SCRIPT_RUN_LINE_BUDGET;
};
inline ScriptLimits g_scriptLimits;

// A command: self (the event running the script) and the line's four operands.
using EvCmdHandler = void (*)(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

// Filled by CmdInitTable; a command number outside 0..258 runs slot 0.
extern std::array<EvCmdHandler, COMMAND_COUNT> CommandTable;
void NoOp(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);  // slot 0

// Runs the script of self once (motion pattern 3, script-driven particles).
void EventRunScript(int32_t self);
// The two halves of a run, for the motion pattern that moves self between them: the script
// event of self when it names a script, after resetting self if it has not started; -1 when
// self runs nothing (it is then neither reset, moved nor counted).
int32_t ScriptBeginRun(int32_t self);
// Runs the 50 lines of `script` for self, then counts the run if self is active.
void ScriptRunLines(int32_t self, int32_t script);
// Runs the lines of event `script` inline as a subroutine of self, keeping self's PC; does
// nothing when that event is not a script or the nesting is at its limit.
void ScriptCallSubroutine(int32_t self, int32_t script);

}  // namespace runtime
