// Script lines per second: 1,000 scripted objects each running a 50-line script through the
// command table, once with NoOp lines and once with a mix of SetVar, AddVar and IfLess over
// variables. The references are a bare loop of indirect calls over the same lines, and the
// same variable arithmetic written directly on the bodies. "subject_ns" is the cost per line.
#include "runtime/script/script_runner.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/ratio.h"
#include "commands/command_table.h"
#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"
#include "runtime/vars/vars.h"

namespace {

using namespace runtime;

constexpr int32_t kObjects = 1000;
constexpr int32_t kLinesPerFrame = kObjects * SCRIPT_LINE_COUNT;

int32_t Var(const char* name) { return FindVar(name)->number; }
int32_t Command(const char* name) { return commands::FindCommand(name); }

// Objects 0..999 run script kObjects; its lines are `lines`, repeated to fill the 50.
std::vector<EventRecord> Scene(const std::vector<ScriptLine>& lines) {
    VarInitGetters();
    VarInitSetters();
    commands::CmdInitTable();
    std::vector<EventRecord> records(kObjects + 2);
    for (int32_t i = 0; i < kObjects; ++i) {
        EventRecord& e = records[size_t(i)];
        e.SetState(EVSTATE_ACTIVE);
        e.SetKind(EVKIND_OBJECT);
        e.SetI32(OBJ_SCRIPT_EVENT, kObjects);
        e.SetI32(OBJ_cScrCnt, 1);
        e.SetF32(OBJ_f0 + 8, 0.25f);  // f2, the step
        e.SetF32(OBJ_f0 + 12, 1e6f);  // f3, the bound
    }
    EventRecord& script = records[kObjects];
    script.SetState(EVSTATE_ACTIVE);
    script.SetKind(EVKIND_SCRIPT);
    for (int32_t n = 0; n < SCRIPT_LINE_COUNT; ++n)
        ScriptView(script).SetLine(n, lines[size_t(n) % lines.size()]);
    return records;
}

void RunFrame() {
    for (int32_t i = 0; i < kObjects; ++i) EventRunScript(i);
}

void Install(std::vector<EventRecord>& records) {
    g_eventTable = records.data();
    g_eventCount = kObjects + 1;
}

void EmptyLine(int32_t, int32_t, int32_t, int32_t, int32_t) {}

void NoOpScript(benchmark::State& state) {
    std::vector<EventRecord> records = Scene({{0, 0, 0, 0, 0}});
    Install(records);
    // The reference: the same 50 lines per object read and dispatched by a bare loop.
    std::vector<ScriptLine> lines(SCRIPT_LINE_COUNT);
    EvCmdHandler table[1] = {&EmptyLine};
    benchmark::DoNotOptimize(table);
    bench::MeasureAgainst(
        state, [] { RunFrame(); },
        [&] {
            for (int32_t i = 0; i < kObjects; ++i)
                for (const ScriptLine& line : lines) {
                    table[line.command](i, line.a1, line.a2, line.a3, line.a4);
                    benchmark::ClobberMemory();
                }
        },
        kLinesPerFrame);
    g_eventTable = nullptr;
    g_eventCount = 0;
}

// f1 := f0; f0 += f2; cRetVal := not (f0 < f3), over and over.
void MixedScript(benchmark::State& state) {
    const int32_t f0 = Var("f0"), f1 = Var("f1"), f2 = Var("f2"), f3 = Var("f3");
    std::vector<EventRecord> records = Scene({{Command("SetVar"), f1, f0, 0, 0},
                                              {Command("AddVar"), f0, f2, 0, 0},
                                              {Command("IfLess"), f0, f3, 0, 0}});
    Install(records);
    std::vector<EventRecord> reference = records;
    bench::MeasureAgainst(
        state, [] { RunFrame(); },
        [&] {
            for (int32_t i = 0; i < kObjects; ++i) {
                uint8_t* body = reference[size_t(i)].Body();
                for (int32_t n = 0; n < SCRIPT_LINE_COUNT; ++n) {
                    float x, step, bound;
                    std::memcpy(&x, body + OBJ_f0, 4);
                    switch (n % 3) {
                        case 0: std::memcpy(body + OBJ_f0 + 4, &x, 4); break;
                        case 1:
                            std::memcpy(&step, body + OBJ_f0 + 8, 4);
                            x = static_cast<float>(static_cast<double>(x) + step);
                            std::memcpy(body + OBJ_f0, &x, 4);
                            break;
                        default: {
                            std::memcpy(&bound, body + OBJ_f0 + 12, 4);
                            const int32_t result = x < bound ? 0 : 1;
                            std::memcpy(body + OBJ_cRetVal, &result, 4);
                        }
                    }
                    benchmark::ClobberMemory();  // each script line is a step of its own
                }
            }
        },
        kLinesPerFrame);
    g_eventTable = nullptr;
    g_eventCount = 0;
}

BENCHMARK(NoOpScript)->Unit(benchmark::kMicrosecond);
BENCHMARK(MixedScript)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
