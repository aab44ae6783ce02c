// Construction of the SDL backend; only the backend selector calls these.
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/message_box.h"

struct SDL_Window;

namespace platform::sdl {

std::unique_ptr<Display> MakeDisplay();
std::unique_ptr<MessageBox> MakeMessageBox();
std::unique_ptr<Clock> MakeClock();
std::unique_ptr<Input> MakeInput();

// The audio device that calls the mixer; false when none can be opened.
bool OpenAudioDevice();
void CloseAudioDevice();

// The open display's window, null while none is open; the input reads its focus and size.
SDL_Window* MainWindow();

}  // namespace platform::sdl
