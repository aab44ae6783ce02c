/*
 * Checks the four animation step functions, which move an object's frame forwards or backwards,
 * either looping or stopping at the end. Each test builds a scene with one object and one data
 * record that lists the last frame of each animation, places the object with At, steps it and
 * reads the results back from its event record. Besides the frame rules, the tests cover the hold
 * counter, the source rectangle taken from the sheet, and data references that lead outside the
 * scene or the record.
 */
#include "runtime/motion/animation.h"

#include <gtest/gtest.h>

#include "tests/event_scene.h"

namespace {

using namespace runtime;
using test_support::EventScene;

constexpr int32_t kObject = 1, kData = 2;

enum Rule { FwdLoop, BackLoop, FwdOnce, BackOnce };
// Lets the table of cases name a rule as data. The -1 after the switch differs from the 0 and 1
// the cases expect, so an unhandled rule would fail the test.
int32_t Step(Rule rule, EventRecord& e) {
    switch (rule) {
        case FwdLoop: return AnimStepForwardLoop(e);
        case BackLoop: return AnimStepBackwardLoop(e);
        case FwdOnce: return AnimStepForwardOnce(e);
        case BackOnce: return AnimStepBackwardOnce(e);
    }
    return -1;
}

// An object on animation `k` at frame `f0`, its data ending animation 0 at 3 and 1 at 7.
struct AnimScene : EventScene {
    // Each value is the last frame of one animation, and the next begins one frame later: {3, 7}
    // gives 0..3 and 4..7.
    explicit AnimScene(std::initializer_list<int32_t> lastFrames = {3, 7}) : EventScene(4) {
        AnimationData(kData, lastFrames);
        EventRecord& e = Object(kObject);
        e.SetI32(OBJ_ANIM_EVENT, kData);
        e.SetI32(OBJ_CELLS_PER_ROW, 4);
        e.SetI32(OBJ_CELL_WIDTH, 16);
        e.SetI32(OBJ_CELL_HEIGHT, 16);
    }
    EventRecord& At(int16_t k, int16_t f0) {
        EventRecord& e = (*this)[kObject];
        e.SetI16(OBJ_cNowAnm, k);
        // Matches the previous animation to the current one, so the step sees no change of
        // animation and applies the ordinary frame rule.
        e.SetI32(OBJ_LAST_ANIM, k);
        e.SetI16(OBJ_cNowFrm, f0);
        return e;
    }
};

TEST(AnimationStep, FrameRules) {
    // Animation 1 spans 4..7 (F - 1 = 3); animation 0 spans 0..3.
    const struct {
        Rule rule;
        int16_t k, f0, frame;
        // For the loops 0 marks a wrap, as from 7 to 4; for the others it marks a frame that stays
        // at its end, as 7 to 7. Entering the range from outside can land on the same frame with
        // another result: backwards looping reaches 7 from 1 with 0, but from 9 with 1.
        int32_t result;
    } cases[] = {
        // k >= 1: below F, inside, at L, beyond L (and at F for the backward rules).
        {FwdLoop, 1, 1, 4, 1},
        {FwdLoop, 1, 5, 6, 1},
        {FwdLoop, 1, 7, 4, 0},
        {FwdLoop, 1, 9, 4, 0},
        {BackLoop, 1, 1, 7, 0},
        {BackLoop, 1, 5, 4, 1},
        {BackLoop, 1, 4, 7, 0},
        {BackLoop, 1, 7, 6, 1},
        {BackLoop, 1, 9, 7, 1},
        {FwdOnce, 1, 1, 4, 1},
        {FwdOnce, 1, 6, 7, 1},
        {FwdOnce, 1, 7, 7, 0},
        {FwdOnce, 1, 9, 4, 1},
        {BackOnce, 1, 1, 7, 1},
        {BackOnce, 1, 5, 4, 1},
        {BackOnce, 1, 4, 4, 0},
        {BackOnce, 1, 7, 6, 1},
        {BackOnce, 1, 9, 7, 1},
        // k = 0: below 0, inside, at L, beyond L.
        {FwdLoop, 0, -2, 0, 1},
        {FwdLoop, 0, 1, 2, 1},
        {FwdLoop, 0, 3, 0, 0},
        {FwdLoop, 0, 6, 0, 0},
        {BackLoop, 0, -2, 3, 0},
        {BackLoop, 0, 1, 0, 1},
        {BackLoop, 0, 0, 3, 0},
        {BackLoop, 0, 6, 3, 1},
        {FwdOnce, 0, -2, 0, 1},
        {FwdOnce, 0, 1, 2, 1},
        {FwdOnce, 0, 3, 3, 0},
        {FwdOnce, 0, 6, 0, 1},
        {BackOnce, 0, -2, 3, 1},
        {BackOnce, 0, 1, 0, 1},
        {BackOnce, 0, 0, 0, 0},
        {BackOnce, 0, 6, 3, 1},
    };
    AnimScene scene;
    for (const auto& c : cases) {
        EventRecord& e = scene.At(c.k, c.f0);
        const int32_t result = Step(c.rule, e);
        const std::string what = "rule " + std::to_string(c.rule) + " k " + std::to_string(c.k) +
                                 " f0 " + std::to_string(c.f0);
        EXPECT_EQ(e.I16(OBJ_cNowFrm), c.frame) << what;
        EXPECT_EQ(result, c.result) << what;
        // The result is also stored in the event, where scripts read it as variable 1.
        EXPECT_EQ(e.I32(OBJ_cRetVal), c.result) << what;
    }
}

TEST(AnimationStep, BackwardOnceWithNegativeLastFrameSettlesOnZero) {
    AnimScene scene({-2});
    // Starts above zero, on it, between it and the last frame -2, and below that.
    for (const int16_t f0 : {5, 0, -1, -7}) {
        EventRecord& e = scene.At(0, f0);
        EXPECT_EQ(AnimStepBackwardOnce(e), 0) << f0;
        EXPECT_EQ(e.I16(OBJ_cNowFrm), 0) << f0;
    }
}

TEST(AnimationStep, CounterHoldsUntilTheAnimationChanges) {
    AnimScene scene;
    EventRecord& e = scene.At(1, 4);
    e.SetI32(OBJ_cAnimSp, 2);
    std::vector<int16_t> frames;
    for (int n = 0; n < 6; ++n) {
        AnimStepForwardLoop(e);
        frames.push_back(e.I16(OBJ_cNowFrm));
    }
    // A speed of 2 holds each frame for two further calls, so it lasts three. The first call moves
    // at once from 4 to 5.
    EXPECT_EQ(frames, (std::vector<int16_t>{5, 5, 5, 6, 6, 6}));
    EXPECT_EQ(e.I32(OBJ_cAnmCnt), 0);
    // A change of animation takes effect on the next call, counter or not.
    AnimStepForwardLoop(e);
    EXPECT_EQ(e.I32(OBJ_cAnmCnt), 2);
    // Leaves the previous animation at 1, and that difference makes the next step start animation
    // 0 although the counter stands at 2.
    e.SetI16(OBJ_cNowAnm, 0);
    AnimStepForwardLoop(e);
    EXPECT_EQ(e.I16(OBJ_cNowFrm), 0);
    EXPECT_EQ(e.I32(OBJ_LAST_ANIM), 0);
}

TEST(AnimationStep, SourceRectangleFromTheSheet) {
    AnimScene scene({30});
    EventRecord& e = scene.At(0, 23);
    e.SetI32(OBJ_CELLS_PER_ROW, 10);
    e.SetI32(OBJ_BASE_Y1, 32);  // cAnimY
    AnimStepForwardLoop(e);
    EXPECT_EQ(e.I16(OBJ_cNowFrm), 24);
    // Frame 24 with 10 cells per row is column 4, row 2: x = 4 * 16 = 64 and y = 2 * 16 + 32 = 64,
    // and the cell ends 16 further on.
    EXPECT_EQ((base::Rect{e.I32(OBJ_dDrawX1), e.I32(OBJ_dDrawY1), e.I32(OBJ_dDrawX2),
                          e.I32(OBJ_dDrawY2)}),
              (base::Rect{64, 64, 80, 80}));

    // A sheet without cells per row keeps the rectangle; the frame still moves.
    e.SetI32(OBJ_CELLS_PER_ROW, 0);
    AnimStepForwardLoop(e);
    EXPECT_EQ(e.I16(OBJ_cNowFrm), 25);
    // Frame 25 would be column 5 at x = 80, so 64 shows that the rectangle was left alone.
    EXPECT_EQ(e.I32(OBJ_dDrawX1), 64);
}

TEST(AnimationStep, DataOutsideItsRecordIsNoStep) {
    AnimScene scene;
    const struct {
        int32_t dataEvent;
        // Animation 252 uses word 256, the last of the 257 in a body, so 253 is the first beyond
        // it.
        int16_t k;
    } cases[] = {{-1, 0}, {4, 0}, {99, 0}, {kData, -1}, {kData, 253}, {kData, 32767}};
    for (const auto& c : cases) {
        EventRecord& e = scene.At(c.k, 2);
        e.SetI32(OBJ_ANIM_EVENT, c.dataEvent);
        e.SetI32(OBJ_cRetVal, 9);
        // The marker 77 must survive and the 9 above must become 1, which shows that a refused
        // step writes the result but not the previous animation.
        e.SetI32(OBJ_LAST_ANIM, 77);
        EXPECT_EQ(AnimStepForwardLoop(e), 1) << c.dataEvent << " " << c.k;
        EXPECT_EQ(e.I32(OBJ_cRetVal), 1);
        EXPECT_EQ(e.I16(OBJ_cNowFrm), 2);
        EXPECT_EQ(e.I32(OBJ_LAST_ANIM), 77);
    }
    // Word 256, the last of the body, is still read.
    EventRecord& e = scene.At(252, 2);
    e.SetI32(OBJ_ANIM_EVENT, kData);
    AnimStepForwardLoop(e);
    EXPECT_EQ(e.I32(OBJ_LAST_ANIM), 252);
}

}  // namespace
