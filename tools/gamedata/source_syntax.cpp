/*
 * Forms the lexical layer of the source form: text becomes numbered lines of tokens, and values
 * become text that reads back to the same value. Tokenize hands over strings already unescaped and
 * in CP932, so code using LineReader works on token positions and does not deal with quotes or
 * escapes. A failed read in LineReader gives false and, where the caller passed a place for it, a
 * message with the line number, so callers can chain reads with && and stop at the first failure.
 * EscapeCp932 and UnescapeToCp932 are a pair and must be changed together, as must FormatFloat and
 * LineReader::Float.
 */
#include "tools/gamedata/source_syntax.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/text.h"

namespace gamedata::syntax {
namespace {

// Each is a token by itself even without blanks around it, so "[3]" gives three tokens.
bool IsSingle(char c) { return c == '=' || c == ':' || c == '[' || c == ']'; }
// CR counts as blank, so a source with CRLF line ends splits into the same tokens as one with LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A run of CP932 text converts exactly when UTF-8 and back gives the same bytes (some codes
// share one character with another code).
std::optional<std::string> RoundTripUtf8(std::string_view cp932) {
    std::optional<std::string> utf8 = platform::Cp932ToUtf8(cp932);
    if (!utf8) return std::nullopt;
    std::optional<std::string> back = platform::Utf8ToCp932(*utf8);
    if (!back || *back != cp932) return std::nullopt;
    return utf8;
}

void AppendHexEscape(std::string& out, uint8_t byte) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02x", byte);
    out += buffer;
}

void AppendAscii(std::string& out, std::string_view text, size_t& i, Quoting quoting) {
    const char c = text[i];
    const bool body = quoting != Quoting::String;
    // In BodyCrLf a CR LF pair becomes a real line break, while a CR or LF standing alone is
    // escaped below; written raw, the LF would read back as a pair and the CR would be dropped.
    if (c == '\r' && quoting == Quoting::BodyCrLf && i + 1 < text.size() && text[i + 1] == '\n') {
        out += '\n';
        i += 2;
        return;
    }
    ++i;
    switch (c) {
        case '\\': out += "\\\\"; return;
        case '"': out += body ? "\"" : "\\\""; return;
        case '\n': out += quoting == Quoting::BodyLf ? "\n" : "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += body ? "\t" : "\\t"; return;
        default: break;
    }
    if (static_cast<uint8_t>(c) < 0x20 || c == 0x7f)
        AppendHexEscape(out, static_cast<uint8_t>(c));
    else
        out += c;
}

// Appends one run of non-ASCII CP932 text, converted as a whole when it can be and character
// by character, escaping what cannot, when not.
void AppendNonAscii(std::string& out, std::string_view run, Quoting quoting) {
    if (std::optional<std::string> utf8 = RoundTripUtf8(run)) {
        out += *utf8;
        return;
    }
    size_t i = 0;
    while (i < run.size()) {
        const uint8_t b = static_cast<uint8_t>(run[i]);
        if (b < 0x80) {  // the byte after a lead byte that did not pair with it
            AppendAscii(out, run, i, quoting);
            continue;
        }
        const size_t length = platform::IsCp932LeadByte(b) && i + 1 < run.size() ? 2 : 1;
        if (std::optional<std::string> utf8 = RoundTripUtf8(run.substr(i, length))) {
            out += *utf8;
            i += length;
        } else {
            // Just this byte is escaped and the next one is looked at afresh: if that is a
            // backslash, AppendAscii doubles it, so it is not read back as the start of an escape.
            AppendHexEscape(out, b);
            ++i;
        }
    }
}

// Flushes pending UTF-8 into CP932.
bool FlushUtf8(std::string& pending, std::string& out, std::string* error) {
    if (pending.empty()) return true;
    std::optional<std::string> cp932 = platform::Utf8ToCp932(pending);
    if (!cp932) {
        if (error) *error = "text cannot be written in CP932: " + pending;
        return false;
    }
    out += *cp932;
    pending.clear();
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::vector<Line>> Tokenize(std::string_view source, std::string* error) {
    std::vector<Line> lines;
    int32_t number = 0;
    size_t start = 0;
    while (start < source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string_view::npos) end = source.size();
        const std::string_view text = source.substr(start, end - start);
        start = end + 1;
        // Counted for blank and comment lines too, so that messages give the line an editor shows.
        ++number;

        Line line{number, {}};
        size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (IsBlank(c)) {
                ++i;
            } else if (c == '#') {
                break;
            } else if (IsSingle(c)) {
                line.tokens.push_back({std::string(1, c), false});
                ++i;
            } else if (c == '"') {
                size_t close = i + 1;
                // A backslash takes the next character with it, so an escaped quote does not end
                // the string. A backslash last on the line moves `close` past the end, hence the
                // >= below. The text stops at the line break, so a string cannot span lines.
                while (close < text.size() && text[close] != '"')
                    close += text[close] == '\\' ? 2 : 1;
                if (close >= text.size()) {
                    if (error) *error = "line " + std::to_string(number) + ": unclosed string";
                    return std::nullopt;
                }
                std::string message;
                std::optional<std::string> bytes =
                    UnescapeToCp932(text.substr(i + 1, close - i - 1), Quoting::String, &message);
                if (!bytes) {
                    if (error) *error = "line " + std::to_string(number) + ": " + message;
                    return std::nullopt;
                }
                // The flag keeps a quoted "last" apart from the keyword last: LineReader::Is
                // refuses strings.
                line.tokens.push_back({std::move(*bytes), true});
                i = close + 1;
            } else {
                size_t stop = i;
                while (stop < text.size() && !IsBlank(text[stop]) && !IsSingle(text[stop]) &&
                       text[stop] != '"' && text[stop] != '#')
                    ++stop;
                line.tokens.push_back({std::string(text.substr(i, stop - i)), false});
                i = stop;
            }
        }
        // Lines without tokens are left out, so callers may read tokens[0] without a check.
        if (!line.tokens.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<int64_t> ParseInteger(std::string_view word) {
    bool negative = false;
    if (!word.empty() && word[0] == '-') {
        negative = true;
        word.remove_prefix(1);
    }
    int base = 10;
    // The sign has been taken off already, so "-0x10" is -16. A bare "0x" is not treated as
    // hexadecimal and then fails as decimal.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        word.remove_prefix(2);
    }
    if (word.empty() || word.size() > 16) return std::nullopt;
    uint64_t value = 0;
    // Parsing as unsigned refuses a second minus sign, and comparing `end` below refuses trailing
    // characters, as in "12ab".
    const auto [end, rc] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    if (rc != std::errc() || end != word.data() + word.size()) return std::nullopt;
    // The bound of 2^40 leaves room for every 32-bit value, signed or unsigned, and the negation
    // below cannot overflow; callers apply their own range.
    if (value > (uint64_t{1} << 40)) return std::nullopt;
    return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

std::optional<float> ParseFloat(std::string_view word) {
    float value = 0;
    const auto [end, rc] = std::from_chars(word.data(), word.data() + word.size(), value);
    // NaN is refused because FormatFloat writes it as "bits" and its pattern, a form that
    // LineReader::Float handles before it calls this.
    if (rc != std::errc() || end != word.data() + word.size() || std::isnan(value))
        return std::nullopt;
    return value;
}

std::string FormatFloat(float value) {
    if (std::isnan(value)) return "bits " + FormatHex32(std::bit_cast<uint32_t>(value));
    char buffer[64];
    // Without a precision, to_chars gives the shortest text that from_chars turns back into the
    // same float.
    const auto [end, rc] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

std::string FormatHex32(uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08x", value);
    return buffer;
}

std::string FormatHexBytes(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (uint8_t byte : bytes) {
        if (!text.empty()) text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

std::string FormatTail(std::span<const uint8_t> bytes) {
    constexpr size_t kPerLine = 16;
    std::string text;
    // Twenty bytes give a line of 16 and one of 4, and no bytes give no line; min keeps subspan
    // inside the data.
    for (size_t i = 0; i < bytes.size(); i += kPerLine)
        text +=
            "tail " + FormatHexBytes(bytes.subspan(i, std::min(kPerLine, bytes.size() - i))) + "\n";
    return text;
}

std::string EscapeCp932(std::string_view cp932, Quoting quoting) {
    std::string out;
    size_t i = 0;
    while (i < cp932.size()) {
        if (static_cast<uint8_t>(cp932[i]) < 0x80) {
            AppendAscii(out, cp932, i, quoting);
            continue;
        }
        size_t end = i;
        // Stepping two bytes over a lead byte keeps its second byte in the run even when that is
        // in the ASCII range, such as 0x5c, the backslash. A lead byte at the very end steps past
        // the text, so the end is clamped below.
        while (end < cp932.size() && static_cast<uint8_t>(cp932[end]) >= 0x80)
            end += platform::IsCp932LeadByte(static_cast<uint8_t>(cp932[end])) ? 2 : 1;
        end = std::min(end, cp932.size());
        AppendNonAscii(out, cp932.substr(i, end - i), quoting);
        i = end;
    }
    return out;
}

std::optional<std::string> UnescapeToCp932(std::string_view text, Quoting quoting,
                                           std::string* error) {
    std::string out;
    std::string pending;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') continue;  // a line break written by an editor; CR itself is \r
        if (c == '\n' && quoting == Quoting::BodyCrLf) {
            if (!FlushUtf8(pending, out, error)) return std::nullopt;
            out += "\r\n";
            continue;
        }
        if (c != '\\') {
            pending += c;
            continue;
        }
        if (!FlushUtf8(pending, out, error)) return std::nullopt;
        // A backslash at the end of the text gives a zero character here and falls to the
        // unknown-escape error.
        const char e = i + 1 < text.size() ? text[i + 1] : '\0';
        ++i;
        switch (e) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
                const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
                if (high < 0 || low < 0) {
                    if (error) *error = "\\x needs two hexadecimal digits";
                    return std::nullopt;
                }
                // The byte goes straight to the output without conversion, which is how bytes with
                // no exact UTF-8 form survive. `i` stands on the x, so two more characters are
                // skipped.
                out += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default:
                if (error) *error = std::string("unknown escape \\") + e;
                return std::nullopt;
        }
    }
    if (!FlushUtf8(pending, out, error)) return std::nullopt;
    return out;
}

bool LineReader::Is(size_t i, std::string_view word) const {
    return i < line_.tokens.size() && !line_.tokens[i].string && line_.tokens[i].text == word;
}

bool LineReader::Error(const std::string& message) const {
    if (error_) *error_ = "line " + std::to_string(line_.number) + ": " + message;
    return false;
}

bool LineReader::Expect(size_t i, std::string_view word) const {
    return Is(i, word) || Error("expected \"" + std::string(word) + "\"");
}

bool LineReader::End(size_t i) const {
    return i >= line_.tokens.size() || Error("unexpected \"" + line_.tokens[i].text + "\"");
}

bool LineReader::Integer(size_t i, int64_t low, int64_t high, int64_t& value) const {
    if (i >= line_.tokens.size() || line_.tokens[i].string) return Error("expected a number");
    std::optional<int64_t> parsed = ParseInteger(line_.tokens[i].text);
    if (!parsed || *parsed < low || *parsed > high)
        return Error("expected a number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not \"" + line_.tokens[i].text + "\"");
    value = *parsed;
    return true;
}

bool LineReader::Int32(size_t i, int32_t& value) const {
    int64_t wide = 0;
    // Accepts the signed and the unsigned spelling of the same bits: 0xffffffff and -1 both give
    // -1.
    if (!Integer(i, INT32_MIN, UINT32_MAX, wide)) return false;
    value = static_cast<int32_t>(static_cast<uint32_t>(wide));
    return true;
}

bool LineReader::Int16(size_t i, int16_t& value) const {
    int64_t wide = 0;
    // As in Int32, the upper half wraps: 40000 becomes 40000 - 65536 = -25536.
    if (!Integer(i, INT16_MIN, UINT16_MAX, wide)) return false;
    value = static_cast<int16_t>(static_cast<uint16_t>(wide));
    return true;
}

// `i` moves past what was read, two tokens for "bits 0x7fc00000" and one for a plain number, so
// several floats can be read in a row.
bool LineReader::Float(size_t& i, float& value) const {
    if (Is(i, "bits")) {
        int64_t bits = 0;
        if (!Integer(i + 1, 0, UINT32_MAX, bits)) return false;
        value = std::bit_cast<float>(static_cast<uint32_t>(bits));
        i += 2;
        return true;
    }
    std::optional<float> parsed;
    if (i < line_.tokens.size() && !line_.tokens[i].string)
        parsed = ParseFloat(line_.tokens[i].text);
    if (!parsed) return Error("expected a float");
    value = *parsed;
    ++i;
    return true;
}

bool LineReader::Byte(size_t i, uint8_t& value) const {
    const bool word = i < line_.tokens.size() && !line_.tokens[i].string;
    // A missing or quoted token becomes an empty text, which the length test refuses before
    // text[0] is read.
    const std::string& text = word ? line_.tokens[i].text : std::string();
    if (text.size() != 2 || HexDigit(text[0]) < 0 || HexDigit(text[1]) < 0)
        return Error("expected a byte as two hexadecimal digits");
    value = static_cast<uint8_t>(HexDigit(text[0]) * 16 + HexDigit(text[1]));
    return true;
}

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Edits between two words, letters compared without case; a case-only difference costs nothing.
size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // One row of the distance table is kept. `diagonal` holds what the previous row had one
        // column to the left, a cell already overwritten by then. Swapped neighbours cost two
        // edits: "widht" to "width" is 2.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            const size_t change = LowerAscii(a[i - 1]) == LowerAscii(b[j - 1]) ? 0 : 1;
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + change});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string DidYouMean(std::string_view word, std::span<const std::string_view> names) {
    // Short words get less slack, since two edits in four letters would match many unrelated
    // names.
    const size_t allowed = word.size() <= 4 ? 1 : 2;
    std::string_view best;
    // Starting one above the limit means a name must be within it to win; with the strict
    // comparison below, the first of equally near names stays.
    size_t bestDistance = allowed + 1;
    for (const std::string_view name : names) {
        // Names whose length alone puts them too far away are not measured.
        const size_t gap = name.size() > word.size() ? name.size() - word.size() : word.size() - name.size();
        if (gap > allowed) continue;
        const size_t distance = EditDistance(word, name);
        if (distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    if (best.empty()) return {};
    return " (did you mean \"" + std::string(best) + "\"?)";
}

}  // namespace gamedata::syntax
