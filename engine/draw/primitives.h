// nkDraw: pixel drawing on the locked draw target, in 16-bit and 32-bit twins: plain and
// additive (saturating) pixels, plain and additive lines, the outline of an ellipse, and the
// colour fill. Colours are COLORREFs (0x00BBGGRR) converted by g_pixelFormat; a 32-bit pixel is
// written with its top byte 0. Every write stays inside the ClipRect and the locked surface.
//
// Callers lock once, draw any number of pixels, lines and ellipses, and unlock; no routine here
// locks on its own. FillRect is a fill of the surface and is called while it is not locked.
#pragma once

#include <cstdint>

#include "platform/surface.h"

namespace nkDraw {

// The locked draw target: its first pixel (as u16 or u32, the other pointer null), the distance
// between rows in pixels, and its size. All null or 0 while nothing is locked.
extern uint16_t* g_lockPixels16;
extern uint32_t* g_lockPixels32;
extern int32_t g_lockPitch;
extern int32_t g_lockWidth, g_lockHeight;

// Locks the whole g_drawTarget; 1, or 0 when it cannot be locked (or is not of that depth).
int32_t LockBackBuffer16();
int32_t LockBackBuffer32();
// Unlocks the draw target locked above and forgets its pixels.
void UnlockBackBuffer();
// Cuts the clip to the locked surface again, for the pixel routines' clip tests: each lock and
// unlock does, and SetClip, the only writer of the clip.
void CutClipToLock();

// A clipped pixel: 1 drawn, 0 outside.
int32_t PutPixel16(int32_t x, int32_t y, uint32_t colorref);
int32_t PutPixel32(int32_t x, int32_t y, uint32_t colorref);
// The per-channel saturated sum of the pixel at (x, y) and the colour; nothing is written. A
// point outside the locked surface reads as pixel 0.
uint32_t AddPixelValue16(int32_t x, int32_t y, uint32_t colorref);
uint32_t AddPixelValue32(int32_t x, int32_t y, uint32_t colorref);
// The clipped pixel := that sum at (x, y); 1 drawn, 0 outside.
int32_t AddPixel16(int32_t x, int32_t y, uint32_t colorref);
int32_t AddPixel32(int32_t x, int32_t y, uint32_t colorref);
// Pixel (x, y) := that sum at (x - 1, y), only for clip left < x < clip right; 1 drawn, 0 not.
int32_t AddPixelFromLeft16(int32_t x, int32_t y, uint32_t colorref);
int32_t AddPixelFromLeft32(int32_t x, int32_t y, uint32_t colorref);

// Bresenham lines: x-major lines include their last point, y-major ones (the diagonal too) leave
// it out. clipEach 0 draws only when both ends lie inside the clip (else 0); clipEach 1 skips
// the pixels outside. 1 drawn, 0 refused.
int32_t Line16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorref, int32_t clipEach);
int32_t Line32(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorref, int32_t clipEach);
int32_t AddLine16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorref, int32_t clipEach);
int32_t AddLine32(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorref, int32_t clipEach);
// The outline of the ellipse inscribed in the box; clipEach as for lines (the box with its right
// and bottom edges must lie in the clip). 1 drawn, 0 refused or without a radius.
int32_t Ellipse16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorref, int32_t clipEach);
int32_t Ellipse32(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorref, int32_t clipEach);

// Fills the inclusive rectangle between two corners in any order, cut to the clip; returns 1.
int32_t FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colorref);

}  // namespace nkDraw
