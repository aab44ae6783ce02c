// The engine calls of the display types and map layers, with the software blits of one depth:
// Blits<16> and Blits<32> are the E of the routine templates (the tests put a recording
// stand-in in their place).
#pragma once

#include <cstdint>
#include <string>

#include "base/rect.h"
#include "engine/draw/blit.h"
#include "engine/draw/blit_effects.h"
#include "engine/draw/clip.h"
#include "engine/draw/objects.h"
#include "engine/draw/primitives.h"
#include "engine/draw/raster_effects.h"
#include "engine/draw/screen.h"
#include "engine/draw/text.h"

namespace display {

// The engine calls of the 2D display types, with the software routines of one depth.
template <int32_t Bits>
struct Blits {
    using Target = platform::Surface*;

    // Bits plays no part here: both depths reach the same engine call, unlike the Blit wrappers
    // further down, which choose by depth.
    static void BltKey(int32_t x, int32_t y, int32_t obj, const base::Rect& s) {
        nkDraw::BltKey(x, y, obj, s.left, s.top, s.right, s.bottom);
    }
    static void Blt(int32_t x, int32_t y, int32_t obj, const base::Rect& s) {
        nkDraw::Blt(x, y, obj, s.left, s.top, s.right, s.bottom);
    }
    // The size w, h follows the source rectangle here, and the engine call keeps that order after
    // the four source edges.
    static void BltStretch(int32_t x, int32_t y, int32_t obj, const base::Rect& s, int32_t w,
                           int32_t h) {
        nkDraw::BltStretch(x, y, obj, s.left, s.top, s.right, s.bottom, w, h);
    }
    // The object comes first and the edges are passed singly, so a caller holding a Rect has to
    // unpack it.
    static void Capture(int32_t obj, int32_t left, int32_t top, int32_t right, int32_t bottom) {
        nkDraw::Capture(obj, left, top, right, bottom);
    }

    // An object without a surface gives a default Rect, so callers can use the result without
    // testing a pointer.
    static base::Rect ObjectBounds(int32_t obj) {
        const platform::Surface* surface = nkDraw::ObjectSurface(obj);
        return surface ? surface->Bounds() : base::Rect{};
    }
    // Points the draw target at the object's surface; the target it replaced.
    static Target TargetObject(int32_t obj) {
        // Saved before the overwrite, since the global is the only record of the current target.
        // The caller must keep the value and hand it to RestoreTarget, or later drawing goes on
        // into the object.
        const Target previous = nkDraw::g_drawTarget;
        nkDraw::g_drawTarget = nkDraw::ObjectSurface(obj);
        return previous;
    }
    // Takes what TargetObject returned. Nested redirections have to be undone in reverse order,
    // because each saved value is the target that was current just before its own call.
    static void RestoreTarget(Target previous) { nkDraw::g_drawTarget = previous; }
    // Returns a copy of the four globals, so a caller can keep it while a narrower clip is set and
    // pass it to SetClip afterwards.
    static base::Rect Clip() {
        return {nkDraw::g_clipLeft, nkDraw::g_clipTop, nkDraw::g_clipRight, nkDraw::g_clipBottom};
    }
    static void SetClip(const base::Rect& clip) { nkDraw::SetClip(clip); }

    // Bits is a template constant, so the choice is settled when the template is instantiated. The
    // conditional picks a function before the call, which requires the 16-bit and 32-bit routines
    // to have the same signature. Any value of Bits other than 16 selects the 32-bit one.
    static void BlitHalf(int32_t x, int32_t y, int32_t obj, const base::Rect& s) {
        (Bits == 16 ? nkDraw::BlitHalf16 : nkDraw::BlitHalf32)(x, y, obj, s.left, s.top, s.right,
                                                               s.bottom);
    }
    static void BlitAdd(int32_t x, int32_t y, int32_t obj, const base::Rect& s) {
        (Bits == 16 ? nkDraw::BlitAdd16 : nkDraw::BlitAdd32)(x, y, obj, s.left, s.top, s.right,
                                                             s.bottom);
    }
    // The float alpha stands between the position and the object, not at the end; it is passed on
    // without being clamped here.
    static void BlitAlpha(int32_t x, int32_t y, float alpha, int32_t obj, const base::Rect& s) {
        (Bits == 16 ? nkDraw::BlitAlpha16 : nkDraw::BlitAlpha32)(x, y, alpha, obj, s.left, s.top,
                                                                 s.right, s.bottom);
    }
    static void BlitAddAlpha(int32_t x, int32_t y, float factor, int32_t obj, const base::Rect& s) {
        (Bits == 16 ? nkDraw::BlitAddAlpha16 : nkDraw::BlitAddAlpha32)(x, y, factor, obj, s.left,
                                                                       s.top, s.right, s.bottom);
    }
    // The rotating blits take a whole destination rectangle where the plain ones take a point.
    // Both rectangles have the same type, so swapping d and s would still compile; the destination
    // comes first.
    static void BlitRotate(const base::Rect& d, int32_t angle, int32_t obj, const base::Rect& s) {
        (Bits == 16 ? nkDraw::BlitRotate16 : nkDraw::BlitRotate32)(
            d.left, d.top, d.right, d.bottom, angle, obj, s.left, s.top, s.right, s.bottom);
    }
    static void BlitRotateZoom(const base::Rect& d, int32_t angle, float zoom, int32_t obj,
                               const base::Rect& s) {
        (Bits == 16 ? nkDraw::BlitRotateZoom16 : nkDraw::BlitRotateZoom32)(
            d.left, d.top, d.right, d.bottom, angle, zoom, obj, s.left, s.top, s.right, s.bottom);
    }
    // Zoom and alpha are neighbouring floats, so the compiler accepts them in either order; zoom
    // goes first.
    static void BlitRotateZoomAlpha(const base::Rect& d, int32_t angle, float zoom, float alpha,
                                    int32_t obj, const base::Rect& s) {
        (Bits == 16 ? nkDraw::BlitRotateZoomAlpha16 : nkDraw::BlitRotateZoomAlpha32)(
            d.left, d.top, d.right, d.bottom, angle, zoom, alpha, obj, s.left, s.top, s.right,
            s.bottom);
    }
    // Has the same parameter types as BlitRotateZoomAlpha, with the additive factor in the place
    // of alpha, so a wrong choice between the two shows only on the screen.
    static void BlitRotateZoomAdd(const base::Rect& d, int32_t angle, float zoom, float factor,
                                  int32_t obj, const base::Rect& s) {
        (Bits == 16 ? nkDraw::BlitRotateZoomAdd16 : nkDraw::BlitRotateZoomAdd32)(
            d.left, d.top, d.right, d.bottom, angle, zoom, factor, obj, s.left, s.top, s.right,
            s.bottom);
    }

    // The raster effects, their state in the work words of the drawn event.
    static void FxWave(int32_t x, int32_t y, int32_t amplitude, int32_t period, float speed,
                       int32_t obj, const base::Rect& s, nkDraw::EffectWork work,
                       int32_t alternate) {
        // The effect's state lives in work, so two events handed the same words would share one
        // state instead of each having its own.
        nkDraw::FxWave(x, y, amplitude, period, speed, obj, s.left, s.top, s.right, s.bottom, work,
                       alternate);
    }
    static void FxWaveWrap(int32_t x, int32_t y, int32_t amplitude, int32_t period, float speed,
                           int32_t obj, const base::Rect& s, nkDraw::EffectWork work,
                           int32_t alternate) {
        // Takes the same arguments as FxWave, so a routine can switch between the two without
        // changing its call.
        nkDraw::FxWaveWrap(x, y, amplitude, period, speed, obj, s.left, s.top, s.right, s.bottom,
                           work, alternate);
    }
    static void FxTileScroll(float speedX, float speedY, float offsetX, float offsetY, int32_t obj,
                             const base::Rect& s, nkDraw::EffectWork work) {
        // There is no x, y here: the caller steers the effect through the speed and offset pairs,
        // each given as X before Y.
        nkDraw::FxTileScroll(speedX, speedY, offsetX, offsetY, obj, s.left, s.top, s.right,
                             s.bottom, work);
    }
    static void FxTileScrollClip(float speedX, float speedY, float offsetX, float offsetY,
                                 int32_t obj, const base::Rect& s, nkDraw::EffectWork work) {
        nkDraw::FxTileScrollClip(speedX, speedY, offsetX, offsetY, obj, s.left, s.top, s.right,
                                 s.bottom, work);
    }
    static void FxRoll(int32_t x, int32_t y, int32_t forward, float speed, int32_t obj,
                       const base::Rect& s, nkDraw::EffectWork work) {
        // As in the other calls that take work words, they come after the source edges; only the
        // wave effects add a further argument behind them.
        nkDraw::FxRoll(x, y, forward, speed, obj, s.left, s.top, s.right, s.bottom, work);
    }
    static void BltRasterLines(int32_t x, int32_t y, int32_t step, int32_t obj,
                               const base::Rect& s) {
        // No work words are passed from here on, so an event that animates one of these effects
        // has to vary the number it hands in, here step.
        nkDraw::BltRasterLines(x, y, step, obj, s.left, s.top, s.right, s.bottom);
    }
    static void BltBlinds(int32_t x, int32_t y, int32_t n, int32_t obj, const base::Rect& s) {
        nkDraw::BltBlinds(x, y, n, obj, s.left, s.top, s.right, s.bottom);
    }
    static void BltShake(int32_t x, int32_t y, int32_t n, int32_t obj, const base::Rect& s) {
        nkDraw::BltShake(x, y, n, obj, s.left, s.top, s.right, s.bottom);
    }
    // Despite the prefix it shares with the effects above, this one takes no work words; its
    // arguments match those of BltBlinds and BltShake.
    static void FxSplit(int32_t x, int32_t y, int32_t n, int32_t obj, const base::Rect& s) {
        nkDraw::FxSplit(x, y, n, obj, s.left, s.top, s.right, s.bottom);
    }
    static void ClearScreen() { nkDraw::ClearScreen(); }

    // Lines and ellipses on the locked draw target, clipped pixel by pixel.
    static bool Lock() {
        // The engine's integer result becomes a bool, with 0 meaning that the lock failed. Line
        // and Ellipse belong between a successful Lock and its Unlock, and using one Blits type
        // for all of them keeps the pixel depth consistent.
        return (Bits == 16 ? nkDraw::LockBackBuffer16 : nkDraw::LockBackBuffer32)() != 0;
    }
    // One engine call ends the lock for both depths, so Bits is not consulted.
    static void Unlock() { nkDraw::UnlockBackBuffer(); }
    // The last argument is fixed at 1 here and in Ellipse, so the routine templates have no say in
    // it.
    static void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorref) {
        (Bits == 16 ? nkDraw::Line16 : nkDraw::Line32)(x1, y1, x2, y2, colorref, 1);
    }
    // The ellipse is described by the edges of its box, not by a centre and radii.
    static void Ellipse(const base::Rect& box, uint32_t colorref) {
        (Bits == 16 ? nkDraw::Ellipse16 : nkDraw::Ellipse32)(box.left, box.top, box.right,
                                                             box.bottom, colorref, 1);
    }

    // Text already formatted, passed as the argument of "%s" so that it is never a format.
    static void SysPrint(int32_t x, int32_t y, const std::string& text) {
        // A text such as "50%d" is therefore printed as it stands; used as the format, it would
        // make the call read an argument that was not passed. Because c_str() is read as a C
        // string, the text ends at its first zero byte.
        nkDraw::SysPrint(x, y, "%s", text.c_str());
    }
    static void FontPrint(int32_t x, int32_t y, int32_t obj, int32_t cellsPerRow, int32_t cellW,
                          int32_t cellH, int32_t spacing, const std::string& text) {
        // The four layout numbers are all int32_t, so a mistaken order compiles: cells per row,
        // cell width, cell height, then spacing.
        nkDraw::FontPrint(x, y, obj, cellsPerRow, cellW, cellH, spacing, "%s", text.c_str());
    }
};

using Blits16 = Blits<16>;
using Blits32 = Blits<32>;

}  // namespace display
