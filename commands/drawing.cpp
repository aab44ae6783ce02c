/*
 * Script commands that clear, fill and present the screen and draw lines, boxes and ellipses on
 * it. A shape command runs in three steps: BeginShape turns four variables into corners and may
 * set the clip, the shape is drawn, and EndShape sets the clip from the view rectangle. Outlines
 * and ellipses take these steps through DrawLocked, which also locks the back buffer and picks the
 * routine for its depth. The shapes share g_drawColor, so a colour set by one event also serves
 * shapes drawn by another.
 */
#include "commands/drawing.h"

#include "engine/draw/clip.h"
#include "engine/draw/pixel_format.h"
#include "engine/draw/primitives.h"
#include "engine/draw/screen.h"
#include "runtime/event/event_update.h"
#include "runtime/scene/scene.h"
#include "runtime/script/command_operands.h"

namespace commands {

using namespace runtime;

namespace {

// A drawing coordinate: negative values lowered by 0.999, then truncated.
int32_t DrawCoordinate(float value) { return base::FloatToInt(FloorForDrawing(value)); }

// The corners stay in operand order and are not sorted, so x1 may be greater than x2.
struct Shape {
    int32_t x1, y1, x2, y2;
};

// The corners from variables a1-a4 relative to self's position; self's draw rectangle becomes
// the clip when self has a display type. Null for a self that is no event.
const EventRecord* BeginShape(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4, Shape& shape) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return nullptr;
    // Self's position is brought to whole pixels before it is subtracted: 2.25 gives 2, while
    // -2.25 becomes -3.249 and then -3.
    const int32_t sx = DrawCoordinate(me->F32(OBJ_cXnpos)), sy = DrawCoordinate(me->F32(OBJ_cYnpos));
    auto relative = [&](int32_t v, int32_t by) {
        return DrawCoordinate(base::StoreFloat(static_cast<double>(VarValue(*me, v)) - by));
    };
    // With self at x 100.5 and variable a1 at 130, sx is 100 and x1 is 30.
    shape = {relative(a1, sx), relative(a2, sy), relative(a3, sx), relative(a4, sy)};
    // Without a display type the clip stays as it was and the draw rectangle is not read.
    if (me->I32(OBJ_dDwType) != 0)
        nkDraw::SetViewClip(me->I32(OBJ_dDrawX1), me->I32(OBJ_dDrawY1), me->I32(OBJ_dDrawX2), me->I32(OBJ_dDrawY2));
    return me;
}

// Takes the clip from g_viewRect and not from a copy saved by BeginShape, so a different clip set
// before the shape does not come back.
void EndShape() {
    const nkDraw::ViewRect& view = nkDraw::g_viewRect;
    nkDraw::SetClipRect(view.x1, view.y1, view.x2, view.y2);
}

// Draws with the back buffer locked at its depth; a failed lock draws nothing.
template <typename Draw16, typename Draw32>
void DrawLocked(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4, Draw16 draw16, Draw32 draw32) {
    Shape shape;
    // BeginShape returns null before it touches the clip, so leaving here needs no EndShape.
    if (BeginShape(self, a1, a2, a3, a4, shape) == nullptr) return;
    // A depth other than 16 is drawn as 32. Each unlock stands inside its own lock test, so it
    // runs just when that lock succeeded.
    if (nkDraw::g_screenDepth == 16) {
        if (nkDraw::LockBackBuffer16()) {
            draw16(shape);
            nkDraw::UnlockBackBuffer();
        }
    } else if (nkDraw::LockBackBuffer32()) {
        draw32(shape);
        nkDraw::UnlockBackBuffer();
    }
    // Also reached after a failed lock, since BeginShape may have changed the clip by then.
    EndShape();
}

// The last argument of the line and ellipse routines; FillRect takes no such argument.
constexpr int32_t kClipEach = 1;

}  // namespace

void EvCmdClearScreen(int32_t, int32_t, int32_t, int32_t, int32_t) { nkDraw::ClearScreen(); }

void EvCmdPresent(int32_t, int32_t, int32_t, int32_t, int32_t) { nkDraw::Present(); }

// Fills the whole screen at once and leaves g_drawColor alone. The operands are literal channel
// values, not variable numbers.
void EvCmdSetFillColor(int32_t, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    // Three operands of zero or less mean white, so 0, 0, 0 does not give black.
    if (a1 <= 0 && a2 <= 0 && a3 <= 0) {
        nkDraw::ClearScreenWhite();
        return;
    }
    const nkDraw::PixelFormatInfo& format = nkDraw::g_pixelFormat;
    uint32_t pixel;
    if (nkDraw::g_screenDepth == 16) {
        // Five bits a channel, a 6-bit green taking them in its upper five.
        auto channel = [](int32_t c) { return static_cast<uint32_t>(base::FloatToInt(c * 0.12156862745098039)); };
        // The factor in channel is 31/255, and the result is truncated: 200 gives 24.3 and then
        // 24.
        pixel = channel(a1) << format.redPackShift | channel(a2) << format.greenPackShift |
                channel(a3) << format.bluePackShift;
    } else {
        pixel = static_cast<uint32_t>(a1) << format.redShift | static_cast<uint32_t>(a2) << format.greenShift |
                static_cast<uint32_t>(a3) << format.blueShift;
    }
    // The pixel is already packed for the screen's format, unlike the g_drawColor value that
    // FillRect gets.
    nkDraw::FillRectRaw(0, 0, nkDraw::g_screenWidth, nkDraw::g_screenHeight, pixel);
}

void EvCmdSetColorKeyMode(int32_t, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    // Red lies in the low byte: 255, 128, 0 gives 255 + 32768 = 33023. The sum is unsigned, so
    // large operands wrap instead of overflowing a signed integer.
    const uint32_t colorref = static_cast<uint32_t>(a2) + static_cast<uint32_t>(a3) * 256u +
                              static_cast<uint32_t>(a4) * 65536u;
    SceneApplyColorKeys(a1, static_cast<int32_t>(colorref));
}

void EvCmdSetDrawColor(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    // The operands are variable numbers here, and just the low byte of each value counts: 300
    // gives 44 and -1 gives 255.
    auto byte = [&](int32_t v) { return static_cast<uint32_t>(VarInt(*me, v)) & 0xFF; };
    g_drawColor = byte(a1) | byte(a2) << 8 | byte(a3) << 16;
}

void EvCmdDrawLine(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    DrawLocked(
        self, a1, a2, a3, a4,
        [](const Shape& s) { nkDraw::Line16(s.x1, s.y1, s.x2, s.y2, g_drawColor, kClipEach); },
        [](const Shape& s) { nkDraw::Line32(s.x1, s.y1, s.x2, s.y2, g_drawColor, kClipEach); });
}

void EvCmdDrawBox(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    // Binds a line routine into a drawer of four edges, so one body serves both depths.
    // Neighbouring edges share their corner point.
    auto box = [](auto line) {
        return [line](const Shape& s) {
            line(s.x1, s.y1, s.x2, s.y1, g_drawColor, kClipEach);
            line(s.x1, s.y1, s.x1, s.y2, g_drawColor, kClipEach);
            line(s.x2, s.y1, s.x2, s.y2, g_drawColor, kClipEach);
            line(s.x1, s.y2, s.x2, s.y2, g_drawColor, kClipEach);
        };
    };
    DrawLocked(self, a1, a2, a3, a4, box(&nkDraw::Line16), box(&nkDraw::Line32));
}

void EvCmdFillBox(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    Shape shape;
    if (BeginShape(self, a1, a2, a3, a4, shape) == nullptr) return;
    // Called without a lock or a choice of depth here, which is why this command uses BeginShape
    // and EndShape directly and not DrawLocked.
    nkDraw::FillRect(shape.x1, shape.y1, shape.x2, shape.y2, g_drawColor);
    EndShape();
}

void EvCmdDrawEllipse(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    DrawLocked(
        self, a1, a2, a3, a4,
        [](const Shape& s) { nkDraw::Ellipse16(s.x1, s.y1, s.x2, s.y2, g_drawColor, kClipEach); },
        [](const Shape& s) { nkDraw::Ellipse32(s.x1, s.y1, s.x2, s.y2, g_drawColor, kClipEach); });
}

// Takes the same path as EvCmdDrawLine, with the AddLine routines in place of the Line ones.
void EvCmdDrawLineB(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    DrawLocked(
        self, a1, a2, a3, a4,
        [](const Shape& s) { nkDraw::AddLine16(s.x1, s.y1, s.x2, s.y2, g_drawColor, kClipEach); },
        [](const Shape& s) { nkDraw::AddLine32(s.x1, s.y1, s.x2, s.y2, g_drawColor, kClipEach); });
}

}  // namespace commands
