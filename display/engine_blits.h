// The engine calls of the display types and map layers, with the software blits of one depth:
// Blits<16> and Blits<32> are the E of the routine templates (the tests put a recording
// stand-in in their place).
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "engine/draw/blit.h"
#include "engine/draw/blit_effects.h"
#include "engine/draw/objects.h"
#include "engine/draw/screen.h"

namespace display {

// The engine calls of the 2D display types, with the software blits of one depth.
template <int32_t Bits>
struct Blits {
    using Target = platform::Surface*;

    static void BltKey(int32_t x, int32_t y, int32_t obj, const base::Rect& s) {
        nkDraw::BltKey(x, y, obj, s.left, s.top, s.right, s.bottom);
    }
    static void Blt(int32_t x, int32_t y, int32_t obj, const base::Rect& s) {
        nkDraw::Blt(x, y, obj, s.left, s.top, s.right, s.bottom);
    }
    static void BltStretch(int32_t x, int32_t y, int32_t obj, const base::Rect& s, int32_t w,
                           int32_t h) {
        nkDraw::BltStretch(x, y, obj, s.left, s.top, s.right, s.bottom, w, h);
    }
    static void Capture(int32_t obj, int32_t left, int32_t top, int32_t right, int32_t bottom) {
        nkDraw::Capture(obj, left, top, right, bottom);
    }

    static base::Rect ObjectBounds(int32_t obj) {
        const platform::Surface* surface = nkDraw::ObjectSurface(obj);
        return surface ? surface->Bounds() : base::Rect{};
    }
    // Points the draw target at the object's surface; the target it replaced.
    static Target TargetObject(int32_t obj) {
        const Target previous = nkDraw::g_drawTarget;
        nkDraw::g_drawTarget = nkDraw::ObjectSurface(obj);
        return previous;
    }
    static void RestoreTarget(Target previous) { nkDraw::g_drawTarget = previous; }
    static base::Rect Clip() {
        return {nkDraw::g_clipLeft, nkDraw::g_clipTop, nkDraw::g_clipRight, nkDraw::g_clipBottom};
    }
    static void SetClip(const base::Rect& clip) {
        nkDraw::g_clipLeft = clip.left;
        nkDraw::g_clipTop = clip.top;
        nkDraw::g_clipRight = clip.right;
        nkDraw::g_clipBottom = clip.bottom;
    }

    static void BlitHalf(int32_t x, int32_t y, int32_t obj, const base::Rect& s) {
        (Bits == 16 ? nkDraw::BlitHalf16 : nkDraw::BlitHalf32)(x, y, obj, s.left, s.top, s.right,
                                                               s.bottom);
    }
    static void BlitAdd(int32_t x, int32_t y, int32_t obj, const base::Rect& s) {
        (Bits == 16 ? nkDraw::BlitAdd16 : nkDraw::BlitAdd32)(x, y, obj, s.left, s.top, s.right,
                                                             s.bottom);
    }
    static void BlitAlpha(int32_t x, int32_t y, float alpha, int32_t obj, const base::Rect& s) {
        (Bits == 16 ? nkDraw::BlitAlpha16 : nkDraw::BlitAlpha32)(x, y, alpha, obj, s.left, s.top,
                                                                 s.right, s.bottom);
    }
    static void BlitAddAlpha(int32_t x, int32_t y, float factor, int32_t obj, const base::Rect& s) {
        (Bits == 16 ? nkDraw::BlitAddAlpha16 : nkDraw::BlitAddAlpha32)(x, y, factor, obj, s.left,
                                                                       s.top, s.right, s.bottom);
    }
    static void BlitRotate(const base::Rect& d, int32_t angle, int32_t obj, const base::Rect& s) {
        (Bits == 16 ? nkDraw::BlitRotate16 : nkDraw::BlitRotate32)(
            d.left, d.top, d.right, d.bottom, angle, obj, s.left, s.top, s.right, s.bottom);
    }
    static void BlitRotateZoom(const base::Rect& d, int32_t angle, float zoom, int32_t obj,
                               const base::Rect& s) {
        (Bits == 16 ? nkDraw::BlitRotateZoom16 : nkDraw::BlitRotateZoom32)(
            d.left, d.top, d.right, d.bottom, angle, zoom, obj, s.left, s.top, s.right, s.bottom);
    }
    static void BlitRotateZoomAlpha(const base::Rect& d, int32_t angle, float zoom, float alpha,
                                    int32_t obj, const base::Rect& s) {
        (Bits == 16 ? nkDraw::BlitRotateZoomAlpha16 : nkDraw::BlitRotateZoomAlpha32)(
            d.left, d.top, d.right, d.bottom, angle, zoom, alpha, obj, s.left, s.top, s.right,
            s.bottom);
    }
    static void BlitRotateZoomAdd(const base::Rect& d, int32_t angle, float zoom, float factor,
                                  int32_t obj, const base::Rect& s) {
        (Bits == 16 ? nkDraw::BlitRotateZoomAdd16 : nkDraw::BlitRotateZoomAdd32)(
            d.left, d.top, d.right, d.bottom, angle, zoom, factor, obj, s.left, s.top, s.right,
            s.bottom);
    }
};

using Blits16 = Blits<16>;
using Blits32 = Blits<32>;

}  // namespace display
