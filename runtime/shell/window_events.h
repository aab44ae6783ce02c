// The window's own handling of its events: move, minimise, focus, close, repaint, the mouse,
// and the shortcut keys Esc, Alt+F4 and Alt+Enter.
#pragma once

#include <cstdint>

#include "platform/event_queue.h"

namespace runtime {

inline constexpr int32_t VK_RETURN = 13;
inline constexpr int32_t VK_ESCAPE = 27;
inline constexpr int32_t VK_F4 = 115;

void AppWindowEvent(const platform::PlatformEvent& event);
// Esc or Alt+F4 end the game, Alt+Enter switches between full screen and a window by a
// restart; all three do nothing while a scene loads.
void AppOnKeyDown(int32_t key, bool alt);
// The close request: the shutdown once, then the window goes and the main loop ends.
void AppOnClose();

}  // namespace runtime
