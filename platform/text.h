// Game text is CP932 bytes everywhere inside the program; these convert at the edge.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Strict conversions: nothing when a byte sequence has no counterpart.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// For display only: what cannot be converted becomes '?'.
std::string Cp932ToUtf8Lossy(std::string_view cp932);

// A first byte of a double-byte CP932 character.
inline bool IsCp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Equal when only the case of ASCII letters differs, as the system's file and resource names are.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace platform
