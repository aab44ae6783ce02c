#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "runtime/motion/direction.h"

#include "runtime/vars/vars.h"
#include "tests/event_scene.h"

namespace {

using namespace runtime;

class Directions : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override {
        DirSetCount(GetParam());
        DirInitAll();
    }
    void TearDown() override { DirSetCount(256); }
};

TEST_P(Directions, CardinalVectorsAndSines) {
    const int32_t n = GetParam();
    const struct {
        double dx, dy;
        int32_t expected;
    } cases[] = {
        {0, -1, 0}, {1, 0, n / 4}, {0, 1, n / 2}, {-1, 0, 3 * n / 4},
        {0, 0, n / 2},             // signed zeros: atan2(0, -0) is pi
        {-1e-9, -1, 0},            // just left of up rounds to 0, never to DirCount
    };
    for (const auto& c : cases) EXPECT_EQ(DirFromVector(c.dx, c.dy), c.expected) << c.dx << "," << c.dy;
    EXPECT_EQ(DirFromVectorOr(0, 0, 7), 7);
    EXPECT_EQ(DirFromVectorOr(0, 1, 7), n / 2);

    EXPECT_DOUBLE_EQ(DirSin(n / 4), 1.0);
    EXPECT_DOUBLE_EQ(DirNegCos(0), -1.0);          // up: y decreases
    EXPECT_NEAR(DirNegCos(n / 2), 1.0, 1e-15);
    EXPECT_DOUBLE_EQ(DirSin(n + n / 4), 1.0);      // masked into the turn
    EXPECT_DOUBLE_EQ(DirSin(-n + n / 4), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Counts, Directions, ::testing::Values(256, 4096));

TEST(DirectionCount, OnlyTheTwoTabledCountsAreKept) {
    for (const int32_t asked : {0, 100, 512, -4096}) {
        DirSetCount(asked);
        EXPECT_EQ(g_dir.count, 256) << asked;
    }
    DirSetCount(4096);
    EXPECT_EQ(g_dir.mask, 4095);
    EXPECT_EQ(g_dir.fineShift, 4);
    DirSetCount(256);
    EXPECT_EQ(g_dir.fineShift, 0);
}

TEST(DirectionGrid, EightStepsRoundHalvesAwayFromZero) {
    DirSetCount(256);
    DirInitAll();
    const struct {
        int32_t dx, dy, expected;
    } cases[] = {
        {0, -5, 0}, {5, -5, 1}, {5, 0, 2}, {5, 5, 3}, {0, 5, 4}, {-5, 5, 5}, {-5, 0, 6},
        {-5, -5, 7}, {-1, -100, 0}, {500, 0, 2},  // the last one clamped to the edge
        {0, 0, 0},  // integer offsets carry no signed zero: atan2(0, 0) is 0
    };
    for (const auto& c : cases) EXPECT_EQ(g_dirGrid8.At(c.dx, c.dy), c.expected) << c.dx << "," << c.dy;
    EXPECT_EQ(g_dirGrid128.At(127, 0), 32);
    for (const auto& [dx, dy, expected] : {std::tuple{0, -127, 0}, {127, 0, 2}, {0, 127, 4},
                                          {-127, 0, 6}, {1, -1, 1}})
        EXPECT_EQ(g_dirGrid8.At(dx, dy), expected) << dx << "," << dy;
}

TEST(DirectionTables, NegativeDirectionsAndTheExtraQuarter) {
    for (const int32_t n : {256, 4096}) {
        DirSetCount(n);
        DirInitAll();
        EXPECT_DOUBLE_EQ(DirSin(-1), DirSin(n - 1));
        EXPECT_DOUBLE_EQ(DirSin(n - 1), std::sin(2 * M_PI * (n - 1) / n));
        // The cosine of the last direction lies in the quarter past the turn.
        EXPECT_DOUBLE_EQ(DirNegCos(n - 1), -std::sin(2 * M_PI * (n - 1 + n / 4) / n));
    }
    DirSetCount(256);
    EXPECT_EQ(Nearest(2.5), 3);
    EXPECT_EQ(Nearest(-2.5), -3);
    EXPECT_EQ(Nearest(-2.49), -2);
}

TEST(DirectionTables, SmallCompassesInTenThousandths) {
    const struct {
        int32_t steps, direction, sine, negCos;
    } cases[] = {
        {128, 0, 0, -10000}, {128, 1, 490, -9987}, {128, 2, 980, -9951}, {128, 3, 1467, -9891},
        {128, 64, 0, 10000},  // sin(pi) is not quite 0: truncation makes it so
        {8, 1, 7071, -7071},  {8, 6, -10000, 0},  {16, 20, 10000, 0},  // masked into the turn
        {32, -8, -10000, 0},  {256, 64, 0, 0},    {7, 1, 0, 0},        // no such table
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DirSinTable(c.steps, c.direction), c.sine) << c.steps << "/" << c.direction;
        EXPECT_EQ(DirNegCosTable(c.steps, c.direction), c.negCos) << c.steps << "/" << c.direction;
    }
    EXPECT_EQ(DirGridFor(64), &g_dirGrid64);
    EXPECT_EQ(DirGridFor(256), nullptr);
}

// Object 1 at (10, 10) with centre offset (4, 4) aims at object 2 and moves.
class DirectionEvents : public ::testing::Test {
protected:
    void SetUp() override {
        DirSetCount(256);
        DirInitAll();
        EventRecord& self = scene[1];
        scene.Object(1, 10, 10);
        self.SetI32(OBJ_CENTRE_X, 4);
        self.SetI32(OBJ_CENTRE_Y, 4);
        scene.Object(2, 40, 14);  // centre (40, 14): straight right of (14, 14)
        f0 = FindVar("f0")->number;
        f1 = FindVar("f1")->number;
    }
    test_support::EventScene scene{3};
    int32_t f0 = 0, f1 = 0;
};

TEST_F(DirectionEvents, AimAtAnEventOrItself) {
    EventAimAt(1, 2, 0, f0);
    EXPECT_EQ(ReadVar(f0, scene[1].Body()), 64.0f);
    WriteVar(f1, scene[1].Body(), 2.9f);  // the target from a variable, truncated
    EventAimAt(1, 0, f1, f0);
    EXPECT_EQ(ReadVar(f0, scene[1].Body()), 64.0f);

    // Aimed at itself: from the next position back to the current one.
    scene[1].SetF32(OBJ_cYnpos, 5);
    EventAimAt(1, 1, 0, f0);
    EXPECT_EQ(ReadVar(f0, scene[1].Body()), 128.0f);

    // A target outside the table leaves the variable.
    for (const int32_t outside : {3, -1, 1000}) {
        WriteVar(f0, scene[1].Body(), -5.0f);
        EventAimAt(1, outside, 0, f0);
        EXPECT_EQ(ReadVar(f0, scene[1].Body()), -5.0f) << outside;
    }
}

TEST_F(DirectionEvents, MoveByDirectionFromLiteralsOrVariables) {
    EventMoveByDirection(1, 64 + 256, 0, 250, 0);  // right, masked; 2.5 pixels
    EXPECT_FLOAT_EQ(scene[1].F32(OBJ_cXnpos), 12.5f);
    EXPECT_FLOAT_EQ(scene[1].F32(OBJ_cYnpos), 10.0f);
    WriteVar(f0, scene[1].Body(), 0.0f);  // up
    WriteVar(f1, scene[1].Body(), 3.0f);
    EventMoveByDirection(1, 64, f0, 999, f1);
    EXPECT_FLOAT_EQ(scene[1].F32(OBJ_cYnpos), 7.0f);
}

}  // namespace
