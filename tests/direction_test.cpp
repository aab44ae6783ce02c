#include <gtest/gtest.h>

#include <cmath>

#include "runtime/motion/direction.h"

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
}

}  // namespace
