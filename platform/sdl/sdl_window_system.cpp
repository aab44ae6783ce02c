// What the window system itself knows of the window, beyond what SDL reports.
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/sdl/sdl_backend.h"

namespace platform::sdl {

void* NativeWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the record, so it has to be set ahead of the query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info)) return nullptr;
    // An X11 window is an integer id carried in the pointer's bits, not an address to dereference;
    // the Wayland surface is a real pointer.
    if (info.subsystem == SDL_SYSWM_X11)
        return reinterpret_cast<void*>(static_cast<uintptr_t>(info.info.x11.window));
    if (info.subsystem == SDL_SYSWM_WAYLAND) return info.info.wl.surface;
    return nullptr;
}

std::optional<Point> RealWindowSize(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    // Zero from the X server's query means failure, so the size is not read then.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes))
        return std::nullopt;
    return Point{attributes.width, attributes.height};
}

}  // namespace platform::sdl
