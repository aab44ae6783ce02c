/*
 * Turns SDL's key and mouse button numbers into the ones the rest of the platform code works with.
 * The key table is built once at compile time and never changes, so a key lookup is a bounds check
 * and an array read. Both the input devices and the display's event translation go through these
 * functions, so a changed entry alters buffered key data and window key events alike. Input
 * without a counterpart gives 0 for a key and -1 for a mouse button.
 */
#include "platform/sdl/sdl_keys.h"

#include <array>

namespace platform::sdl {
namespace {

// SDL scancodes to PC set-1 scan codes (extended keys with 0x80), by the key's place.
constexpr std::array<uint8_t, SDL_NUM_SCANCODES> MakeScanCodeTable() {
    // Zero-filled, so a key not listed below reads as 0, which SdlInput::OnKey drops.
    std::array<uint8_t, SDL_NUM_SCANCODES> set1{};
    // Indexed by letter, A to Z, as SDL numbers them; the values follow the key's place on the
    // board, so A is 0x1E but B is 0x30.
    const uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (int i = 0; i < 26; ++i) set1[SDL_SCANCODE_A + i] = letters[i];
    // SDL puts 0 after 9, as the scan codes do: key 0 is i = 9 and gets 0x0B.
    for (int i = 0; i < 10; ++i)
        set1[SDL_SCANCODE_1 + i] = static_cast<uint8_t>(0x02 + i);  // 1-9, 0
    // The run ends at F10 with 0x44; 0x45 and 0x46 belong to Num Lock and Scroll Lock, so F11 and
    // F12 are set apart.
    for (int i = 0; i < 10; ++i) set1[SDL_SCANCODE_F1 + i] = static_cast<uint8_t>(0x3B + i);
    set1[SDL_SCANCODE_F11] = 0x57;
    set1[SDL_SCANCODE_F12] = 0x58;
    for (int i = 0; i < 3; ++i) set1[SDL_SCANCODE_F13 + i] = static_cast<uint8_t>(0x64 + i);
    const uint8_t keypad[10] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52};
    for (int i = 0; i < 10; ++i) set1[SDL_SCANCODE_KP_1 + i] = keypad[i];  // 1-9, 0
    // Extended keys carry 0x80 to stay distinct from their twins: right Ctrl is 0x1D + 0x80 =
    // 0x9D. Some keys share a code, such as the two with 0x2B, so the table cannot be reversed.
    const struct {
        SDL_Scancode sdl;
        uint8_t set1;
    } others[] = {
        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_ESCAPE, 0x01},
        {SDL_SCANCODE_BACKSPACE, 0x0E},
        {SDL_SCANCODE_TAB, 0x0F},
        {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_MINUS, 0x0C},
        {SDL_SCANCODE_EQUALS, 0x0D},
        {SDL_SCANCODE_LEFTBRACKET, 0x1A},
        {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
        {SDL_SCANCODE_BACKSLASH, 0x2B},
        {SDL_SCANCODE_NONUSHASH, 0x2B},
        {SDL_SCANCODE_SEMICOLON, 0x27},
        {SDL_SCANCODE_APOSTROPHE, 0x28},
        {SDL_SCANCODE_GRAVE, 0x29},  // hankaku/zenkaku
        {SDL_SCANCODE_COMMA, 0x33},
        {SDL_SCANCODE_PERIOD, 0x34},
        {SDL_SCANCODE_SLASH, 0x35},
        {SDL_SCANCODE_CAPSLOCK, 0x3A},
        {SDL_SCANCODE_PRINTSCREEN, 0xB7},
        {SDL_SCANCODE_SCROLLLOCK, 0x46},
        {SDL_SCANCODE_PAUSE, 0xC5},
        {SDL_SCANCODE_INSERT, 0xD2},
        {SDL_SCANCODE_HOME, 0xC7},
        {SDL_SCANCODE_PAGEUP, 0xC9},
        {SDL_SCANCODE_DELETE, 0xD3},
        {SDL_SCANCODE_END, 0xCF},
        {SDL_SCANCODE_PAGEDOWN, 0xD1},
        {SDL_SCANCODE_RIGHT, 0xCD},
        {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
        {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_KP_MULTIPLY, 0x37},
        {SDL_SCANCODE_KP_MINUS, 0x4A},
        {SDL_SCANCODE_KP_PLUS, 0x4E},
        {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
        {SDL_SCANCODE_APPLICATION, 0xDD},
        {SDL_SCANCODE_POWER, 0xDE},
        {SDL_SCANCODE_KP_EQUALS, 0x8D},
        {SDL_SCANCODE_KP_COMMA, 0xB3},
        {SDL_SCANCODE_INTERNATIONAL1, 0x73},  // ro
        {SDL_SCANCODE_INTERNATIONAL2, 0x70},  // katakana/hiragana
        {SDL_SCANCODE_INTERNATIONAL3, 0x7D},  // yen
        {SDL_SCANCODE_INTERNATIONAL4, 0x79},  // henkan
        {SDL_SCANCODE_INTERNATIONAL5, 0x7B},  // muhenkan
        {SDL_SCANCODE_LANG3, 0x70},
        {SDL_SCANCODE_LANG4, 0x70},
        {SDL_SCANCODE_MUTE, 0xA0},
        {SDL_SCANCODE_VOLUMEDOWN, 0xAE},
        {SDL_SCANCODE_VOLUMEUP, 0xB0},
        {SDL_SCANCODE_SLEEP, 0xDF},
        {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_LALT, 0x38},
        {SDL_SCANCODE_LGUI, 0xDB},
        {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_RSHIFT, 0x36},
        {SDL_SCANCODE_RALT, 0xB8},
        {SDL_SCANCODE_RGUI, 0xDC},
    };
    for (const auto& key : others) set1[key.sdl] = key.set1;
    return set1;
}

constexpr std::array<uint8_t, SDL_NUM_SCANCODES> kScanCodes = MakeScanCodeTable();

}  // namespace

uint8_t ScanCodeFor(SDL_Scancode scancode) {
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? kScanCodes[scancode] : 0;
}

// SDL counts left, middle, right; here right comes before middle, so SDL's 3 becomes 1. The
// display passes on 0 to 2 only, while the input buffers 0 to 3.
int32_t MouseButton(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return -1;
    }
}

}  // namespace platform::sdl
