// The kinds that draw other things: layers draw their member objects (in index order, or
// chained by Z or by Y), tile maps draw their map.
#include <algorithm>
#include <vector>

#include "base/convert.h"
#include "base/wrap.h"
#include "display/display_table.h"
#include "engine/d3d/d3d.h"
#include "engine/draw/clip.h"
#include "runtime/data/event_file.h"
#include "runtime/data/map_file.h"
#include "runtime/event/event_table.h"
#include "runtime/event/event_update.h"
#include "runtime/event/object_body.h"
#include "runtime/motion/motion_table.h"

namespace runtime {

void RestoreViewClip() {
    nkDraw::SetClipRect(g_viewRect.x1, g_viewRect.y1, g_viewRect.x2, g_viewRect.y2);
    if (nk4D::g_use3D != 0)
        nk4D::SetViewport(g_viewRect.x1, g_viewRect.y1, g_viewRect.x2, g_viewRect.y2);
}

namespace {

// The Direct3D quad display types: a layer's zoom scales these members about its centre.
bool IsZoomedQuad(int32_t drawFn) {
    switch (drawFn) {
        case 35:
        case 36:
        case 41:
        case 42:
        case 43:
        case 48: return true;
        default: return false;
    }
}

// Runs the event's pattern; true when it is to draw this frame.
bool RunAndShouldDraw(int32_t event) {
    MotionRun(event);
    const EventRecord* e = EventAt(event);
    return e != nullptr && StateIsActive(e->State()) && g_frameLate == 0;
}

void SetOwnClip(const EventRecord& e) {
    nkDraw::SetViewClip(e.I32(OBJ_dDrawX1), e.I32(OBJ_dDrawY1), e.I32(OBJ_dDrawX2),
                        e.I32(OBJ_dDrawY2));
}

// The layer's view of its members: clip, filters, centre and zoom.
struct Layer {
    int32_t layer;  // dLayer of the members
    float centreX, centreY;
    float zoom;              // dZoom in hundredths
    bool zoomScalesMembers;  // dFallSp: the members' own zoom multiplies the layer's
    float x, y;
};

Layer BeginLayer(int32_t event) {
    const EventRecord& l = g_eventTable[event];
    if (l.I32(OBJ_dDwType) != 0) SetOwnClip(l);
    if (nk4D::g_use3D != 0) {
        // The words of dTilXSp and dTilYSp choose linear filtering for the members.
        display::g_minFilterMode =
            l.I32(OBJ_dWaveWt) != 0 ? display::FILTER_LINEAR : display::FILTER_POINT;
        display::g_magFilterMode =
            l.I32(OBJ_dWaveSz) != 0 ? display::FILTER_LINEAR : display::FILTER_POINT;
        nk4D::SetFilter(display::g_minFilterMode, display::g_magFilterMode);
    }
    return {l.I32(OBJ_dLayer),
            static_cast<float>(l.I32(OBJ_CENTRE_X)),
            static_cast<float>(l.I32(OBJ_CENTRE_Y)),
            base::StoreFloat(l.F32(OBJ_dZoom) * 0.01),
            l.I32(OBJ_dFallSp) != 0,
            l.F32(OBJ_cXnpos),
            l.F32(OBJ_cYnpos)};
}

bool IsMember(const Layer& layer, const EventRecord& m) {
    return m.Kind() == EVKIND_OBJECT && StateIsActive(m.State()) &&
           m.I32(OBJ_dLayer) == layer.layer;
}

// One coordinate of a zoomed quad member: scaled by g about the layer's centre.
float ZoomedPosition(float centre, double g, float memberPos, int32_t memberCentre,
                     float layerPos) {
    const double offset =
        (static_cast<double>(memberPos) + memberCentre) - (static_cast<double>(layerPos) + centre);
    return base::StoreFloat(centre + g * offset - memberCentre);
}

void DrawMember(const Layer& layer, int32_t member) {
    EventRecord& m = g_eventTable[member];
    const int32_t drawFn = m.I32(OBJ_dDrawFn);
    if (!IsZoomedQuad(drawFn)) {
        const int32_t scrollX = base::FloatToInt(FloorForDrawing(layer.x));
        const int32_t scrollY = base::FloatToInt(FloorForDrawing(layer.y));
        m.SetF32(
            OBJ_dXdwpos,
            FloorForDrawing(base::StoreFloat(static_cast<double>(m.F32(OBJ_cXnpos)) - scrollX)));
        m.SetF32(
            OBJ_dYdwpos,
            FloorForDrawing(base::StoreFloat(static_cast<double>(m.F32(OBJ_cYnpos)) - scrollY)));
        display::DrawEvent(drawFn, member);
        return;
    }
    const float ownZoom = m.F32(OBJ_dZoom);
    const float zoom = base::StoreFloat(static_cast<double>(layer.zoom) * ownZoom);
    const float g = layer.zoomScalesMembers
                        ? base::StoreFloat(static_cast<double>(layer.zoom) * ownZoom * 0.01)
                        : layer.zoom;
    m.SetF32(OBJ_dZoom, zoom);
    float x = ZoomedPosition(layer.centreX, g, m.F32(OBJ_cXnpos), m.I32(OBJ_CENTRE_X), layer.x);
    float y = ZoomedPosition(layer.centreY, g, m.F32(OBJ_cYnpos), m.I32(OBJ_CENTRE_Y), layer.y);
    // Unscaled members on point sampling snap to whole pixels as unlayered objects do.
    if (g == 1.0f && display::g_magFilterMode == display::FILTER_POINT) {
        x = FloorForDrawing(x);
        y = FloorForDrawing(y);
    }
    m.SetF32(OBJ_dXdwpos, x);
    m.SetF32(OBJ_dYdwpos, y);
    display::DrawEvent(drawFn, member);
    m.SetF32(OBJ_dZoom, ownZoom);
}

// Sorted layers draw their members in key order: each next member (in index order) goes in
// before the first one whose key is strictly greater, so equal keys keep index order. While
// every key compares (no NaN) that order is a sort by key and then index; a NaN key, which
// compares with nothing, gets the insertion itself. The order is worked out aside rather than
// through the members' sort links, so a link stored in a file is never followed; as the members are
// drawn each link is left 0, as between frames it always is. Index 0 ends a chain of links, so
// event 0 is never a member.
template <typename Key>
struct SortedMember {
    Key key;
    int32_t event;
};

template <typename Key>
void InsertionOrder(std::vector<SortedMember<Key>>& members) {
    std::vector<SortedMember<Key>> chain;
    chain.reserve(members.size());
    for (const SortedMember<Key>& m : members) {
        auto at = chain.begin();
        while (at != chain.end() && !(at->key > m.key)) ++at;
        chain.insert(at, m);
    }
    members.swap(chain);
}

template <typename Key>
void DrawSorted(const Layer& layer, Key (*key)(const EventRecord&)) {
    static std::vector<SortedMember<Key>> members;
    members.clear();
    bool ordered = true;
    const EventSpan range = UpdateRange();
    for (int32_t i = std::max(range.first, 1); i < range.end; ++i) {
        const EventRecord& m = g_eventTable[i];
        if (!IsMember(layer, m)) continue;
        members.push_back({key(m), i});
        ordered = ordered && members.back().key == members.back().key;
    }
    if (ordered)
        std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
            return a.key < b.key || (!(b.key < a.key) && a.event < b.event);
        });
    else
        InsertionOrder(members);
    for (const SortedMember<Key>& m : members) {
        DrawMember(layer, m.event);
        g_eventTable[m.event].SetI32(OBJ_SORT_LINK, 0);
    }
}

float KeyZ(const EventRecord& m) { return m.F32(OBJ_cZnpos); }
int32_t KeyY(const EventRecord& m) {
    return base::WrapAdd(base::FloatToInt(m.F32(OBJ_cYnpos)), m.I32(OBJ_cHitY2));
}

}  // namespace

void KindUpdateLayer(int32_t event) {
    if (!RunAndShouldDraw(event)) return;
    const Layer layer = BeginLayer(event);
    const EventSpan range = UpdateRange();
    for (int32_t i = range.first; i < range.end; ++i)
        if (IsMember(layer, g_eventTable[i])) DrawMember(layer, i);
    RestoreViewClip();
}

void KindUpdateLayerZSorted(int32_t event) {
    if (!RunAndShouldDraw(event)) return;
    DrawSorted(BeginLayer(event), &KeyZ);
    RestoreViewClip();
}

void KindUpdateLayerYSorted(int32_t event) {
    if (!RunAndShouldDraw(event)) return;
    DrawSorted(BeginLayer(event), &KeyY);
    RestoreViewClip();
}

// The map is drawn from the tile under the view's top-left corner: the offset into that tile
// (remainder with the sign of the dividend) and the column and row one before it.
void KindUpdateMap(int32_t event) {
    if (!RunAndShouldDraw(event)) return;
    const EventRecord& p = g_eventTable[event];
    ViewRect view = g_viewRect;
    if (p.I32(OBJ_dDwType) != 0) {
        view = {p.I32(OBJ_dDrawX1), p.I32(OBJ_dDrawY1), p.I32(OBJ_dDrawX2), p.I32(OBJ_dDrawY2)};
        SetOwnClip(p);
    }
    const TileMap* map = MapOfEvent(&p);
    const int32_t tile = map != nullptr ? map->tileSize : 0;
    const int32_t drawFn = p.I32(OBJ_dDrawFn);
    if (tile > 0 &&
        static_cast<uint32_t>(drawFn) < static_cast<uint32_t>(display::MAP_LAYER_DRAW_COUNT)) {
        float sx = p.F32(OBJ_cXnpos), sy = p.F32(OBJ_cYnpos);
        if (static_cast<double>(sx) + view.x1 < 0) sx = LowerForDrawing(sx);
        if (static_cast<double>(sy) + view.y1 < 0) sy = LowerForDrawing(sy);
        const float x = base::StoreFloat(view.x1 + static_cast<double>(sx));
        const float y = base::StoreFloat(view.y1 + static_cast<double>(sy));
        display::MapLayerDrawTable[static_cast<uint32_t>(drawFn)](
            event, base::FloatToInt(x) % tile, base::FloatToInt(y) % tile,
            base::WrapSub(base::FloatToInt(static_cast<double>(x) / tile), 1),
            base::WrapSub(base::FloatToInt(static_cast<double>(y) / tile), 1), view.x1, view.y1,
            view.x2, view.y2);
    }
    RestoreViewClip();
}

}  // namespace runtime
