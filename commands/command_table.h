// The filler of the CommandTable and the names of its slots: each slot's handler name without
// the "EvCmd" prefix ("SetVar" for slot 6), as scripts are written in source form.
#pragma once

#include <cstdint>
#include <string_view>

namespace commands {

// Fills every slot of runtime::CommandTable, slot 0 and the slots without a handler with NoOp.
void CmdInitTable();

// The name of a slot, or nullptr outside 0..258.
const char* CommandName(int32_t command);
// The slot of a name, or -1 when no slot has it.
int32_t FindCommand(std::string_view name);
// What the four operands of a slot are, for printing scripts: "vvhn" for SetVar, one letter
// each, 'v' a variable number, 'h' a literal in hundredths, 'n' any other number. Slots
// without a handler yet, and numbers outside the table, give "nnnn".
const char* CommandOperands(int32_t command);
// Whether a slot has its handler (slot 0 is NoOp by design); false outside 0..258.
bool CommandBuilt(int32_t command);

}  // namespace commands
