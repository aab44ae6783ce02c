// A recording stand-in for the engine layer of the display routines: each call becomes a line of
// text ("BltKey 10 20 11 32,0,64,32"). Tests derive their stand-in from it, adding the calls
// their routines make.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "base/rect.h"

namespace test_support {

struct EngineRecorder {
    static inline std::vector<std::string> calls;

    // Puts a space before each argument and lets its type pick the Put overload: Log("Blt", 1, 2,
    // 3, rect) gives "Blt 1 2 3 0,0,8,8" for an 8 x 8 rectangle at the origin.
    template <typename... Args>
    static void Log(const char* name, const Args&... args) {
        std::ostringstream line;
        line << name;
        ((line << ' ', Put(line, args)), ...);
        calls.push_back(line.str());
    }
    static void Put(std::ostringstream& out, int32_t v) { out << v; }
    // Unsigned values, 255 as "ff", are told apart from signed ones; the stream must return to
    // decimal or later integers would print in hex too.
    static void Put(std::ostringstream& out, uint32_t v) { out << std::hex << v << std::dec; }
    // Default precision keeps six significant digits, so 0.1234567 is recorded as 0.123457.
    static void Put(std::ostringstream& out, float v) { out << v; }
    static void Put(std::ostringstream& out, const char* v) { out << v; }
    // The quotes keep a text with spaces apart from the arguments around it.
    static void Put(std::ostringstream& out, const std::string& v) { out << '"' << v << '"'; }
    static void Put(std::ostringstream& out, const base::Rect& r) {
        out << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom;
    }

    static void BltKey(int32_t x, int32_t y, int32_t obj, const base::Rect& s) {
        Log("BltKey", x, y, obj, s);
    }
    static void Blt(int32_t x, int32_t y, int32_t obj, const base::Rect& s) {
        Log("Blt", x, y, obj, s);
    }
    static void BlitHalf(int32_t x, int32_t y, int32_t obj, const base::Rect& s) {
        Log("BlitHalf", x, y, obj, s);
    }
    static void BlitAdd(int32_t x, int32_t y, int32_t obj, const base::Rect& s) {
        Log("BlitAdd", x, y, obj, s);
    }
    static void BlitAlpha(int32_t x, int32_t y, float a, int32_t obj, const base::Rect& s) {
        Log("BlitAlpha", x, y, a, obj, s);
    }
    static void BlitAddAlpha(int32_t x, int32_t y, float a, int32_t obj, const base::Rect& s) {
        Log("BlitAddAlpha", x, y, a, obj, s);
    }
};

}  // namespace test_support
