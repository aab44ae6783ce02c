// Construction of the SDL backend; only the backend selector calls these.
#pragma once

#include <memory>
#include <optional>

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

// One mapping between the window (in its own units, as the mouse is given) and the canvas (the
// window's client size, or in full screen the emulated mode), for the cursor and the window's
// mouse events; the present fits the canvas into the renderer's output the same way. Points
// outside the canvas's rectangle map to its edge. Unchanged while no display is open.
Point CanvasFromWindow(Point window);
Point WindowFromCanvas(Point canvas);

// The window as the window system knows it (an X window id, a Wayland surface), or null.
void* NativeWindowOf(SDL_Window* window);
// The size the X server really gave the window; nothing on other window systems.
std::optional<Point> RealWindowSize(SDL_Window* window);

}  // namespace platform::sdl
