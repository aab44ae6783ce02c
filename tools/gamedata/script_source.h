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
// "@label" operands, which may name a line further on, when the record ends. "line:" without a
// number is the line after the one before; a line written twice and an operand of the wrong
// kind for its command are errors.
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
    struct OperandContext {
        std::string command;  // its name, for messages
        const char* kinds;    // what each operand is: v h n e l
    };
    bool ReadOperand(const syntax::LineReader& reader, size_t i, int32_t line, int32_t operand,
                     const OperandContext& context, int32_t& value);

    std::map<std::string, int32_t, std::less<>> labels_;
    std::vector<LabelUse> uses_;
    std::map<int32_t, int32_t> written_;  // script line -> source line that wrote it
    int32_t nextLine_ = 0;                // the number of a "line:" without one
};

}  // namespace gamedata
