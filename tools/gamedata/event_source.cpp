// The source form of event data files: the header words, then one block per record, headed by
// its index, kind and state, with its fields by name and raw words by offset.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>

#include "base/bytes.h"
#include "runtime/data/zero_run.h"
#include "tools/gamedata/record_builder.h"
#include "tools/gamedata/script_source.h"
#include "tools/gamedata/source_form.h"
#include "tools/gamedata/source_syntax.h"

namespace gamedata {
namespace {

using runtime::EventRecord;
using syntax::Line;
using syntax::Token;

// One table serves both directions: NameOf prints from it and NamedOrNumber reads with it, so a
// name added here is at once printed and accepted.
struct NamedValue {
    int32_t value;
    std::string_view name;
};

// A kind missing from this table is still representable, because it is printed and read as a plain
// number.
constexpr NamedValue kKindNames[] = {
    {runtime::EVKIND_OBJECT, "object"},
    {runtime::EVKIND_ROUTE, "route"},
    {runtime::EVKIND_ARRAY, "array"},
    {runtime::EVKIND_INCLUDE, "include"},
    {runtime::EVKIND_SCRIPT, "script"},
    {runtime::EVKIND_LAYER, "layer"},
    {runtime::EVKIND_TILEMAP, "tilemap"},
    {runtime::EVKIND_LAYER_BY_Z, "layer-by-z"},
    {runtime::EVKIND_LAYER_BY_Y, "layer-by-y"},
    {runtime::EVKIND_EMITTER, "emitter"},
    {runtime::EVKIND_EMITTER_DRAW_ONLY, "emitter-draw-only"},
};

constexpr NamedValue kStateNames[] = {
    {runtime::EVSTATE_ERASED, "erased"},
    {runtime::EVSTATE_KEPT_ARRAY, "kept-array"},
    {runtime::EVSTATE_STOPPED, "stopped"},
    {runtime::EVSTATE_ACTIVE, "active"},
};

// LayoutOf steps by this number and UnitText reads this many slots per group, so the slot count
// has to be a multiple of it.
constexpr int32_t kArrayGroup = 8;  // array slots per printed line

// Falls back to the decimal number, which NamedOrNumber accepts, so that a value without a name
// survives printing and parsing.
std::string NameOf(std::span<const NamedValue> names, int32_t value) {
    for (const NamedValue& named : names)
        if (named.value == value) return std::string(named.name);
    return std::to_string(value);
}

// ---------------------------------------------------------------------------------------------
// Printing

enum class UnitKind { Field, ScriptLine, RouteNode, ArrayGroup };

// A piece of a body as the source prints it.
struct Unit {
    // Offset and size count bytes from the start of the record's body.
    int32_t offset = 0;
    int32_t size = 0;
    UnitKind kind = UnitKind::Field;
    // Filled in for UnitKind::Field only; the other kinds go by the index.
    BodyField field;
    // The script line, the route node or the first slot of an array group; 0 for a field.
    int32_t index = 0;
};

// Both ranges are half open, so neighbours don't collide: bytes 4 to 7 and a field starting at 8
// give 8 < 8, which is false.
bool Overlaps(const Unit& unit, int32_t offset, int32_t size) {
    return offset < unit.offset + unit.size && unit.offset < offset + size;
}

// The fields the script variables name, once per print, lowest number first.
std::vector<BodyField> VariableFields() {
    std::vector<BodyField> fields;
    // The order matters to LayoutOf, where the first field to claim some bytes keeps them: of two
    // variables on the same bytes, the lower number gives the name.
    for (int32_t number = 1; number < 680; ++number)
        if (std::optional<BodyField> field = DescribeVariable(number)) fields.push_back(*field);
    return fields;
}

// Lists the named pieces of a body in order of offset: first the fields of the kind itself, then
// script lines, route nodes, array groups or variable fields, as the kind requires. Bytes that no
// piece covers are left for PrintRecord to show as raw words.
std::vector<Unit> LayoutOf(int32_t kind, const std::vector<BodyField>& variables) {
    std::vector<Unit> units;
    for (const BodyField& field : KindFields(kind))
        units.push_back({field.offset, field.size, UnitKind::Field, field, 0});
    if (kind == runtime::EVKIND_SCRIPT) {
        for (int32_t n = 0; n < runtime::SCRIPT_LINE_COUNT; ++n)
            units.push_back({static_cast<int32_t>(runtime::SCRIPT_LINE_SIZE) * n,
                             static_cast<int32_t>(runtime::SCRIPT_LINE_SIZE),
                             UnitKind::ScriptLine,
                             {},
                             n});
    } else if (kind == runtime::EVKIND_ROUTE) {
        for (int32_t n = 0; n < runtime::ROUTE_NODE_COUNT; ++n)
            units.push_back(
                {static_cast<int32_t>(runtime::ROUTE_NODES + runtime::ROUTE_NODE_SIZE * n),
                 static_cast<int32_t>(runtime::ROUTE_NODE_SIZE),
                 UnitKind::RouteNode,
                 {},
                 n});
    } else if (kind == runtime::EVKIND_ARRAY) {
        // A slot takes four bytes, so the group that starts at slot 8 begins at byte 32 and is 32
        // bytes long.
        for (int32_t k = 0; k < runtime::ARRAY_SLOTS; k += kArrayGroup)
            units.push_back({4 * k, 4 * kArrayGroup, UnitKind::ArrayGroup, {}, k});
    } else if (runtime::KindHasObjectHead(kind)) {
        for (const BodyField& field : variables) {
            // PrintRecord walks the body in even steps and would never land on an odd offset,
            // which would also block the units after it. The body ends where the kind word begins.
            const bool inBody =
                field.offset >= 0 && field.offset % 2 == 0 && field.size > 0 &&
                field.offset + field.size <= static_cast<int32_t>(runtime::BODY_KIND);
            // The units added earlier in this loop are checked too, so a variable yields both to
            // the kind's own fields and to variables of a lower number.
            const bool free = std::none_of(units.begin(), units.end(), [&](const Unit& unit) {
                return Overlaps(unit, field.offset, field.size);
            });
            if (inBody && free)
                units.push_back({field.offset, field.size, UnitKind::Field, field, 0});
        }
    }
    // PrintRecord compares its position with the next unit only, so the units have to be in rising
    // order.
    std::sort(units.begin(), units.end(),
              [](const Unit& a, const Unit& b) { return a.offset < b.offset; });
    return units;
}

// Looks at bytes, not at values: a float of negative zero has its sign bit set and is therefore
// printed rather than dropped.
bool NonZero(const EventRecord& record, int32_t offset, int32_t size) {
    const uint8_t* body = record.Body();
    return std::any_of(body + offset, body + offset + size, [](uint8_t b) { return b != 0; });
}

// A text field as written: its bytes without the zeros that pad it.
std::string_view PaddedText(const EventRecord& record, const BodyField& field) {
    const char* text = reinterpret_cast<const char*>(record.Body() + field.offset);
    // Starts from the full field size, since a text that fills its field has no zero after it.
    // Zeros between other bytes are kept, because only those at the end are cut.
    size_t length = static_cast<size_t>(field.size);
    while (length > 0 && text[length - 1] == 0) --length;
    return {text, length};
}

// The counterpart of ReadValue. Text goes out in quotes because ReadValue takes nothing but a
// string token for such a field.
std::string ValueText(const EventRecord& record, const BodyField& field) {
    switch (field.type) {
        case FieldType::Int32: return std::to_string(record.I32(field.offset));
        case FieldType::Int16: return std::to_string(record.I16(field.offset));
        case FieldType::Float: return syntax::FormatFloat(record.F32(field.offset));
        case FieldType::Text:
            return "\"" + syntax::EscapeCp932(PaddedText(record, field), syntax::Quoting::String) +
                   "\"";
    }
    return {};
}

// Numbers joined by blanks, as route nodes print them.
template <typename... T>
std::string Numbers(T... values) {
    // Each number brings its own leading blank, so the result can follow a colon directly: 3 and
    // -1 give " 3 -1".
    std::string text;
    ((text.append(" ").append(std::to_string(values))), ...);
    return text;
}

// These forms have to match what ReadFieldLine takes apart: "name = value", "line N: ...", "node
// N: ..." and "values K: ...".
std::string UnitText(const EventRecord& record, const Unit& unit) {
    std::string text;
    switch (unit.kind) {
        case UnitKind::Field:
            text.append(unit.field.name).append(" = ").append(ValueText(record, unit.field));
            break;
        case UnitKind::ScriptLine: {
            const runtime::ScriptLine line = runtime::ScriptView(record).Line(unit.index);
            text.append("line ").append(std::to_string(unit.index)).append(": ");
            text.append(ScriptLineText(line));
            break;
        }
        case UnitKind::RouteNode: {
            const runtime::RouteNode node = runtime::RouteView(record).Node(unit.index);
            text.append("node ").append(std::to_string(unit.index)).append(":");
            text.append(Numbers(node.command, node.parameter, node.x, node.y));
            break;
        }
        case UnitKind::ArrayGroup: {
            // The number is the first slot, not the count of the group: the second group prints as
            // "values 8:" and holds slots 8 to 15.
            text.append("values ").append(std::to_string(unit.index)).append(":");
            const runtime::ArrayView array(record);
            for (int32_t k = unit.index; k < unit.index + kArrayGroup; ++k)
                text.append(" ").append(syntax::FormatFloat(array.Slot(k)));
            break;
        }
    }
    return text;
}

// Gives the form that ReadRawField reads, such as "@0x00c i32 = 5". The bytes carry no known type,
// so a float among them appears as the integer with the same bits.
std::string RawText(const EventRecord& record, int32_t offset, int32_t size) {
    char at[16];
    std::snprintf(at, sizeof at, "@0x%03x", offset);
    if (size == 4) return std::string(at) + " i32 = " + std::to_string(record.I32(offset));
    return std::string(at) + " i16 = " + std::to_string(record.I16(offset));
}

// Walks the body from its start to the kind word, taking a named unit where one begins and a raw
// word elsewhere. Pieces that are all zero are left out, so a blank record prints as its head
// alone.
void PrintRecord(std::string& out, int32_t index, const EventRecord& record,
                 const std::vector<BodyField>& variables) {
    out += "\n[" + std::to_string(index) + "] " + NameOf(kKindNames, record.Kind()) + " " +
           NameOf(kStateNames, record.State()) + "\n";
    const std::vector<Unit> units = LayoutOf(record.Kind(), variables);
    const int32_t end = static_cast<int32_t>(runtime::BODY_KIND);
    size_t next = 0;
    int32_t offset = 0;
    while (offset < end) {
        if (next < units.size() && units[next].offset == offset) {
            const Unit& unit = units[next++];
            // The position moves on even if nothing is printed, otherwise the bytes of a zero unit
            // would be taken for raw words.
            if (NonZero(record, unit.offset, unit.size))
                out += "  " + UnitText(record, unit) + "\n";
            offset += unit.size;
            continue;
        }
        // Bytes no unit names, as words where they can be, else as half words.
        const int32_t limit = next < units.size() ? units[next].offset : end;
        // A raw word must not run into the next unit. If that unit starts at 10, offset 4 is
        // printed as four bytes, while offset 8 has only two bytes left and becomes an i16.
        const int32_t size = offset % 4 == 0 && offset + 4 <= limit ? 4 : 2;
        if (NonZero(record, offset, size)) out += "  " + RawText(record, offset, size) + "\n";
        offset += size;
    }
}

// The low byte is the mode, and red, green and blue follow it upwards: "rgb 10 20 30" comes from
// upper bits of 0x1e140a. Black and top-left with other bits set are printed as a word, because
// their short names would lose those bits.
std::string ColorKeyText(uint32_t word) {
    const uint32_t mode = word & 0xff;
    const uint32_t rgb = word >> 8;
    if (mode == runtime::COLORKEY_BLACK && rgb == 0) return "black";
    if (mode == runtime::COLORKEY_TOP_LEFT && rgb == 0) return "top-left";
    if (mode == runtime::COLORKEY_RGB)
        return "rgb " + std::to_string(rgb & 0xff) + " " + std::to_string((rgb >> 8) & 0xff) + " " +
               std::to_string(rgb >> 16);
    return "word " + syntax::FormatHex32(word);
}

// ---------------------------------------------------------------------------------------------
// Parsing

class EventParser {
public:
    // Both pointers start at the caller's string. Parse later points error_ at strings of its own,
    // while output_ remembers where the result belongs.
    explicit EventParser(std::string* error) : error_(error), output_(error) {}

    // Sends each line to the reader for its place in the file and gathers the messages. A file
    // comes back only if there were none. Failures in splitting the text or in the first line end
    // the parse at once, and those are reported straight into the caller's string.
    std::optional<EventFileSource> Parse(std::string_view source) {
        std::optional<std::vector<Line>> lines = syntax::Tokenize(source, error_);
        if (!lines) return std::nullopt;
        if (lines->empty()) return Fail(1, "expected \"event-file\"");
        if (!syntax::LineReader(lines->front(), error_).Expect(0, "event-file") ||
            !syntax::LineReader(lines->front(), error_).End(1))
            return std::nullopt;
        // Every line is read, so that one compile shows every mistake; after a bad record head
        // the record's lines are passed over.
        bool skipping = false;
        for (size_t i = 1; i < lines->size() && errors_.size() < kMaxErrors; ++i) {
            // Each line gets a fresh string, so that one message doesn't overwrite another. The
            // redirection has to come before the LineReader is made, which takes the pointer, and
            // it also catches what FinishRecord reports.
            std::string lineError;
            error_ = &lineError;
            const syntax::LineReader line((*lines)[i], error_);
            const bool head = line.Is(0, "[");
            if (skipping && !head) continue;
            // ReadFieldLine needs a current record, and sawRecord_ is set once the first head has
            // been accepted. Lines after a bad first head don't reach ReadHeaderLine, because
            // skipping has already passed over them.
            const bool ok = head ? ReadRecordHead(line)
                            : !sawRecord_ ? ReadHeaderLine(line)
                                          : ReadFieldLine(line);
            if (!ok) errors_.push_back(lineError);
            // Only a head changes this: after a bad field line the rest of the record is still
            // read and checked.
            if (head) skipping = !ok;
        }
        std::string lastError;
        error_ = &lastError;
        // The closing checks are left out after an error, since records that were passed over
        // would give false complaints about counts and sizes.
        std::optional<EventFileSource> file = errors_.empty() ? Finish(lines->back().number)
                                                              : std::nullopt;
        if (!lastError.empty()) errors_.push_back(lastError);
        // The strings error_ pointed to are local to this function, so it has to go back to the
        // caller's before it is used again.
        error_ = output_;
        if (errors_.empty()) return file;
        if (error_) {
            error_->clear();
            for (const std::string& message : errors_) {
                if (!error_->empty()) *error_ += '\n';
                *error_ += message;
            }
        }
        return std::nullopt;
    }

private:
    using Reader = syntax::LineReader;

    // Returns nullopt so that a caller can report and leave in one statement, whatever optional it
    // returns.
    std::nullopt_t Fail(int32_t number, const std::string& message) {
        if (error_) *error_ = "line " + std::to_string(number) + ": " + message;
        return std::nullopt;
    }

    // Accepts a name from the table or a plain integer. A bare word that is neither gets a message
    // with the known names and a suggestion; a missing or quoted token is left to Int32 at the
    // end.
    static bool NamedOrNumber(const Reader& line, size_t i, std::span<const NamedValue> names,
                              const char* what, int32_t& value) {
        for (const NamedValue& named : names)
            if (line.Is(i, named.name)) {
                value = named.value;
                return true;
            }
        const std::vector<Token>& tokens = line.line().tokens;
        if (i < tokens.size() && !tokens[i].string && !syntax::ParseInteger(tokens[i].text)) {
            std::vector<std::string_view> known;
            std::string list;
            for (const NamedValue& named : names) {
                known.push_back(named.name);
                if (!list.empty()) list += ", ";
                list += named.name;
            }
            return line.Error("unknown " + std::string(what) + " \"" + tokens[i].text + "\"" +
                              syntax::DidYouMean(tokens[i].text, known) + ": one of " + list +
                              ", or a number");
        }
        return line.Int32(i, value);
    }

    // The header lines may come in any order, and none of them is required here. A repeated line
    // replaces the earlier value, except for tail, whose bytes are added to those already read.
    bool ReadHeaderLine(const Reader& line) {
        const std::string& word = line.line().tokens[0].text;
        runtime::EventFileHeader& header = file_.header;
        int64_t wide = 0;
        if (line.Is(0, "events")) {
            if (!line.Integer(1, 0, runtime::EVENT_FILE_MAX_EVENTS, wide)) return false;
            // Only noted here, because the records haven't been read yet; Finish compares it with
            // them and applies it.
            eventCount_ = wide;
            return line.End(2);
        }
        if (line.Is(0, "update-count")) return line.Int32(1, header.updateCount) && line.End(2);
        if (line.Is(0, "kept-words")) {
            int32_t a = 0, b = 0;
            if (!line.Int32(1, a) || !line.Int32(2, b)) return false;
            // The conversion keeps the bits, so -1 is stored as 0xffffffff.
            header.keptWords[0] = static_cast<uint32_t>(a);
            header.keptWords[1] = static_cast<uint32_t>(b);
            return line.End(3);
        }
        if (line.Is(0, "range"))
            return line.Int32(1, header.rangeFirst) && line.Int32(2, header.rangeCount) &&
                   line.End(3);
        // The view and the colour key belong to the file's trailer, although the source lists them
        // before the records.
        if (line.Is(0, "view")) {
            runtime::ViewRect& view = file_.trailer.viewRect;
            return line.Int32(1, view.x1) && line.Int32(2, view.y1) && line.Int32(3, view.x2) &&
                   line.Int32(4, view.y2) && line.End(5);
        }
        if (line.Is(0, "color-key")) return ReadColorKey(line);
        if (line.Is(0, "size")) {
            if (!line.Integer(1, 0, INT32_MAX, wide)) return false;
            // Checked in Finish, once the records and the tail are known. The upper limit fits the
            // signed size word that ReadEventFile loads.
            file_.size = static_cast<uint32_t>(wide);
            return line.End(2);
        }
        if (line.Is(0, "tail")) {
            for (size_t i = 1; i < line.line().tokens.size(); ++i) {
                uint8_t byte = 0;
                if (!line.Byte(i, byte)) return false;
                file_.tail.push_back(byte);
            }
            return true;
        }
        return line.Error("unknown header line \"" + word + "\"");
    }

    // Reads the four forms that ColorKeyText prints; the word form takes a key the named forms
    // can't express.
    bool ReadColorKey(const Reader& line) {
        uint32_t& key = file_.trailer.colorKey;
        if (line.Is(1, "black")) {
            key = runtime::COLORKEY_BLACK;
            return line.End(2);
        }
        if (line.Is(1, "top-left")) {
            key = runtime::COLORKEY_TOP_LEFT;
            return line.End(2);
        }
        if (line.Is(1, "rgb")) {
            int64_t r = 0, g = 0, b = 0;
            if (!line.Integer(2, 0, 255, r) || !line.Integer(3, 0, 255, g) ||
                !line.Integer(4, 0, 255, b))
                return false;
            // The shifts work on 64-bit values, so a blue of 255 moved up by 24 doesn't overflow.
            // "rgb 10 20 30" gives 0x1e140a00 with the mode in the low byte.
            key = runtime::COLORKEY_RGB | static_cast<uint32_t>(r << 8 | g << 16 | b << 24);
            return line.End(5);
        }
        if (line.Is(1, "word")) {
            int32_t word = 0;
            if (!line.Int32(2, word)) return false;
            key = static_cast<uint32_t>(word);
            return line.End(3);
        }
        return line.Error("expected black, top-left, rgb R G B or word W");
    }

    // The whole line is read before anything changes. Then the previous record is closed, a gap in
    // the numbering is filled and the new record is appended, in that order.
    bool ReadRecordHead(const Reader& line) {
        int64_t index = 0;
        int32_t kind = 0, state = 0;
        if (!line.Integer(1, 0, runtime::EVENT_FILE_MAX_EVENTS - 1, index) ||
            !line.Expect(2, "]") || !NamedOrNumber(line, 3, kKindNames, "kind", kind) ||
            !NamedOrNumber(line, 4, kStateNames, "state", state) || !line.End(5))
            return false;
        // The size of the list is the lowest index still free: after records 0 and 3 it is 4, so 3
        // is refused and 4 accepted. This rules out duplicates as well as falling indices.
        if (index < static_cast<int64_t>(file_.events.size()))
            return line.Error("record " + std::to_string(index) + " comes after record " +
                              std::to_string(file_.events.size() - 1));
        // Has to come before the list grows, because FinishRecord works on the last record in it.
        if (!FinishRecord()) return false;
        // Indices left out become default records: with two records read, index 5 adds 2, 3 and 4
        // before the new one is pushed.
        file_.events.resize(static_cast<size_t>(index));
        file_.events.push_back(MakeRecord(kind, state));
        sawRecord_ = true;
        return true;
    }

    // Raw offsets are tried first, then the line forms of script, route and array records, and
    // last the named fields. The words line, node and values are special only in their own kind;
    // elsewhere they are looked up as field names.
    bool ReadFieldLine(const Reader& line) {
        EventRecord& record = file_.events.back();
        const Token& first = line.line().tokens[0];
        if (first.string) return line.Error("expected a field name");
        if (first.text.starts_with('@')) return ReadRawField(line, record);
        const int32_t kind = record.Kind();
        if (line.Is(0, "line") && kind == runtime::EVKIND_SCRIPT) return script_.Read(line, record);
        if (line.Is(0, "node") && kind == runtime::EVKIND_ROUTE) return ReadRouteNode(line, record);
        if (line.Is(0, "values") && kind == runtime::EVKIND_ARRAY)
            return ReadArrayValues(line, record);
        std::optional<BodyField> field = FindField(kind, first.text);
        if (!field)
            return line.Error("kind " + NameOf(kKindNames, kind) + " has no field \"" + first.text +
                              "\"");
        // The value starts at token 2, after the name and the equals sign.
        return line.Expect(1, "=") && ReadValue(line, record, *field, 2);
    }

    // Reads the value at token i and stores it at the field's offset, for named and raw fields
    // alike. Each case ends by refusing further tokens on the line.
    static bool ReadValue(const Reader& line, EventRecord& record, const BodyField& field,
                          size_t i) {
        switch (field.type) {
            case FieldType::Int32: {
                int32_t value = 0;
                if (!line.Int32(i, value)) return false;
                record.SetI32(field.offset, value);
                return line.End(i + 1);
            }
            case FieldType::Int16: {
                int16_t value = 0;
                if (!line.Int16(i, value)) return false;
                record.SetI16(field.offset, value);
                return line.End(i + 1);
            }
            case FieldType::Float: {
                float value = 0;
                if (!line.Float(i, value)) return false;
                record.SetF32(field.offset, value);
                // Float has already moved i past what it read, so i itself is passed here where
                // the integer cases pass i + 1.
                return line.End(i);
            }
            case FieldType::Text: {
                const std::vector<Token>& tokens = line.line().tokens;
                if (i >= tokens.size() || !tokens[i].string) return line.Error("expected a string");
                // A text may fill the field to its last byte, leaving no zero behind it;
                // PaddedText reads such a field back whole.
                if (tokens[i].text.size() > static_cast<size_t>(field.size))
                    return line.Error("text longer than " + std::to_string(field.size) + " bytes");
                runtime::SetBodyText(record, field.offset, field.size, tokens[i].text);
                return line.End(i + 1);
            }
        }
        return false;
    }

    // Turns "@OFFSET TYPE = VALUE" into a nameless field and lets ReadValue do the rest. Unlike
    // RawText, which prints integers only, it also takes f32.
    static bool ReadRawField(const Reader& line, EventRecord& record) {
        std::optional<int64_t> offset = syntax::ParseInteger(line.line().tokens[0].text.substr(1));
        FieldType type = FieldType::Int32;
        if (line.Is(1, "i16"))
            type = FieldType::Int16;
        else if (line.Is(1, "f32"))
            type = FieldType::Float;
        else if (!line.Is(1, "i32"))
            return line.Error("expected i32, i16 or f32");
        const int32_t size = type == FieldType::Int16 ? 2 : 4;
        // The end of the value counts, not only its start: an i32 two bytes before the kind word
        // is refused where an i16 fits. An i32 needs an even offset, not a multiple of four.
        if (!offset || *offset < 0 || *offset % 2 != 0 ||
            *offset + size > static_cast<int64_t>(runtime::BODY_KIND))
            return line.Error("expected an even offset inside the body (below the kind word)");
        const BodyField field{"", static_cast<int32_t>(*offset), type, size, 0};
        return line.Expect(2, "=") && ReadValue(line, record, field, 3);
    }

    // The labels a script record uses are known once the record ends.
    bool FinishRecord() {
        // Before the first head there is no record to close, which counts as success. Finish calls
        // this once more, since no head follows the last record.
        return file_.events.empty() || script_.Finish(file_.events.back(), error_);
    }

    static bool ReadRouteNode(const Reader& line, EventRecord& record) {
        int64_t n = 0;
        runtime::RouteNode node;
        if (!line.Integer(1, 0, runtime::ROUTE_NODE_COUNT - 1, n) || !line.Expect(2, ":") ||
            !line.Int16(3, node.command) || !line.Int16(4, node.parameter) ||
            !line.Int16(5, node.x) || !line.Int16(6, node.y) || !line.End(7))
            return false;
        // Reached only when all four numbers were read, so a faulty line leaves the node as it
        // was.
        runtime::RouteView(record).SetNode(static_cast<int32_t>(n), node);
        return true;
    }

    // The line may start at any slot and hold any number of values that fits, not just the eight
    // that are printed.
    static bool ReadArrayValues(const Reader& line, EventRecord& record) {
        int64_t k = 0;
        if (!line.Integer(1, 0, runtime::ARRAY_SLOTS - 1, k) || !line.Expect(2, ":")) return false;
        const runtime::ArrayView array(record);
        size_t i = 3;
        while (i < line.line().tokens.size()) {
            // Tested before each value, because k runs on from the starting slot: with 256 slots,
            // "values 250:" takes six values and refuses the seventh.
            if (k >= runtime::ARRAY_SLOTS) return line.Error("more than 256 values");
            float value = 0;
            if (!line.Float(i, value)) return false;
            array.SetSlot(static_cast<int32_t>(k++), value);
        }
        return true;
    }

    // Closes the last record, then settles the number of records and checks the size, which
    // depends on that number.
    std::optional<EventFileSource> Finish(int32_t lastLine) {
        if (!FinishRecord()) return std::nullopt;
        if (eventCount_) {
            if (*eventCount_ < static_cast<int64_t>(file_.events.size()))
                return Fail(lastLine, "\"events " + std::to_string(*eventCount_) +
                                          "\" but records up to " +
                                          std::to_string(file_.events.size() - 1));
            // A larger count adds default records at the end: "events 10" after a last record 7
            // adds 8 and 9. Without an events line the last index decides.
            file_.events.resize(static_cast<size_t>(*eventCount_));
        }
        // The unpacked length of header, records, trailer and tail. A given size may exceed it but
        // not fall short of it.
        const uint64_t natural = runtime::EVENT_FILE_HEADER_SIZE +
                                 file_.events.size() * runtime::EVENT_RECORD_SIZE +
                                 runtime::EVENT_FILE_TRAILER_SIZE + file_.tail.size();
        if (file_.size && *file_.size < natural)
            return Fail(lastLine, "size " + std::to_string(*file_.size) + " is less than the " +
                                      std::to_string(natural) + " bytes the file holds");
        // Taken from the list itself, so header and records agree even if the source gave no
        // count.
        file_.header.eventCount = static_cast<int32_t>(file_.events.size());
        // Moves the result out, which leaves the parser good for a single Parse.
        return std::move(file_);
    }

    static constexpr size_t kMaxErrors = 20;

    std::string* error_;        // where the line being read reports
    std::string* const output_;  // the caller's message, every error a line
    std::vector<std::string> errors_;
    EventFileSource file_;
    // Empty if the source has no events line, which differs from a count of 0.
    std::optional<int64_t> eventCount_;
    bool sawRecord_ = false;
    // Carries what the script lines say about labels from one line to the next until FinishRecord
    // closes the record.
    ScriptLineReader script_;
};

}  // namespace

// A new parser for each call, since one keeps the state of its file.
std::optional<EventFileSource> ParseEventSource(std::string_view source, std::string* error) {
    return EventParser(error).Parse(source);
}

// Writes the form that ParseEventSource reads. Each record gets a head, even a blank one, so the
// printed indices have no gaps.
std::string PrintEventSource(const EventFileSource& file) {
    const runtime::EventFileHeader& header = file.header;
    const runtime::ViewRect& view = file.trailer.viewRect;
    std::string out = "event-file\n";
    out += "events " + std::to_string(file.events.size()) + "\n";
    out += "update-count " + std::to_string(header.updateCount) + "\n";
    out += "kept-words " + syntax::FormatHex32(header.keptWords[0]) + " " +
           syntax::FormatHex32(header.keptWords[1]) + "\n";
    out += "range " + std::to_string(header.rangeFirst) + " " + std::to_string(header.rangeCount) +
           "\n";
    out += "view " + std::to_string(view.x1) + " " + std::to_string(view.y1) + " " +
           std::to_string(view.x2) + " " + std::to_string(view.y2) + "\n";
    out += "color-key " + ColorKeyText(file.trailer.colorKey) + "\n";
    if (file.size) out += "size " + std::to_string(*file.size) + "\n";
    out += syntax::FormatTail(file.tail);
    // Gathered once here because the list doesn't depend on the record, and finding it means
    // trying several hundred numbers.
    const std::vector<BodyField> variables = VariableFields();
    for (size_t i = 0; i < file.events.size(); ++i)
        PrintRecord(out, static_cast<int32_t>(i), file.events[i], variables);
    return out;
}

// EventParseFile decides whether the file is acceptable and supplies header, records and trailer.
// The stream is then unpacked here as well, to find what lies behind the trailer.
std::optional<EventFileSource> ReadEventFile(std::span<const uint8_t> file) {
    std::optional<runtime::EventFileImage> image = runtime::EventParseFile(file);
    if (!image) return std::nullopt;
    EventFileSource source;
    source.header = image->header;
    source.events = std::move(image->events);
    source.trailer = image->trailer;

    // What the stream holds after the trailer, and the size word when zeros follow that.
    const int32_t size = base::LoadLE<int32_t>(file.data(), 0);
    const std::vector<uint8_t> data =
        runtime::ZeroRunUnpack(file.subspan(4), static_cast<size_t>(size));
    const size_t used = runtime::EVENT_FILE_HEADER_SIZE +
                        source.events.size() * runtime::EVENT_RECORD_SIZE +
                        runtime::EVENT_FILE_TRAILER_SIZE;
    // Zeros at the end are dropped from the tail, because the size word is enough to account for
    // them.
    if (data.size() > used) source.tail.assign(data.begin() + used, data.end());
    while (!source.tail.empty() && source.tail.back() == 0) source.tail.pop_back();
    // If 1000 bytes are used, the size is 1008 and one nonzero byte leads the rest, the tail keeps
    // that byte; 1001 differs from 1008, so the size is kept too. When both agree it stays empty
    // and no size line is printed.
    if (static_cast<size_t>(size) != used + source.tail.size())
        source.size = static_cast<uint32_t>(size);
    return source;
}

}  // namespace gamedata
