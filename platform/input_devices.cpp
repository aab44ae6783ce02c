/*
 * Holds the device logic that needs no operating system: a ring buffer of input records, the table
 * from scan codes to virtual keys, the pressed state of keys and mouse buttons, and the mapping
 * between client and screen coordinates. Key and button changes go through the tables to Count(),
 * which keeps for each virtual key the number of physical keys holding it down; Down() answers
 * from those counts. The coordinate functions keep no state.
 */
#include "platform/input_devices.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

// Windows virtual-key codes used below.
enum : uint8_t {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_MBUTTON = 0x04,
    VK_XBUTTON1 = 0x05,
    VK_XBUTTON2 = 0x06,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_KANA = 0x15,
    VK_CONVERT = 0x1C,
    VK_NONCONVERT = 0x1D,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_LWIN = 0x5B,
    VK_RWIN = 0x5C,
    VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,
    VK_F11 = 0x7A,
    VK_F13 = 0x7C,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_LSHIFT = 0xA0,
    VK_RSHIFT = 0xA1,
    VK_LCONTROL = 0xA2,
    VK_RCONTROL = 0xA3,
    VK_LMENU = 0xA4,
    VK_RMENU = 0xA5,
    VK_OEM_1 = 0xBA,
    VK_OEM_PLUS = 0xBB,
    VK_OEM_COMMA = 0xBC,
    VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF,
    VK_OEM_3 = 0xC0,
    VK_OEM_4 = 0xDB,
    VK_OEM_5 = 0xDC,
    VK_OEM_6 = 0xDD,
    VK_OEM_7 = 0xDE,
    VK_OEM_102 = 0xE2,
};

// Indexed by scan code, with 0x80 added for extended keys: left Ctrl is 0x1D, right Ctrl 0x9D.
// Entries not set here stay 0, which means no virtual key.
constexpr std::array<uint8_t, 256> MakeVirtualKeyTable() {
    std::array<uint8_t, 256> vk{};
    vk[0x01] = VK_ESCAPE;
    for (int i = 0; i < 9; ++i) vk[0x02 + i] = static_cast<uint8_t>('1' + i);
    vk[0x0B] = '0';
    vk[0x0C] = VK_OEM_MINUS;
    vk[0x0D] = VK_OEM_PLUS;
    vk[0x0E] = VK_BACK;
    vk[0x0F] = VK_TAB;
    const char row1[] = "QWERTYUIOP", row2[] = "ASDFGHJKL", row3[] = "ZXCVBNM";
    // The letters double as their virtual-key codes. The loop counts of 10, 9 and 7 leave out the
    // terminating zero of each string.
    for (int i = 0; i < 10; ++i) vk[0x10 + i] = static_cast<uint8_t>(row1[i]);
    vk[0x1A] = VK_OEM_4;
    vk[0x1B] = VK_OEM_6;
    vk[0x1C] = VK_RETURN;
    vk[0x1D] = VK_LCONTROL;
    for (int i = 0; i < 9; ++i) vk[0x1E + i] = static_cast<uint8_t>(row2[i]);
    vk[0x27] = VK_OEM_1;
    vk[0x28] = VK_OEM_7;
    vk[0x29] = VK_OEM_3;
    vk[0x2A] = VK_LSHIFT;
    vk[0x2B] = VK_OEM_5;
    for (int i = 0; i < 7; ++i) vk[0x2C + i] = static_cast<uint8_t>(row3[i]);
    vk[0x33] = VK_OEM_COMMA;
    vk[0x34] = VK_OEM_PERIOD;
    vk[0x35] = VK_OEM_2;
    vk[0x36] = VK_RSHIFT;
    vk[0x37] = VK_MULTIPLY;
    vk[0x38] = VK_LMENU;
    vk[0x39] = VK_SPACE;
    vk[0x3A] = VK_CAPITAL;
    for (int i = 0; i < 10; ++i) vk[0x3B + i] = static_cast<uint8_t>(VK_F1 + i);
    vk[0x45] = VK_NUMLOCK;
    vk[0x46] = VK_SCROLL;
    // Digits of the keypad from scan code 0x47 on, row by row from 7 down to 0. 0xFF skips 0x4A
    // and 0x4E, the minus and plus keys, which are set after the loop.
    const uint8_t keypad[] = {7, 8, 9, 0xFF, 4, 5, 6, 0xFF, 1, 2, 3, 0};
    for (int i = 0; i < 12; ++i)
        if (keypad[i] != 0xFF) vk[0x47 + i] = static_cast<uint8_t>(VK_NUMPAD0 + keypad[i]);
    vk[0x4A] = VK_SUBTRACT;
    vk[0x4E] = VK_ADD;
    vk[0x53] = VK_DECIMAL;
    vk[0x56] = VK_OEM_102;
    vk[0x57] = VK_F11;
    vk[0x58] = VK_F11 + 1;
    for (int i = 0; i < 3; ++i) vk[0x64 + i] = static_cast<uint8_t>(VK_F13 + i);
    vk[0x70] = VK_KANA;
    vk[0x73] = VK_OEM_102;  // the Japanese backslash key beside right Shift
    vk[0x79] = VK_CONVERT;
    vk[0x7B] = VK_NONCONVERT;
    vk[0x7D] = VK_OEM_5;   // yen
    // Shares its virtual key with scan code 0x1C, one of the reasons why holders are counted and
    // not kept as a flag.
    vk[0x9C] = VK_RETURN;  // keypad Enter
    vk[0x9D] = VK_RCONTROL;
    vk[0xB5] = VK_DIVIDE;
    vk[0xB7] = VK_SNAPSHOT;
    vk[0xB8] = VK_RMENU;
    vk[0xC5] = VK_PAUSE;
    // The navigation keys are the keypad codes plus 0x80: Home is 0xC7, keypad 7 is 0x47.
    vk[0xC7] = VK_HOME;
    vk[0xC8] = VK_UP;
    vk[0xC9] = VK_PRIOR;
    vk[0xCB] = VK_LEFT;
    vk[0xCD] = VK_RIGHT;
    vk[0xCF] = VK_END;
    vk[0xD0] = VK_DOWN;
    vk[0xD1] = VK_NEXT;
    vk[0xD2] = VK_INSERT;
    vk[0xD3] = VK_DELETE;
    vk[0xDB] = VK_LWIN;
    vk[0xDC] = VK_RWIN;
    vk[0xDD] = VK_APPS;
    return vk;
}

constexpr std::array<uint8_t, 256> kVirtualKeys = MakeVirtualKeyTable();
// Indexed by mouse button number, so button 2 is the middle one.
constexpr uint8_t kButtonKeys[5] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2};

}  // namespace

void InputBuffer::Push(const InputRecord& record) {
    // When full, the oldest record gives way. With `first_` at 0 it moves to 1, the count drops to
    // 255, and the new record goes to slot (1 + 255) % 256 = 0, the one just freed.
    if (count_ == kInputBufferSize) {
        first_ = (first_ + 1) % kInputBufferSize;
        --count_;
    }
    records_[(first_ + count_) % kInputBufferSize] = record;
    ++count_;
}

uint32_t InputBuffer::Take(InputRecord* out, uint32_t max) {
    const uint32_t taken = std::min(max, count_);
    // Reads across the end of the ring: with `first_` 250, 10 records and room for 8, it copies
    // slots 250 to 255, then 0 and 1, and leaves `first_` at 2 with 2 records.
    for (uint32_t i = 0; i < taken; ++i) out[i] = records_[(first_ + i) % kInputBufferSize];
    first_ = (first_ + taken) % kInputBufferSize;
    count_ -= taken;
    return taken;
}

uint8_t VirtualKeyForScanCode(uint8_t scanCode) { return kVirtualKeys[scanCode]; }

void KeyStates::SetKey(uint8_t scanCode, bool down) {
    // A repeated press or release must not reach Count(), or one physical key would be counted
    // twice and stay down after its release.
    if (scanDown_[scanCode] == down) return;
    scanDown_[scanCode] = down;
    Count(kVirtualKeys[scanCode], down);
}

void KeyStates::SetMouseButton(int32_t button, bool down) {
    // The range is tested before the index is used; numbers outside 0 to 4 are ignored.
    if (button < 0 || button >= 5 || buttonDown_[button] == down) return;
    buttonDown_[button] = down;
    Count(kButtonKeys[button], down);
}

bool KeyStates::Down(int32_t virtualKey) const {
    switch (virtualKey) {
        // The table yields only the left and right codes, so the three either-side codes have no
        // count of their own and are worked out from the pair.
        case VK_SHIFT: return holders_[VK_LSHIFT] || holders_[VK_RSHIFT];
        case VK_CONTROL: return holders_[VK_LCONTROL] || holders_[VK_RCONTROL];
        case VK_MENU: return holders_[VK_LMENU] || holders_[VK_RMENU];
        default: break;
    }
    return virtualKey > 0 && virtualKey < 256 && holders_[virtualKey] > 0;
}

void KeyStates::Clear() { *this = KeyStates{}; }

void KeyStates::Count(uint8_t virtualKey, bool down) {
    // Scan codes without a virtual key all map to 0 and must not be counted together.
    if (virtualKey == 0) return;
    // With both Enter keys held the count is 2; releasing one leaves 1, and the key still reads as
    // down.
    if (down)
        ++holders_[virtualKey];
    else if (holders_[virtualKey] > 0)
        --holders_[virtualKey];
}

Point ClientFromScreen(const base::Rect& present, int32_t screenWidth, int32_t screenHeight,
                       Point pixel) {
    // Only the screen size is a divisor here, so an empty `present` needs no test, unlike in
    // ScreenFromClient().
    if (screenWidth <= 0 || screenHeight <= 0) return pixel;
    // The middle of the pixel, so that the way back lands on the same pixel.
    const int64_t x = (2 * static_cast<int64_t>(pixel.x) + 1) * present.Width() / (2 * screenWidth);
    // With a 640-wide screen shown 1280 wide from 0, pixel 100 gives 201 * 1280 / 1280 = 201
    // across, and ScreenFromClient() turns 201 * 640 / 1280 back into 100. The same holds for the
    // height.
    const int64_t y =
        (2 * static_cast<int64_t>(pixel.y) + 1) * present.Height() / (2 * screenHeight);
    return {present.left + static_cast<int32_t>(x), present.top + static_cast<int32_t>(y)};
}

Point ScreenFromClient(const base::Rect& present, int32_t screenWidth, int32_t screenHeight,
                       Point client) {
    if (present.Empty() || screenWidth <= 0 || screenHeight <= 0) return client;
    // 64-bit products keep large coordinates from overflowing before the division.
    const int64_t x =
        (static_cast<int64_t>(client.x) - present.left) * screenWidth / present.Width();
    const int64_t y =
        (static_cast<int64_t>(client.y) - present.top) * screenHeight / present.Height();
    // Points beside the presented frame land on its nearest edge: with the frame 1280 wide from
    // 100 and a 640-wide screen, client x 1500 gives 700 and becomes 639.
    return {static_cast<int32_t>(std::clamp<int64_t>(x, 0, screenWidth - 1)),
            static_cast<int32_t>(std::clamp<int64_t>(y, 0, screenHeight - 1))};
}

}  // namespace platform
