/*
 * Parses the text of an input script into a list of device changes sorted by poll number.
 * ParseInputScript() cuts the text into lines, SplitLine() cuts each line into words, and
 * ReadLine() picks the command and appends its changes, with small readers for numbers, keys, axes
 * and joystick controls. The current frame number is carried from line to line: a frame line sets
 * it and the changes after it are stamped with it. Problems travel up as constant texts, null
 * meaning success, and the first one ends the parse.
 */
#include "platform/headless/input_script.h"

#include <cctype>
#include <charconv>
#include <cstring>

#include "platform/input.h"
#include "platform/input_devices.h"

namespace platform::headless {
namespace {

// The longest command, joy, has five words. The sixth slot lets a line with one word too many
// reach its command's own count check; seven words or more give "too many words".
constexpr int32_t kMaxWords = 6;

// The words are views into the script text, so a Line must not outlive that text.
struct Line {
    std::string_view words[kMaxWords];
    int32_t count = 0;
    bool tooLong = false;
};

Line SplitLine(std::string_view text) {
    // A comment may start anywhere, even in the middle of a word: "down#x" reads as "down".
    if (const size_t hash = text.find('#'); hash != std::string_view::npos)
        text = text.substr(0, hash);
    Line line;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        size_t end = at;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        // Only blanks were left. A carriage return counts as a blank as well, so CRLF line ends
        // need no special care.
        if (end == at) break;
        if (line.count == kMaxWords) {
            line.tooLong = true;
            break;
        }
        line.words[line.count++] = text.substr(at, end - at);
        at = end;
    }
    return line;
}

// Ignores case in `a` only, so `b` must be given in lower case.
bool Equal(std::string_view a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

bool ReadInt(std::string_view word, int64_t low, int64_t high, int64_t& value) {
    int base = 10;
    // std::from_chars does not take a 0x prefix, so it is removed here: "0x2C" is read as "2C" in
    // base 16 and gives 44. A bare "0x" stays decimal and fails on the leftover x.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        word.remove_prefix(2);
        base = 16;
    }
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    // The whole word must be used up, so "12a" is refused. `value` may already be overwritten when
    // the range test fails.
    return error == std::errc() && end == word.data() + word.size() && value >= low &&
           value <= high;
}

// A key by scan code (0x2C) or by name: a letter or digit, f1-f12, or one of the names below,
// found through the virtual key the name stands for.
bool ReadKey(std::string_view word, uint32_t& scanCode) {
    int64_t code = 0;
    // The length test keeps a lone "0" for the digit key, while "0x2C" and "044" are both scan
    // code 44.
    if (word.size() > 2 && word[0] == '0' && ReadInt(word, 0, 255, code)) {
        scanCode = static_cast<uint32_t>(code);
        return true;
    }
    static const struct {
        const char* name;
        uint8_t virtualKey;
    } kNames[] = {
        {"up", 0x26},     {"down", 0x28},   {"left", 0x25},  {"right", 0x27},     {"space", 0x20},
        {"enter", 0x0D},  {"escape", 0x1B}, {"tab", 0x09},   {"backspace", 0x08}, {"lshift", 0xA0},
        {"rshift", 0xA1}, {"lctrl", 0xA2},  {"rctrl", 0xA3}, {"lalt", 0xA4},      {"ralt", 0xA5},
    };
    int32_t virtualKey = 0;
    // The virtual key of a letter or digit is its upper-case ASCII code, so "a" gives 0x41. A lone
    // "f" is taken here as the letter; "f5" goes on to the next branch and gives 0x74.
    if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0])))
        virtualKey = std::toupper(static_cast<unsigned char>(word[0]));
    else if (word.size() >= 2 && (word[0] == 'f' || word[0] == 'F') &&
             ReadInt(word.substr(1), 1, 12, code))
        virtualKey = 0x70 + static_cast<int32_t>(code) - 1;
    for (const auto& entry : kNames)
        if (Equal(word, entry.name)) virtualKey = entry.virtualKey;
    // Zero also marks scan codes without a key in the table, so searching for it would match one
    // of those.
    if (virtualKey == 0) return false;
    // The lowest matching scan code wins: "enter" gives 0x1C, not the keypad's 0x9C, which has to
    // be written as a number.
    for (uint32_t scan = 0; scan < 256; ++scan)
        if (VirtualKeyForScanCode(static_cast<uint8_t>(scan)) == virtualKey) {
            scanCode = scan;
            return true;
        }
    return false;
}

bool ReadDown(std::string_view word, uint32_t& data) {
    if (Equal(word, "down"))
        data = kButtonDown;
    else if (Equal(word, "up"))
        data = 0;
    else
        return false;
    return true;
}

bool ReadAxis(std::string_view word, uint32_t& offset) {
    static const char* const kAxes[kJoyAxisCount] = {"x",  "y",  "z",       "rx",
                                                     "ry", "rz", "slider0", "slider1"};
    for (int32_t i = 0; i < kJoyAxisCount; ++i)
        if (Equal(word, kAxes[i])) {
            // Axis offsets are four apart, so "rz", at index 5, gives 20.
            offset = kJoyAxis0 + 4 * static_cast<uint32_t>(i);
            return true;
        }
    return false;
}

// One joystick line after "joy J": "button B down|up", "axis A V" or "pov P V".
const char* ReadJoystick(const Line& line, ScriptedChange& change) {
    int64_t number = 0, value = 0;
    if (line.count != 5 || !ReadInt(line.words[1], 1, kMaxJoysticks, number))
        return "joy takes a joystick 1-16 and three words";
    // Scripts count joysticks from 1, devices start at 2: joystick 1 is device 2 and joystick 16
    // is device 17. `number` is free for reuse after this.
    change.device = kJoystickDevice + static_cast<int32_t>(number) - 1;
    const std::string_view what = line.words[2];
    if (Equal(what, "button")) {
        if (!ReadInt(line.words[3], 0, kJoyButtonCount - 1, number)) return "button 0-31 expected";
        change.offset = kJoyButton0 + static_cast<uint32_t>(number);
        return ReadDown(line.words[4], change.data) ? nullptr : "down or up expected";
    }
    // Axis and pov share this check. Negative values wrap to unsigned, so a pov value of -1 is
    // stored as 0xFFFFFFFF, which is kPovCentred.
    if (!ReadInt(line.words[4], INT32_MIN, INT32_MAX, value)) return "a 32-bit value expected";
    change.data = static_cast<uint32_t>(value);
    if (Equal(what, "axis"))
        return ReadAxis(line.words[3], change.offset) ? nullptr : "unknown axis";
    if (Equal(what, "pov")) {
        if (!ReadInt(line.words[3], 0, kJoyPovCount - 1, number)) return "pov 0-3 expected";
        change.offset = kJoyPov0 + 4 * static_cast<uint32_t>(number);
        return nullptr;
    }
    return "button, axis or pov expected";
}

// Adds the changes of one line to the script; an error text, or null.
const char* ReadLine(const Line& line, uint32_t& frame, InputScript& script) {
    const std::string_view command = line.words[0];
    int64_t a = 0, b = 0;
    if (Equal(command, "joysticks")) {
        // Frame 0 means that no frame line has been read yet, as frame lines start at 1.
        if (frame != 0) return "joysticks must come before the first frame";
        if (line.count != 2 || !ReadInt(line.words[1], 0, kMaxJoysticks, a))
            return "joysticks 0-16 expected";
        script.joysticks = static_cast<int32_t>(a);
        return nullptr;
    }
    if (Equal(command, "frame")) {
        if (line.count != 2 || !ReadInt(line.words[1], 1, UINT32_MAX, a))
            return "frame number expected";
        // Strictly rising frames keep `changes` sorted, which the playback depends on when it
        // stops at the first later frame.
        if (a <= frame) return "frames must increase";
        frame = static_cast<uint32_t>(a);
        return nullptr;
    }
    if (frame == 0) return "a frame line must come first";
    // The mouse is the default device; button and wheel keep it, key and joy replace it.
    ScriptedChange change{frame, kMouseDevice, 0, 0};
    if (Equal(command, "key")) {
        change.device = kKeyboardDevice;
        if (line.count != 3 || !ReadKey(line.words[1], change.offset))
            return "key takes a scan code or key name";
        if (!ReadDown(line.words[2], change.data)) return "down or up expected";
    } else if (Equal(command, "button")) {
        if (line.count != 3 || !ReadInt(line.words[1], 0, 3, a)) return "button 0-3 expected";
        change.offset = kMouseButton0 + static_cast<uint32_t>(a);
        if (!ReadDown(line.words[2], change.data)) return "down or up expected";
    } else if (Equal(command, "move")) {
        if (line.count != 3 || !ReadInt(line.words[1], -65536, 65536, a) ||
            !ReadInt(line.words[2], -65536, 65536, b))
            return "move takes two distances";
        // One move line gives up to two changes, x before y, and none for a distance of 0. They
        // are added here, so the branch returns before the common push at the end.
        if (a != 0)
            script.changes.push_back({frame, kMouseDevice, kMouseX, static_cast<uint32_t>(a)});
        if (b != 0)
            script.changes.push_back({frame, kMouseDevice, kMouseY, static_cast<uint32_t>(b)});
        return nullptr;
    } else if (Equal(command, "wheel")) {
        if (line.count != 2 || !ReadInt(line.words[1], -1000, 1000, a))
            return "wheel takes notches";
        change.offset = kMouseWheel;
        // Two notches give 240; one notch back gives -120, stored as 0xFFFFFF88.
        change.data = static_cast<uint32_t>(a * kWheelNotch);
    } else if (Equal(command, "joy")) {
        // A joystick number above the declared count is accepted here; its changes are dropped
        // when they are applied.
        if (const char* error = ReadJoystick(line, change)) return error;
    } else {
        return "unknown command";
    }
    script.changes.push_back(change);
    return nullptr;
}

}  // namespace

bool ParseInputScript(std::string_view text, InputScript& script, std::string& error) {
    // Filled on the side and moved to `script` only after the last line, so a failed parse leaves
    // the caller's script untouched.
    InputScript read;
    uint32_t frame = 0;
    int32_t number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view lineText = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank and comment lines are counted too, so the number in the message matches the line
        // in the file.
        ++number;
        const Line line = SplitLine(lineText);
        if (line.count == 0 && !line.tooLong) continue;
        const char* problem = line.tooLong ? "too many words" : ReadLine(line, frame, read);
        if (problem) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    script = std::move(read);
    return true;
}

}  // namespace platform::headless
