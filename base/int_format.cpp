/*
 * Expands printf-like directives with int32 arguments without calling a C formatting function.
 * FormatIntegers walks the format once and offers each '%' that does not start "%%" to
 * ParseDirective, which fills a Directive; Convert then combines that with one argument, taking
 * its digits from Digits. The caller's limit also caps width and precision, so a huge count in the
 * text cannot make a huge string.
 */
#include "base/int_format.h"

#include <algorithm>

namespace base {

namespace {

// hasPrecision is kept apart from precision because "%.0d" and "%.d" both store 0, which differs
// from no precision: it prints a zero value as no digits and turns zero padding off.
struct Directive {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    std::size_t width = 0;
    bool hasPrecision = false;
    std::size_t precision = 0;
    char conversion = 0;
};

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of digits, saturating at `cap`: a width beyond the result's limit pads nothing more.
std::size_t ReadCount(std::string_view text, std::size_t& at, std::size_t cap) {
    std::size_t value = 0;
    while (at < text.size() && IsDigit(text[at])) {
        // Clamped at each step while the digits are still consumed: with cap 100, "1234" goes 1,
        // 12, 100, 100.
        value = std::min(cap, value * 10 + static_cast<std::size_t>(text[at] - '0'));
        ++at;
    }
    return value;
}

// Parses the directive after a '%' at `at`; false when it is not one this formatter knows.
bool ParseDirective(std::string_view text, std::size_t& at, std::size_t cap, Directive& d) {
    // Flags come in any order and may repeat. A leading 0 is taken here, so "%08d" means the zero
    // flag and width 8.
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '-') d.left = true;
        else if (c == '+') d.plus = true;
        else if (c == ' ') d.space = true;
        else if (c == '#') d.alternate = true;
        else if (c == '0') d.zero = true;
        else break;
    }
    d.width = ReadCount(text, at, cap);
    if (at < text.size() && text[at] == '.') {
        ++at;
        d.hasPrecision = true;
        d.precision = ReadCount(text, at, cap);
    }
    if (at >= text.size()) return false;
    d.conversion = text[at];
    switch (d.conversion) {
        case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'c': ++at; return true;
        default: return false;
    }
}

std::string Digits(uint32_t magnitude, char conversion) {
    const unsigned base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
    const char* set = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    // The longest result is 11 digits, a full 32-bit value in octal.
    char reversed[32];
    int count = 0;
    // Runs at least once, so that 0 yields "0"; digits come out lowest first and are reversed
    // below.
    do {
        reversed[count++] = set[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    std::string digits;
    while (count > 0) digits += reversed[--count];
    return digits;
}

std::string Convert(const Directive& d, int32_t value) {
    if (d.conversion == 'c') {
        std::string text(1, static_cast<char>(static_cast<uint8_t>(value)));
        const std::size_t pad = d.width > 1 ? d.width - 1 : 0;
        return d.left ? text + std::string(pad, ' ') : std::string(pad, ' ') + text;
    }
    const bool isSigned = d.conversion == 'd' || d.conversion == 'i';
    const bool negative = isSigned && value < 0;
    // The magnitude in 64 bits, so that the smallest int32 shows as itself.
    const int64_t wide = value;
    // For the unsigned conversions the bits are reread: -1 with %u gives 4294967295.
    const uint32_t magnitude = isSigned ? static_cast<uint32_t>(negative ? -wide : wide)
                                        : static_cast<uint32_t>(value);
    std::string digits = Digits(magnitude, d.conversion);
    if (d.hasPrecision && d.precision == 0 && magnitude == 0) digits.clear();
    // Precision counts digits without the sign, which is added later: "%.3d" of -5 gives "-005".
    if (d.hasPrecision && digits.size() < d.precision)
        digits = std::string(d.precision - digits.size(), '0') + digits;
    std::string prefix;
    if (negative) prefix = "-";
    else if (isSigned && d.plus) prefix = "+";
    else if (isSigned && d.space) prefix = " ";
    if (d.alternate && magnitude != 0 && d.conversion == 'x') prefix += "0x";
    if (d.alternate && magnitude != 0 && d.conversion == 'X') prefix += "0X";
    // Comes after the precision padding, whose zero may already serve: "%#.3o" of 8 stays "010",
    // while "%#.0o" of 0 regains its "0".
    if (d.alternate && d.conversion == 'o' && (digits.empty() || digits[0] != '0')) digits = "0" + digits;

    const std::size_t length = prefix.size() + digits.size();
    const std::size_t pad = d.width > length ? d.width - length : 0;
    if (d.left) return prefix + digits + std::string(pad, ' ');
    // Zeros go between sign and digits, spaces before the sign: "%05d" of -42 gives "-0042",
    // "%5.3d" gives " -042".
    if (d.zero && !d.hasPrecision) return prefix + std::string(pad, '0') + digits;
    return std::string(pad, ' ') + prefix + digits;
}

}  // namespace

std::string FormatIntegers(std::string_view format, std::span<const int32_t> args, std::size_t limit) {
    std::string out;
    std::size_t next = 0;
    std::size_t at = 0;
    while (at < format.size() && out.size() < limit) {
        const char c = format[at];
        if (c != '%') {
            out += c;
            ++at;
            continue;
        }
        if (at + 1 < format.size() && format[at + 1] == '%') {
            out += '%';
            at += 2;
            continue;
        }
        // ParseDirective moves its position even when it fails, so it gets a copy and `at`
        // advances past the directive only on success.
        std::size_t end = at + 1;
        Directive d;
        if (!ParseDirective(format, end, limit, d)) {
            // Not ours: the '%' stands as text and the rest is read on as text.
            out += c;
            ++at;
            continue;
        }
        // An argument is used up only by a parsed directive: "%s %d" with the single argument 7
        // gives "%s 7".
        const int32_t value = next < args.size() ? args[next] : 0;
        ++next;
        out += Convert(d, value);
        at = end;
    }
    // The last piece may overshoot, since the loop tests the length only before adding: with limit
    // 8, "ab%8d" builds 10 bytes.
    if (out.size() > limit) out.resize(limit);
    return out;
}

}  // namespace base
