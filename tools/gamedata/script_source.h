// Script lines in the source form: the command by its handler name, the operands as numbers,
// variable names, values in hundredths written with a point ("1.5" for 150) and labels.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/event/event_record.h"
#include "tools/gamedata/source_syntax.h"

namespace gamedata {

// "SetVar cXpos 0 1.5 0": the name of the command (its number outside the table), then each
// operand as the command reads it; every form reads back to the same words.
std::string ScriptLineText(const runtime::ScriptLine& line);

// Reads the lines of one script record, "line N [label]: Command operand...", and fills in the
// "@label" operands, which may name a line further on, when the record ends.
class ScriptLineReader {
public:
    bool Read(const syntax::LineReader& line, runtime::EventRecord& record);
    // Gives false, with a message naming the line, for a label the record does not define.
    bool Finish(runtime::EventRecord& record, std::string* error);

private:
    struct LabelUse {
        int32_t sourceLine;
        int32_t line;
        int32_t operand;
        std::string label;
    };
    bool ReadOperand(const syntax::LineReader& reader, size_t i, int32_t line, int32_t operand,
                     int32_t& value);

    std::map<std::string, int32_t, std::less<>> labels_;
    std::vector<LabelUse> uses_;
};

}  // namespace gamedata
