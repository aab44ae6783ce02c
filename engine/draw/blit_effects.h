// nkDraw: the software effect blits from an object onto the draw target, in 16-bit and 32-bit
// twins: the 50 % blend, the opacity blend, the saturating additive blend, the additive blend
// with a factor, and the rotations (plain, zoomed, zoomed with opacity, zoomed additive).
// Source pixel value 0 is transparent in every one, as is a source pixel outside its surface.
//
// Each locks the object's surface and then the draw target for the call: 1 after drawing, also
// when the clip leaves nothing; 0 when a surface cannot be locked (a free slot, the object being
// the draw target, or a surface of the other depth). Writes stay inside the ClipRect and the
// draw target. Angles are whole degrees, taken modulo 360; a zoom that is not above 0 draws
// nothing. Rectangles are {left, top, right, bottom}, right and bottom exclusive.
#pragma once

#include <cstdint>

namespace nkDraw {

int32_t BlitHalf16(int32_t x, int32_t y, int32_t obj, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                   int32_t srcBottom);
int32_t BlitHalf32(int32_t x, int32_t y, int32_t obj, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                   int32_t srcBottom);
int32_t BlitAlpha16(int32_t x, int32_t y, float alpha, int32_t obj, int32_t srcLeft, int32_t srcTop,
                    int32_t srcRight, int32_t srcBottom);
int32_t BlitAlpha32(int32_t x, int32_t y, float alpha, int32_t obj, int32_t srcLeft, int32_t srcTop,
                    int32_t srcRight, int32_t srcBottom);
int32_t BlitAdd16(int32_t x, int32_t y, int32_t obj, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                  int32_t srcBottom);
int32_t BlitAdd32(int32_t x, int32_t y, int32_t obj, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                  int32_t srcBottom);
int32_t BlitAddAlpha16(int32_t x, int32_t y, float factor, int32_t obj, int32_t srcLeft, int32_t srcTop,
                       int32_t srcRight, int32_t srcBottom);
int32_t BlitAddAlpha32(int32_t x, int32_t y, float factor, int32_t obj, int32_t srcLeft, int32_t srcTop,
                       int32_t srcRight, int32_t srcBottom);

// The source rectangle rotated about the destination rectangle's centre, nearest pixel.
int32_t BlitRotate16(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, int32_t angle,
                     int32_t obj, int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom);
int32_t BlitRotate32(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, int32_t angle,
                     int32_t obj, int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom);
int32_t BlitRotateZoom16(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, int32_t angle,
                         float zoom, int32_t obj, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                         int32_t srcBottom);
int32_t BlitRotateZoom32(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, int32_t angle,
                         float zoom, int32_t obj, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                         int32_t srcBottom);
int32_t BlitRotateZoomAlpha16(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                              int32_t angle, float zoom, float alpha, int32_t obj, int32_t srcLeft,
                              int32_t srcTop, int32_t srcRight, int32_t srcBottom);
int32_t BlitRotateZoomAlpha32(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                              int32_t angle, float zoom, float alpha, int32_t obj, int32_t srcLeft,
                              int32_t srcTop, int32_t srcRight, int32_t srcBottom);
int32_t BlitRotateZoomAdd16(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                            int32_t angle, float zoom, float factor, int32_t obj, int32_t srcLeft,
                            int32_t srcTop, int32_t srcRight, int32_t srcBottom);
int32_t BlitRotateZoomAdd32(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                            int32_t angle, float zoom, float factor, int32_t obj, int32_t srcLeft,
                            int32_t srcTop, int32_t srcRight, int32_t srcBottom);

}  // namespace nkDraw
