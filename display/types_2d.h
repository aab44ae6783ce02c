// The 2D display types: plain, stretched through the work object, blended with the screen in the
// work object, rotated and zoomed, and the frame-parity pairs. Each routine is a template on the
// engine calls it makes (Blits16 or Blits32 in display_types.cpp; a recording stand-in in the
// tests), so that DrawTypeAlpha<Blits16> is DrawTypeAlpha16 and the twins share one body.
//
// Every routine reads its event through the conventions of all 2D types: X and Y are dXdwpos and
// dYdwpos truncated, S the source rectangle dDrawX1..dDrawY2, W and H the cell size, I the scene
// image dBMPID and I2 its system-memory copy, A = dBlend x 0.01. Data that cannot be drawn draws
// nothing: an event outside the table, an image outside the scene's or without the copy a type
// reads (entry 0), a size that is not above 0, a cell larger than the work object.
#pragma once

#include <array>
#include <cstdint>

#include "base/convert.h"
#include "base/rect.h"
#include "base/wrap.h"
#include "display/display_table.h"
#include "engine/draw/screen.h"
#include "runtime/event/event_table.h"
#include "runtime/event/event_update.h"
#include "runtime/event/object_body.h"
#include "runtime/motion/direction.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/shell/app_state.h"

namespace display::types2d {

using runtime::EventRecord;

// The blit that puts a picture down: the two copies, then the four software blends.
enum class Put { Keyed, Unkeyed, Half, Add, Alpha, AddAlpha };
// The rotating blit: plain, zoomed, zoomed with opacity A, zoomed additive with factor A.
enum class Turn { Plain, Zoom, ZoomAlpha, ZoomAdd };

inline int32_t DrawX(const EventRecord& e) { return base::FloatToInt(e.F32(runtime::OBJ_dXdwpos)); }
inline int32_t DrawY(const EventRecord& e) { return base::FloatToInt(e.F32(runtime::OBJ_dYdwpos)); }
inline int32_t CellWidth(const EventRecord& e) { return e.I32(runtime::OBJ_CELL_WIDTH); }
inline int32_t CellHeight(const EventRecord& e) { return e.I32(runtime::OBJ_CELL_HEIGHT); }
inline base::Rect SourceRect(const EventRecord& e) {
    using namespace runtime;
    return {e.I32(OBJ_dDrawX1), e.I32(OBJ_dDrawY1), e.I32(OBJ_dDrawX2), e.I32(OBJ_dDrawY2)};
}
inline float Alpha(const EventRecord& e) {
    return base::StoreFloat(e.I32(runtime::OBJ_dBlend) * 0.01);
}
inline base::Rect WholeScreen() { return {0, 0, nkDraw::g_screenWidth, nkDraw::g_screenHeight}; }

// The angle for the rotating blits, in whole degrees: dAngle is reduced by DirMask and stored
// back, and turns clockwise in directions become counter-clockwise degrees, 0 staying 0.
inline int32_t RotationDegrees(EventRecord& e) {
    const int32_t direction = e.I32(runtime::OBJ_dAngle) & runtime::g_dir.mask;
    e.SetI32(runtime::OBJ_dAngle, direction);
    const double degrees = 360.0 - direction * 360.0 / runtime::g_dir.count;
    return degrees == 360.0 ? 0 : base::FloatToInt(degrees);
}

// dZoom clamped to low..100 and stored back when it changes; NaN passes both tests and stays.
inline float ClampedZoom(EventRecord& e, float low) {
    const float zoom = e.F32(runtime::OBJ_dZoom);
    if (!(zoom > 100.0f) && !(zoom < low)) return zoom;
    const float clamped = zoom > 100.0f ? 100.0f : low;
    e.SetF32(runtime::OBJ_dZoom, clamped);
    return clamped;
}

// The work object holds a picture of width x height at its top-left corner.
template <typename E>
bool WorkHolds(int32_t width, int32_t height) {
    const int32_t work = runtime::g_workObject;
    if (work == 0) return false;
    const base::Rect size = E::ObjectBounds(work);
    return width <= size.right && height <= size.bottom;
}

template <typename E>
void PutPicture(Put put, int32_t x, int32_t y, float alpha, int32_t obj, const base::Rect& s) {
    switch (put) {
        case Put::Keyed: E::BltKey(x, y, obj, s); break;
        case Put::Unkeyed: E::Blt(x, y, obj, s); break;
        case Put::Half: E::BlitHalf(x, y, obj, s); break;
        case Put::Add: E::BlitAdd(x, y, obj, s); break;
        case Put::Alpha: E::BlitAlpha(x, y, alpha, obj, s); break;
        case Put::AddAlpha: E::BlitAddAlpha(x, y, alpha, obj, s); break;
    }
}

// One copy of S from I at (X, Y).
template <typename E>
void DrawPlain(int32_t event, Put put) {
    const EventRecord* e = runtime::EventAt(event);
    if (!e) return;
    const int32_t image = runtime::SceneImage(e->I32(runtime::OBJ_dBMPID));
    if (image == 0) return;
    PutPicture<E>(put, DrawX(*e), DrawY(*e), 0.0f, image, SourceRect(*e));
}

// S of I2 stretched to dSXsiz x dSYsiz in the work object, then put down centred on the cell.
// A size beyond the screen draws nothing; the screen's own size draws.
template <typename E>
void DrawStretched(int32_t event, Put put) {
    using namespace runtime;
    const EventRecord* e = EventAt(event);
    if (!e) return;
    const int32_t image = SceneImageCopy(e->I32(OBJ_dBMPID));
    if (image == 0) return;
    const float sizeX = e->F32(OBJ_dSXsiz), sizeY = e->F32(OBJ_dSYsiz);
    if (sizeX > nkDraw::g_screenWidth || sizeY > nkDraw::g_screenHeight) return;
    const int32_t w = base::FloatToInt(sizeX), h = base::FloatToInt(sizeY);
    if (w <= 0 || h <= 0 || !WorkHolds<E>(w, h)) return;
    const int32_t work = g_workObject;
    const auto target = E::TargetObject(work);
    E::BltStretch(0, 0, image, SourceRect(*e), w, h);
    E::RestoreTarget(target);
    const int32_t shiftX = base::WrapSub(w, CellWidth(*e)) >> 1;
    const int32_t shiftY = base::WrapSub(h, CellHeight(*e)) >> 1;
    const int32_t x = base::FloatToInt(e->F32(OBJ_dXdwpos) - static_cast<double>(shiftX));
    const int32_t y = base::FloatToInt(e->F32(OBJ_dYdwpos) - static_cast<double>(shiftY));
    PutPicture<E>(put, x, y, Alpha(*e), work, {0, 0, w, h});
}

// The screen under the cell is captured into the work object, S of I2 is blended onto it there
// and the result put back unkeyed. The capture and the blend see the whole screen; the put-back
// is cut by the caller's clip, and both are cut alike at the screen's edges.
template <typename E>
void DrawCaptureBlend(int32_t event, Put put) {
    using namespace runtime;
    const EventRecord* e = EventAt(event);
    if (!e) return;
    const int32_t image = SceneImageCopy(e->I32(OBJ_dBMPID));
    const int32_t w = CellWidth(*e), h = CellHeight(*e);
    if (image == 0 || w <= 0 || h <= 0 || !WorkHolds<E>(w, h)) return;
    const int32_t work = g_workObject;
    const int32_t x = DrawX(*e), y = DrawY(*e);
    const base::Rect clip = E::Clip();
    E::SetClip(WholeScreen());
    E::Capture(work, x, y, base::WrapAdd(x, w), base::WrapAdd(y, h));
    const auto target = E::TargetObject(work);
    PutPicture<E>(put, 0, 0, Alpha(*e), image, SourceRect(*e));
    E::SetClip(clip);
    E::RestoreTarget(target);
    E::Blt(x, y, work, {0, 0, w, h});
}

// S of I2 rotated by dAngle over the cell's rectangle; the zoomed ones clamp dZoom (to 1..100,
// or 0..100 with A) and keep the shrunken picture centred on the cell. The stored fields change
// whether or not anything can be drawn.
template <typename E>
void DrawRotated(int32_t event, Turn turn) {
    using namespace runtime;
    EventRecord* e = EventAt(event);
    if (!e) return;
    const int32_t angle = RotationDegrees(*e);
    const float zoom =
        turn == Turn::Plain ? 100.0f : ClampedZoom(*e, turn == Turn::Zoom ? 1.0f : 0.0f);
    const int32_t image = SceneImageCopy(e->I32(OBJ_dBMPID));
    if (image == 0) return;
    const int32_t x = DrawX(*e), y = DrawY(*e), w = CellWidth(*e), h = CellHeight(*e);
    const base::Rect s = SourceRect(*e);
    if (turn == Turn::Plain) {
        E::BlitRotate({x, y, base::WrapAdd(x, w), base::WrapAdd(y, h)}, angle, image, s);
        return;
    }
    const float z = base::StoreFloat(zoom * 0.01);
    const int32_t zoomedW = base::FloatToInt(w * double{z}),
                  zoomedH = base::FloatToInt(h * double{z});
    const int32_t dx = base::WrapAdd(base::WrapSub(x, zoomedW >> 1), w >> 1);
    const int32_t dy = base::WrapAdd(base::WrapSub(y, zoomedH >> 1), h >> 1);
    const base::Rect dest{dx, dy, base::WrapAdd(dx, w), base::WrapAdd(dy, h)};
    switch (turn) {
        case Turn::Plain: break;
        case Turn::Zoom: E::BlitRotateZoom(dest, angle, z, image, s); break;
        case Turn::ZoomAlpha: E::BlitRotateZoomAlpha(dest, angle, z, Alpha(*e), image, s); break;
        case Turn::ZoomAdd: E::BlitRotateZoomAdd(dest, angle, z, Alpha(*e), image, s); break;
    }
}

// The frame-parity types draw on frames with the phase set (A) or clear (B), so that two events
// with the two types of a pair alternate.
inline bool PhaseSet() { return runtime::g_framePhase != 0; }

// The routines of the slots, by the system's names.
template <typename E>
void DrawTypeNormal(int32_t ev) {
    DrawPlain<E>(ev, Put::Keyed);
}
template <typename E>
void DrawTypeNoKey(int32_t ev) {
    DrawPlain<E>(ev, Put::Unkeyed);
}
template <typename E>
void DrawTypeStretch(int32_t ev) {
    DrawStretched<E>(ev, Put::Keyed);
}
template <typename E>
void DrawTypeStretchNoKey(int32_t ev) {
    DrawStretched<E>(ev, Put::Unkeyed);
}
template <typename E>
void DrawTypeAlpha(int32_t ev) {
    DrawCaptureBlend<E>(ev, Put::Alpha);
}
template <typename E>
void DrawTypeHalf(int32_t ev) {
    DrawCaptureBlend<E>(ev, Put::Half);
}
template <typename E>
void DrawTypeRotate(int32_t ev) {
    DrawRotated<E>(ev, Turn::Plain);
}
template <typename E>
void DrawTypeRotateZoom(int32_t ev) {
    DrawRotated<E>(ev, Turn::Zoom);
}
template <typename E>
void DrawTypeFrameA(int32_t ev) {
    if (PhaseSet()) DrawPlain<E>(ev, Put::Keyed);
}
template <typename E>
void DrawTypeFrameB(int32_t ev) {
    if (!PhaseSet()) DrawPlain<E>(ev, Put::Keyed);
}
template <typename E>
void DrawTypeStretchHalf(int32_t ev) {
    DrawStretched<E>(ev, Put::Half);
}
template <typename E>
void DrawTypeStretchFrameA(int32_t ev) {
    if (PhaseSet()) DrawStretched<E>(ev, Put::Keyed);
}
template <typename E>
void DrawTypeStretchFrameB(int32_t ev) {
    if (!PhaseSet()) DrawStretched<E>(ev, Put::Keyed);
}
template <typename E>
void DrawTypeAddAlpha(int32_t ev) {
    DrawCaptureBlend<E>(ev, Put::AddAlpha);
}
template <typename E>
void DrawTypeAdd(int32_t ev) {
    DrawCaptureBlend<E>(ev, Put::Add);
}
template <typename E>
void DrawTypeStretchAdd(int32_t ev) {
    DrawStretched<E>(ev, Put::Add);
}
template <typename E>
void DrawTypeRotateZoomAlpha(int32_t ev) {
    DrawRotated<E>(ev, Turn::ZoomAlpha);
}
template <typename E>
void DrawTypeRotateZoomAdd(int32_t ev) {
    DrawRotated<E>(ev, Turn::ZoomAdd);
}
template <typename E>
void DrawTypeStretchAlpha(int32_t ev) {
    DrawStretched<E>(ev, Put::Alpha);
}
template <typename E>
void DrawTypeStretchAddAlpha(int32_t ev) {
    DrawStretched<E>(ev, Put::AddAlpha);
}

// Sets the 2D slots of the table; the others keep what they hold.
template <typename E>
void FillDisplayTypes2D(std::array<DisplayTypeFn, DISPLAY_TYPE_COUNT>& table) {
    table[0] = &DrawTypeNormal<E>;
    table[1] = &DrawTypeNoKey<E>;
    table[2] = &DrawTypeStretch<E>;
    table[3] = &DrawTypeStretchNoKey<E>;
    table[4] = &DrawTypeAlpha<E>;
    table[5] = &DrawTypeHalf<E>;
    table[6] = &DrawTypeRotate<E>;
    table[7] = &DrawTypeRotateZoom<E>;
    table[14] = &DrawTypeFrameA<E>;
    table[15] = &DrawTypeFrameB<E>;
    table[16] = &DrawTypeStretch<E>;
    table[17] = &DrawTypeStretchHalf<E>;
    table[18] = &DrawTypeStretchFrameA<E>;
    table[19] = &DrawTypeStretchFrameB<E>;
    table[20] = &DrawTypeAddAlpha<E>;
    table[21] = &DrawTypeAdd<E>;
    table[23] = &DrawTypeStretchAdd<E>;
    table[29] = &DrawTypeRotateZoomAlpha<E>;
    table[30] = &DrawTypeRotateZoomAdd<E>;
    table[33] = &DrawTypeStretchAlpha<E>;
    table[34] = &DrawTypeStretchAddAlpha<E>;
    table[39] = &DrawTypeNormal<E>;
    table[40] = &NoOp;
}

}  // namespace display::types2d
