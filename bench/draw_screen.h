// A 640 x 480 headless screen at 16 or 32 bits for the drawing benchmarks, objects painted in
// code, and SDL surfaces over the same pixels for the comparisons with SDL's own blitter.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/draw/objects.h"
#include "engine/draw/screen.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"

namespace bench {

inline constexpr int32_t kScreenWidth = 640, kScreenHeight = 480;

// Opens the screen; the previous one, if any, is released first.
inline bool OpenScreen(int32_t depth) {
    nkDraw::Release();
    platform::ShutdownBackend();
    platform::SelectBackend(platform::BackendKind::Headless);
    nkDraw::g_fullScreen = 0;
    platform::headless::SetDesktopBits(depth);
    return nkDraw::Screen(kScreenWidth, kScreenHeight, 1) == 1;
}

inline void SetPixel(platform::Surface& surface, int32_t x, int32_t y, uint32_t value) {
    if (surface.BytesPerPixel() == 2)
        std::memcpy(surface.Row(y) + x * 2, &value, 2);
    else
        std::memcpy(surface.Row(y) + x * 4, &value, 4);
}

// An object whose pixel (x, y) is value(x, y); its colour key is 0.
inline int32_t MakeObject(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& value) {
    const int32_t slot = nkDraw::CreateObject(width, height, nkDraw::DOKIND_SYSTEM);
    if (slot == 0) return 0;
    platform::Surface& surface = *nkDraw::ObjectSurface(slot);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) SetPixel(surface, x, y, value(x, y));
    return slot;
}

// A pattern with the given share of pixels 0 (transparent, or the key), in percent.
inline uint32_t Pattern(int32_t x, int32_t y, int32_t transparentPercent) {
    const uint32_t hash = static_cast<uint32_t>(x * 73856093 ^ y * 19349663) * 2654435761u;
    if (static_cast<int32_t>(hash % 100) < transparentPercent) return 0;
    return (hash >> 8 | 0x0821) & 0xFFFF;
}

// An SDL surface over a platform surface's pixels (the same memory, no copy).
inline SDL_Surface* WrapForSdl(platform::Surface& surface) {
    const Uint32 format = surface.BytesPerPixel() == 2 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    return SDL_CreateRGBSurfaceWithFormatFrom(surface.Row(0), surface.Width(), surface.Height(),
                                              surface.BytesPerPixel() * 8, surface.Pitch(), format);
}

// memcpy of the rows of the top-left w x h rectangle from one surface to another: the same bytes
// between the same memory as the copy it stands beside.
struct RowCopy {
    platform::Surface* from;
    platform::Surface* to;
    int32_t rowBytes = 0, rows = 0;

    RowCopy(platform::Surface* source, platform::Surface* target, int32_t width, int32_t height)
        : from(source), to(target), rowBytes(width * source->BytesPerPixel()), rows(height) {}
    void operator()() const {
        for (int32_t y = 0; y < rows; ++y) std::memcpy(to->Row(y), from->Row(y), static_cast<size_t>(rowBytes));
    }
};

}  // namespace bench
