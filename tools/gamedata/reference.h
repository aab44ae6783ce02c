// The writers' reference: every command, variable and code of the game data, generated from the
// program's own tables and the texts beside them, as Markdown (docs/reference.md).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gamedata {

struct CommandHelp {
    const char* operands;  // what each operand means ("-" for none)
    const char* text;      // what the command does
};

// The texts of a command slot; an empty text outside the table.
const CommandHelp& CommandHelpOf(int32_t command);
// The text of a variable by its name, or of a run by its prefix ("b" for b0-b63); nullptr if none.
const char* VarHelpOf(std::string_view name);
// The code tables (kinds, states, motion patterns, display types...) as Markdown sections.
std::string CodesMarkdown();

// The whole reference.
std::string ReferenceMarkdown();

}  // namespace gamedata
