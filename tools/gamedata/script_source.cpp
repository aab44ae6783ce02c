/*
 * Turns script lines into text and back, with the command table's operand letters deciding how
 * each of the four operands is spelled. Printing is one stateless call for each line. Reading goes
 * through ScriptLineReader: Read parses a line into the event record and notes its number, its
 * label and the labels it mentions; Finish, called after the record's last line, replaces those
 * mentions with line numbers and clears the notes for the next record. A label can therefore be
 * used before the line that bears it.
 */
#include "tools/gamedata/script_source.h"

#include <cstdlib>

#include "commands/command_table.h"
#include "runtime/script/script_runner.h"
#include "runtime/vars/vars.h"

namespace gamedata {
namespace {

using runtime::ScriptLine;
using runtime::ScriptView;

// The operand letters from CommandOperands are indexed up to this count, so they must hold at
// least four characters for every command number used, named or not.
constexpr int32_t kOperands = 4;

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// A leading digit or sign rules a word out, which is how Read and ReadOperand tell names from
// numbers.
bool IsName(std::string_view word) {
    if (word.empty() || !IsNameStart(word[0])) return false;
    for (const char c : word)
        if (!IsNameStart(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// 150 as "1.5", 105 as "1.05", 100 as "1.0"; 0 stays "0".
std::string HundredthsText(int32_t value) {
    if (value == 0) return "0";
    // Widened before the sign change because -INT32_MIN does not fit 32 bits. The sign is written
    // apart from the digits: -50 has a whole part of 0, yet must read "-0.5".
    const int64_t magnitude = value < 0 ? -int64_t{value} : int64_t{value};
    const int64_t fraction = magnitude % 100;
    std::string text = (value < 0 ? "-" : "") + std::to_string(magnitude / 100) + ".";
    if (fraction % 10 == 0) return text + std::to_string(fraction / 10);
    return text + (fraction < 10 ? "0" : "") + std::to_string(fraction);
}

// "-12.5" as -1250: digits, a point and at most two decimals, within the 32-bit range.
std::optional<int32_t> ParseHundredths(std::string_view word) {
    const bool negative = word.starts_with('-');
    if (negative) word.remove_prefix(1);
    const size_t point = word.find('.');
    // The word must contain a point, as ReadOperand checks: without one, npos + 1 wraps to 0 and
    // the decimals would be the whole word.
    const std::string_view whole = word.substr(0, point), decimals = word.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // Both sides need a digit, so "1." and ".5" are refused. Nine whole digits keep the product
    // well inside 64 bits until the range check.
    if (whole.empty() || whole.size() > 9 || decimals.empty() || decimals.size() > 2 ||
        !digits(whole) || !digits(decimals))
        return std::nullopt;
    int64_t value = std::atoll(std::string(whole).c_str()) * 100;
    // A single decimal counts tenths: "1.5" is 100 + 50, "1.05" is 100 + 5.
    value += std::atoll(std::string(decimals).c_str()) * (decimals.size() == 1 ? 10 : 1);
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

// Phrased to complete the sentence built by misfit in ReadOperand, with KindHint's text after it;
// a letter without a case counts as a plain number.
const char* KindName(char kind) {
    switch (kind) {
        case 'v': return "a variable";
        case 'h': return "a value in hundredths";
        case 'e': return "an event index";
        case 'l': return "a line";
        default: return "a plain number";
    }
}

const char* KindHint(char kind) {
    switch (kind) {
        case 'v': return " (a name such as cXnpos, or 0 for none)";
        case 'h': return " (written with a point: 1.5 is 150)";
        case 'e': return " (a whole number; a variable holding an event goes in its own operand)";
        case 'l': return " (a line number or @label)";
        default: return " (a whole number)";
    }
}

// Built on the first call and kept, so the list DidYouMean receives stays valid.
const std::vector<std::string_view>& CommandNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> list;
        for (int32_t n = 0; n < runtime::COMMAND_COUNT; ++n) list.push_back(commands::CommandName(n));
        return list;
    }();
    return names;
}

const std::vector<std::string_view>& VariableNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> list;
        // Starts at 1 since 0 stands for no variable, and skips "---", which OperandText also
        // treats as having no name, so neither is suggested.
        for (int32_t n = 1; n < runtime::VAR_COUNT; ++n)
            if (std::string_view name = runtime::VarName(n); name != "---") list.push_back(name);
        return list;
    }();
    return names;
}

std::string OperandText(char kind, int32_t value) {
    if (kind == 'h') return HundredthsText(value);
    // 0, numbers out of range and nameless variables fall through to plain digits, which
    // ReadOperand accepts for a variable operand.
    if (kind == 'v' && value > 0 && value < runtime::VAR_COUNT) {
        const std::string_view name = runtime::VarName(value);
        if (name != "---") return std::string(name);
    }
    return std::to_string(value);
}

}  // namespace

std::string ScriptLineText(const ScriptLine& line) {
    const char* name = commands::CommandName(line.command);
    std::string text = name != nullptr ? name : std::to_string(line.command);
    const char* kinds = commands::CommandOperands(line.command);
    const int32_t operands[kOperands] = {line.a1, line.a2, line.a3, line.a4};
    for (int32_t k = 0; k < kOperands; ++k) text += " " + OperandText(kinds[k], operands[k]);
    return text;
}

bool ScriptLineReader::Read(const syntax::LineReader& reader, runtime::EventRecord& record) {
    const std::vector<syntax::Token>& tokens = reader.line().tokens;
    // "line N", or "line" alone for the line after the one before.
    int32_t number = nextLine_;
    size_t i = 1;
    if (i < tokens.size() && !tokens[i].string && syntax::ParseInteger(tokens[i].text)) {
        int64_t n = 0;
        if (!reader.Integer(1, 0, runtime::SCRIPT_LINE_COUNT - 1, n)) return false;
        number = static_cast<int32_t>(n);
        ++i;
    } else if (number >= runtime::SCRIPT_LINE_COUNT) {
        return reader.Error("a script has lines 0 to 49 only; this would be line " +
                            std::to_string(number));
    }
    if (i < tokens.size() && !tokens[i].string && IsName(tokens[i].text)) {
        if (!labels_.emplace(tokens[i].text, number).second)
            return reader.Error("label \"" + tokens[i].text + "\" names two lines");
        ++i;
    }
    if (!reader.Expect(i++, ":")) return false;
    const auto [first, fresh] = written_.emplace(number, reader.line().number);
    if (!fresh)
        return reader.Error("line " + std::to_string(number) + " is written twice (also at line " +
                            std::to_string(first->second) + ")");
    nextLine_ = number + 1;

    ScriptLine line;
    if (i >= tokens.size() || tokens[i].string) return reader.Error("expected a command");
    if (IsName(tokens[i].text)) {
        line.command = commands::FindCommand(tokens[i].text);
        if (line.command < 0)
            return reader.Error("unknown command \"" + tokens[i].text + "\"" +
                                syntax::DidYouMean(tokens[i].text, CommandNames()));
    } else if (!reader.Int32(i, line.command)) {
        return false;
    }
    const char* name = commands::CommandName(line.command);
    const OperandContext context{name != nullptr ? name : "command " + std::to_string(line.command),
                                 commands::CommandOperands(line.command)};
    ++i;
    int32_t* operands[kOperands] = {&line.a1, &line.a2, &line.a3, &line.a4};
    // Omitted operands keep the value a new ScriptLine gives them; a fifth one is left for End to
    // refuse.
    for (int32_t k = 0; k < kOperands && i < tokens.size(); ++k, ++i)
        if (!ReadOperand(reader, i, number, k, context, *operands[k])) return false;
    if (!reader.End(i)) return false;
    // Stored last, so a line with an error does not reach the record.
    ScriptView(record).SetLine(number, line);
    return true;
}

// A number as it stands, a value in hundredths, a variable by name, or a label, which is
// filled in when the record ends; each only where the command's operand is of that kind.
bool ScriptLineReader::ReadOperand(const syntax::LineReader& reader, size_t i, int32_t line,
                                   int32_t operand, const OperandContext& context,
                                   int32_t& value) {
    const syntax::Token& token = reader.line().tokens[i];
    const std::string& word = token.text;
    const char kind = context.kinds[operand];
    const auto misfit = [&](const char* given) {
        return reader.Error("\"" + word + "\" is " + given + ", but operand a" +
                            std::to_string(operand + 1) + " of " + context.command + " is " +
                            KindName(kind) + KindHint(kind));
    };
    if (token.string) return reader.Error("expected an operand, not a string");
    if (word.starts_with('@')) {
        if (!IsName(std::string_view(word).substr(1)))
            return reader.Error("expected a label after \"@\"");
        if (kind != 'l') return misfit("a label");
        // The value is left alone here, since the label may not be defined yet; Finish writes it
        // from the line and operand saved.
        uses_.push_back({reader.line().number, line, operand, word.substr(1)});
        return true;
    }
    if (word.find('.') != std::string::npos) {
        const std::optional<int32_t> hundredths = ParseHundredths(word);
        if (!hundredths) return reader.Error("\"" + word + "\" is not a value in hundredths");
        if (kind != 'h') return misfit("a value in hundredths");
        value = *hundredths;
        return true;
    }
    if (IsName(word)) {
        const std::optional<runtime::VarInfo> variable = runtime::FindVar(word);
        if (!variable)
            return reader.Error("unknown variable \"" + word + "\"" +
                                syntax::DidYouMean(word, VariableNames()));
        if (kind != 'v') return misfit("a variable");
        value = variable->number;
        return true;
    }
    // Digits are taken as they stand for every kind, so 150 and 1.5 give the same hundredths
    // operand.
    return reader.Int32(i, value);
}

bool ScriptLineReader::Finish(runtime::EventRecord& record, std::string* error) {
    bool ok = true;
    for (const LabelUse& use : uses_) {
        const auto label = labels_.find(use.label);
        if (label == labels_.end()) {
            if (error)
                *error = "line " + std::to_string(use.sourceLine) + ": no line is labelled \"" +
                         use.label + "\"";
            ok = false;
            break;
        }
        ScriptLine line = ScriptView(record).Line(use.line);
        int32_t* operands[kOperands] = {&line.a1, &line.a2, &line.a3, &line.a4};
        *operands[use.operand] = label->second;
        ScriptView(record).SetLine(use.line, line);
    }
    // Cleared after a failure too, so labels and line numbers of one record do not leak into the
    // next.
    labels_.clear();
    uses_.clear();
    written_.clear();
    nextLine_ = 0;
    return ok;
}

}  // namespace gamedata
