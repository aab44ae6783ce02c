/*
 * Calls the number commands directly on one event and checks the variables and the cRetVal they
 * leave behind. The commands take variable numbers, which Var looks up by name, and literal values
 * in hundredths, so 250 stands for 2.5. Get and Set go through the same ReadVar and WriteVar for
 * the event's own variables. The last test reaches the commands through script lines, where the
 * same literals are written as decimals. The random generator, the direction count and the local
 * clock are shared state that tests set before relying on them.
 */
#include "commands/numbers.h"

#include <gtest/gtest.h>

#include "base/convert.h"
#include "base/random.h"
#include "platform/headless/headless.h"
#include "runtime/motion/direction.h"
#include "runtime/vars/vars.h"
#include "tests/event_scene.h"

namespace {

using namespace runtime;
using namespace commands;

constexpr int32_t kSelf = 1;

// The result of FindVar is dereferenced unchecked, so the name has to be one of the known
// variables.
int32_t Var(const char* name) { return FindVar(name)->number; }

class NumberCommands : public ::testing::Test {
protected:
    void SetUp() override {
        scene.Object(kSelf);
        DirInitAll();
    }
    float Get(const char* name) { return ReadVar(Var(name), scene[kSelf].Body()); }
    void Set(const char* name, float value) { WriteVar(Var(name), scene[kSelf].Body(), value); }
    int32_t RetVal() { return scene[kSelf].I32(OBJ_cRetVal); }
    test_support::EventScene scene{16};
};

// A second generator runs in step with the shared one, which holds only if each command takes
// exactly one draw. The draw is scaled by 1/32768, so 100 and 300 give 1.0 + 2.0 x a fraction
// below 1, never 3.
TEST_F(NumberCommands, RandomValuesFollowTheSharedGenerator) {
    base::g_random.Seed(1);
    base::Random expected;
    for (int n = 0; n < 200; ++n) {
        EvCmdRandomVar(kSelf, Var("f0"), 100, 300, 0);
        const float r = Get("f0");
        EXPECT_EQ(r, base::StoreFloat(1.0 + expected.Next() / 32768.0 * 2.0));
        EXPECT_GE(r, 1.0f);
        EXPECT_LT(r, 3.0f);
        EvCmdRandomVar(kSelf, Var("b0"), 100, 300, 0);  // an integer variable gets 1 or 2
        // The integer variable also costs one draw, and skipping it here would put the two
        // generators out of step for the next round.
        expected.Next();
        EXPECT_TRUE(Get("b0") == 1.0f || Get("b0") == 2.0f);
    }
    Set("f1", 10);
    Set("f2", -4);
    Set("f3", 6);
    EvCmdAddRandomVar(kSelf, Var("f1"), 0, 100, 0);
    EXPECT_EQ(Get("f1"), base::StoreFloat(10 + expected.Next() / 32768.0));
    EvCmdRandomBetweenVars(kSelf, Var("f4"), Var("f2"), Var("f3"), 0);
    // The range comes from the two variables: from -4, with a width of 6 - (-4) = 10.
    EXPECT_EQ(Get("f4"), base::StoreFloat(-4 + expected.Next() / 32768.0 * 10));
}

TEST_F(NumberCommands, SineTablesWhateverTheDirectionCount) {
    // The suffix gives the units in a full turn, so 64 of 256 and 1024 of 4096 are both a quarter
    // turn. Directions outside the turn wrap: 256 + 128 acts as 128, whose cosine is -1.
    const struct {
        void (*command)(int32_t, int32_t, int32_t, int32_t, int32_t);
        int32_t direction;
        double expected;
    } cases[] = {
        {&EvCmdSin256, 64, 1.0},    {&EvCmdCos256, 64, 0.0},   {&EvCmdCos4096, 0, 1.0},
        {&EvCmdSin4096, 1024, 1.0}, {&EvCmdSin256, -64, -1.0}, {&EvCmdCos256, 256 + 128, -1.0},
    };
    for (const int32_t count : {256, 4096}) {
        DirSetCount(count);
        for (const auto& c : cases) {
            c.command(kSelf, Var("f0"), 0, c.direction, 0);
            EXPECT_NEAR(Get("f0"), c.expected, 1e-7) << c.direction;
        }
    }
    DirSetCount(256);
    Set("f1", 64.9f);  // the direction from a variable, truncated
    EvCmdSin256(kSelf, Var("f0"), Var("f1"), 0, 0);
    EXPECT_EQ(Get("f0"), 1.0f);
}

// A record holds 256 floats and an index runs on into the following records. From base 10, index
// 300 is record 10 + 1, slot 300 - 256 = 44. Each record on the way must be an array, so from base
// 11 the same index fails at event 12.
TEST_F(NumberCommands, ArrayElementsOverRunsOfArrayRecords) {
    for (const int32_t record : {10, 11}) scene[record].SetKind(EVKIND_ARRAY);
    scene[13].SetKind(EVKIND_ARRAY);
    // Base, index: the record and float written (or none), cRetVal.
    const struct {
        int32_t base, index, record, slot, result;
    } cases[] = {
        {10, 300, 11, 44, 1}, {10, 0, 10, 0, 1},          {10, -1, -1, 0, 0},
        {12, 0, -1, 0, 0},    {11, 300, -1, 0, 0},  // event 12 is not an array
        {-1, 300, -1, 0, 0},                        // a negative base, though it lands on a record
        {13, 1000, -1, 0, 0}, {13, 2147483647, -1, 0, 0},  // beyond the table
    };
    for (const auto& c : cases) {
        for (const int32_t record : {10, 11, 13}) {
            // Both slots are cleared for each case, since a 2.5 left by an earlier one would
            // otherwise pass as a fresh write.
            scene[record].SetF32(4 * 44, 0);
            scene[record].SetF32(0, 0);
        }
        // 7 is neither result, so the check proves that the command wrote cRetVal on failure as
        // well as on success.
        scene[kSelf].SetI32(OBJ_cRetVal, 7);
        EvCmdSetArrayElement(kSelf, c.base, c.index, 0, 250);
        EXPECT_EQ(RetVal(), c.result) << c.base << " " << c.index;
        if (c.record >= 0) {
            EXPECT_EQ(scene[c.record].F32(4 * c.slot), 2.5f) << c.base << " " << c.index;
        }
    }
    // The index is truncated to 300 and lands in record 11, slot 44, while the value keeps its
    // fraction.
    Set("f1", 300.7f);
    Set("f2", -6.5f);
    EvCmdSetArrayElementVar(kSelf, 10, Var("f1"), Var("f2"), 0);
    EXPECT_EQ(scene[11].F32(4 * 44), -6.5f);
    EvCmdGetArrayElement(kSelf, Var("f3"), 10, 0, 300);
    EXPECT_EQ(Get("f3"), -6.5f);
    EXPECT_EQ(RetVal(), 1);
    EvCmdGetArrayElement(kSelf, Var("f3"), 10, Var("f2"), 0);  // index -6
    EXPECT_EQ(RetVal(), 0);
    // cRetVal is cleared first: an index or a value read from it reads 0.
    for (const bool fromVariable : {false, true}) {
        scene[10].SetF32(0, 0);
        scene[10].SetF32(4 * 5, 0);
        // If cRetVal were not cleared before the arguments are read, the index case would write to
        // slot 5 and the value case would store 5 in slot 0.
        scene[kSelf].SetI32(OBJ_cRetVal, 5);
        if (fromVariable)
            EvCmdSetArrayElementVar(kSelf, 10, Var("cRetVal"), 0, 150);
        else
            EvCmdSetArrayElement(kSelf, 10, 0, Var("cRetVal"), 0);
        EXPECT_EQ(scene[10].F32(0), fromVariable ? 1.5f : 0.0f) << fromVariable;
        EXPECT_EQ(scene[10].F32(4 * 5), 0.0f) << fromVariable;
        EXPECT_EQ(RetVal(), 1) << fromVariable;
    }
}

TEST_F(NumberCommands, LocalTimeFromTheClock) {
    platform::headless::SetLocalTime({2024, 2, 29, 23, 59, 58, 999, 4});
    EvCmdGetLocalTime(kSelf, Var("b0"), 0, 0, 0);
    std::vector<float> values;
    for (const char* name : {"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8"})
        values.push_back(Get(name));
    // One call fills nine variables in a row from b0, the ninth with 0.
    EXPECT_EQ(values, (std::vector<float>{2024, 2, 29, 23, 59, 58, 999, 4, 0}));
    // Only three variables are left from this number on, so the remaining values have nowhere to
    // go.
    EvCmdGetLocalTime(kSelf, VAR_COUNT - 3, 0, 0, 0);  // numbers past the last are ignored
    platform::headless::SetLocalTime({});
}

TEST_F(NumberCommands, StepCounterRunsThroughItsDelayAndTop) {
    // With delay 2 and top 1 the counter starts at -2, skips 0, and then runs from 1 to top + 1 =
    // 2 over and over. The result is 1 on the first step of the delay and whenever the counter
    // becomes 1.
    const struct {
        int32_t delay, top;
        std::vector<float> counter;
        std::vector<int32_t> results;
    } cases[] = {
        {0, 2, {1, 2, 3, 1, 2, 3}, {1, 0, 0, 1, 0, 0}},
        {2, 1, {-2, -1, 1, 2, 1, 2}, {1, 0, 1, 0, 1, 0}},
        // -delay and top + 1 do not overflow.
        {-2147483647 - 1, 5, {1, 2, 3}, {1, 0, 0}},
        {0, 2147483647, {1, 2, 3}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        Set("i0", 1);
        Set("i1", 0);
        std::vector<float> counter;
        std::vector<int32_t> results;
        for (size_t n = 0; n < c.counter.size(); ++n) {
            EvCmdStepCounter(kSelf, Var("i0"), Var("i1"), c.delay, c.top);
            counter.push_back(Get("i1"));
            results.push_back(RetVal());
        }
        EXPECT_EQ(counter, c.counter) << c.delay;
        EXPECT_EQ(results, c.results) << c.delay;
    }
    Set("i0", 0);  // clearing the enable resets the counter
    EvCmdStepCounter(kSelf, Var("i0"), Var("i1"), 0, 5);
    EXPECT_EQ(Get("i1"), 0.0f);
}

TEST_F(NumberCommands, LineDistanceIsSignedByTheSide) {
    const struct {
        float px, py, ax, ay, bx, by, expected;
    } cases[] = {
        {5, 3, 0, 0, 10, 0, -3},
        {5, -3, 0, 0, 10, 0, 3},
        {3, 4, 0, 0, 0, 0, 5},  // A = B: the distance from A
    };
    for (const auto& c : cases) {
        Set("f0", c.px);
        Set("f1", c.py);
        Set("f4", c.ax);
        Set("f5", c.ay);
        Set("f6", c.bx);
        Set("f7", c.by);
        // Only the first variable of the line is passed; A and B are read from the four in a row,
        // f4 to f7.
        EvCmdLineDistance(kSelf, Var("f2"), Var("f0"), Var("f1"), Var("f4"));
        EXPECT_EQ(Get("f2"), c.expected) << c.px << "," << c.py;
    }
}

TEST_F(NumberCommands, ScriptsReachTheCommandsByName) {
    scene.WriteScript(2, {});
    scene[kSelf].SetI32(OBJ_SCRIPT_EVENT, 2);
    scene[10].SetKind(EVKIND_ARRAY);
    // Equal bounds of 2.0 make the random value exact, and adding a range of 0.0 leaves it at 2,
    // so the outcome does not depend on the generator.
    scene.Run(kSelf, {"Sin256 f0 0 64", "SetArrayElement 10 3 0 1.5", "GetArrayElement f1 10 0 3",
                      "Cos4096 f2 0 2048", "RandomVar f3 2.0 2.0", "AddRandomVar f3 0.0 0.0"});
    scene.ExpectVars(kSelf, "f0=1 f1=1.5 f2=-1 f3=2", "script");
}

}  // namespace
