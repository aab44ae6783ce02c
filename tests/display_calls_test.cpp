// The 2D display types against a recording engine layer: the calls each slot makes, with their
// arguments, and the fields it stores back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "display/display_table.h"
#include "display/types_2d.h"
#include "display_fixture.h"
#include "engine_recorder.h"
#include "runtime/event/event_table.h"
#include "runtime/event/event_update.h"
#include "runtime/motion/direction.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/shell/app_state.h"

namespace {

using runtime::EventRecord;
using namespace runtime;

// Kept distinct from the image numbers below, so that a log line shows whether a call read the
// work object, an image or its copy.
constexpr int32_t kWork = 3;
constexpr int32_t kImage = 11, kCopy = 12;  // scene image 0 and its copy
constexpr int32_t kNoCopyImage = 13;        // scene image 1, loaded without a copy
// Differs from the full screen on all sides, so the log shows whether a routine gave the caller's
// clip back or left its own.
constexpr base::Rect kCallerClip{8, 8, 600, 400};

// Stands in for the engine layer: every call becomes a line of text.
struct Recorder : test_support::EngineRecorder {
    using Target = int32_t;  // the object drawn into, 0 for the back buffer

    // The display types take the engine layer as a template argument and call it without an
    // instance. The state is therefore static and shared by the tests, and SetUp has to reset it.
    static inline base::Rect clip;
    static inline Target target = 0;
    static inline base::Rect workBounds;

    static void BltStretch(int32_t x, int32_t y, int32_t obj, const base::Rect& s, int32_t w,
                           int32_t h) {
        Log("BltStretch", x, y, obj, s, w, h);
    }
    static void Capture(int32_t obj, int32_t l, int32_t t, int32_t r, int32_t b) {
        Log("Capture", obj, base::Rect{l, t, r, b});
    }
    // Only the work object has a size; for another number the bounds are empty. Queries like this
    // one and Clip are not logged, so the expected lists hold nothing but actions.
    static base::Rect ObjectBounds(int32_t obj) { return obj == kWork ? workBounds : base::Rect{}; }
    // Hands back the object drawn into before, which the caller must pass to RestoreTarget. Both
    // log the word Target, so a balanced pair reads "Target 3" and later "Target 0".
    static Target TargetObject(int32_t obj) {
        Log("Target", obj);
        const Target previous = target;
        target = obj;
        return previous;
    }
    static void RestoreTarget(Target previous) {
        Log("Target", previous);
        target = previous;
    }
    static base::Rect Clip() { return clip; }
    // Stores the rectangle as well as logging it, so that a later Clip() returns what was set
    // last, as in the real layer.
    static void SetClip(const base::Rect& r) {
        Log("Clip", r);
        clip = r;
    }
    // The angle arrives in degrees, already converted from the event's direction count; the
    // rotation tests check that conversion through this line.
    static void BlitRotate(const base::Rect& d, int32_t angle, int32_t obj, const base::Rect& s) {
        Log("BlitRotate", d, angle, obj, s);
    }
    static void BlitRotateZoom(const base::Rect& d, int32_t angle, float z, int32_t obj,
                               const base::Rect& s) {
        Log("BlitRotateZoom", d, angle, z, obj, s);
    }
    static void BlitRotateZoomAlpha(const base::Rect& d, int32_t angle, float z, float a,
                                    int32_t obj, const base::Rect& s) {
        Log("BlitRotateZoomAlpha", d, angle, z, a, obj, s);
    }
    static void BlitRotateZoomAdd(const base::Rect& d, int32_t angle, float z, float a, int32_t obj,
                                  const base::Rect& s) {
        Log("BlitRotateZoomAdd", d, angle, z, a, obj, s);
    }
};

using Fields = std::function<void(EventRecord&)>;

// Draws single events through the real display table, with Recorder in place of the engine. A test
// can then compare the list of calls and, because the event table is left standing, the fields the
// routine wrote back.
class DisplayCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        nkDraw::g_screenWidth = 640;
        nkDraw::g_screenHeight = 480;
        DirSetCount(256);
        g_framePhase = 0;
        g_workObject = kWork;
        // The first half of the table holds the images, the second half their copies in the same
        // order: image 0 has its copy at index 2, and the 0 at index 3 says that image 1 has none.
        g_sceneImages = {kImage, kNoCopyImage, kCopy, 0};
        Recorder::calls.clear();
        Recorder::clip = kCallerClip;
        Recorder::target = 0;
        // Taller than the 480-row screen, so that in the stretch tests it is the screen's height
        // that sets the limit.
        Recorder::workBounds = {0, 0, 640, 640};
        // Filled with NoOp before the 2D types are entered, so the slots they do not cover, such
        // as the Direct3D ones, can be called and draw nothing.
        display::DisplayTypeTable.fill(&display::NoOp);
        display::types2d::FillDisplayTypes2D<Recorder>(display::DisplayTypeTable);
    }
    void TearDown() override {
        EventTableRelease();
        g_sceneImages.clear();
        g_workObject = 0;
        g_framePhase = 0;
        nkDraw::g_screenWidth = nkDraw::g_screenHeight = 0;
        display::DisplayTypeTable.fill(&display::NoOp);
    }

    // A 32 x 32 cell of image 0 at (10.7, 20.2) from (32, 0), stretched to 64 x 48, at 50 %
    // zoom and blend, turned by dAngle 64 (a quarter turn of 256 directions).
    static EventRecord Sprite(int32_t drawFn) {
        EventRecord e = test_support::SpriteRecord(drawFn, 10.7f, 20.2f, {32, 0, 64, 32});
        e.SetF32(OBJ_dSXsiz, 64.0f);
        e.SetF32(OBJ_dSYsiz, 48.0f);
        e.SetI32(OBJ_dAngle, 64);
        e.SetF32(OBJ_dZoom, 50.0f);
        return e;
    }

    // Draws event 0 of a one-event table through the slot the event names.
    static std::vector<std::string> Draw(int32_t drawFn, const Fields& fields = {}) {
        EventRecord e = Sprite(drawFn);
        // The default is an empty function, and calling one would throw.
        if (fields) fields(e);
        EventTableReplace({e});
        // Cleared right before the draw, so that the returned list belongs to this draw alone. The
        // event stays in g_eventTable afterwards, where tests read the stored fields.
        Recorder::calls.clear();
        display::DrawEvent(g_eventTable[0].I32(OBJ_dDrawFn), 0);
        return Recorder::calls;
    }
};

using Calls = std::vector<std::string>;

// The stretched cell put down at (-5, 12): 10.7 - ((64 - 32) >> 1) and 20.2 - ((48 - 32) >> 1),
// truncated. `factor` is the blit's A, when it takes one.
Calls Stretched(const std::string& put, const std::string& factor = "") {
    // The source is the copy, 12, not image 11. The target must be back at 0 before the last call,
    // which puts the finished cell from the work object on the screen.
    return {"Target 3", "BltStretch 0 0 12 32,0,64,32 64 48", "Target 0",
            put + " -5 12 " + factor + "3 0,0,64,48"};
}

// The capture, the blend in the work object and the put-back under the caller's clip.
Calls CaptureBlend(const std::string& blend, const std::string& factor = "") {
    // The clip is opened first because the blend happens at (0, 0) of the work object, where the
    // caller's clip, starting at (8, 8), would cut off the first rows and columns. It is set back
    // before the put, so the caller's limits still apply on screen.
    return {"Clip 0,0,640,480",
            "Capture 3 10,20,42,52",
            "Target 3",
            blend + " 0 0 " + factor + "12 32,0,64,32",
            "Clip 8,8,600,400",
            "Target 0",
            "Blt 10 20 3 0,0,32,32"};
}

// The lists are compared whole, so an extra call or a changed order fails too. Positions are
// truncated to 10, 20, and the percentages 50 become factors of 0.5. With zoom the 32-pixel cell
// shrinks to 16, which moves its corner by (32 - 16) / 2 = 8 to 18, 28.
TEST_F(DisplayCallsTest, EachSlotMakesItsCalls) {
    const Calls none;
    const struct {
        int32_t drawFn;
        Calls calls;
    } cases[] = {
        {0, {"BltKey 10 20 11 32,0,64,32"}},
        {1, {"Blt 10 20 11 32,0,64,32"}},
        {2, Stretched("BltKey")},
        {3, Stretched("Blt")},
        {4, CaptureBlend("BlitAlpha", "0.5 ")},
        {5, CaptureBlend("BlitHalf")},
        // 360 - 64 x 360 / 256 degrees; zoom 0.5 keeps the 16 x 16 picture on the cell's centre.
        {6, {"BlitRotate 10,20,42,52 270 12 32,0,64,32"}},
        {7, {"BlitRotateZoom 18,28,50,60 270 0.5 12 32,0,64,32"}},
        {14, none},  // the phase is clear
        {15, {"BltKey 10 20 11 32,0,64,32"}},
        {16, Stretched("BltKey")},
        {17, Stretched("BlitHalf")},
        {18, none},
        {19, Stretched("BltKey")},
        {20, CaptureBlend("BlitAddAlpha", "0.5 ")},
        {21, CaptureBlend("BlitAdd")},
        {23, Stretched("BlitAdd")},
        {29, {"BlitRotateZoomAlpha 18,28,50,60 270 0.5 0.5 12 32,0,64,32"}},
        {30, {"BlitRotateZoomAdd 18,28,50,60 270 0.5 0.5 12 32,0,64,32"}},
        {33, Stretched("BlitAlpha", "0.5 ")},
        {34, Stretched("BlitAddAlpha", "0.5 ")},
        {39, {"BltKey 10 20 11 32,0,64,32"}},
        {40, none},
        {35, none},  // the Direct3D slots, without Direct3D
        {36, none},
        {41, none},
        {48, none},
        {49, none},  // outside the table
        {-1, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("dDrawFn " + std::to_string(c.drawFn));
        EXPECT_EQ(Draw(c.drawFn), c.calls);
    }
}

TEST_F(DisplayCallsTest, FrameParityPairsDrawOnOppositeFrames) {
    for (const int32_t phase : {0, 1}) {
        g_framePhase = phase;
        SCOPED_TRACE("phase " + std::to_string(phase));
        // Slots 14 and 18 draw while the phase is 1, slots 15 and 19 while it is 0, so one half of
        // each pair is drawn in either phase.
        EXPECT_EQ(Draw(14).empty(), phase == 0);
        EXPECT_EQ(Draw(15).empty(), phase != 0);
        EXPECT_EQ(Draw(18).empty(), phase == 0);
        EXPECT_EQ(Draw(19).empty(), phase != 0);
    }
}

// A size is cut to whole pixels and must then lie between 1 and the screen's size, both included.
// Position follows from the cut size: at width 640, 10.7 - ((640 - 32) >> 1) = -293.3 becomes
// -293; at height 480, 20.2 - 224 = -203.8 becomes -203, cut towards zero and not down to -204.
TEST_F(DisplayCallsTest, StretchLimits) {
    // Comparisons with NaN are false, so a check that merely rejects sizes that are too small or
    // too large would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        float sizeX, sizeY;
        int32_t cellWidth;
        Calls calls;
    } cases[] = {
        {"the screen's width draws",
         640,
         48,
         32,
         {"Target 3", "BltStretch 0 0 12 32,0,64,32 640 48", "Target 0",
          "BltKey -293 12 3 0,0,640,48"}},
        {"the screen's height draws",
         64,
         480,
         32,
         {"Target 3", "BltStretch 0 0 12 32,0,64,32 64 480", "Target 0",
          "BltKey -5 -203 3 0,0,64,480"}},
        {"W + 3 starts one pixel left",
         35,
         32,
         32,
         {"Target 3", "BltStretch 0 0 12 32,0,64,32 35 32", "Target 0", "BltKey 9 20 3 0,0,35,32"}},
        {"a fraction is cut",
         35.9f,
         32.5f,
         32,
         {"Target 3", "BltStretch 0 0 12 32,0,64,32 35 32", "Target 0", "BltKey 9 20 3 0,0,35,32"}},
        {"one wider than the screen", 641, 48, 32, {}},
        {"one taller than the screen", 64, 481, 32, {}},
        {"width 0", 0, 48, 32, {}},
        {"width -5", -5, 48, 32, {}},
        {"height below 1", 64, 0.5f, 32, {}},
        {"NaN width", nan, 48, 32, {}},
        {"NaN height", 64, nan, 32, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Draw(2,
                       [&](EventRecord& e) {
                           e.SetF32(OBJ_dSXsiz, c.sizeX);
                           e.SetF32(OBJ_dSYsiz, c.sizeY);
                           e.SetI32(OBJ_CELL_WIDTH, c.cellWidth);
                       }),
                  c.calls);
    }
}

TEST_F(DisplayCallsTest, RotationStoresTheReducedAngleAndTheClampedZoom) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        int32_t drawFn, directions, angle;
        float zoom;
        int32_t storedAngle;
        float storedZoom;
        int32_t degrees;
        float z;  // the zoom the blit is given; NaN: any
    } cases[] = {
        {"dAngle 0 turns by 0 degrees, not 360", 6, 256, 0, 50, 0, 50, 0, 1},
        {"DirCount + 5 is stored as 5", 6, 256, 261, 50, 5, 50, 352, 1},
        {"a negative angle keeps its low bits", 6, 256, -64, 50, 192, 50, 90, 1},
        {"4096 directions", 6, 4096, 4096 + 1024, 50, 1024, 50, 270, 1},
        {"slot 7: 150 draws at 100 % and stores 100", 7, 256, 0, 150, 0, 100, 0, 1.0f},
        {"slot 7: 0.5 draws at 1 % and stores 1", 7, 256, 0, 0.5f, 0, 1, 0, 0.01f},
        {"slot 29: 0.5 is kept", 29, 256, 0, 0.5f, 0, 0.5f, 0, 0.005f},
        {"slot 29: -5 stores 0", 29, 256, 0, -5, 0, 0, 0, 0},
        {"slot 30: 150 stores 100", 30, 256, 0, 150, 0, 100, 0, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each row before the draw, because the mask depends on it: 4096 + 1024 keeps 1024
        // only with 4096 directions.
        DirSetCount(c.directions);
        const Calls calls = Draw(c.drawFn, [&](EventRecord& e) {
            e.SetI32(OBJ_dAngle, c.angle);
            e.SetF32(OBJ_dZoom, c.zoom);
        });
        EXPECT_EQ(g_eventTable[0].I32(OBJ_dAngle), c.storedAngle);
        EXPECT_EQ(g_eventTable[0].F32(OBJ_dZoom), c.storedZoom);
        // Asserted, since the next line reads the first call.
        ASSERT_EQ(calls.size(), 1u);
        std::istringstream line(calls[0]);
        std::string name, dest;
        int32_t degrees = -1;
        float z = 1;
        line >> name >> dest >> degrees;
        // Slot 6 logs no zoom, so z keeps its starting 1, which is what those rows expect.
        if (c.drawFn != 6) line >> z;
        EXPECT_EQ(degrees, c.degrees);
        EXPECT_FLOAT_EQ(z, c.z);
    }

    // A NaN zoom passes both clamps and stays; without the image copy the fields still change.
    DirSetCount(256);
    Draw(7, [&](EventRecord& e) { e.SetF32(OBJ_dZoom, nan); });
    EXPECT_TRUE(std::isnan(g_eventTable[0].F32(OBJ_dZoom)));
    const Calls calls = Draw(7, [](EventRecord& e) {
        e.SetI32(OBJ_dBMPID, 1);
        e.SetI32(OBJ_dAngle, 300);
        e.SetF32(OBJ_dZoom, 200);
    });
    EXPECT_TRUE(calls.empty());
    // 300 & 255 = 44: the angle and the clamped zoom are written back even though nothing is
    // drawn, so the update must not depend on finding the image.
    EXPECT_EQ(g_eventTable[0].I32(OBJ_dAngle), 44);
    EXPECT_EQ(g_eventTable[0].F32(OBJ_dZoom), 100);
}

// Image 2 is the telling case: the image table has an entry at index 2, but it is the copy of
// image 0. The limit is therefore the number of scene images, half the table, and not the table's
// length.
TEST_F(DisplayCallsTest, DataThatCannotBeDrawnDrawsNothing) {
    const struct {
        const char* what;
        std::vector<int32_t> drawFns;
        Fields fields;
        bool drawn;
    } cases[] = {
        {"an image outside the scene's",
         {0, 2, 4, 6, 7},
         [](EventRecord& e) { e.SetI32(OBJ_dBMPID, 2); },
         false},
        {"a negative image", {0, 2, 4, 6}, [](EventRecord& e) { e.SetI32(OBJ_dBMPID, -1); }, false},
        {"an image without its copy",
         {2, 4, 6, 7, 29},
         [](EventRecord& e) { e.SetI32(OBJ_dBMPID, 1); },
         false},
        {"the plain types read only the first copy",
         {0, 1},
         [](EventRecord& e) { e.SetI32(OBJ_dBMPID, 1); },
         true},
        {"a cell wider than the work object",
         {4, 5, 20, 21},
         [](EventRecord& e) { e.SetI32(OBJ_CELL_WIDTH, 641); },
         false},
        {"a cell of width 0", {4}, [](EventRecord& e) { e.SetI32(OBJ_CELL_WIDTH, 0); }, false},
        {"a cell of negative height",
         {5},
         [](EventRecord& e) { e.SetI32(OBJ_CELL_HEIGHT, -3); },
         false},
        {"a cell as wide as the work object",
         {4},
         [](EventRecord& e) { e.SetI32(OBJ_CELL_WIDTH, 640); },
         true},
    };
    for (const auto& c : cases)
        for (const int32_t drawFn : c.drawFns) {
            SCOPED_TRACE(std::string(c.what) + ", dDrawFn " + std::to_string(drawFn));
            // Only whether something was drawn matters here; the exact calls are compared in the
            // tests above.
            EXPECT_EQ(!Draw(drawFn, c.fields).empty(), c.drawn);
        }

    // The work object is bounded by its real size, whatever the screen's.
    Recorder::workBounds = {0, 0, 640, 40};
    EXPECT_TRUE(Draw(2).empty());  // 48 rows
    EXPECT_TRUE(Draw(4, [](EventRecord& e) { e.SetI32(OBJ_CELL_HEIGHT, 41); }).empty());
    // Together with the line before, this fixes the limit: 40 rows fit a work object of 40, and 41
    // do not.
    EXPECT_FALSE(Draw(4, [](EventRecord& e) { e.SetI32(OBJ_CELL_HEIGHT, 40); }).empty());
    // 0 means that there is no work object, so the types that compose their picture in it have to
    // give up.
    g_workObject = 0;
    EXPECT_TRUE(Draw(2).empty());
    EXPECT_TRUE(Draw(4).empty());

    // An index outside the event table.
    EventTableReplace({Sprite(0)});
    // Slot 0 would draw a valid event, so the silence comes from the index alone. 1 is the first
    // index past the one-event table, and 1 << 30 is large enough that multiplying it by a
    // record's size would not fit 32 bits.
    for (const int32_t event : {1, -1, 1 << 30}) display::DrawEvent(0, event);
    EXPECT_TRUE(Recorder::calls.empty());
}

// 10 + 2147483647 does not fit an int32_t, and overflowing a signed integer is undefined in C++.
// The edge is expected to wrap by 2^32 instead: 2147483657 - 4294967296 = -2147483639. The source
// rectangle keeps its own 32 columns, as it does not depend on the cell width field.
TEST_F(DisplayCallsTest, FarEdgesWrapInsteadOfOverflowing) {
    // The blits refuse a rectangle that lands inverted.
    EXPECT_EQ(Draw(6, [](EventRecord& e) { e.SetI32(OBJ_CELL_WIDTH, INT32_MAX); }),
              Calls{"BlitRotate 10,20,-2147483639,52 270 12 32,0,64,32"});
}

}  // namespace
