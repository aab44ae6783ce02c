#include "display/types_3d.h"

#include <cmath>
#include <span>
#include <numbers>
#include <string>

#include "base/convert.h"
#include "base/int_format.h"
#include "display/geometry.h"
#include "display/types_effects.h"
#include "engine/d3d/d3d.h"
#include "engine/d3d/flat.h"
#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"
#include "runtime/motion/direction.h"
#include "runtime/scene/scene_tables.h"

namespace display {
namespace {

using runtime::EventRecord;
using namespace runtime;  // the OBJ_ offsets

constexpr float kZoomOwnSize = 9999;  // dZoom at or above it: the size is dSXsiz x dSYsiz
constexpr int32_t kMinusCell = 10;

int32_t FlatOf(int32_t event) {
    if (event < 0 || static_cast<size_t>(event) >= g_eventFlats.size()) return nk4D::kNoFlat;
    return g_eventFlats[static_cast<size_t>(event)];
}

// dAngle reduced by DirMask and stored back; the angle in radians, clockwise on the screen.
float TurnAngle(EventRecord& e) {
    const int32_t direction = e.I32(OBJ_dAngle) & g_dir.mask;
    e.SetI32(OBJ_dAngle, direction);
    const double angle = direction / double(g_dir.count) * 2 * std::numbers::pi;
    return angle == 2 * std::numbers::pi ? 0.0f : base::StoreFloat(angle);
}

struct QuadSize {
    float w, h, zoom;
};

// dZoom 9999 and above takes dSXsiz x dSYsiz, exactly 100 the cell, any other the cell scaled.
QuadSize DrawnSize(const EventRecord& e) {
    const float zoom = e.F32(OBJ_dZoom);
    const int32_t cw = e.I32(OBJ_CELL_WIDTH), ch = e.I32(OBJ_CELL_HEIGHT);
    if (zoom >= kZoomOwnSize) return {e.F32(OBJ_dSXsiz), e.F32(OBJ_dSYsiz), zoom};
    if (zoom == 100) return {float(cw), float(ch), zoom};
    return {base::StoreFloat(cw * double(zoom) * 0.01), base::StoreFloat(ch * double(zoom) * 0.01), zoom};
}

// Point-sampled textures map texel to pixel only at whole pixels: the filter of the zoom's side
// decides whether the position is cut to them.
float Snapped(float position, float zoom) {
    const bool point = (zoom >= 100 && g_magFilterMode == FILTER_POINT) || (zoom < 100 && g_minFilterMode == FILTER_POINT);
    return point ? float(base::FloatToInt(position)) : position;
}

// The cell quad centred on the unzoomed cell at (dXdwpos + offsetX, dYdwpos), turned by the
// event's angle, with source rectangle `source`.
void DrawCellQuad(const EventRecord& e, int32_t flat, float angle, double offsetX, const float source[4]) {
    const QuadSize size = DrawnSize(e);
    const int32_t cw = e.I32(OBJ_CELL_WIDTH), ch = e.I32(OBJ_CELL_HEIGHT);
    const float x = base::StoreFloat(e.F32(OBJ_dXdwpos) + offsetX + cw / 2.0 - size.w / 2.0);
    const float y = base::StoreFloat(e.F32(OBJ_dYdwpos) + ch / 2.0 - size.h / 2.0);
    nk4D::Flat::DrawRotated(Snapped(x, size.zoom), Snapped(y, size.zoom), angle, flat, source[0], source[1],
                            source[2], source[3], size.w, size.h, e.I32(OBJ_dWaveSp));
}

void DrawCell(const EventRecord& e, int32_t flat, float angle) {
    const float source[4] = {float(e.I32(OBJ_dDrawX1)), float(e.I32(OBJ_dDrawY1)), float(e.I32(OBJ_dDrawX2)),
                             float(e.I32(OBJ_dDrawY2))};
    DrawCellQuad(e, flat, angle, 0, source);
}

void SetBlendAndAlpha(const EventRecord& e, int32_t flat, int32_t mode) {
    nk4D::SetBlendMode(mode);
    nk4D::Flat::SetAlpha(flat, base::StoreFloat(e.I32(OBJ_dBlend) * 0.01));
}

void DrawFlatType(int32_t event, int32_t mode) {
    EventRecord* e = EventAt(event);
    if (!e) return;
    const float angle = TurnAngle(*e);
    const int32_t flat = FlatOf(event);
    if (!nk4D::Flat::Find(flat)) return;
    SetBlendAndAlpha(*e, flat, mode);
    DrawCell(*e, flat, angle);
}

// The digits of |l0|, ones digit first, then the minus sign when l0 is negative.
void DrawNumberType(int32_t event, int32_t mode) {
    EventRecord* e = EventAt(event);
    if (!e) return;
    const float angle = TurnAngle(*e);
    const int32_t flat = FlatOf(event);
    const int32_t perRow = e->I32(OBJ_CELLS_PER_ROW);
    if (!nk4D::Flat::Find(flat) || perRow <= 0) return;
    SetBlendAndAlpha(*e, flat, mode);
    const int32_t value = e->I32(OBJ_l0);
    const int64_t n = value < 0 ? -int64_t{value} : int64_t{value};
    int64_t power = 1'000'000'000;
    int32_t count = 10;
    while (count > 1 && n / power % 10 == 0) --count, power /= 10;
    const int32_t cw = e->I32(OBJ_CELL_WIDTH), ch = e->I32(OBJ_CELL_HEIGHT), top = e->I32(OBJ_BASE_Y1);
    const double step = double(cw) + e->I32(OBJ_dGapSz);
    auto drawCell = [&](int32_t place, int32_t cell) {
        const int64_t left = int64_t{cell % perRow} * cw, y = int64_t{top} + int64_t{cell / perRow} * ch;
        const float source[4] = {float(left), float(y), float(left + cw), float(y + ch)};
        DrawCellQuad(*e, flat, angle, -(place - 1) * step, source);
    };
    int64_t rest = n;
    for (int32_t place = 1; place <= count; ++place, rest /= 10) drawCell(place, int32_t(rest % 10));
    if (value < 0) drawCell(count + 1, kMinusCell);
}

void DrawQuadType(int32_t event, int32_t mode) {
    EventRecord* e = EventAt(event);
    const int32_t flat = FlatOf(event);
    if (!e || !nk4D::Flat::Find(flat)) return;
    SetBlendAndAlpha(*e, flat, mode);
    nk4D::Flat::SetRect(flat, float(e->I32(OBJ_dDrawX1)), float(e->I32(OBJ_dDrawY1)), float(e->I32(OBJ_dDrawX2)),
                        float(e->I32(OBJ_dDrawY2)));
    std::array<Point, 4> corners;
    for (size_t i = 0; i < 4; ++i) corners[i] = {e->F32(OBJ_f0 + 8 * i), e->F32(OBJ_f0 + 8 * i + 4)};
    const auto& [tl, tr, bl, br] = corners;
    nk4D::Flat::SetCorners(flat, tl.x, tl.y, tr.x, tr.y, bl.x, bl.y, br.x, br.y);
    const std::array<float, 4> w = QuadCornerWeights(corners);  // TL, TR, BL, BR
    nk4D::Flat::SetRhw(flat, w[2], w[0], w[3], w[1]);
    nk4D::DrawFlatObject(flat);
    nk4D::Flat::SetRhw(flat, 1, 1, 1, 1);
}

// The label is a format for l0 given five times, through the formatter of integers only.
void DrawTextType(int32_t event, int32_t mode) {
    EventRecord* e = EventAt(event);
    if (!e) return;
    const std::string text = effects::LabelText(*e, nk4D::kFontPrintLimit);
    const int32_t flat = FlatOf(event);
    if (!nk4D::Flat::Find(flat)) return;
    SetBlendAndAlpha(*e, flat, mode);
    nk4D::Flat::FontPrint(base::FloatToInt(e->F32(OBJ_dXdwpos)), base::FloatToInt(e->F32(OBJ_dYdwpos)), flat,
                          e->I32(OBJ_CELLS_PER_ROW), e->I32(OBJ_CELL_WIDTH), e->I32(OBJ_CELL_HEIGHT),
                          e->I32(OBJ_dGapSz), text);
}

// The tiled types through the event's flat: S tiled over the screen and scrolled by the event's
// speeds, the offsets kept in its body. Without a flat they draw through the work object, by the
// routine of the depth that the slot held before.
DisplayTypeFn g_tiledThroughWork[2] = {&NoOp, &NoOp};

void DrawTiledType(int32_t event, int32_t mode, int32_t fallback) {
    EventRecord* e = EventAt(event);
    if (!e) return;
    const int32_t flat = FlatOf(event);
    if (!nk4D::Flat::Find(flat)) {
        g_tiledThroughWork[fallback](event);
        return;
    }
    SetBlendAndAlpha(*e, flat, mode);
    nk4D::Flat::FxTileScroll(effects::FieldAsFloat(*e, OBJ_dWaveWt), effects::FieldAsFloat(*e, OBJ_dWaveSz),
                             e->F32(OBJ_dXdwpos), e->F32(OBJ_dYdwpos), flat, e->I32(OBJ_dDrawX1), e->I32(OBJ_dDrawY1),
                             e->I32(OBJ_dDrawX2), e->I32(OBJ_dDrawY2), std::span(e->Body(), EVENT_BODY_SIZE));
}

}  // namespace

void Draw3DFlatAlpha(int32_t event) { DrawFlatType(event, nk4D::BLEND_ALPHA); }
void Draw3DFlatAdd(int32_t event) { DrawFlatType(event, nk4D::BLEND_ADD); }
void Draw3DFlatMultiply(int32_t event) { DrawFlatType(event, nk4D::BLEND_MULTIPLY); }
void Draw3DNumberAlpha(int32_t event) { DrawNumberType(event, nk4D::BLEND_ALPHA); }
void Draw3DNumberAdd(int32_t event) { DrawNumberType(event, nk4D::BLEND_ADD); }
void Draw3DQuadAlpha(int32_t event) { DrawQuadType(event, nk4D::BLEND_ALPHA); }
void Draw3DQuadAdd(int32_t event) { DrawQuadType(event, nk4D::BLEND_ADD); }
void Draw3DFontTextAlpha(int32_t event) { DrawTextType(event, nk4D::BLEND_ALPHA); }
void Draw3DFontTextAdd(int32_t event) { DrawTextType(event, nk4D::BLEND_ADD); }
void Draw3DTiledAlpha(int32_t event) { DrawTiledType(event, nk4D::BLEND_ALPHA, 0); }
void Draw3DTiledAdd(int32_t event) { DrawTiledType(event, nk4D::BLEND_ADD, 1); }

// The cell opaque where its texture is, then once more added at dBlend, or (dBlend <= 0) as the
// texture times the inverse of what is drawn.
void Draw3DFlatTint(int32_t event) {
    EventRecord* e = EventAt(event);
    if (!e) return;
    const float angle = TurnAngle(*e);
    const int32_t flat = FlatOf(event);
    if (!nk4D::Flat::Find(flat)) return;
    nk4D::SetBlendMode(nk4D::BLEND_ALPHA);
    nk4D::Flat::SetAlpha(flat, 1);
    DrawCell(*e, flat, angle);
    const int32_t blend = e->I32(OBJ_dBlend);
    nk4D::SetBlendMode(blend > 0 ? nk4D::BLEND_ADD : nk4D::BLEND_INVERT);
    nk4D::Flat::SetAlpha(flat, base::StoreFloat((blend > 0 ? blend : -int64_t{blend}) * 0.01));
    DrawCell(*e, flat, angle);
}

void FillDisplayTypes3D(std::array<DisplayTypeFn, DISPLAY_TYPE_COUNT>& table) {
    g_tiledThroughWork[0] = table[27];
    g_tiledThroughWork[1] = table[28];
    table[27] = &Draw3DTiledAlpha;
    table[28] = &Draw3DTiledAdd;
    table[35] = &Draw3DFlatAlpha;
    table[36] = &Draw3DFlatAdd;
    table[41] = &Draw3DFlatMultiply;
    table[42] = &Draw3DNumberAlpha;
    table[43] = &Draw3DNumberAdd;
    table[44] = &Draw3DQuadAlpha;
    table[45] = &Draw3DQuadAdd;
    table[46] = &Draw3DFontTextAlpha;
    table[47] = &Draw3DFontTextAdd;
    table[48] = &Draw3DFlatTint;
}

}  // namespace display
