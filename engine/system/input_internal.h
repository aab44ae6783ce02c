// Shared by the input files only.
#pragma once

#include "platform/input.h"

namespace nkSystem {

extern platform::InputScreen g_inputScreen;  // the screen the devices were opened for
void ClearInputQueue();

}  // namespace nkSystem
