/*
 * Tests the command table's lookup by slot and by name, then the script runner, by writing short
 * scripts into a scene and running them with EventRunScript. The Runner fixture gives each test a
 * fresh scene whose object 0 runs script 1; a test writes that script, runs it, and reads the
 * outcome from the object's variables, its state and its run count cScrCnt. Most scripts add to a
 * counter, so the sum tells which lines ran and how often. The line budget and g0 are globals that
 * outlive the scene, so the tests that change them set them back before they end.
 */
#include "runtime/script/script_runner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"
#include "runtime/script/command_operands.h"
#include "runtime/vars/globals.h"
#include "tests/script_fixture.h"

namespace {

using namespace runtime;
using test_support::ScriptScene;

// Every slot's handler name in slot order, written out from the system's list.
constexpr const char* kSlotNames = R"(
NoOp FirstRunBranch PlayAudio StopAudio BranchIfNonZero Goto SetVar GetEventVar End EraseEvent
StopEvent StartEvent ClearScreen PlaySound AddVar MulVar LoopVar ResetEvent RandomVar
HitBoxRange CallEvent MoveByInput8 AndVar XorVar FindErasedEvent FindStoppedEvent AddVarLimited
DebugPrintVar ApplyVelocity ApplyVelocityWithParent ActivateInArea StopOutsideArea SubVar
SubVarLimited LaunchEvents KeepInArea ChangeScene Quit EraseOutsideArea IfEqual IfNotEqual
IfLessEqual IfGreaterEqual IfLess IfGreater DecayVar AimAtEvent AddRandomVar SetVelocityDir256
AddVelocityDir256 FindNearestEvent MoveByInput8B SetMapCell HitCircleRange SetAnimation
GetDirToEvent256 SetVelocityDir128 AddVelocityDir128 GetDirToEvent128 SetVelocityDir64
AddVelocityDir64 GetDirToEvent64 SetVelocityDir32 AddVelocityDir32 GetDirToEvent32
SetVelocityDir16 AddVelocityDir16 GetDirToEvent16 GetDigit ShiftRightVar ShiftLeftVar
GetDistanceToEvent BranchIfActive OrVar SetEventVar HitCircleBounce MapCollide SpawnAtOffset
PauseEvents ResumeEvents StepAnimation StepAnimationB StopEvents MoveHorizAccel MoveToMouse
MovePolar MoveByInput8Any LaunchEventsReverse SpawnAtOffsetReverse CountEvents MoveDir256
HitBoxList LandOnMap HitBoxListB StopSound StopMidi PlayCd StopCd DivVar RecordInput
PlayRecordedInput SaveRecord LoadRecord ClearRecord SetRandomSeed HitBoxDepth MoveAngleSum
PadChanged PadAny ClampVar VelocityDirCode AddPolarVelocity SetScale AccelerateDir256 MulAddVar
VelocityDirCodeB FindNearestOnLayer HitCirclePush EmitParticles EmitParticlesAt FollowParent
GetParentVelocity GetParentVelocitySum SpawnFan PlayMidi AddPolar GotoIfInRange CallIfInRange
GetMapTile SetMapTile ShowMessage SetTextFont SetTextColor SetTextParams14 SetPosition
SetVelocity SetHitBox SaveGame LoadGame GetSavedGlobal ShowMessageShadow AbsVar Present
VelocityDirCodeC LaunchUnlinkedEvents SetFillColor Move4Keys Move4Joy1 Move4Joy2 Move8Keys
Move8Joy1 Move8Joy2 MoveHorizAccelKeys MoveHorizAccelJoy1 MoveHorizAccelJoy2 SetAudioVolume
SetAudioPan PauseAudio Move4JoyN Move8JoyN MoveHorizAccelJoyN GetJoyDirBits BranchOnJoyDir
BranchOnJoyButton ScanKeys BranchOnKey MapJoyButton TextWindow SetTextSpeed SetTextParams14B
SetTextParams18 SetTextParams23 GetEventVarPair GetEventVarB GetEventVarPairB HitRect
SetSavedGlobal ActivateInView StopOutsideView UpdateAnimation SpawnLinked SpawnLinkedReverse
LoadSavedEvent StoreSavedEvent SetArrayElement SetArrayElementVar GetArrayElement GetLocalTime
ParticlesVsRect SetParticleParam EmitParticlesFromVars ParticlesVsCircle PlaySoundParams ModVar
Sin256 Cos256 ReplaceMapTiles SetDrawRect DebugPrintVarNamed SeekAudio SetAudioRate
ZoomFromDepth OrbitParent ParticlesVsRectB Sin4096 Cos4096 CallIfElse SetPolarVelocity4096
AddVelocityDir4096 GetDirToEvent4096 HitRectZoom HitCircleScaled HitBoxDepthB RandomBetweenVars
SetColorKeyMode MapSlope GetMapSize StepCounter SetDrawColor DrawLine DrawBox FillBox
DrawEllipse LineDistance MoveDir4096 StepAnimationC StepAnimationD MapCollideKeepVelocity
MapSlopeFloor MapSlopeCeiling DebugPrintEventVar FollowParentCentred CopyParentState
BranchIfStopped BranchIfErased DebugPrintVarBits SyncParentState SetLabelChar SetAnimationMapped
BindPadButton SetEmitterParam DrawLineB AssignPadButton HitParticles HitParticlesB SetFlatColor
SetFlatColorVar SetFlatCorner0Color SetFlatCorner1Color SetFlatCorner2Color SetFlatCorner3Color
GroupHitBox GroupHitCircle GroupHitParticles GroupHitParticlesB HitParticlesC HitParticlesD
RouteStep RideEvent
)";

// A word's position in the list is its slot number, so a name left out, added or moved shifts the
// ones after it and fails here; the final count catches a list that ends early.
TEST(CommandTable, EverySlotHasItsNameAndNamesFindTheirSlot) {
    std::istringstream in(kSlotNames);
    int32_t slot = 0;
    for (std::string name; in >> name; ++slot) {
        // This has to stop the test, because the next check compares the pointer with a
        // std::string, which is undefined for null.
        ASSERT_NE(commands::CommandName(slot), nullptr) << slot;
        EXPECT_EQ(commands::CommandName(slot), name) << slot;
        EXPECT_EQ(commands::FindCommand(name), slot) << name;
    }
    EXPECT_EQ(slot, COMMAND_COUNT);
    EXPECT_EQ(commands::CommandName(-1), nullptr);
    EXPECT_EQ(commands::CommandName(COMMAND_COUNT), nullptr);
    // The lookup is exact: neither a prefixed name nor one in another letter case finds the slot
    // of SetVar.
    EXPECT_EQ(commands::FindCommand("EvCmdSetVar"), -1);
    EXPECT_EQ(commands::FindCommand("setvar"), -1);
    EXPECT_EQ(commands::FindCommand(""), -1);
}

// Object 0 runs script 1; event 2 is a spare script.
class Runner : public ::testing::Test {
protected:
    // Four events, 0 to 3, with the scratch record behind them at 4. MakeObject leaves cScrCnt at
    // 1, so runs skip the reset of an unstarted object unless a test sets the count to 0.
    Runner() : scene_(4) { scene_.MakeObject(0, 1); }

    void Script(const std::vector<std::string>& lines) { scene_.WriteScript(1, lines); }
    // Lines at the given positions, NoOp elsewhere.
    void ScriptAt(const std::vector<std::pair<int32_t, std::string>>& lines) {
        // The index in this vector becomes the line number, so each position must be below
        // SCRIPT_LINE_COUNT; the index is not checked.
        std::vector<std::string> text(SCRIPT_LINE_COUNT);
        for (const auto& [n, line] : lines) text[size_t(n)] = line;
        Script(text);
    }
    float I0() { return scene_.Get(0, "i0"); }

    ScriptScene scene_;
};

// The count of 0 would normally bring on a reset, which copies cInitX into cXpos. With cXpos still
// 9 rather than 3 and the count still 0, the run was given up before the reset as well as before
// the counting.
TEST_F(Runner, ANonScriptTargetDoesNothingAtAll) {
    scene_[0].SetI32(OBJ_cScrCnt, 0);
    scene_[0].SetI32(OBJ_cInitX, 3);
    scene_.Set(0, "cXpos", 9.0f);
    for (const int32_t target : {3, 0, -1, 4, 99}) {  // an object, self, outside, the scratch
        scene_[0].SetI32(OBJ_SCRIPT_EVENT, target);
        EventRunScript(0);
        EXPECT_EQ(scene_[0].I32(OBJ_cScrCnt), 0) << target;
        EXPECT_EQ(scene_.Get(0, "cXpos"), 9.0f) << target;
    }
}

TEST_F(Runner, AnObjectNotYetStartedIsResetFirstAndThenCounted) {
    scene_[0].SetI32(OBJ_cScrCnt, 0);
    scene_[0].SetI32(OBJ_cInitX, 3);
    scene_.Set(0, "cXpos", 9.0f);
    Script({"SetVar f0 cXpos"});
    EventRunScript(0);
    EXPECT_EQ(scene_.Get(0, "f0"), 3.0f);
    EXPECT_EQ(scene_[0].I32(OBJ_cScrCnt), 2);
}

TEST_F(Runner, JumpTargetsAndCommandNumbers) {
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, std::string>> lines;
        float i0;
    };
    const Case cases[] = {
        {"a jump to 50 ends the run", {{0, "Goto 50"}, {49, "AddVar i0 0 1.0"}}, 0},
        {"a jump to 49 runs line 49", {{0, "Goto 49"}, {49, "AddVar i0 0 1.0"}}, 1},
        {"a jump to 0 goes back to line 0",
         {{0, "AddVar i0 0 1.0"}, {1, "GotoIfInRange i0 0 5 0"}},
         5},
        {"a jump below 0 ends the run", {{0, "Goto -5"}, {1, "AddVar i0 0 1.0"}}, 0},
        {"a target from a variable",
         {{0, "SetVar i1 0 3.0"}, {1, "Goto 0 i1"}, {2, "AddVar i0 0 1.0"}, {3, "AddVar i0 0 2.0"}},
         2},
        {"all 50 lines run", {{0, "AddVar i0 0 1.0"}, {49, "AddVar i0 0 1.0"}}, 2},
    };
    for (const Case& c : cases) {
        // The cases share one scene, so i0 has to start from 0 again; ScriptAt rewrites all the
        // lines, so none is left over from the case before.
        scene_.Set(0, "i0", 0);
        ScriptAt(c.lines);
        EventRunScript(0);
        EXPECT_EQ(I0(), c.i0) << c.what;
    }
}

TEST_F(Runner, CommandNumbersOutsideTheTableRunAsNoOp) {
    Script({"", "", "AddVar i0 0 1.0"});
    ScriptView(scene_[1]).SetLine(0, {-1, 1, 2, 3, 4});
    ScriptView(scene_[1]).SetLine(1, {COMMAND_COUNT, 1, 2, 3, 4});
    EventRunScript(0);
    EXPECT_EQ(I0(), 1);
}

// A pass is two lines, AddVar and Goto, so i0 gains 1 for every two lines of budget. A run cut off
// by the budget still counts, taking cScrCnt from 1 to 2. The sum after the second run equals the
// budget only while the budget is even.
TEST_F(Runner, AnEndlessLoopEndsAtTheLineBudget) {
    Script({"AddVar i0 0 1.0", "Goto 0"});
    EventRunScript(0);
    EXPECT_EQ(I0(), float(SCRIPT_RUN_LINE_BUDGET / 2));
    EXPECT_EQ(scene_[0].I32(OBJ_cScrCnt), 2);
    EventRunScript(0);  // the next run has a budget of its own
    EXPECT_EQ(I0(), float(SCRIPT_RUN_LINE_BUDGET));
}

// The first run resets the unstarted object, which sets the count to 1. After that the line runs
// in each of the three frames, but the count stays where it is.
TEST_F(Runner, AStoppedObjectRunsButIsNotCounted) {
    scene_[0].SetState(EVSTATE_STOPPED);
    scene_[0].SetI32(OBJ_cScrCnt, 0);
    Script({"AddVar i0 0 1.0"});
    for (int frame = 0; frame < 3; ++frame) EventRunScript(0);
    EXPECT_EQ(I0(), 3);
    EXPECT_EQ(scene_[0].I32(OBJ_cScrCnt), 1);
}

TEST_F(Runner, ErasingSelfMidRunRunsTheRestAndDoesNotCount) {
    Script({"EraseEvent 0", "AddVar i0 0 1.0"});
    EventRunScript(0);
    EXPECT_EQ(scene_[0].State(), EVSTATE_ERASED);
    EXPECT_EQ(I0(), 1);
    EXPECT_EQ(scene_[0].I32(OBJ_cScrCnt), 1);
}

// Script 2 is called once by number and once through i2, and works on the caller's variables. Each
// call adds 1 to i1 and returns at End, before the line that adds 100, so i1 is 2; the caller's
// own lines make i0 1 + 10 = 11.
TEST_F(Runner, SubroutinesRunInlineAndEndReturnsToTheCaller) {
    Script({"CallEvent 2", "AddVar i0 0 1.0", "SetVar i2 0 2.0", "CallEvent 0 i2",
            "AddVar i0 0 10.0"});
    scene_.WriteScript(2, {"AddVar i1 0 1.0", "End", "AddVar i1 0 100.0"});
    EventRunScript(0);
    EXPECT_EQ(I0(), 11);
    EXPECT_EQ(scene_.Get(0, "i1"), 2);
}

// The targets are a record that is no script, the running object itself and two indexes outside
// the table. Each call is passed over and the run goes on to the last line.
TEST_F(Runner, ACallOfANonScriptDoesNothing) {
    Script({"CallEvent 3", "CallEvent 0", "CallEvent 99", "CallEvent -1", "AddVar i0 0 1.0"});
    EventRunScript(0);
    EXPECT_EQ(I0(), 1);
}

TEST_F(Runner, SelfRecursionStopsAtTheDepthLimit) {
    Script({"AddVar i0 0 1.0", "CallEvent 1", "AddVar i1 0 1.0"});
    EventRunScript(0);
    EXPECT_EQ(I0(), float(SCRIPT_CALL_DEPTH_MAX + 1));
    EXPECT_EQ(scene_.Get(0, "i1"), float(SCRIPT_CALL_DEPTH_MAX + 1));
    EventRunScript(0);  // the depth unwinds completely
    EXPECT_EQ(I0(), float(2 * (SCRIPT_CALL_DEPTH_MAX + 1)));
}

// The budget counts the lines of subroutines too, and a subroutine that uses it up ends its
// caller's run.
TEST_F(Runner, SubroutineLinesCountAgainstTheBudget) {
    // A full pass of the first four cases takes five lines: AddVar, CallEvent, the callee's AddVar
    // and End, then Goto. A budget of 10 is two passes; 11 adds the caller's AddVar, 12 only the
    // call, 13 the callee's AddVar. In the last case the call takes one line and the other nine
    // alternate between AddVar and Goto, five of them AddVar; the caller never resumes, so i0
    // stays 0.
    const struct {
        std::vector<std::string> caller, callee;
        int64_t budget;
        float i0, i1;
    } cases[] = {
        {{"AddVar i0 0 1.0", "CallEvent 2", "Goto 0"}, {"AddVar i1 0 1.0", "End"}, 10, 2, 2},
        {{"AddVar i0 0 1.0", "CallEvent 2", "Goto 0"}, {"AddVar i1 0 1.0", "End"}, 11, 3, 2},
        {{"AddVar i0 0 1.0", "CallEvent 2", "Goto 0"}, {"AddVar i1 0 1.0", "End"}, 12, 3, 2},
        {{"AddVar i0 0 1.0", "CallEvent 2", "Goto 0"}, {"AddVar i1 0 1.0", "End"}, 13, 3, 3},
        {{"CallEvent 2", "AddVar i0 0 1.0"}, {"AddVar i1 0 1.0", "Goto 0"}, 10, 0, 5},
    };
    const ScriptLimits limits = g_scriptLimits;
    for (const auto& c : cases) {
        scene_.Assign(0, "i0=0 i1=0");
        Script(c.caller);
        scene_.WriteScript(2, c.callee);
        g_scriptLimits.lineBudget = c.budget;
        EventRunScript(0);
        EXPECT_EQ(I0(), c.i0) << c.budget;
        EXPECT_EQ(scene_.Get(0, "i1"), c.i1) << c.budget;
    }
    g_scriptLimits = limits;
}

// Handlers that change the table under a run: it goes on in the new table from self's PC as
// the new record holds it, and ends when self or the script is no longer in it. The run
// starts in a table of its own, so a record kept from a freed table shows in the sanitizer.
void (*g_reshape)(int32_t self) = nullptr;
// A table entry is a plain function pointer and cannot carry a case's lambda, so the handler
// reaches it through g_reshape.
void Reshape(int32_t self, int32_t, int32_t, int32_t, int32_t) { g_reshape(self); }

// Copies the records as they stand in mid-run, PC included. The table must hold at least this many
// events; fewer than it holds leaves out the last ones.
std::vector<EventRecord> TableCopy(int32_t events) {
    return std::vector<EventRecord>(g_eventTable, g_eventTable + events);
}

TEST_F(Runner, AHandlerThatReplacesTheTable) {
    constexpr int32_t kReshape = 250;
    const struct {
        const char* what;
        int32_t self, script;
        void (*reshape)(int32_t self);
        float g0;
    } cases[] = {
        {"a copy", 0, 1, [](int32_t) { EventTableReplace(TableCopy(4)); }, 1111},
        {"a copy with another line 2", 0, 1,
         [](int32_t) {
             std::vector<EventRecord> events = TableCopy(4);
             ScriptView(events[1]).SetLine(2, {});
             EventTableReplace(std::move(events));
         },
         1101},
        {"a jump to line 4, then a copy", 0, 1,
         [](int32_t self) {
             JumpTo(g_eventTable[self], 4);
             EventTableReplace(TableCopy(4));
         },
         1001},
        {"a copy, then a jump in it to line 3", 0, 1,
         [](int32_t self) {
             EventTableReplace(TableCopy(4));
             // The record has to be looked up again after the replacement; a reference taken
             // before it would point into the old table.
             JumpTo(g_eventTable[self], 3);
         },
         1101},
        {"self left out", 3, 1, [](int32_t) { EventTableReplace(TableCopy(2)); }, 1},
        {"the script left out", 0, 2, [](int32_t) { EventTableReplace(TableCopy(2)); }, 1},
        {"no table", 0, 1, [](int32_t) { EventTableRelease(); }, 1},
    };
    const std::vector<std::string> script = {"AddVar g0 0 1.0",    std::to_string(kReshape),
                                             "AddVar g0 0 10.0",   "AddVar g0 0 100.0",
                                             "AddVar g0 0 1000.0", "End"};
    for (const auto& c : cases) {
        scene_.MakeObject(c.self, c.script);
        scene_.WriteScript(c.script, script);
        scene_.Set(0, "g0", 0);
        CommandTable[kReshape] = &Reshape;
        g_reshape = c.reshape;
        // The run works on a copy of the four events, so the scene's own records keep their
        // contents whatever the handler does to the table.
        EventTableReplace(std::vector<EventRecord>(&scene_[0], &scene_[0] + 4));
        EventRunScript(c.self);
        EXPECT_EQ(g_globalVars[0], c.g0) << c.what;
    }
    EventTableRelease();
    g_globalVars[0] = 0;
}

TEST_F(Runner, TheScratchRecordCanRunAScript) {
    scene_.MakeObject(4, 1);
    Script({"AddVar i0 0 1.0"});
    EventRunScript(4);
    EXPECT_EQ(scene_.Get(4, "i0"), 1);
}

// One object over several frames: a countdown set on the first run, stepped every run and
// erasing the object when it reaches 0.
TEST_F(Runner, AScriptFrameByFrame) {
    // The first run falls through to set i0 to 10 and takes 3 off; later runs jump straight to
    // step. The values go 7, 4, 1, and then 1 - 3 is held at the limit 0. IfEqual jumps to 50,
    // ending the run, until i0 is 0; then the erase runs, and that last run is not counted, so the
    // count stays at 4.
    scene_[0].SetI32(OBJ_cScrCnt, 0);
    scene_[0].SetI32(OBJ_cInitX, 100);
    Script({
        "FirstRunBranch 0 @step",
        "SetVar i0 0 10.0",
        "step: SubVarLimited i0 0 3.0 0",
        "AddVar cXnpos 0 -2.5",
        "IfEqual i0 0 0 50",
        "EraseEvent 0",
    });
    const float expected[][3] = {{7, 97.5f, 2}, {4, 95, 3}, {1, 92.5f, 4}, {0, 90, 4}};
    for (const auto& [i0, x, count] : expected) {
        EventRunScript(0);
        EXPECT_EQ(I0(), i0);
        EXPECT_EQ(scene_.Get(0, "cXnpos"), x);
        EXPECT_EQ(scene_[0].I32(OBJ_cScrCnt), count);
    }
    EXPECT_EQ(scene_[0].State(), EVSTATE_ERASED);
}

}  // namespace
