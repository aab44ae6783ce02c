// The system, input and global variables: views of the input, the pacing and the display that
// ignore the body, and the setters that act at once or post a restart request.
#include <gtest/gtest.h>

#include <string>

#include "engine/system/input.h"
#include "engine/system/pads.h"
#include "platform/backend.h"
#include "runtime/shell/app_state.h"
#include "runtime/vars/globals.h"
#include "runtime/vars/vars.h"

namespace {

using namespace runtime;

class SystemVars : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        VarInitGetters();
        VarInitSetters();
        Reset();
    }
    void TearDown() override {
        Reset();
        platform::ShutdownBackend();
    }
    static void Reset() {
        g_globalVars.fill(0);
        g_heldKeys = {};
        for (nkSystem::PadState& pad : nkSystem::g_padStates) pad = {};
        nkSystem::sMse_IS = 0;
    }

    static float Read(const char* name) { return ReadVar(FindVar(name).value().number, body_); }
    static void Write(const char* name, float value) {
        WriteVar(FindVar(name).value().number, body_, value);
    }

    static inline uint8_t body_[1028] = {};
};

TEST_F(SystemVars, JoystickButtonNumberIsTheOneButtonHeld) {
    const struct {
        std::initializer_list<int32_t> held;  // physical buttons 1-12
        float number;
    } cases[] = {{{}, 0}, {{12}, 12}, {{3, 5}, 0}, {{1}, 1}, {{1, 2, 3}, 0}};
    for (const auto& c : cases) {
        nkSystem::g_padStates[1] = {};
        nkSystem::g_padStates[2] = {};
        for (int32_t button : c.held) nkSystem::g_padStates[1].SetRaw(button - 1, 1);
        EXPECT_EQ(Read("sJ1_BNO"), c.number);
        EXPECT_EQ(Read("sJ2_BNO"), 0.0f) << "joystick 2 has nothing held";
    }
}

TEST_F(SystemVars, JoysticksReadTheirOwnRecords) {
    nkSystem::PadState& one = nkSystem::g_padStates[1];
    nkSystem::PadState& two = nkSystem::g_padStates[2];
    one.SetAxis(0, -1000);  // X left
    one.SetAxis(1, 1);      // Y down
    one.SetAxis(8, -1);     // POV 1 centred
    one.SetVirtual(2, 1);   // virtual button 3
    two.SetAxis(1, -250);
    two.SetAxis(7, 65535);
    const struct {
        const char* name;
        float value;
    } cases[] = {
        {"sJ1_L", 1}, {"sJ1_R", 0}, {"sJ1_D", 1}, {"sJ1_U", 0},  {"sJ1_B3", 1},  {"sJ1_B1", 0},
        {"sJ2_U", 1}, {"sJ2_L", 0}, {"sJ2_B3", 0}, {"sJ1P_X", -1000}, {"sJ1P_Y", 1}, {"sJ1PV1", -1},
        {"sJ2SL2", 65535}, {"sJ2P_Y", -250},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.name), c.value) << c.name;
}

TEST_F(SystemVars, GlobalsAreIntegersAndReadOnlyNumbersIgnoreWrites) {
    Write("g0", 12.9f);
    Write("g99", -3.5f);
    EXPECT_EQ(g_globalVars[0], 12);
    EXPECT_EQ(Read("g99"), -3.0f);
    g_heldKeys.up = 1;
    g_sceneNumber = 5;
    for (const char* name : {"sKArwU", "sScene", "s3DFlg", "sJ1_BNO", "sCt_U"}) {
        const float before = Read(name);
        Write(name, 77);
        EXPECT_EQ(Read(name), before) << name;
    }
    EXPECT_EQ(Read("sKArwU"), 1.0f);
    EXPECT_EQ(Read("sScene"), 5.0f);
    g_sceneNumber = 1;
}

TEST_F(SystemVars, TheConfinementSetterConfinesAndFrees) {
    Write("sMse_IS", 0.5f);  // truncates to 0
    EXPECT_EQ(Read("sMse_IS"), 0.0f);
    Write("sMse_IS", -2);
    EXPECT_EQ(nkSystem::sMse_IS, 1);
    EXPECT_EQ(Read("sMse_IS"), 1.0f);
    Write("sMse_IS", 0);
    EXPECT_EQ(nkSystem::sMse_IS, 0);
}

TEST_F(SystemVars, SpaceReadsTheSameThroughBothNames) {
    g_heldKeys.space = 1;
    EXPECT_EQ(Read("sKeyJSp"), 1.0f);
    EXPECT_EQ(Read("sKeySp"), 1.0f);
    EXPECT_EQ(VarGetterTable[84], VarGetterTable[604]);
}

}  // namespace
