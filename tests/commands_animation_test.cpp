// Animation commands over a strip whose data event holds the last frames 3, 7, 12, 14:
// animation 0 is frames 0-3, 1 is 4-7, 2 is 8-12, 3 is 13-14, 4 the one frame 15.
#include <gtest/gtest.h>

#include <string>

#include "runtime/event/object_body.h"
#include "tests/script_fixture.h"

namespace {

using namespace runtime;
using test_support::CommandScene;

constexpr int32_t kSelf = CommandScene::kSelf;
// Outside the animated object itself, so the frame table and the fields that step through it are
// separate records.
constexpr int32_t kData = 3;

// The defaulted comparison lets one EXPECT_EQ check all four edges; the cases fill them by
// position as left, top, right, bottom.
struct Rect4 {
    int32_t x1, y1, x2, y2;
    friend bool operator==(const Rect4&, const Rect4&) = default;
};

// Self shows a sheet of 4 cells of 16 x 16 a row from y 32, at frame 6 of animation 1, which
// it stepped last, with a wait of 2 between cells.
struct AnimScene : CommandScene {
    AnimScene() {
        EventRecord& data = (*this)[kData];
        int32_t word = 4;
        // Animation n keeps its last frame in word 4 + n, so animation 1 has its 7 at byte 20. An
        // animation starts one past the last frame of the one before, which is why the values must
        // rise.
        for (const int32_t last : {3, 7, 12, 14, 15}) data.SetI32(4 * size_t(word++), last);
        EventRecord& e = me();
        e.SetI32(OBJ_ANIM_EVENT, kData);
        e.SetI32(OBJ_CELLS_PER_ROW, 4);
        e.SetI32(OBJ_CELL_WIDTH, 16);
        e.SetI32(OBJ_CELL_HEIGHT, 16);
        e.SetI32(OBJ_BASE_Y1, 32);
        e.SetI32(OBJ_cAnimSp, 2);
        Show(1, 6);
    }
    EventRecord& me() { return (*this)[kSelf]; }
    // Sets the current number and the one stepped last together, so that no change of animation is
    // pending. The draw rectangle is left alone; a test that checks it must have a command write
    // it.
    void Show(int16_t animation, int16_t frame) {
        me().SetI16(OBJ_cNowAnm, animation);
        me().SetI32(OBJ_LAST_ANIM, animation);
        me().SetI16(OBJ_cNowFrm, frame);
    }
    int32_t Frame() { return me().I16(OBJ_cNowFrm); }
    // The rectangle follows from the frame: the column is the frame modulo 4, the row the frame
    // divided by 4, each times 16, with 32 added to y. Frame 13 is column 1, row 3, so it runs
    // from (16, 80) to (32, 96).
    Rect4 Rect() {
        return {me().I32(OBJ_dDrawX1), me().I32(OBJ_dDrawY1), me().I32(OBJ_dDrawX2),
                me().I32(OBJ_dDrawY2)};
    }
};

TEST(AnimationCommands, SetAnimationRestartsAtTheFirstFrame) {
    struct Case {
        const char* line;
        int32_t animation, frame;
        Rect4 rect;
    };
    const Case cases[] = {
        {"SetAnimation 2", 2, 8, {0, 64, 16, 80}},  // frame 8: column 0, row 2
        {"SetAnimation 0", 0, 0, {0, 32, 16, 48}},
        {"SetAnimation 1", 1, 4, {0, 48, 16, 64}},  // the animation shown restarts too
        {"SetAnimation 0 i0", 3, 13, {16, 80, 32, 96}},
        {"SetAnimation 300", 1, 6, {-1, -1, -1, -1}},  // no word for it: nothing
        {"SetAnimation -1", 1, 6, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        AnimScene scene;
        // No cell has a negative edge, so -1 shows that a rejected number wrote nothing. Zero
        // would not do, since column 0 starts at x 0.
        scene.me().SetI32(OBJ_dDrawX1, -1);
        scene.me().SetI32(OBJ_dDrawY1, -1);
        scene.me().SetI32(OBJ_dDrawX2, -1);
        scene.me().SetI32(OBJ_dDrawY2, -1);
        // Starts away from the wait of 2, so that finding 2 afterwards proves the command reloaded
        // it from cAnimSp.
        scene.me().SetI32(OBJ_cAnmCnt, 0);
        scene.Set(kSelf, "i0", 3);
        scene.Run({c.line});
        EXPECT_EQ(scene.me().I16(OBJ_cNowAnm), c.animation) << c.line;
        EXPECT_EQ(scene.Frame(), c.frame) << c.line;
        EXPECT_EQ(scene.Rect(), c.rect) << c.line;
        // A negative x1 in the table marks the cases that must be ignored; only accepted ones
        // record the animation as stepped last and restart the wait.
        if (c.rect.x1 >= 0) {
            EXPECT_EQ(scene.me().I32(OBJ_LAST_ANIM), c.animation) << c.line;
            EXPECT_EQ(scene.me().I32(OBJ_cAnmCnt), 2) << c.line;
        }
    }
}

// The offset into the old animation is carried over to the new one. Frame 6 is 2 past the start of
// animation 1, so animation 2, which starts at 8, shows 10. An offset the new animation is too
// short for falls back to its first frame, not its last.
TEST(AnimationCommands, ChangeKeepsThePlaceWithinTheAnimation) {
    struct Case {
        int16_t fromAnimation, fromFrame;
        const char* line;
        int32_t frame;
    };
    const Case cases[] = {
        {1, 6, "SetAnimationMapped 2", 10},
        {1, 6, "SetAnimationMapped 0", 2},
        {1, 7, "SetAnimationMapped 3", 13},  // offset 3 is past its two frames: the first
        {2, 12, "SetAnimationMapped 1", 4},  // offset 4 past four frames
        {1, 2, "SetAnimationMapped 2", 8},   // before the start counts as offset 0
        {0, 3, "SetAnimationMapped 4", 15},
        {1, 6, "SetAnimationMapped 300", 6},  // no word for it: nothing
    };
    for (const Case& c : cases) {
        AnimScene scene;
        scene.Show(c.fromAnimation, c.fromFrame);
        // Differs from the full wait of 2, so a command that restarted the wait would be caught.
        scene.me().SetI32(OBJ_cAnmCnt, 1);
        scene.Run({c.line});
        EXPECT_EQ(scene.Frame(), c.frame) << c.line << " from " << c.fromFrame;
        EXPECT_EQ(scene.me().I32(OBJ_cAnmCnt), 1) << c.line;  // the wait runs on
    }
    // To the animation stepped last: only the number changes.
    AnimScene scene;
    // Only the current number moves to 2; the one stepped last is still 1. Frame 6 therefore
    // already belongs to the animation asked for. Mapped from animation 2, which starts at 8, it
    // would count as offset 0 and jump to 4.
    scene.me().SetI16(OBJ_cNowAnm, 2);
    scene.Run({"SetAnimationMapped 1"});
    EXPECT_EQ(scene.me().I16(OBJ_cNowAnm), 1);
    EXPECT_EQ(scene.Frame(), 6);
}

TEST(AnimationCommands, UpdateClampsPacesAndReports) {
    struct Case {
        int16_t animation, frame;
        int32_t wait;
        const char* line;
        int32_t after;
        // What the command writes to its variable: 0 when it did nothing this time, 1 within the
        // animation, 2 at or before the first frame, 3 past the last. The frame is only pulled
        // into range here, not advanced: 6 stays 6.
        float report;
    };
    const Case cases[] = {
        {1, 6, 0, "UpdateAnimation f0", 6, 1},
        {1, 9, 0, "UpdateAnimation f0", 7, 3},  // past the last frame
        {1, 4, 0, "UpdateAnimation f0", 4, 2},  // at the first
        {1, 1, 0, "UpdateAnimation f0", 4, 2},
        {4, 15, 0, "UpdateAnimation f0", 15, 3},  // one frame: both clamps, the last wins
        {0, -3, 0, "UpdateAnimation f0", 0, 2},
        {1, 9, 2, "UpdateAnimation f0", 9, 0},    // waiting: the counter counts down
        {300, 9, 0, "UpdateAnimation f0", 9, 0},  // no word for the animation
    };
    for (const Case& c : cases) {
        AnimScene scene;
        scene.Show(c.animation, c.frame);
        scene.me().SetI32(OBJ_cAnmCnt, c.wait);
        // No report is negative, so a 0 read back was really written.
        scene.Set(kSelf, "f0", -1);
        scene.Run({c.line});
        EXPECT_EQ(scene.Frame(), c.after) << c.animation << "/" << c.frame;
        EXPECT_EQ(scene.Get(kSelf, "f0"), c.report) << c.animation << "/" << c.frame;
        // A running wait loses one, 2 to 1. Otherwise a nonzero report means the frame was handled
        // and the wait reloaded to 2, while an animation without a word leaves it at 0.
        EXPECT_EQ(scene.me().I32(OBJ_cAnmCnt), c.wait ? c.wait - 1 : c.report ? 2 : 0);
    }
}

TEST(AnimationCommands, StepsNeedDataAndARunningEvent) {
    struct Case {
        const char* what;
        int32_t state, cellsPerRow, dataEvent;
        int16_t animation;
        const char* line;
        int32_t frame, retVal;
    };
    const Case cases[] = {
        {"forward, looping, wraps", EVSTATE_ACTIVE, 4, kData, 1, "StepAnimation", 4, 0},
        {"forward once stays", EVSTATE_ACTIVE, 4, kData, 1, "StepAnimationB", 7, 0},
        {"backward", EVSTATE_ACTIVE, 4, kData, 1, "StepAnimationC", 6, 1},
        {"backward once", EVSTATE_ACTIVE, 4, kData, 1, "StepAnimationD", 6, 1},
        {"stopped", EVSTATE_STOPPED, 4, kData, 1, "StepAnimation", 7, 0},
        {"no cells per row", EVSTATE_ACTIVE, 0, kData, 1, "StepAnimation", 7, 0},
        {"no data event", EVSTATE_ACTIVE, 4, 0, 1, "StepAnimation", 7, 0},
        {"a data event outside the table", EVSTATE_ACTIVE, 4, 99, 1, "StepAnimation", 7, 0},
        {"an animation without a word", EVSTATE_ACTIVE, 4, kData, 300, "StepAnimation", 7, 0},
    };
    for (const Case& c : cases) {
        AnimScene scene;
        // Frame 7 is the last of animation 1, where the four commands differ most: forward wraps
        // to 4 or stays, backward goes to 6.
        scene.Show(c.animation, 7);
        // With a wait left, a step would be held back and look like a refusal.
        scene.me().SetI32(OBJ_cAnmCnt, 0);
        scene.me().SetState(c.state);
        scene.me().SetI32(OBJ_CELLS_PER_ROW, c.cellsPerRow);
        scene.me().SetI32(OBJ_ANIM_EVENT, c.dataEvent);
        // Preset to a value no case expects, so each refusal is seen to write 0 rather than leave
        // the result alone.
        scene.Set(kSelf, "cRetVal", 7);
        scene.Run({c.line});
        EXPECT_EQ(scene.Frame(), c.frame) << c.what;
        EXPECT_EQ(scene.me().I32(OBJ_cRetVal), c.retVal) << c.what;
    }
}

TEST(AnimationCommands, ScaleFromTheCellSize) {
    struct Case {
        const char* line;
        float width, height;
    };
    const Case cases[] = {
        {"SetScale 150", 24, 12},
        {"SetScale -50", 0, 0},
        {"SetScale 0 i0", 8, 4},
        {"SetScale 100", 16, 8},
    };
    for (const Case& c : cases) {
        AnimScene scene;
        // Unlike the width of 16, so that swapped axes would show. At 150 per cent the cell
        // becomes 24 x 12; a negative scale gives 0, not a mirrored size.
        scene.me().SetI32(OBJ_CELL_HEIGHT, 8);
        scene.Set(kSelf, "i0", 50);
        scene.Run({c.line});
        EXPECT_EQ(scene.me().F32(OBJ_dSXsiz), c.width) << c.line;
        EXPECT_EQ(scene.me().F32(OBJ_dSYsiz), c.height) << c.line;
    }
}

}  // namespace
