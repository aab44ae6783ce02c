// A scene for the frame tests: a script scene with the kind and motion tables filled too,
// builders for objects, routes and animation data, and a display type that records what it is
// asked to draw. The globals are put back when it goes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "base/rect.h"
#include "runtime/event/event_record.h"
#include "runtime/event/object_body.h"
#include "tests/script_fixture.h"

namespace test_support {

class EventScene : public ScriptScene {
public:
    explicit EventScene(int32_t events);
    ~EventScene();

    // An active object of kind 1 that has started (cScrCnt 1), at (x, y), of no layer, drawn
    // by nothing, with motion pattern `pattern`.
    runtime::EventRecord& Object(int32_t index, float x = 0, float y = 0, int32_t pattern = 0);
    // A route event: start speed, acceleration, deceleration and its nodes from node 0.
    runtime::EventRecord& Route(int32_t index, float start, float acceleration, float deceleration,
                                std::initializer_list<runtime::RouteNode> nodes);
    // A record holding the last frame of animation k in word 4 + k.
    runtime::EventRecord& AnimationData(int32_t index, std::initializer_list<int32_t> lastFrames);
    // Puts the object on the route, as attaching it does.
    void Follow(int32_t follower, int32_t route);

    // Runs EventUpdateAll `frames` times.
    void Frames(int32_t frames);
};

// The display type slot the recording type fills, and what it saw.
inline constexpr int32_t RECORDING_DRAW_FN = 7;
struct DrawCall {
    int32_t event = 0;
    float x = 0, y = 0;  // dXdwpos, dYdwpos
    float zoom = 0;      // dZoom
    base::Rect clip;     // the clip in force
    friend bool operator==(const DrawCall&, const DrawCall&) = default;
};
// Installs the recording display type in RECORDING_DRAW_FN (and in the quad slot 35) and
// clears the record; the other slots run NoOp.
void RecordDraws();
const std::vector<DrawCall>& DrawCalls();
std::vector<int32_t> DrawnEvents();
void ClearDrawCalls();

}  // namespace test_support
