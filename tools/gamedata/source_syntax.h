// The lexical side of the source form, shared by its file kinds: lines of tokens, numbers, and
// CP932 text written as UTF-8 with escapes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gamedata::syntax {

struct Token {
    std::string text;     // a word as written, or a string's CP932 bytes
    bool string = false;  // written in double quotes
};

struct Line {
    int32_t number = 0;  // 1-based, for messages
    std::vector<Token> tokens;
};

// Splits source text into lines of tokens: words, double-quoted strings, and the single
// characters = : [ ]. A "#" outside a string starts a comment; lines without tokens are dropped.
// Gives nothing, with a message naming the line, when a string is not closed or cannot be
// written in CP932.
std::optional<std::vector<Line>> Tokenize(std::string_view source, std::string* error);

std::optional<int64_t> ParseInteger(std::string_view word);  // decimal, or 0x hexadecimal
std::optional<float> ParseFloat(std::string_view word);      // decimal, inf, -inf
std::string FormatFloat(float value);  // shortest exact decimal; "bits 0x..." for a NaN
std::string FormatHex32(uint32_t value);
// Bytes as two hexadecimal digits each, separated by blanks.
std::string FormatHexBytes(std::span<const uint8_t> bytes);
// Bytes after a file's known parts, as "tail" lines of 16 bytes.
std::string FormatTail(std::span<const uint8_t> bytes);

// " (did you mean \"X\"?)" for the name nearest `word` when it is close enough (a letter or
// two off, or only the case), else "".
std::string DidYouMean(std::string_view word, std::span<const std::string_view> names);

// How CP932 text is written in UTF-8: in a quoted string, or as the body of a text source whose
// line breaks stand for LF or for CR LF.
enum class Quoting { String, BodyLf, BodyCrLf };
// Writes CP932 bytes as UTF-8; what has no exact round trip is escaped (\\ \" \r \n \t \xHH).
std::string EscapeCp932(std::string_view cp932, Quoting quoting);
// Reads such text back; nothing, with a message, for a bad escape or unconvertible text.
std::optional<std::string> UnescapeToCp932(std::string_view text, Quoting quoting,
                                           std::string* error);

// Reads the tokens of one line by position; every failure writes a message naming the line
// and returns false.
class LineReader {
public:
    LineReader(const Line& line, std::string* error) : line_(line), error_(error) {}

    const Line& line() const { return line_; }
    bool Is(size_t i, std::string_view word) const;
    bool Error(const std::string& message) const;
    bool Expect(size_t i, std::string_view word) const;
    bool End(size_t i) const;  // no token from i on
    bool Integer(size_t i, int64_t low, int64_t high, int64_t& value) const;
    bool Int32(size_t i, int32_t& value) const;  // -2^31 .. 2^32-1, kept as its low 32 bits
    bool Int16(size_t i, int16_t& value) const;  // -2^15 .. 2^16-1, kept as its low 16 bits
    // A decimal number, inf or -inf, or "bits" and a bit pattern (two tokens); i moves past it.
    bool Float(size_t& i, float& value) const;
    bool Byte(size_t i, uint8_t& value) const;  // two hexadecimal digits

private:
    const Line& line_;
    std::string* error_;
};

}  // namespace gamedata::syntax
