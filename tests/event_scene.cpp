/*
 * Builds event records for frame tests and captures what the frame update draws. The builders
 * overwrite records in the scene's table, Frames runs the update over them, and the recording
 * display type appends each call to one shared list that DrawCalls and DrawnEvents read.
 * Constructing a scene resets the display tables and that list, so RecordDraws must come after the
 * scene. Destroying the scene clears the list again, so results must be read before that.
 */
#include "tests/event_scene.h"

#include "display/display_table.h"
#include "engine/d3d/d3d.h"
#include "engine/draw/screen.h"
#include "platform/backend.h"
#include "runtime/data/event_file.h"
#include "runtime/data/map_file.h"
#include "runtime/event/event_table.h"
#include "runtime/event/event_update.h"
#include "runtime/motion/motion_table.h"

namespace test_support {

using namespace runtime;

namespace {

std::vector<DrawCall> g_draws;

// Copies the values at the moment of the call, which keeps a zoom or clip that a layer sets only
// while drawing its members. The index is used unchecked.
void RecordingDisplayType(int32_t event) {
    const EventRecord& e = g_eventTable[event];
    g_draws.push_back(
        {event,
         e.F32(OBJ_dXdwpos),
         e.F32(OBJ_dYdwpos),
         e.F32(OBJ_dZoom),
         {nkDraw::g_clipLeft, nkDraw::g_clipTop, nkDraw::g_clipRight, nkDraw::g_clipBottom}});
}

void ResetFrameGlobals() {
    g_curEvent = 0;
    g_eventUpdateCount = g_eventRangeFirst = g_eventRangeCount = 0;
    g_framePhase = g_frameLate = g_frameSkipOn = 0;
    g_lateTestClock = {};
    g_viewRect = {};
    g_tileMaps.clear();
    nk4D::g_use3D = 0;
    nkDraw::g_refreshMode = 1;
    display::DisplayTypeTable.fill(&display::NoOp);
    display::MapLayerDrawTable.fill(&display::NoOp);
    g_draws.clear();
}

}  // namespace

// The reset must come before the assignments below it, since it zeroes the update count and the
// view rectangle. The event range stays empty, so a frame updates each event once, in the update
// pass.
EventScene::EventScene(int32_t events) : ScriptScene(events) {
    platform::SelectBackend(platform::BackendKind::Headless);
    KindInitTable();
    MotionInitTable();
    ResetFrameGlobals();
    g_eventUpdateCount = events;
    g_viewRect = {0, 0, 640, 480};
    nkDraw::g_screenWidth = 640;
    nkDraw::g_screenHeight = 480;
}

EventScene::~EventScene() { ResetFrameGlobals(); }

EventRecord& EventScene::Object(int32_t index, float x, float y, int32_t pattern) {
    EventRecord& e = (*this)[index];
    e = EventRecord{};
    e.SetState(EVSTATE_ACTIVE);
    e.SetKind(EVKIND_OBJECT);
    e.SetI32(OBJ_cScrCnt, 1);
    e.SetI32(OBJ_dLayer, -1);
    e.SetI32(OBJ_dDrawFn, -1);
    e.SetI32(OBJ_MOTION_PATTERN, pattern);
    // Zoom is a percentage: 100 is natural size and 200 doubles it.
    e.SetF32(OBJ_dZoom, 100.0f);
    e.SetI16(OBJ_cPtNPoi, -1);
    // The current and next positions start equal, so the commit pass sees no movement until a test
    // changes one. Moving only the next x from 1 to 4 gives a step of 3.
    for (const size_t at : {OBJ_cXpos, OBJ_cXnpos}) e.SetF32(at, x);
    for (const size_t at : {OBJ_cYpos, OBJ_cYnpos}) e.SetF32(at, y);
    return e;
}

// Leaves the state at its default, so the route is not made active. Nodes are numbered in list
// order, and SetNode ignores those past 119.
EventRecord& EventScene::Route(int32_t index, float start, float acceleration, float deceleration,
                               std::initializer_list<RouteNode> nodes) {
    EventRecord& e = (*this)[index];
    e = EventRecord{};
    e.SetKind(EVKIND_ROUTE);
    const RouteView route(e);
    route.SetStartSpeed(start);
    route.SetAcceleration(acceleration);
    route.SetDeceleration(deceleration);
    route.SetStartCommand(1);
    int32_t n = 0;
    for (const RouteNode& node : nodes) route.SetNode(n++, node);
    return e;
}

EventRecord& EventScene::AnimationData(int32_t index, std::initializer_list<int32_t> lastFrames) {
    EventRecord& e = (*this)[index];
    e = EventRecord{};
    e.SetKind(EVKIND_ARRAY);
    // Byte 16 is word 4, so the third animation (k = 2) lands at byte 24, word 6. The values are
    // stored as integers, not as floats.
    size_t at = 16;
    for (const int32_t last : lastFrames) {
        e.SetI32(at, last);
        at += 4;
    }
    return e;
}

// Build both records first: the builders wipe the whole record, and the start speed is copied
// here, so later changes to the route's speed do not reach the follower.
void EventScene::Follow(int32_t follower, int32_t route) {
    EventRecord& e = (*this)[follower];
    e.SetI32(OBJ_cPthEvt, route);
    e.SetI16(OBJ_cPtNPoi, -1);
    e.SetF32(OBJ_cPtNSpd, RouteView((*this)[route]).StartSpeed());
}

void EventScene::Frames(int32_t frames) {
    for (int32_t n = 0; n < frames; ++n) EventUpdateAll();
}

void RecordDraws() {
    display::DisplayTypeTable.fill(&display::NoOp);
    display::DisplayTypeTable[RECORDING_DRAW_FN] = &RecordingDisplayType;
    display::DisplayTypeTable[35] = &RecordingDisplayType;
    g_draws.clear();
}

const std::vector<DrawCall>& DrawCalls() { return g_draws; }

// Keeps draw order and repeats, so an event drawn twice appears twice.
std::vector<int32_t> DrawnEvents() {
    std::vector<int32_t> events;
    for (const DrawCall& call : g_draws) events.push_back(call.event);
    return events;
}

void ClearDrawCalls() { g_draws.clear(); }

}  // namespace test_support
