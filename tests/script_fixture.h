// A small scene for script tests: event records with the variable and command tables filled,
// and an assembler that writes scripts by handler name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/event/event_record.h"

namespace test_support {

// Assembles script lines written as "[label:] Command [operand...]" in the source form of
// script lines, numbering them from 0; the script is padded with NoOp to 50 lines. A line the
// source form refuses fails the test.
std::vector<runtime::ScriptLine> AssembleScript(const std::vector<std::string>& lines);

// A scene of `events` records plus the scratch record, installed as the event table, with the
// accessor and command tables filled. The globals are put back when it goes.
class ScriptScene {
public:
    explicit ScriptScene(int32_t events);
    ~ScriptScene();
    ScriptScene(const ScriptScene&) = delete;
    ScriptScene& operator=(const ScriptScene&) = delete;

    runtime::EventRecord& operator[](int32_t index) { return records_[size_t(index)]; }
    // An active object of kind 1 that has started (cScrCnt 1) and runs event `script`.
    void MakeObject(int32_t index, int32_t script);
    // Writes the script into event `index`, which becomes an active record of kind 10.
    void WriteScript(int32_t index, const std::vector<std::string>& lines);

    // Writes the lines as the script of object `self` and runs it once.
    void Run(int32_t self, const std::vector<std::string>& lines);

    // Variables by name, through the accessor tables.
    float Get(int32_t event, const std::string& name);
    void Set(int32_t event, const std::string& name, float value);
    // Sets variables from "name=value" words: "i0=5 f0=-1.5".
    void Assign(int32_t event, const std::string& assignments);
    // Expects the values of "name=value" words; `context` names the case in a failure.
    void ExpectVars(int32_t event, const std::string& expected, const std::string& context);

private:
    std::vector<runtime::EventRecord> records_;
};

// The scene the command tests share: object 2 runs script 7; objects 0, 1 and 3; scripts 4
// ("AddVar i1 0 1.0") and 5 ("AddVar i2 0 1.0"), which self can call; a route 6.
struct CommandScene : ScriptScene {
    static constexpr int32_t kSelf = 2;
    CommandScene();
    using ScriptScene::Run;
    void Run(const std::vector<std::string>& lines) { ScriptScene::Run(kSelf, lines); }
};

// Variable number of a name; fails the test for an unknown name.
int32_t VarNumber(const std::string& name);

}  // namespace test_support
