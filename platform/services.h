// The interfaces of the backend in force; only the platform's own dispatchers read these.
#pragma once

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/message_box.h"

namespace platform::detail {

struct Services {
    Display* display = nullptr;
    MessageBox* messageBox = nullptr;
    Clock* clock = nullptr;
    Input* input = nullptr;
};

// Selects the headless backend when none was chosen yet, so that a stray call never finds null.
Services& CurrentServices();

}  // namespace platform::detail
