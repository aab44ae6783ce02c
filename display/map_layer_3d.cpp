// The Direct3D tile-map layer (slots 4 and 5 while the 3D layer is in use): every cell a stretched
// quad of the layer's flat, scaled by dZoom about the zoom centre, filtered and blended.
#include "display/map_layer_3d.h"

#include <algorithm>
#include <cmath>

#include "base/convert.h"
#include "display/cell_spans.h"
#include "display/map_layers.h"
#include "engine/d3d/d3d.h"
#include "engine/d3d/flat.h"
#include "runtime/event/object_body.h"

namespace display {
namespace {

using namespace runtime;

constexpr size_t kLinearMinFlag = 0xA0, kLinearMagFlag = 0xA4;
constexpr size_t kZoomCentreX = 0x3D8, kZoomCentreY = 0x3DC;
// At most this many columns and rows are drawn: a layer zoomed out so far that more of its cells
// would show (tiles under 1.25 pixels on a 640-pixel view) is cut there instead of drawing
// millions of quads a frame.
constexpr int64_t kMaxCellsAcross = 512;

// The cells k of `count`, drawn `size` apart from `origin`, that can meet low..high (one cell of
// margin for rounding); the others are cut away whole, so leaving them out draws the same and a
// tiny zoom does not make a loop of billions.
CellSpan ZoomedCellsMeeting(double origin, double size, int64_t count, double low, double high) {
    const double first = std::floor((low - origin) / size) - 1, end = std::ceil((high - origin) / size) + 1;
    const int64_t from = std::clamp<int64_t>(base::FloatToInt64(first), 0, count);
    const int64_t to = std::clamp<int64_t>(base::FloatToInt64(end), from, std::min(count, from + kMaxCellsAcross));
    return {from, to};
}

void DrawMap3D(int32_t event, int32_t blendMode, int32_t subX, int32_t subY, int32_t firstCol, int32_t firstRow,
               int32_t viewX1, int32_t viewY1, int32_t viewX2, int32_t viewY2) {
    EventRecord* e = EventAt(event);
    const TileMap* map = MapOfEvent(e);
    if (!map) return;
    const bool linearMin = e->I32(kLinearMinFlag) != 0, linearMag = e->I32(kLinearMagFlag) != 0;
    g_minFilterMode = linearMin ? FILTER_LINEAR : FILTER_POINT;
    g_magFilterMode = linearMag ? FILTER_LINEAR : FILTER_POINT;
    nk4D::SetFilter(g_minFilterMode, g_magFilterMode);
    const int32_t flat = static_cast<size_t>(event) < g_eventFlats.size() ? g_eventFlats[size_t(event)] : 0;
    if (!nk4D::Flat::Find(flat) || map->tileSize <= 0 || map->tilesPerRow <= 0) return;

    const bool filtered = linearMin || linearMag;
    const float zoomPercent = e->F32(OBJ_dZoom);
    const double inset = filtered ? 0.5 : 0, end = zoomPercent == 100 ? 0 : (filtered ? -0.9 : -0.5);
    nk4D::SetBlendMode(blendMode);
    nk4D::Flat::SetAlpha(flat, base::StoreFloat(e->I32(OBJ_dBlend) * 0.01));

    const int64_t t = map->tileSize, perRow = map->tilesPerRow;
    const float zoom = base::StoreFloat(zoomPercent * 0.01), size = base::StoreFloat(t * double(zoom));
    if (!(size > 0) || !std::isfinite(size)) return;  // nothing to draw at no size, or inverted
    const int32_t ox = e->I32(kZoomCentreX), oy = e->I32(kZoomCentreY);
    const float cx = base::StoreFloat((double(ox) - viewX1) * (1 - double(zoom)) / size);
    const float cy = base::StoreFloat((double(oy) - viewY1) * (1 - double(zoom)) / size);
    const int64_t col0 = int64_t{firstCol} - base::FloatToInt(cx), row0 = int64_t{firstRow} - base::FloatToInt(cy);
    const int64_t px = base::FloatToInt(t * double(cx)), py = base::FloatToInt(t * double(cy));
    const int64_t x0 = int64_t{viewX1} - subX - t - (px - px % t), y0 = int64_t{viewY1} - subY - t - (py - py % t);
    // Counts beyond any screen are held at 2^40 (the visible ones are cut far below that).
    constexpr int64_t kCountLimit = int64_t{1} << 40;
    const int64_t cols = std::min(base::FloatToInt64((double(viewX2) - viewX1) / size), kCountLimit) + 4;
    const int64_t rows = std::min(base::FloatToInt64((double(viewY2) - viewY1) / size), kCountLimit) + 4;
    const base::Rect& clip = nk4D::g_viewport;
    const CellSpan across = ZoomedCellsMeeting(ox + (double(x0) - ox) * zoom, size, cols, clip.left, clip.right);
    const CellSpan down = ZoomedCellsMeeting(oy + (double(y0) - oy) * zoom, size, rows, clip.top, clip.bottom);
    for (int64_t i = down.first; i < down.end; ++i) {
        for (int64_t j = across.first; j < across.end; ++j) {
            const int64_t v = maps::CellTile(*map, col0 + j, row0 + i);
            if (v == 0) continue;
            const double x = double(x0) + double(j) * double(t), y = double(y0) + double(i) * double(t);
            const double left = double(t * (v % perRow)), top = double(t * (v / perRow));
            nk4D::Flat::DrawStretched(base::StoreFloat(ox + (x - ox) * zoom), base::StoreFloat(oy + (y - oy) * zoom), flat,
                                      base::StoreFloat(left + inset), base::StoreFloat(top + inset),
                                      base::StoreFloat(left + t + end), base::StoreFloat(top + t + end), size, size);
        }
    }
}

}  // namespace

void MapLayerDraw3DAlpha(int32_t event, int32_t subX, int32_t subY, int32_t firstCol, int32_t firstRow,
                         int32_t viewX1, int32_t viewY1, int32_t viewX2, int32_t viewY2) {
    DrawMap3D(event, nk4D::BLEND_ALPHA, subX, subY, firstCol, firstRow, viewX1, viewY1, viewX2, viewY2);
}

void MapLayerDraw3DAdd(int32_t event, int32_t subX, int32_t subY, int32_t firstCol, int32_t firstRow,
                       int32_t viewX1, int32_t viewY1, int32_t viewX2, int32_t viewY2) {
    DrawMap3D(event, nk4D::BLEND_ADD, subX, subY, firstCol, firstRow, viewX1, viewY1, viewX2, viewY2);
}

}  // namespace display
