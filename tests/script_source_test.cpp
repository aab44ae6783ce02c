// Scripts in the source form: commands by handler name, operands by kind, labels; and a game
// compiled with morv-build whose script runs frame by frame.
#include "tools/gamedata/script_source.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "data_fixture.h"
#include "runtime/data/event_file.h"
#include "runtime/event/object_body.h"
#include "runtime/script/script_runner.h"
#include "runtime/vars/vars.h"
#include "tools/gamedata/record_builder.h"
#include "tools/gamedata/source_form.h"
#include "tools/gamedata/writers.h"

namespace {

using namespace runtime;

// What a number prints as depends on the command and the operand's place: 3 is plain in
// SetFlatColor while the 4 after it is a variable name. Values are hundredths, so 150 prints as
// 1.5 and -5 as -0.05. A variable operand of 0 stays 0, and a command number outside the table
// prints as a number with its operands plain.
TEST(ScriptSource, LinesPrintByHandlerNameAndOperandKind) {
    const struct {
        ScriptLine line;
        const char* text;
    } cases[] = {
        {{6, 13, 0, 150, 0}, "SetVar cXnpos 0 1.5 0"},
        {{43, 200, 201, -5, 12}, "IfLess i0 i1 -0.05 12"},
        {{26, 10, 0, 105, -10000}, "AddVarLimited cXpos 0 1.05 -100.0"},
        {{6, 700, 79, INT_MIN, 3}, "SetVar 700 79 -21474836.48 3"},  // no names outside them
        {{9, 3, 1, 205, 0}, "EraseEvent 3 1 i5 0"},
        {{48, 4, 200, 150, 201}, "SetVelocityDir256 4 i0 1.5 i1"},
        {{201, 0, 9000, 0, 0}, "ZoomFromDepth 0 90.0 0 0"},
        {{0, 0, 0, 0, 0}, "NoOp 0 0 0 0"},
        {{2, 1, 2, 3, 4}, "PlayAudio 1 cAnmCnt 3 4"},
        {{245, 1, 2, 3, 4}, "SetFlatColor 1 2 3 cNowFlg"},
        {{-1, 1, 2, 3, 4}, "-1 1 2 3 4"},
        {{259, 10, 0, 0, 0}, "259 10 0 0 0"},
    };
    for (const auto& c : cases) EXPECT_EQ(gamedata::ScriptLineText(c.line), c.text);
}

// Every command with operands of every sort dumps and compiles back to the same words.
TEST(ScriptSource, EveryCommandRoundTrips) {
    // The sets mix ordinary values with negative ones and both ends of the int32_t range; the loop
    // also takes one command number beyond each end of the table.
    const int32_t operands[][4] = {{13, 150, -5, 0}, {INT_MIN, INT_MAX, 679, 680}, {1, -1, 99, 5}};
    gamedata::EventFileSource file;
    int32_t n = 0;
    for (int32_t command = -1; command <= COMMAND_COUNT; ++command) {
        for (const auto& o : operands) {
            // A script record holds SCRIPT_LINE_COUNT lines, so a new one starts whenever n
            // reaches a multiple of it. That includes n = 0, so back() has a record from the first
            // line on.
            if (n % SCRIPT_LINE_COUNT == 0)
                file.events.push_back(gamedata::MakeRecord(EVKIND_SCRIPT));
            ScriptView(file.events.back())
                .SetLine(n++ % SCRIPT_LINE_COUNT, {command, o[0], o[1], o[2], o[3]});
        }
    }
    std::string error;
    const auto back = gamedata::ParseEventSource(gamedata::PrintEventSource(file), &error);
    ASSERT_TRUE(back.has_value()) << error;
    ASSERT_EQ(back->events.size(), file.events.size());
    // Whole records are compared byte by byte, which also covers the header and the unused lines
    // of the last script.
    for (size_t i = 0; i < file.events.size(); ++i)
        EXPECT_EQ(std::memcmp(&back->events[i], &file.events[i], sizeof(EventRecord)), 0) << i;
}

TEST(ScriptSource, LabelsNameLinesBeforeAndAfterTheirUse) {
    std::string error;
    const auto file = gamedata::ParseEventSource(R"(event-file
[0] script active
  line 0 top: Goto @bottom
  line 1: IfLess i0 0 -2.5 @top
  line 49 bottom: End
[1] script active
  line 0 top: Goto @top   # each script has labels of its own
)",
                                                 &error);
    ASSERT_TRUE(file.has_value()) << error;
    // @bottom is resolved although its line comes later, and gives 49. The second script may use
    // the name top again; only within one script is a repeated label refused.
    EXPECT_EQ(ScriptView(file->events[0]).Line(0), (ScriptLine{5, 49, 0, 0, 0}));
    EXPECT_EQ(ScriptView(file->events[0]).Line(1), (ScriptLine{43, 200, 0, -250, 0}));
    EXPECT_EQ(ScriptView(file->events[1]).Line(0), (ScriptLine{5, 0, 0, 0, 0}));
}

TEST(ScriptSource, ErrorsNameTheLine) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"line 0: Frobnicate 1", "line 3: unknown command \"Frobnicate\""},
        {"line 0: SetVar cNoSuch 0", "line 3: unknown variable \"cNoSuch\""},
        {"line 0: SetVar i0 0 1.234", "line 3: \"1.234\" is not a value in hundredths"},
        {"line 0: SetVar i0 0 99999999.0", "line 3: \"99999999.0\" is not a value"},
        {"line 0: Goto @nowhere", "line 3: no line is labelled \"nowhere\""},
        {"line 0 a: End\n  line 1 a: End", "line 4: label \"a\" names two lines"},
        {"line 0: SetVar i0 0 1 0 7", "line 3: unexpected \"7\""},
        {"line 0: SetVar i0 \"x\"", "line 3: expected an operand"},
        {"line 50: End", "line 3: expected a number from 0"},
        {"line 0:", "line 3: expected a command"},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::string source = std::string("event-file\n[0] script active\n  ") + c.line + "\n";
        EXPECT_FALSE(gamedata::ParseEventSource(source, &error).has_value()) << c.line;
        // The expected text need only occur somewhere in the message, so a case may give just part
        // of it.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.line << "\ngave: " << error;
    }
}

// The countdown of the runner test AScriptFrameByFrame, written as a whole event file with labels
// and trailing comments; a change to one changes the values expected of the other.
constexpr const char* kStage = R"(event-file
[0] object active
  cInitX = 100
  scriptEvent = 1
[1] script active
  line 0: FirstRunBranch 0 @step     # the first run counts down from 10
  line 1: SetVar i0 0 10.0
  line 2 step: SubVarLimited i0 0 3.0 0
  line 3: AddVar cXnpos 0 -2.5
  line 4: IfEqual i0 0 0 50           # at 0 the object erases itself
  line 5: EraseEvent 0
)";

using CompiledScript = GameFolderTest;

TEST_F(CompiledScript, RunsFrameByFrameAsWritten) {
    // An ASSERT that fails inside Compile only leaves that helper, so the test has to be stopped
    // here.
    ASSERT_NO_FATAL_FAILURE(Compile("stage.dat", kStage));
    const auto dumped =
        test_support::RunProgram({MORV_BUILD_EXECUTABLE, "dump", dir_ + "/stage.dat"}, {}, dir_);
    EXPECT_NE(dumped.stdoutText.find("line 0: FirstRunBranch 0 2 0 0\n"), std::string::npos);
    EXPECT_NE(dumped.stdoutText.find("line 2: SubVarLimited i0 0 3.0 0\n"), std::string::npos);

    // No ScriptScene is used here, so the test loads the event table and fills the accessor and
    // command tables itself, all before the first run.
    ASSERT_TRUE(EventLoadFile("stage.dat"));
    VarInitGetters();
    VarInitSetters();
    commands::CmdInitTable();
    const struct {
        float i0, x;
        int32_t runs;
    } frames[] = {{7, 97.5f, 2}, {4, 95, 3}, {1, 92.5f, 4}, {0, 90, 4}};
    // The pointer is kept over all the runs, which holds only because this script never replaces
    // the event table.
    const uint8_t* body = EventAt(0)->Body();
    for (const auto& frame : frames) {
        EventRunScript(0);
        EXPECT_EQ(ReadVar(FindVar("i0")->number, body), frame.i0);
        EXPECT_EQ(ReadVar(FindVar("cXnpos")->number, body), frame.x);
        EXPECT_EQ(EventAt(0)->I32(OBJ_cScrCnt), frame.runs);
    }
    EXPECT_EQ(EventAt(0)->State(), EVSTATE_ERASED);
}

}  // namespace
