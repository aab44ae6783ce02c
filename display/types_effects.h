// The 2D effect display types: the raster effects of the engine, decimal numbers cut from a digit
// sheet, panels that open and close, images tiled over the screen through the work object, the
// debug overlay and bitmap-font text. Templates on the engine calls, as the types of types_2d.h,
// whose conventions hold here: X, Y, S, W, H, I and A.
//
// The effects keep their phases in the four work words of the event's body, so an effect runs on
// from where it stood after a save and a load. Every product of data values is taken in 64 bits,
// and a piece whose place or rectangle lies beyond 32 bits is not drawn: no surface reaches it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/int_format.h"
#include "display/cell_spans.h"
#include "display/types_2d.h"
#include "engine/draw/raster_effects.h"

namespace display::effects {

using runtime::EventRecord;
using types2d::DrawX;
using types2d::DrawY;
using types2d::Put;

inline nkDraw::EffectWork WorkWords(EventRecord& e) { return {e.Body() + runtime::OBJ_WORK}; }
inline float FieldAsFloat(const EventRecord& e, size_t field) {
    return static_cast<float>(e.I32(field));
}

// The event and its scene image I (first copy), for the types that draw from it.
struct Source {
    EventRecord* e = nullptr;
    int32_t image = 0;
    explicit operator bool() const { return e != nullptr && image != 0; }
};
inline Source SourceOf(int32_t event) {
    EventRecord* e = runtime::EventAt(event);
    if (e == nullptr) return {};
    return {e, runtime::SceneImage(e->I32(runtime::OBJ_dBMPID))};
}

// A piece of S at (x, y), by the blit `put`; nothing when it is empty or beyond 32 bits.
template <typename E>
void PutPiece(Put put, float alpha, int32_t image, int64_t left, int64_t top, int64_t right,
              int64_t bottom, int64_t x, int64_t y) {
    if (right <= left || bottom <= top) return;
    for (const int64_t v : {left, top, right, bottom, x, y})
        if (!FitsInt32(v)) return;
    types2d::PutPicture<E>(put, static_cast<int32_t>(x), static_cast<int32_t>(y), alpha, image,
                           {static_cast<int32_t>(left), static_cast<int32_t>(top),
                            static_cast<int32_t>(right), static_cast<int32_t>(bottom)});
}

// ---- Raster effects ----

template <typename E>
void DrawTypeWave(int32_t event) {  // 8
    using namespace runtime;
    const Source s = SourceOf(event);
    if (!s) return;
    EventRecord& e = *s.e;
    E::FxWave(DrawX(e), DrawY(e), e.I32(OBJ_dWaveWt), e.I32(OBJ_dWaveSz),
              FieldAsFloat(e, OBJ_dWaveSp), s.image, types2d::SourceRect(e), WorkWords(e),
              e.I32(OBJ_dWaveMd));
}

template <typename E>
void DrawTypeTileScroll(int32_t event) {  // 9
    using namespace runtime;
    const Source s = SourceOf(event);
    if (!s) return;
    EventRecord& e = *s.e;
    E::FxTileScroll(FieldAsFloat(e, OBJ_dWaveWt), FieldAsFloat(e, OBJ_dWaveSz), e.F32(OBJ_dXdwpos),
                    e.F32(OBJ_dYdwpos), s.image, types2d::SourceRect(e), WorkWords(e));
}

// A line step below 1 is stored as 1, whether or not anything can be drawn.
template <typename E>
void DrawTypeRaster(int32_t event) {  // 10
    using namespace runtime;
    EventRecord* e = EventAt(event);
    if (e == nullptr) return;
    if (e->I32(OBJ_dWaveSp) < 1) e->SetI32(OBJ_dWaveSp, 1);
    const Source s = SourceOf(event);
    if (!s) return;
    E::BltRasterLines(DrawX(*e), DrawY(*e), e->I32(OBJ_dWaveSp), s.image, types2d::SourceRect(*e));
}

// An interval of 0 draws as 1, without storing it.
template <typename E>
void DrawTypeBlinds(int32_t event) {  // 11
    using namespace runtime;
    const Source s = SourceOf(event);
    if (!s) return;
    const int32_t n = s.e->I32(OBJ_dWaveMd);
    E::BltBlinds(DrawX(*s.e), DrawY(*s.e), n == 0 ? 1 : n, s.image, types2d::SourceRect(*s.e));
}

template <typename E>
void DrawTypeShake(int32_t event) {  // 12
    const Source s = SourceOf(event);
    if (!s) return;
    E::BltShake(DrawX(*s.e), DrawY(*s.e), s.e->I32(runtime::OBJ_dGapSz), s.image,
                types2d::SourceRect(*s.e));
}

template <typename E>
void DrawTypeRoll(int32_t event) {  // 13
    using namespace runtime;
    const Source s = SourceOf(event);
    if (!s) return;
    EventRecord& e = *s.e;
    E::FxRoll(DrawX(e), DrawY(e), e.I32(OBJ_dDwType), FieldAsFloat(e, OBJ_dFallSp), s.image,
              types2d::SourceRect(e), WorkWords(e));
}

// ---- Numbers ----

inline constexpr int32_t kMaxDigits = 10;
inline constexpr int32_t kMinusCell = 10;

// Digit i (1 = the ones) of a magnitude below 10^10.
inline int32_t DigitOf(int64_t n, int32_t i) {
    int64_t power = 1;
    for (int32_t k = 1; k < i; ++k) power *= 10;
    return static_cast<int32_t>(n / power % 10);
}

// l0 right-aligned at (X, Y): the ones digit there, each higher digit W + dGapSz further left,
// then the minus cell for a negative value. Digit d is cell d of the sheet, cells per row
// across from the left edge, rows of H down from cAnimY. The magnitude is taken in 64 bits, so
// -2147483648 shows all its digits.
template <typename E>
void DrawNumber(int32_t event, Put put) {
    using namespace runtime;
    const Source s = SourceOf(event);
    if (!s) return;
    const EventRecord& e = *s.e;
    const int64_t perRow = e.I32(OBJ_CELLS_PER_ROW);
    if (perRow <= 0) return;
    const int64_t w = types2d::CellWidth(e), h = types2d::CellHeight(e);
    const int64_t pitch = w + e.I32(OBJ_dGapSz), top = e.I32(OBJ_BASE_Y1);
    const int32_t value = e.I32(OBJ_l0);
    const int64_t n = std::abs(int64_t{value});
    int32_t count = kMaxDigits;
    while (count > 1 && DigitOf(n, count) == 0) --count;
    const float alpha = types2d::Alpha(e);
    const auto cell = [&](int32_t d, int32_t place) {
        const int64_t left = d % perRow * w, y = top + d / perRow * h;
        PutPiece<E>(put, alpha, s.image, left, y, left + w, y + h, DrawX(e) - place * pitch,
                    DrawY(e));
    };
    for (int32_t i = 1; i <= count; ++i) cell(DigitOf(n, i), i - 1);
    if (value < 0) cell(kMinusCell, count);
}

template <typename E>
void DrawTypeNumber(int32_t event) {  // 22
    DrawNumber<E>(event, Put::Keyed);
}
template <typename E>
void DrawTypeNumberAlpha(int32_t event) {  // 31
    DrawNumber<E>(event, Put::Alpha);
}
template <typename E>
void DrawTypeNumberAddAlpha(int32_t event) {  // 32
    DrawNumber<E>(event, Put::AddAlpha);
}

// ---- Panel ----

// The panel's pieces, all cut from S and put down keyed: s0 = dDwSize, L = dLineIv,
// G = dGapSz, the layout dDwType.
struct Panel {
    int64_t x, y, w, h;       // X, Y, W, H
    int64_t x1, y1, x2, y2;   // S
    int64_t s0, band, delay;  // s0, L, G
    int32_t image;
    base::Rect clip;

    template <typename E>
    void Piece(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t atX,
               int64_t atY) const {
        PutPiece<E>(Put::Keyed, 0.0f, image, left, top, right, bottom, atX, atY);
    }
    // The amount t along the shorter half that matches s along the longer one; a half of 0
    // (a cell under 2 pixels) matches nothing.
    static int64_t Matching(int64_t s, int64_t shortHalf, int64_t longHalf) {
        if (longHalf == 0) return 0;
        return base::FloatToInt64(static_cast<double>(shortHalf) / static_cast<double>(longHalf) *
                                  static_cast<double>(s));
    }

    // Layouts 0 and 1: the frame closing in from the edges and the centre opening out, both
    // keeping the cell's proportions.
    template <typename E>
    void Frame(bool centre) const {
        const int64_t hw = w >> 1, hh = h >> 1;
        const bool wide = w > h;
        const int64_t s = std::min(s0, wide ? hw : hh);
        const int64_t t = wide ? Matching(s, hh, hw) : Matching(s, hw, hh);
        const int64_t across = wide ? s : t, down = wide ? t : s;  // the strips' thickness
        if (centre) {
            Piece<E>(x1 + hw - across, y1 + hh - down, x1 + hw + across, y1 + hh + down,
                     x + hw - across, y + hh - down);
            return;
        }
        Piece<E>(x1, y1, x1 + across, y2, x, y);
        Piece<E>(x1, y1, x2, y1 + down, x, y);
        Piece<E>(x2 - across, y1, x2, y2, x + w - across, y);
        Piece<E>(x1, y2 - down, x2, y2, x, y + h - down);
    }

    // Layouts 2-5: bands of L across the reveal, band k showing min(L, s0 - k G) pixels from its
    // edge that faces the starting edge; only the bands that meet the clip are cut.
    template <typename E>
    void Bands(int32_t layout) const {
        if (band == 0) return;
        const bool rows = layout == 2 || layout == 3, fromEnd = layout == 2 || layout == 5;
        const int64_t d = rows ? h : w;
        if (s0 > d / band * delay + band) {  // every band shown whole: the cell in one piece
            Piece<E>(x1, y1, x2, y2, x, y);
            return;
        }
        if (band < 0 || d <= 0) return;
        const int64_t count = (d + band - 1) / band;
        const int64_t at = rows ? y : x;
        const int64_t low = rows ? clip.top : clip.left, high = rows ? clip.bottom : clip.right;
        // From the end, band k covers at + d - (k + 1) L .. at + d - k L: the axis mirrored.
        const CellSpan span = fromEnd ? CellsMeeting(-(at + d), band, count, -high, -low)
                                      : CellsMeeting(at, band, count, low, high);
        for (int64_t k = span.first; k < span.end; ++k) {
            int64_t v = std::min(band, s0 - k * delay);
            if (v <= 0) continue;
            if (fromEnd) {
                const int64_t edge = d - k * band;  // h of the band
                v = std::min(v, edge);
                if (rows)
                    Piece<E>(x1, y1 + edge - v, x2, y1 + edge, x, y + edge - v);
                else
                    Piece<E>(x1 + edge - v, y1, x1 + edge, y2, x + edge - v, y);
            } else {
                const int64_t edge = k * band;
                if (rows)
                    Piece<E>(x1, y1 + edge, x2, std::min(y1 + edge + v, y2), x, y + edge);
                else
                    Piece<E>(x1 + edge, y1, std::min(x1 + edge + v, x2), y2, x + edge, y);
            }
        }
    }

    // Layouts 6-9: the side strips and the vertical centre strip, the top and bottom strips and
    // the horizontal centre strip.
    template <typename E>
    void Strips(int32_t layout) const {
        const int64_t hw = w >> 1, hh = h >> 1;
        const int64_t s = std::min(s0, layout <= 7 ? hw : hh);
        switch (layout) {
            case 6:
                Piece<E>(x1, y1, x1 + s, y2, x, y);
                Piece<E>(x2 - s, y1, x2, y2, x + w - s, y);
                break;
            case 7: Piece<E>(x1 + hw - s, y1, x1 + hw + s, y2, x + hw - s, y); break;
            case 8:
                Piece<E>(x1, y1, x2, y1 + s, x, y);
                Piece<E>(x1, y2 - s, x2, y2, x, y + h - s);
                break;
            case 9: Piece<E>(x1, y1 + hh - s, x2, y1 + hh + s, x, y + hh - s); break;
        }
    }
};

template <typename E>
void DrawTypePanel(int32_t event) {  // 24
    using namespace runtime;
    const Source s = SourceOf(event);
    if (!s) return;
    const EventRecord& e = *s.e;
    const base::Rect r = types2d::SourceRect(e);
    const Panel panel{DrawX(e),
                      DrawY(e),
                      types2d::CellWidth(e),
                      types2d::CellHeight(e),
                      r.left,
                      r.top,
                      r.right,
                      r.bottom,
                      e.I32(OBJ_dWaveSp),
                      e.I32(OBJ_dWaveMd),
                      e.I32(OBJ_dGapSz),
                      s.image,
                      E::Clip()};
    const int32_t layout = e.I32(OBJ_dDwType);
    if (layout == 0 || layout == 1)
        panel.Frame<E>(layout == 1);
    else if (layout >= 2 && layout <= 5)
        panel.Bands<E>(layout);
    else if (layout >= 6 && layout <= 9)
        panel.Strips<E>(layout);
}

// ---- Tiled through the work object ----

enum class Tiled { Wave, Split, Alpha, AddAlpha };

// S of I tiled over the work object, scrolled by the event's speeds and its position, then the
// screen-sized picture put down at (0, 0) through a wave, a split or a blend.
template <typename E>
void DrawTiled(int32_t event, Tiled how) {
    using namespace runtime;
    const Source s = SourceOf(event);
    if (!s) return;
    EventRecord& e = *s.e;
    const int32_t sw = nkDraw::g_screenWidth, sh = nkDraw::g_screenHeight;
    if (e.F32(OBJ_dSXsiz) > sw || e.F32(OBJ_dSYsiz) > sh) return;
    if (!types2d::WorkHolds<E>(sw, sh)) return;
    const int32_t work = g_workObject;
    const auto target = E::TargetObject(work);
    E::ClearScreen();
    E::FxTileScrollClip(FieldAsFloat(e, OBJ_dWaveWt), FieldAsFloat(e, OBJ_dWaveSz),
                        e.F32(OBJ_dXdwpos), e.F32(OBJ_dYdwpos), s.image, types2d::SourceRect(e),
                        WorkWords(e));
    E::RestoreTarget(target);
    const base::Rect whole{0, 0, sw, sh};
    switch (how) {
        case Tiled::Wave:
            E::FxWaveWrap(0, 0, e.I32(OBJ_dWaveWt), e.I32(OBJ_dWaveSz),
                          FieldAsFloat(e, OBJ_dWaveSp), work, whole, WorkWords(e),
                          e.I32(OBJ_dWaveMd));
            break;
        case Tiled::Split: E::FxSplit(0, 0, e.I32(OBJ_dGapSz), work, whole); break;
        case Tiled::Alpha: E::BlitAlpha(0, 0, types2d::Alpha(e), work, whole); break;
        case Tiled::AddAlpha: E::BlitAddAlpha(0, 0, types2d::Alpha(e), work, whole); break;
    }
}

// Slots 27 and 28 draw through the event's flat instead while the Direct3D layer is in use.
template <typename E>
void DrawTypeTileWave(int32_t event) {  // 25
    DrawTiled<E>(event, Tiled::Wave);
}
template <typename E>
void DrawTypeTileSplit(int32_t event) {  // 26
    DrawTiled<E>(event, Tiled::Split);
}
template <typename E>
void DrawTypeTileAlpha(int32_t event) {  // 27
    DrawTiled<E>(event, Tiled::Alpha);
}
template <typename E>
void DrawTypeTileAddAlpha(int32_t event) {  // 28
    DrawTiled<E>(event, Tiled::AddAlpha);
}

// ---- Debug overlay and text ----

inline constexpr uint32_t kDebugWhite = 0xFFFFFF, kDebugRed = 0x0000FF, kDebugCyan = 0xFFFF00;
// The label's last byte is cleared before use, so at most 11 characters are read.
inline constexpr size_t kLabelLength = runtime::OBJ_LABEL_SIZE - 1;
inline constexpr size_t kSysPrintLength = 258, kFontPrintLength = 259;

// The label used as a format with l0 for each of its five arguments; integer conversions only,
// so that a label such as "%s" or "%n" is only text.
inline std::string LabelText(EventRecord& e, size_t limit) {
    using namespace runtime;
    e.Body()[OBJ_LABEL + kLabelLength] = 0;
    const std::array<int32_t, 5> args{e.I32(OBJ_l0), e.I32(OBJ_l0), e.I32(OBJ_l0), e.I32(OBJ_l0),
                                      e.I32(OBJ_l0)};
    return base::FormatIntegers(BodyText(e, OBJ_LABEL, OBJ_LABEL_SIZE), args, limit);
}

// The draw box in white, the hit box and the hit circle in red, the centre cross in cyan, then
// the label (or, without one, the event's index) in the system font at (X, Y). Lines and the
// circle are clipped pixel by pixel; a circle whose box does not meet the clip is left out.
template <typename E>
void DrawTypeDebug(int32_t event) {  // 37
    using namespace runtime;
    using base::WrapAdd;
    EventRecord* e = EventAt(event);
    if (e == nullptr) return;
    const int32_t x = DrawX(*e), y = DrawY(*e);
    const int32_t bx = base::WrapSub(
        base::FloatToInt(static_cast<double>(e->F32(OBJ_dXdwpos)) + e->F32(OBJ_dSXsiz)), 1);
    const int32_t by = base::WrapSub(
        base::FloatToInt(static_cast<double>(e->F32(OBJ_dYdwpos)) + e->F32(OBJ_dSYsiz)), 1);
    const int32_t cx = WrapAdd(x, e->I32(OBJ_CENTRE_X)), cy = WrapAdd(y, e->I32(OBJ_CENTRE_Y));
    if (E::Lock()) {
        E::Line(x, y, bx, y, kDebugWhite);
        E::Line(x, by, bx, by, kDebugWhite);
        E::Line(x, y, x, by, kDebugWhite);
        E::Line(bx, y, bx, by, kDebugWhite);
        const int32_t hx1 = WrapAdd(x, e->I32(OBJ_cHitX1)), hy1 = WrapAdd(y, e->I32(OBJ_cHitY1));
        const int32_t hx2 = WrapAdd(x, e->I32(OBJ_cHitX2)), hy2 = WrapAdd(y, e->I32(OBJ_cHitY2));
        E::Line(hx1, hy1, hx2, hy1, kDebugRed);
        E::Line(hx1, hy2, hx2, hy2, kDebugRed);
        E::Line(hx1, hy1, hx1, hy2, kDebugRed);
        E::Line(hx2, hy1, hx2, hy2, kDebugRed);
        if (const int64_t r = e->I32(OBJ_cHitRan); r != 0) {
            const int64_t left = cx - r, top = cy - r, right = cx + r, bottom = cy + r;
            const base::Rect clip = E::Clip();
            const bool meets =
                std::max(left, right) >= clip.left && std::min(left, right) < clip.right &&
                std::max(top, bottom) >= clip.top && std::min(top, bottom) < clip.bottom;
            if (meets && FitsInt32(left) && FitsInt32(top) && FitsInt32(right) && FitsInt32(bottom))
                E::Ellipse({static_cast<int32_t>(left), static_cast<int32_t>(top),
                            static_cast<int32_t>(right), static_cast<int32_t>(bottom)},
                           kDebugRed);
        }
        E::Line(cx, y, cx, by, kDebugCyan);
        E::Line(x, cy, bx, cy, kDebugCyan);
        E::Unlock();
    }
    e->Body()[OBJ_LABEL + kLabelLength] = 0;
    const bool labelled = !BodyText(*e, OBJ_LABEL, OBJ_LABEL_SIZE).empty();
    E::SysPrint(x, y, labelled ? LabelText(*e, kSysPrintLength) : std::to_string(event));
}

// The label formatted with l0, in the event's image used as a bitmap font: cells per row
// across, W x H cells, dGapSz between them.
template <typename E>
void DrawTypeFontText(int32_t event) {  // 38
    using namespace runtime;
    const Source s = SourceOf(event);
    if (!s) return;
    EventRecord& e = *s.e;
    const int32_t perRow = e.I32(OBJ_CELLS_PER_ROW);
    const std::string text = LabelText(e, kFontPrintLength);
    if (perRow <= 0 || text.empty()) return;
    E::FontPrint(DrawX(e), DrawY(e), s.image, perRow, types2d::CellWidth(e), types2d::CellHeight(e),
                 e.I32(OBJ_dGapSz), text);
}

// Sets the effect slots of the table; the others keep what they hold.
template <typename E>
void FillDisplayTypesEffects(std::array<DisplayTypeFn, DISPLAY_TYPE_COUNT>& table) {
    table[8] = &DrawTypeWave<E>;
    table[9] = &DrawTypeTileScroll<E>;
    table[10] = &DrawTypeRaster<E>;
    table[11] = &DrawTypeBlinds<E>;
    table[12] = &DrawTypeShake<E>;
    table[13] = &DrawTypeRoll<E>;
    table[22] = &DrawTypeNumber<E>;
    table[24] = &DrawTypePanel<E>;
    table[25] = &DrawTypeTileWave<E>;
    table[26] = &DrawTypeTileSplit<E>;
    table[27] = &DrawTypeTileAlpha<E>;
    table[28] = &DrawTypeTileAddAlpha<E>;
    table[31] = &DrawTypeNumberAlpha<E>;
    table[32] = &DrawTypeNumberAddAlpha<E>;
    table[37] = &DrawTypeDebug<E>;
    table[38] = &DrawTypeFontText<E>;
}

}  // namespace display::effects
