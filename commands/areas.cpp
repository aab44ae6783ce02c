#include "commands/areas.h"

#include "commands/event_state.h"
#include "engine/draw/clip.h"
#include "runtime/data/map_file.h"
#include "runtime/script/command_operands.h"

namespace commands {

using namespace runtime;

namespace {

enum AreaMode : int32_t { MODE_ERASE = 1, MODE_STOP = 2, MODE_STOP_AND_RESET = 3 };

struct Area {
    double x1, y1, x2, y2;
};

// The hit area of tile-map event a1: its map's hit area in tiles, from the event's position
// (moved by its draw rectangle's corner when it has a draw type). False for any other event
// and for a map number outside the scene's maps.
bool MapArea(int32_t self, int32_t a1, Area& area) {
    const EventRecord* m = EventOperand(self, a1);
    const TileMap* map = MapOfEvent(m);
    if (map == nullptr) return false;
    const bool drawn = m->I32(OBJ_dDwType) != 0;
    area.x1 = static_cast<double>(m->F32(OBJ_cXnpos)) + (drawn ? m->I32(OBJ_dDrawX1) : 0);
    area.y1 = static_cast<double>(m->F32(OBJ_cYnpos)) + (drawn ? m->I32(OBJ_dDrawY1) : 0);
    area.x2 = area.x1 + static_cast<double>(int64_t{map->tileSize} * map->areaWidth);
    area.y2 = area.y1 + static_cast<double>(int64_t{map->tileSize} * map->areaHeight);
    return true;
}

// The view area of event a1 (0 is event 0): its draw rectangle when it has a draw type, else
// the view rectangle, moved by its position.
bool ViewArea(int32_t self, int32_t a1, Area& area) {
    const EventRecord* v = EventOperand(self, a1);
    if (v == nullptr) return false;
    nkDraw::ViewRect r = nkDraw::g_viewRect;
    if (v->I32(OBJ_dDwType) != 0)
        r = {v->I32(OBJ_dDrawX1), v->I32(OBJ_dDrawY1), v->I32(OBJ_dDrawX2), v->I32(OBJ_dDrawY2)};
    const double x = v->F32(OBJ_cXnpos), y = v->F32(OBJ_cYnpos);
    area = {r.x1 + x, r.y1 + y, r.x2 + x, r.y2 + y};
    return true;
}

// Self's cell rectangle against the area widened by the margin: inside while they overlap
// (strictly); the sides it has left by (1 above, 2 right, 4 below, 8 left). A position exactly
// on a bound is neither.
struct Where {
    bool inside;
    int32_t sides;
};
Where Locate(const EventRecord& me, const Area& a, int32_t margin) {
    const double x = me.F32(OBJ_cXnpos), y = me.F32(OBJ_cYnpos);
    const double left = a.x1 - me.I32(OBJ_CELL_WIDTH) - margin, right = a.x2 + margin;
    const double top = a.y1 - me.I32(OBJ_CELL_HEIGHT) - margin, bottom = a.y2 + margin;
    const bool inside = left < x && x < right && top < y && y < bottom;
    const int32_t sides =
        (y < top ? 1 : 0) | (x > right ? 2 : 0) | (y > bottom ? 4 : 0) | (x < left ? 8 : 0);
    return {inside, sides};
}

// A side mask of 0 means every side.
bool LeftBy(const Where& where, int32_t mask) {
    return (where.sides & (mask == 0 ? 15 : mask)) != 0;
}

void Activate(int32_t self, const Area& area, int32_t margin, int32_t mode, int32_t mask) {
    EventRecord& me = *SelfRecord(self);
    const Where where = Locate(me, area, margin);
    if (where.inside) {
        me.SetState(EVSTATE_ACTIVE);
        SetRetVal(me, 1);
        return;
    }
    if (StateIsActive(me.State()) && LeftBy(where, mask)) {
        if (mode == MODE_ERASE) me.SetState(EVSTATE_ERASED);
        if (mode == MODE_STOP || mode == MODE_STOP_AND_RESET) me.SetState(EVSTATE_STOPPED);
        if (mode == MODE_STOP_AND_RESET) EvCmdResetEvent(self, 0, 0, 0, 0);
    }
    SetRetVal(me, 0);
}

void StopOutside(int32_t self, const Area& area, bool reset, int32_t margin, int32_t mask) {
    EventRecord& me = *SelfRecord(self);
    SetRetVal(me, 0);
    if (!LeftBy(Locate(me, area, margin), mask)) return;
    me.SetState(EVSTATE_STOPPED);
    if (reset) EvCmdResetEvent(self, 0, 0, 0, 0);
    SetRetVal(me, 1);
}

}  // namespace

void EvCmdActivateInArea(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    Area area;
    if (SelfRecord(self) != nullptr && MapArea(self, a1, area)) Activate(self, area, a2, a3, a4);
}

void EvCmdActivateInView(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    Area area;
    if (SelfRecord(self) != nullptr && ViewArea(self, a1, area)) Activate(self, area, a2, a3, a4);
}

void EvCmdStopOutsideArea(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    Area area;
    if (SelfRecord(self) != nullptr && MapArea(self, a1, area))
        StopOutside(self, area, a2 != 0, a3, a4);
}

void EvCmdStopOutsideView(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    Area area;
    if (SelfRecord(self) != nullptr && ViewArea(self, a1, area))
        StopOutside(self, area, a2 != 0, a3, a4);
}

void EvCmdEraseOutsideArea(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    EventRecord* me = SelfRecord(self);
    Area area;
    if (me != nullptr && MapArea(self, a1, area) && LeftBy(Locate(*me, area, a2), a3))
        me->SetState(EVSTATE_ERASED);
}

}  // namespace commands
