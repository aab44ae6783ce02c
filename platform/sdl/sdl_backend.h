// Construction of the SDL backend; only the backend selector calls these.
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/message_box.h"

namespace platform::sdl {

std::unique_ptr<Display> MakeDisplay();
std::unique_ptr<MessageBox> MakeMessageBox();
std::unique_ptr<Clock> MakeClock();

}  // namespace platform::sdl
