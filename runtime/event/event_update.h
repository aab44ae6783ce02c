// The per-frame event update: every event in the frame acts through the routine of its kind,
// unlayered objects are drawn as they are updated, layers and tile maps draw their members,
// and every event's next position is committed at the end.
#pragma once

#include <array>
#include <cstdint>

namespace runtime {

inline constexpr int32_t KIND_COUNT = 17;

// Frame parity (script variable dHalfAB): toggled by every frame that is not late.
inline int32_t g_framePhase = 0;
// 1 while the frame is late: layers, maps and particles skip their drawing.
inline int32_t g_frameLate = 0;
// Frames are skipped by measured time while this is not 0 (script variable sFrmSkp).
inline int32_t g_frameSkipOn = 0;

// The late test's clock readings: the previous one, once there has been one.
struct LateTestClock {
    bool measured = false;
    uint32_t previousMs = 0;
};
inline LateTestClock g_lateTestClock;
// A frame later than this after the previous one is late: 18 ms while presents wait for the
// vertical blank (g_refreshMode not 0), else 32 ms.
inline constexpr uint32_t FRAME_LATE_MS_VSYNC = 18;
inline constexpr uint32_t FRAME_LATE_MS = 32;

using KindUpdateFn = void (*)(int32_t event);
extern std::array<KindUpdateFn, KIND_COUNT> KindUpdateTable;
void KindInitTable();

// The frame: range pass, late test, update pass with unlayered drawing, commit pass.
void EventUpdateAll();

// Kind routines, each given the event index.
void KindUpdateObject(int32_t event);        // 1: its motion pattern
void KindUpdateLayer(int32_t event);         // 11: members in index order
void KindUpdateMap(int32_t event);           // 12: its tile map
void KindUpdateLayerZSorted(int32_t event);  // 13: members by ascending cZnpos
void KindUpdateLayerYSorted(int32_t event);  // 14: members by ascending cYnpos + cHitY2

// The header's range cut to the table: the events first..end-1 of it that exist.
struct EventSpan {
    int32_t first = 0, end = 0;
};
EventSpan UpdateRange();

// Puts the clip, and with the 3D layer the viewport, back to the scene's view rectangle.
void RestoreViewClip();

// A draw position: a negative value is lowered by 0.999, so that the display types' truncation
// toward zero moves it down as a floor would. -0.0 stays.
float FloorForDrawing(float value);
// The lowering alone, for positions whose sign is judged with an offset added.
float LowerForDrawing(float value);

}  // namespace runtime
