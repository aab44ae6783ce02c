/*
 * Converts text between CP932 and UTF-8 through iconv and compares strings without regard to ASCII
 * case. The three public conversions share one loop, which either gives up at the first bad byte
 * or puts '?' in its place. Each call opens and closes its own converter, so no state is shared.
 */
#include "platform/text.h"

#include <cerrno>
#include <iconv.h>

namespace platform {
namespace {

// "CP932", not "SHIFT_JIS": the latter turns the backslash and the tilde into other signs.
// With `lossy`, each byte that does not convert becomes '?' and the conversion goes on.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view in,
                                   bool lossy) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    char buffer[256];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Appended before the result is checked, since iconv may have converted some input before
        // it stopped.
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (rc != static_cast<size_t>(-1)) continue;
        // A full buffer is no error: src and srcLeft have moved on, and the next pass takes up the
        // rest.
        if (errno == E2BIG) continue;
        if (!lossy) {
            ok = false;
            break;
        }
        // A character cut off at the end lands here too: 'A' followed by a lone 0x81 gives "A?".
        out.push_back('?');
        ++src;
        --srcLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    iconv_close(cd);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
    return Convert("UTF-8", "CP932", cp932, false);
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
    return Convert("CP932", "UTF-8", utf8, false);
}

std::string Cp932ToUtf8Lossy(std::string_view cp932) {
    // The fallback applies only when iconv_open fails; the input then comes back unconverted.
    return Convert("UTF-8", "CP932", cp932, true).value_or(std::string(cp932));
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace platform
