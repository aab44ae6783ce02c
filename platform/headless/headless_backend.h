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

}  // namespace platform::headless
