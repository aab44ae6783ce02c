// What the input backends share: the device buffer, the virtual-key state, the scan-code to
// virtual-key table and the cursor mapping of full screen. Only backends include this.
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "platform/input.h"

namespace platform {

// A device's buffer of kInputBufferSize records. When it is full the oldest record is dropped,
// so that the latest change of every key and button survives.
class InputBuffer {
public:
    void Push(const InputRecord& record);
    uint32_t Take(InputRecord* out, uint32_t max);
    void Clear() { first_ = count_ = 0; }
    uint32_t Count() const { return count_; }

private:
    InputRecord records_[kInputBufferSize];
    uint32_t first_ = 0, count_ = 0;
};

// The Windows virtual-key code of a scan code by its place on a US or Japanese keyboard: sided
// codes for Shift, Ctrl and Alt, keypad digits as with Num Lock on; 0 for none.
uint8_t VirtualKeyForScanCode(uint8_t scanCode);

// Virtual-key state kept from scan-code and mouse-button changes.
class KeyStates {
public:
    void SetKey(uint8_t scanCode, bool down);
    void SetMouseButton(int32_t button, bool down);  // 0 left, 1 right, 2 middle, 3 and 4 extra
    bool Down(int32_t virtualKey) const;
    void Clear();

private:
    void Count(uint8_t virtualKey, bool down);

    bool scanDown_[256] = {};
    bool buttonDown_[5] = {};
    uint8_t holders_[256] = {};  // scan codes and buttons now holding each virtual key down
};

// Full screen: the client point showing a pixel of the game's screen, and the pixel under a
// client point (clamped to the screen), for a frame presented in `present`.
Point ClientFromScreen(const base::Rect& present, int32_t screenWidth, int32_t screenHeight,
                       Point pixel);
Point ScreenFromClient(const base::Rect& present, int32_t screenWidth, int32_t screenHeight,
                       Point client);

}  // namespace platform
