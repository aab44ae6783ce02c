// nkDraw: the display, its back buffer and presentation, the colour fills, the sine table.
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "platform/result.h"
#include "platform/surface.h"

namespace nkDraw {

// Every 2D routine draws on g_drawTarget: the back buffer after Screen. A routine that points it
// at another object's surface puts the previous one back before it returns.
extern platform::Surface* g_drawTarget;
extern int32_t g_screenWidth, g_screenHeight;  // logical size = back-buffer size
extern int32_t g_windowWidth, g_windowHeight;  // presentation size; 0 = the screen size
extern int32_t g_clientWidth, g_clientHeight;  // stored by the start-up for a screen width of -1
extern int32_t g_screenDepth;                  // 16 or 32; initially 16
extern int32_t g_depthFallback1;               // a further full-screen depth to try; 0 = none
extern int32_t g_fullScreen;                   // initially 1
extern int32_t g_desktopWindow;                // a borderless window of the desktop's size
extern int32_t g_driver3D;
extern int32_t g_hwStretch;
extern int32_t g_refreshMode;                  // non-zero: presents wait for the vertical blank
// The whole back buffer, and where it goes on the canvas (the window's client area, or the
// emulated display mode in full screen).
extern base::Rect g_presentSource, g_presentDest;
// The clip of all 2D drawing: left and top inclusive, right and bottom exclusive, in the screen.
// Written only by SetClip (clip.h).
extern int32_t g_clipLeft, g_clipTop, g_clipRight, g_clipBottom;
// sin(i degrees) x 360, truncated, for i = 0..449: entry i + 90 is the cosine of i.
extern int32_t g_sineTable[450];

// Creates the display, the back buffer and the internal objects 0-3, and brings up the other
// devices. width -1 takes g_clientWidth x g_clientHeight. 1, or 0 after an error box.
int32_t Screen(int32_t width, int32_t height, int32_t placement);
// Shows the frame, after the vertical-blank wait when g_refreshMode asks for it.
void Present();
// Shows the frame again without waiting (a repaint of the window).
void Repaint();
void Release();
bool DisplayReady();
// The back buffer, whatever g_drawTarget points at; null without a display.
platform::Surface* BackBuffer();
// The format of the back buffer at the current depth, which every object takes.
platform::PixelLayout DisplayLayout();

// Colour fills; a rectangle not inside the surface is refused whole. The results are returned
// for the callers that care.
platform::HR ClearScreen();
platform::HR ClearScreenWhite();
platform::HR ClearObject(int32_t slot);
// A raw pixel in the target's own format (16-bit targets take the low 16 bits), unconverted.
platform::HR FillRectRaw(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t pixel);

}  // namespace nkDraw
