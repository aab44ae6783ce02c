// Construction of the headless backend; only the backend selector calls these.
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/message_box.h"

namespace platform::headless {

// Forgets everything recorded and restores the initial settings.
void Reset();
std::unique_ptr<Display> MakeDisplay();
std::unique_ptr<MessageBox> MakeMessageBox();
std::unique_ptr<Clock> MakeClock();
// Scripted input; reads the file MORV_INPUT names, if any.
std::unique_ptr<Input> MakeInput();
// The display's pump: the scripted changes of the next poll reach the key state, the cursor and
// the window now, as the real window's events do before the frame that polls them; the devices
// buffer them at that poll.
void PumpScriptedInput();

}  // namespace platform::headless
