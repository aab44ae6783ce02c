#include "runtime/vars/event_vars.h"

#include "runtime/event/event_table.h"
#include "runtime/event/event_update.h"
#include "runtime/event/object_body.h"
#include "runtime/vars/var_rules.h"

namespace runtime::vars {

namespace {

// The record of the event being updated, or nothing when no table is loaded or the index
// has gone astray; the scratch record counts, since particle scripts run on it.
EventRecord* CurrentRecord() {
    if (g_eventTable == nullptr || g_curEvent < 0 || g_curEvent > g_eventCount) return nullptr;
    return &g_eventTable[g_curEvent];
}

// Centre offset (an integer word) plus a position (a float word), evaluated in double.
template <size_t Centre, size_t Position>
float CentrePoint(const uint8_t* body) {
    return base::StoreFloat(static_cast<double>(Load<int32_t>(body, Centre)) +
                            static_cast<double>(Load<float>(body, Position)));
}

// Moves the position so that the centre point lands on the value; the offset stays.
template <size_t Centre, size_t Position>
void MoveCentreTo(uint8_t* body, float value) {
    Store<float>(body, Position,
                 base::StoreFloat(static_cast<double>(value) -
                                  static_cast<double>(Load<int32_t>(body, Centre))));
}

// The drawn width (or height) of one cell at the body's zoom. A NaN zoom draws at the fixed
// size, as any zoom of 9999 or more does.
double DrawnSize(const uint8_t* body, size_t cellSize, size_t fixedSize) {
    const float zoom = Load<float>(body, OBJ_dZoom);
    const int32_t cell = Load<int32_t>(body, cellSize);
    if (!(zoom < 9999.0f)) return Load<float>(body, fixedSize);
    if (zoom == 100.0f) return cell;
    return cell * (static_cast<double>(zoom) * 0.01);
}

// The top-left corner of the cell zoomed about its centre; the halves are exact.
template <size_t Position, size_t CellSize, size_t FixedSize>
float ZoomCorrected(const uint8_t* body) {
    const double cell = Load<int32_t>(body, CellSize);
    return base::StoreFloat(static_cast<double>(Load<float>(body, Position)) + cell / 2.0 -
                            DrawnSize(body, CellSize, FixedSize) / 2.0);
}

}  // namespace

void SetVar_cAnimY(uint8_t* body, float value) {
    const int32_t top = ToInt32(value);
    const int32_t height =
        WrapSub(Load<int32_t>(body, OBJ_BASE_Y2), Load<int32_t>(body, OBJ_BASE_Y1));
    Store<int32_t>(body, OBJ_BASE_Y2, WrapAdd(top, height));
    Store<int32_t>(body, OBJ_BASE_Y1, top);
    // A sheet without columns has no row for the current cell: the draw rectangle stays.
    const int32_t cellsPerRow = Load<int32_t>(body, OBJ_CELLS_PER_ROW);
    if (cellsPerRow <= 0) return;
    const int32_t cellHeight = Load<int32_t>(body, OBJ_CELL_HEIGHT);
    const int32_t row = Load<int16_t>(body, OBJ_cNowFrm) / cellsPerRow;
    const int32_t drawTop = WrapAdd(top, WrapMul(row, cellHeight));
    Store<int32_t>(body, OBJ_dDrawY1, drawTop);
    Store<int32_t>(body, OBJ_dDrawY2, WrapAdd(drawTop, cellHeight));
}

float GetVar_dHalfAB(const uint8_t*) { return FlagValue(g_framePhase); }
void SetVar_dHalfAB(uint8_t*, float value) { g_framePhase = ToFlag(value); }

// cNowSt and cEvtID name the event being updated whatever body the command addresses.
float GetVar_cNowSt(const uint8_t*) {
    const EventRecord* record = CurrentRecord();
    return record != nullptr ? static_cast<float>(record->State()) : 0.0f;
}
void SetVar_cNowSt(uint8_t*, float value) {
    if (EventRecord* record = CurrentRecord()) record->SetState(ToInt32(value));
}
float GetVar_cEvtID(const uint8_t*) { return static_cast<float>(g_curEvent); }

float GetVar_cCentX(const uint8_t* body) { return CentrePoint<OBJ_CENTRE_X, OBJ_cXpos>(body); }
float GetVar_cCentY(const uint8_t* body) { return CentrePoint<OBJ_CENTRE_Y, OBJ_cYpos>(body); }
// The getter adds the position but the setter stores the offset alone, so cCentX := cCentX
// changes the offset; scripts that place centres rely on this.
void SetVar_cCentX(uint8_t* body, float value) {
    Store<int32_t>(body, OBJ_CENTRE_X, ToInt32(value));
}
void SetVar_cCentY(uint8_t* body, float value) {
    Store<int32_t>(body, OBJ_CENTRE_Y, ToInt32(value));
}
float GetVar_cCentnX(const uint8_t* body) { return CentrePoint<OBJ_CENTRE_X, OBJ_cXnpos>(body); }
float GetVar_cCentnY(const uint8_t* body) { return CentrePoint<OBJ_CENTRE_Y, OBJ_cYnpos>(body); }
void SetVar_cCentnX(uint8_t* body, float value) {
    MoveCentreTo<OBJ_CENTRE_X, OBJ_cXnpos>(body, value);
}
void SetVar_cCentnY(uint8_t* body, float value) {
    MoveCentreTo<OBJ_CENTRE_Y, OBJ_cYnpos>(body, value);
}
float GetVar_dCentdX(const uint8_t* body) { return CentrePoint<OBJ_CENTRE_X, OBJ_dXdwpos>(body); }
float GetVar_dCentdY(const uint8_t* body) { return CentrePoint<OBJ_CENTRE_Y, OBJ_dYdwpos>(body); }

// The link is relative to the event being updated, not to the body's own event: through
// another event's body cParID is that event's link plus the current index.
float GetVar_cParID(const uint8_t* body) {
    return static_cast<float>(WrapAdd(Load<int32_t>(body, OBJ_cParent), g_curEvent));
}
void SetVar_cParID(uint8_t* body, float value) {
    Store<int32_t>(body, OBJ_cParent, WrapSub(ToInt32(value), g_curEvent));
}

// Following a new route starts it from before its first node at the route's own speed;
// naming the route already followed, or anything that is not a route event, changes nothing.
// The scratch record after the events is never a route.
void SetVar_cPthEvt(uint8_t* body, float value) {
    const int32_t route = ToInt32(value);
    if (g_eventTable == nullptr || route < 0 || route >= g_eventCount) return;
    const EventRecord& record = g_eventTable[route];
    if (record.Kind() != EVKIND_ROUTE || Load<int32_t>(body, OBJ_cPthEvt) == route) return;
    const float speed = record.F32(ROUTE_START_SPEED);
    Store<int32_t>(body, OBJ_cPthEvt, route);
    Store<int16_t>(body, OBJ_cPtNPoi, -1);
    Store<float>(body, OBJ_cPtNSpd, speed);
    Store<int16_t>(body, OBJ_cPtWait, 0);
    Store<int16_t>(body, OBJ_ROUTE_ORIGIN_X, 0);
    Store<int16_t>(body, OBJ_ROUTE_ORIGIN_Y, 0);
}

float GetVar_cZXnpos(const uint8_t* body) {
    return ZoomCorrected<OBJ_cXnpos, OBJ_CELL_WIDTH, OBJ_dSXsiz>(body);
}
float GetVar_cZYnpos(const uint8_t* body) {
    return ZoomCorrected<OBJ_cYnpos, OBJ_CELL_HEIGHT, OBJ_dSYsiz>(body);
}
float GetVar_dZXdpos(const uint8_t* body) {
    return ZoomCorrected<OBJ_dXdwpos, OBJ_CELL_WIDTH, OBJ_dSXsiz>(body);
}
float GetVar_dZYdpos(const uint8_t* body) {
    return ZoomCorrected<OBJ_dYdwpos, OBJ_CELL_HEIGHT, OBJ_dSYsiz>(body);
}

}  // namespace runtime::vars
