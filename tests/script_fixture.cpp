/*
 * Runs event scripts in tests without loading a game. Script lines are turned into a small event
 * source, parsed by the game-data tools and copied into records that ScriptScene owns. While a
 * scene lives, the global event table points into those records, so a test needs one scene at a
 * time. Run replaces the script an object points to and executes it; variables are set and checked
 * by name through the runtime's own getters and setters.
 */
#include "tests/script_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

#include "commands/command_table.h"
#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"
#include "runtime/script/script_runner.h"
#include "runtime/vars/vars.h"
#include "tools/gamedata/source_form.h"

namespace test_support {

using namespace runtime;

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

// An unknown name fails the test but still returns 0, so the caller carries on with variable 0.
int32_t VarNumber(const std::string& name) {
    const auto info = FindVar(name);
    if (!info) ADD_FAILURE() << "unknown variable " << name;
    return info ? info->number : 0;
}

std::vector<ScriptLine> AssembleScript(const std::vector<std::string>& lines) {
    std::string source = "event-file\n[0] script active\n";
    for (size_t n = 0; n < lines.size(); ++n) {
        // Blank lines are left out of the source, but numbering follows the index in `lines`, so
        // jump targets stay where the test wrote them.
        if (Words(lines[n]).empty()) continue;
        const size_t colon = lines[n].find(':');
        const bool labelled = colon != std::string::npos && lines[n].find(' ') > colon;
        source += "line " + std::to_string(n) + (labelled ? " " : ": ") + lines[n] + "\n";
    }
    std::string error;
    const auto file = gamedata::ParseEventSource(source, &error);
    std::vector<ScriptLine> script(SCRIPT_LINE_COUNT);
    if (!file) {
        ADD_FAILURE() << error << "\n" << source;
        return script;
    }
    for (int32_t n = 0; n < SCRIPT_LINE_COUNT; ++n)
        script[size_t(n)] = ScriptView(file->events[0]).Line(n);
    return script;
}

// One record more than g_eventCount is allocated. The table is a bare pointer into records_, so
// the vector must not be resized.
ScriptScene::ScriptScene(int32_t events) : records_(size_t(events) + 1) {
    VarInitGetters();
    VarInitSetters();
    commands::CmdInitTable();
    g_eventTable = records_.data();
    g_eventCount = events;
    g_curEvent = 0;
}

ScriptScene::~ScriptScene() {
    g_eventTable = nullptr;
    g_eventCount = 0;
    g_curEvent = 0;
}

void ScriptScene::MakeObject(int32_t index, int32_t script) {
    EventRecord& e = records_[size_t(index)];
    e.SetState(EVSTATE_ACTIVE);
    e.SetKind(EVKIND_OBJECT);
    e.SetI32(OBJ_SCRIPT_EVENT, script);
    e.SetI32(OBJ_cScrCnt, 1);
}

void ScriptScene::WriteScript(int32_t index, const std::vector<std::string>& lines) {
    EventRecord& e = records_[size_t(index)];
    e = EventRecord{};
    e.SetState(EVSTATE_ACTIVE);
    e.SetKind(EVKIND_SCRIPT);
    const std::vector<ScriptLine> script = AssembleScript(lines);
    for (int32_t n = 0; n < SCRIPT_LINE_COUNT; ++n) ScriptView(e).SetLine(n, script[size_t(n)]);
}

// Overwrites the whole script event, so other objects that share it get the new lines too.
void ScriptScene::Run(int32_t self, const std::vector<std::string>& lines) {
    WriteScript(records_[size_t(self)].I32(OBJ_SCRIPT_EVENT), lines);
    EventRunScript(self);
}

float ScriptScene::Get(int32_t event, const std::string& name) {
    return ReadVar(VarNumber(name), records_[size_t(event)].Body());
}

void ScriptScene::Set(int32_t event, const std::string& name, float value) {
    WriteVar(VarNumber(name), records_[size_t(event)].Body(), value);
}

void ScriptScene::Assign(int32_t event, const std::string& assignments) {
    for (const std::string& word : Words(assignments)) {
        const size_t equals = word.find('=');
        ASSERT_NE(equals, std::string::npos) << word;
        Set(event, word.substr(0, equals), std::stof(word.substr(equals + 1)));
    }
}

void ScriptScene::ExpectVars(int32_t event, const std::string& expected,
                             const std::string& context) {
    // Values are compared exactly. A wrong value lets the remaining words be checked; a word
    // without '=' ends the check.
    for (const std::string& word : Words(expected)) {
        const size_t equals = word.find('=');
        ASSERT_NE(equals, std::string::npos) << word;
        const std::string name = word.substr(0, equals);
        EXPECT_EQ(Get(event, name), std::stof(word.substr(equals + 1))) << context << ": " << name;
    }
}

CommandScene::CommandScene() : ScriptScene(8) {
    // The four objects share script event 7, which Run fills. Scripts 4 and 5 name different
    // variables, so a test can tell which one ran.
    for (const int32_t object : {0, 1, kSelf, 3}) MakeObject(object, 7);
    WriteScript(4, {"AddVar i1 0 1.0"});
    WriteScript(5, {"AddVar i2 0 1.0"});
    (*this)[6].SetState(EVSTATE_ACTIVE);
    (*this)[6].SetKind(EVKIND_ROUTE);
}

}  // namespace test_support
