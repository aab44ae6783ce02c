#include "runtime/event/event_update.h"

#include <algorithm>

#include "base/convert.h"
#include "display/display_table.h"
#include "display/particles/emitter.h"
#include "engine/d3d/d3d.h"
#include "engine/draw/screen.h"
#include "platform/clock.h"
#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"
#include "runtime/motion/motion_table.h"

namespace runtime {

constinit std::array<KindUpdateFn, KIND_COUNT> KindUpdateTable = [] {
    std::array<KindUpdateFn, KIND_COUNT> table{};
    table.fill(&NoOp);
    return table;
}();

namespace {

// Header counts are kept as the file holds them; the frame cuts them to the table.
int32_t ClampToTable(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, g_eventCount));
}

void RunKind(int32_t event) {
    const int32_t kind = g_eventTable[event].Kind();
    if (static_cast<uint32_t>(kind) >= static_cast<uint32_t>(KIND_COUNT)) return;
    KindUpdateTable[static_cast<uint32_t>(kind)](event);
}

bool CurrentInTable() { return g_curEvent >= 0 && g_curEvent < g_eventCount; }

// The passes fetch the lines they will use of the record a few ahead of `event`, an event of
// the table: each record takes long enough for them to arrive, and the processor does not
// follow a stride of several lines. Only a hint: nothing is read or written by it. Inlined,
// because the compiler drops a call that has no effect.
constexpr int32_t kPrefetchAhead = 8;

template <size_t... Offsets>
[[gnu::always_inline]] inline void PrefetchRecord(int32_t event) {
    if (event < 0 || event + kPrefetchAhead >= g_eventCount) return;
    const uint8_t* record = g_eventTable[event + kPrefetchAhead].bytes;
    (__builtin_prefetch(record + Offsets), ...);
}

void RangePass() {
    const EventSpan range = UpdateRange();
    for (g_curEvent = range.first; g_curEvent < range.end; ++g_curEvent) {
        if (!CurrentInTable()) return;
        if (StateIsUpdated(g_eventTable[g_curEvent].State())) RunKind(g_curEvent);
        if (!CurrentInTable()) return;
    }
}

bool FrameIsLate() {
    if (g_frameSkipOn == 0) return false;
    const uint32_t now = platform::NowMs();
    const uint32_t limit = nkDraw::g_refreshMode != 0 ? FRAME_LATE_MS_VSYNC : FRAME_LATE_MS;
    const bool late = g_lateTestClock.measured && now - g_lateTestClock.previousMs > limit;
    g_lateTestClock = {true, now};
    return late;
}

void LateTest() {
    g_frameLate = FrameIsLate() ? 1 : 0;
    if (g_frameLate == 0) g_framePhase = g_framePhase != 0 ? 0 : 1;
}

// Objects of no layer are drawn as soon as they are updated, in late frames too.
void DrawUnlayered(int32_t event) {
    EventRecord& e = g_eventTable[event];
    if (e.Kind() != EVKIND_OBJECT || !StateIsActive(e.State()) || e.I32(OBJ_dLayer) != -1) return;
    if (nk4D::g_use3D != 0) {
        display::g_minFilterMode = display::g_magFilterMode = display::FILTER_POINT;
        nk4D::SetFilter(display::FILTER_POINT, display::FILTER_POINT);
    }
    e.SetF32(OBJ_dXdwpos, FloorForDrawing(e.F32(OBJ_cXnpos)));
    e.SetF32(OBJ_dYdwpos, FloorForDrawing(e.F32(OBJ_cYnpos)));
    display::DrawEvent(e.I32(OBJ_dDrawFn), event);
}

void UpdatePass() {
    for (g_curEvent = 0; g_curEvent < ClampToTable(g_eventUpdateCount); ++g_curEvent) {
        if (!CurrentInTable()) return;
        PrefetchRecord<0x000, 0x040, 0x080, 0x0C0, 0x100, 0x140, OBJ_cXlsadd>(g_curEvent);
        if (StateIsUpdated(g_eventTable[g_curEvent].State())) RunKind(g_curEvent);
        if (!CurrentInTable()) return;
        DrawUnlayered(g_curEvent);
    }
}

// Every kind but the emitters' is committed, as the system does: the pass writes the object
// position words of script, route and array records too, and games were made against that.
void CommitPass() {
    for (g_curEvent = 0; g_curEvent < g_eventCount; ++g_curEvent) {
        PrefetchRecord<0x000, 0x040, OBJ_cXlsadd>(g_curEvent);
        EventRecord& e = g_eventTable[g_curEvent];
        if (!StateIsUpdated(e.State()) || e.Kind() == EVKIND_EMITTER ||
            e.Kind() == EVKIND_EMITTER_DRAW_ONLY)
            continue;
        const float x = e.F32(OBJ_cXnpos), y = e.F32(OBJ_cYnpos);
        e.SetF32(OBJ_cXlsadd, base::StoreFloat(static_cast<double>(x) - e.F32(OBJ_cXpos)));
        e.SetF32(OBJ_cYlsadd, base::StoreFloat(static_cast<double>(y) - e.F32(OBJ_cYpos)));
        e.SetF32(OBJ_cXpos, x);
        e.SetF32(OBJ_cYpos, y);
        e.SetF32(OBJ_cZpos, e.F32(OBJ_cZnpos));
    }
}

}  // namespace

void KindInitTable() {
    KindUpdateTable.fill(&NoOp);
    KindUpdateTable[EVKIND_OBJECT] = &KindUpdateObject;
    KindUpdateTable[EVKIND_LAYER] = &KindUpdateLayer;
    KindUpdateTable[EVKIND_TILEMAP] = &KindUpdateMap;
    KindUpdateTable[EVKIND_LAYER_BY_Z] = &KindUpdateLayerZSorted;
    KindUpdateTable[EVKIND_LAYER_BY_Y] = &KindUpdateLayerYSorted;
    KindUpdateTable[EVKIND_EMITTER] = &display::EmitterUpdate;
    KindUpdateTable[EVKIND_EMITTER_DRAW_ONLY] = &display::EmitterDrawOnly;
}

void EventUpdateAll() {
    if (g_eventTable == nullptr) return;
    RangePass();
    LateTest();
    UpdatePass();
    CommitPass();
}

EventSpan UpdateRange() {
    const int64_t first = g_eventRangeFirst;
    return {ClampToTable(first), ClampToTable(first + std::max(g_eventRangeCount, 0))};
}

void KindUpdateObject(int32_t event) { MotionRun(event); }

float LowerForDrawing(float value) {
    constexpr float kLowering = 0.999f;
    return base::StoreFloat(static_cast<double>(value) - kLowering);
}

float FloorForDrawing(float value) { return value < 0 ? LowerForDrawing(value) : value; }

}  // namespace runtime
