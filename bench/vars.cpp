// Script variable reads and writes through the accessor tables, per kind of variable, against
// a plain load or store of the same body word by memcpy. The ratio is the figure.
#include "runtime/vars/vars.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "runtime/event/event_record.h"
#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"

namespace {

using namespace runtime;

constexpr int32_t kAccesses = 1024;
constexpr int32_t kBodies = 16;

// A small scene whose object bodies hold values every accessor can work on.
std::vector<EventRecord>& Scene() {
    static std::vector<EventRecord> table = [] {
        VarInitGetters();
        VarInitSetters();
        std::vector<EventRecord> records(kBodies + 1);
        for (int32_t i = 0; i < kBodies; ++i) {
            EventRecord& record = records[size_t(i)];
            record.SetState(EVSTATE_ACTIVE);
            record.SetKind(EVKIND_OBJECT);
            record.SetF32(OBJ_cXpos, float(i));
            record.SetF32(OBJ_cXnpos, float(i) + 0.5f);
            record.SetF32(OBJ_dZoom, 150.0f);
            record.SetI32(OBJ_CELL_WIDTH, 32);
            record.SetI32(OBJ_CENTRE_X, 8);
        }
        g_eventTable = records.data();
        g_eventCount = kBodies;
        return records;
    }();
    return table;
}

void SetAccessCounter(benchmark::State& state) {
    state.counters["per_access"] = benchmark::Counter(
        kAccesses, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Get(benchmark::State& state, int32_t number) {
    std::vector<EventRecord>& scene = Scene();
    benchmark::DoNotOptimize(number);
    for (auto _ : state) {
        float sum = 0.0f;
        for (int32_t k = 0; k < kAccesses; ++k)
            sum += ReadVar(number, scene[size_t(k % kBodies)].Body());
        benchmark::DoNotOptimize(sum);
    }
    SetAccessCounter(state);
}

void Set(benchmark::State& state, int32_t number) {
    std::vector<EventRecord>& scene = Scene();
    benchmark::DoNotOptimize(number);
    float value = 1.0f;
    for (auto _ : state) {
        for (int32_t k = 0; k < kAccesses; ++k)
            WriteVar(number, scene[size_t(k % kBodies)].Body(), value);
        value += 1.0f;
        benchmark::ClobberMemory();
    }
    SetAccessCounter(state);
}

// The reference: the same body word loaded or stored directly.
void LoadWord(benchmark::State& state) {
    std::vector<EventRecord>& scene = Scene();
    size_t offset = OBJ_cXpos;
    benchmark::DoNotOptimize(offset);
    for (auto _ : state) {
        float sum = 0.0f;
        for (int32_t k = 0; k < kAccesses; ++k) {
            float value;
            std::memcpy(&value, scene[size_t(k % kBodies)].Body() + offset, sizeof value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    SetAccessCounter(state);
}

void StoreWord(benchmark::State& state) {
    std::vector<EventRecord>& scene = Scene();
    size_t offset = OBJ_cXpos;
    benchmark::DoNotOptimize(offset);
    float value = 1.0f;
    for (auto _ : state) {
        for (int32_t k = 0; k < kAccesses; ++k)
            std::memcpy(scene[size_t(k % kBodies)].Body() + offset, &value, sizeof value);
        value += 1.0f;
        benchmark::ClobberMemory();
    }
    SetAccessCounter(state);
}

// One frame of script traffic: 1000 events, 50 lines each, every line reading two variables
// and writing one (x := x + dx over plain float words), against the same words moved by memcpy.
constexpr int32_t kFrameEvents = 1000;
constexpr int32_t kLines = 50;

void ScriptFrame(benchmark::State& state) {
    std::vector<EventRecord> events(kFrameEvents);
    int32_t target = 13, source = 18;  // cXnpos += cXadd
    benchmark::DoNotOptimize(target);
    benchmark::DoNotOptimize(source);
    for (auto _ : state) {
        for (EventRecord& event : events) {
            uint8_t* body = event.Body();
            for (int32_t line = 0; line < kLines; ++line)
                WriteVar(target, body, ReadVar(target, body) + ReadVar(source, body));
        }
        benchmark::ClobberMemory();
    }
}

void ScriptFrameReference(benchmark::State& state) {
    std::vector<EventRecord> events(kFrameEvents);
    size_t target = OBJ_cXnpos, source = OBJ_cXadd;
    benchmark::DoNotOptimize(target);
    benchmark::DoNotOptimize(source);
    for (auto _ : state) {
        for (EventRecord& event : events) {
            uint8_t* body = event.Body();
            for (int32_t line = 0; line < kLines; ++line) {
                float x, dx;
                std::memcpy(&x, body + target, sizeof x);
                std::memcpy(&dx, body + source, sizeof dx);
                x += dx;
                std::memcpy(body + target, &x, sizeof x);
                benchmark::ClobberMemory();  // a script line is one step; keep each one
            }
        }
    }
}

BENCHMARK(LoadWord)->Name("reference_load");
BENCHMARK_CAPTURE(Get, float_cXpos, 10);
BENCHMARK_CAPTURE(Get, int32_cRetVal, 1);
BENCHMARK_CAPTURE(Get, int16_cNowAnm, 21);
BENCHMARK_CAPTURE(Get, flag_dHalfAB, 7);
BENCHMARK_CAPTURE(Get, computed_cCentnX, 49);
BENCHMARK_CAPTURE(Get, computed_cZXnpos, 184);
BENCHMARK(StoreWord)->Name("reference_store");
BENCHMARK_CAPTURE(Set, float_cXpos, 10);
BENCHMARK_CAPTURE(Set, int32_cRetVal, 1);
BENCHMARK_CAPTURE(Set, int16_cNowAnm, 21);
BENCHMARK_CAPTURE(Set, flag_dHalfAB, 7);
BENCHMARK_CAPTURE(Set, computed_cCentnX, 49);
BENCHMARK_CAPTURE(Set, computed_cAnimY, 3);
BENCHMARK(ScriptFrameReference)->Name("reference_script_frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(ScriptFrame)->Name("script_frame")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
