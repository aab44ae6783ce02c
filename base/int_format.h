// Formatting of texts that come from game data, with integer arguments only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace base {

// Formats `format` as printf would with int32 arguments: the conversions d, i, u, x, X, o, c and
// %%, with the flags - + space # 0, a width and a precision. Any other directive is copied as it
// stands, so a game's "%s" or "%n" is only text; arguments past the given ones read as 0. The
// result is cut to `limit` bytes, and no width or precision costs more than that.
std::string FormatIntegers(std::string_view format, std::span<const int32_t> args, std::size_t limit);

}  // namespace base
