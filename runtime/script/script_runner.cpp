#include "runtime/script/script_runner.h"

#include "commands/event_state.h"
#include "runtime/script/command_operands.h"

namespace runtime {

void NoOp(int32_t, int32_t, int32_t, int32_t, int32_t) {}

constinit std::array<EvCmdHandler, COMMAND_COUNT> CommandTable = [] {
    std::array<EvCmdHandler, COMMAND_COUNT> table{};
    table.fill(&NoOp);
    return table;
}();

namespace {

// Runs of lines in progress (the outermost run and the subroutines inside it) and the lines
// the outermost run may still execute.
int32_t g_runDepth = 0;
int64_t g_linesLeft = 0;

const EventRecord* ScriptRecord(int32_t script) {
    const EventRecord* record = EventAt(script);
    return record != nullptr && record->Kind() == EVKIND_SCRIPT ? record : nullptr;
}

EvCmdHandler CommandAt(int32_t command) {
    return CommandTable[static_cast<uint32_t>(command) < static_cast<uint32_t>(COMMAND_COUNT)
                            ? static_cast<uint32_t>(command)
                            : 0];
}

// Lines of `script` from line 0, each handler called with self, until the PC that handlers
// leave points outside the script. PC = -1 after a handler is a jump to line 0; anything below
// ends the run, as does running out of the budget. The PC, the budget and both records stay in
// registers from line to line; each line's PC and budget are stored where handlers and
// subroutine runs read them. After a handler the loop only checks that the table, self's PC
// and the budget are as it left them; when one is not (a new table, a jump, a subroutine run)
// it takes them afresh and looks both records up again: either may then be gone.
void RunLines(int32_t self, int32_t script) {
    EventRecord* me = SelfRecord(self);
    const EventRecord* record = EventAt(script);
    if (me == nullptr || record == nullptr) return;
    me->SetI32(OBJ_PC, 0);
    if (g_runDepth == 0) g_linesLeft = g_scriptLimits.lineBudget;
    ++g_runDepth;
    uint32_t generation = g_eventTableGeneration;
    int32_t pc = 0;
    int64_t left = g_linesLeft;
    while (left > 0) {
        g_linesLeft = --left;
        const ScriptLine line = ScriptView(*record).Line(pc);
        // The next line is worked out before the call, so that the compiler goes on with it
        // in a register rather than with the word read back.
        int32_t next = base::WrapAdd(pc, 1);
        CommandAt(line.command)(self, line.a1, line.a2, line.a3, line.a4);
        // Self's PC is read only while the table stands.
        if (g_eventTableGeneration != generation || g_linesLeft != left ||
            me->I32(OBJ_PC) != pc) [[unlikely]] {
            generation = g_eventTableGeneration;
            left = g_linesLeft;
            if ((record = EventAt(script)) == nullptr || (me = SelfRecord(self)) == nullptr) break;
            next = base::WrapAdd(me->I32(OBJ_PC), 1);
        }
        pc = next;
        me->SetI32(OBJ_PC, pc);
        if (pc < 0 || pc >= SCRIPT_LINE_COUNT) break;
    }
    --g_runDepth;
}

}  // namespace

int32_t ScriptBeginRun(int32_t self) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return -1;
    const int32_t script = me->I32(OBJ_SCRIPT_EVENT);
    if (ScriptRecord(script) == nullptr) return -1;
    if (me->I32(OBJ_cScrCnt) == 0) commands::EvCmdResetEvent(self, 0, 0, 0, 0);
    return script;
}

void ScriptRunLines(int32_t self, int32_t script) {
    if (g_runDepth > g_scriptLimits.callDepth) return;
    RunLines(self, script);
    EventRecord* me = SelfRecord(self);
    if (me != nullptr && StateIsActive(me->State()))
        me->SetI32(OBJ_cScrCnt, base::WrapAdd(me->I32(OBJ_cScrCnt), 1));
}

void EventRunScript(int32_t self) {
    const int32_t script = ScriptBeginRun(self);
    if (script >= 0) ScriptRunLines(self, script);
}

void ScriptCallSubroutine(int32_t self, int32_t script) {
    if (ScriptRecord(script) == nullptr || g_runDepth > g_scriptLimits.callDepth) return;
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t saved = me->I32(OBJ_PC);
    RunLines(self, script);
    if ((me = SelfRecord(self)) != nullptr) me->SetI32(OBJ_PC, saved);
}

}  // namespace runtime
