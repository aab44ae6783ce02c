// The knobs of the headless input, for tests: scripted changes, focus, and what the program
// did with the cursor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/rect.h"

namespace platform::headless {

// Replaces the input script with `text` (the MORV_INPUT format); its frames count from the next
// poll on. False, with `error` naming the line, when the text is bad; the old script then stays.
bool LoadInputScript(std::string_view text, std::string& error);
// A change the device reports now (offset and data as in platform::InputRecord): the cursor and
// key state follow it, and the record is buffered while the device is acquired.
void PushInput(int32_t device, uint32_t offset, uint32_t data);
// False makes the next Open fail, as on a machine without input.
void SetInputAvailable(bool available);
// Losing the focus unacquires every device and clears the key state.
void SetInputFocus(bool focused);

const base::Rect* CursorClip();
bool CursorShown();

}  // namespace platform::headless
