#include "tests/script_fixture.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "commands/command_table.h"
#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"
#include "runtime/script/script_runner.h"
#include "runtime/vars/vars.h"

namespace test_support {

using namespace runtime;

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

bool ParseInt(const std::string& text, int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end;
}

int32_t Operand(const std::string& word, const std::map<std::string, int32_t>& labels) {
    int32_t value = 0;
    if (ParseInt(word, value)) return value;
    if (word.find('.') != std::string::npos) return int32_t(std::lround(std::stod(word) * 100));
    if (word[0] == '@') {
        const auto label = labels.find(word.substr(1));
        if (label != labels.end()) return label->second;
        ADD_FAILURE() << "unknown label " << word;
        return 0;
    }
    return VarNumber(word);
}

}  // namespace

int32_t VarNumber(const std::string& name) {
    const auto info = FindVar(name);
    if (!info) ADD_FAILURE() << "unknown variable " << name;
    return info ? info->number : 0;
}

std::vector<ScriptLine> AssembleScript(const std::vector<std::string>& lines) {
    std::map<std::string, int32_t> labels{{"end", SCRIPT_LINE_COUNT}};
    std::vector<std::vector<std::string>> words;
    for (const std::string& line : lines) {
        words.push_back(Words(line));
        std::vector<std::string>& w = words.back();
        if (!w.empty() && w[0].back() == ':') {
            labels[w[0].substr(0, w[0].size() - 1)] = int32_t(words.size() - 1);
            w.erase(w.begin());
        }
    }
    std::vector<ScriptLine> script(SCRIPT_LINE_COUNT);
    EXPECT_LE(words.size(), script.size());
    for (size_t n = 0; n < words.size() && n < script.size(); ++n) {
        const std::vector<std::string>& w = words[n];
        if (w.empty()) continue;
        const int32_t command = commands::FindCommand(w[0]);
        EXPECT_GE(command, 0) << "unknown command " << w[0];
        EXPECT_LE(w.size(), 5u) << lines[n];
        int32_t operands[4] = {};
        for (size_t k = 1; k < w.size() && k <= 4; ++k) operands[k - 1] = Operand(w[k], labels);
        script[n] = {command, operands[0], operands[1], operands[2], operands[3]};
    }
    return script;
}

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
    for (const std::string& word : Words(expected)) {
        const size_t equals = word.find('=');
        ASSERT_NE(equals, std::string::npos) << word;
        const std::string name = word.substr(0, equals);
        EXPECT_EQ(Get(event, name), std::stof(word.substr(equals + 1))) << context << ": " << name;
    }
}

CommandScene::CommandScene() : ScriptScene(8) {
    for (const int32_t object : {0, 1, kSelf, 3}) MakeObject(object, 7);
    WriteScript(4, {"AddVar i1 0 1.0"});
    WriteScript(5, {"AddVar i2 0 1.0"});
    (*this)[6].SetState(EVSTATE_ACTIVE);
    (*this)[6].SetKind(EVKIND_ROUTE);
}

}  // namespace test_support
