// Script variable reads and writes through the accessor tables, per kind of variable, against
// a plain memcpy load or store of a body word in the same loop.
#include "runtime/vars/vars.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/ratio.h"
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
            record.SetI32(OBJ_CELLS_PER_ROW, 4);
            record.SetI32(OBJ_CELL_HEIGHT, 16);
        }
        g_eventTable = records.data();
        g_eventCount = kBodies;
        return records;
    }();
    return table;
}

// The bodies that access k works on, in turn.
struct Bodies {
    uint8_t* at[kBodies];
    uint8_t* operator[](int32_t k) const { return at[k % kBodies]; }
};
Bodies SceneBodies() {
    Bodies bodies{};
    for (int32_t i = 0; i < kBodies; ++i) bodies.at[i] = Scene()[size_t(i)].Body();
    return bodies;
}

// The reference of a read: the float word at `offset`, loaded directly.
float LoadWords(const Bodies& bodies, size_t offset) {
    float sum = 0.0f;
    for (int32_t k = 0; k < kAccesses; ++k) {
        float value;
        std::memcpy(&value, bodies[k] + offset, sizeof value);
        sum += value;
    }
    return sum;
}

void StoreWords(const Bodies& bodies, size_t offset, float value) {
    for (int32_t k = 0; k < kAccesses; ++k) std::memcpy(bodies[k] + offset, &value, sizeof value);
}

void Get(benchmark::State& state, int32_t number) {
    const Bodies bodies = SceneBodies();
    size_t offset = OBJ_cXpos;
    benchmark::DoNotOptimize(number);
    benchmark::DoNotOptimize(offset);
    float sum = 0.0f, reference = 0.0f;
    bench::MeasureAgainst(
        state,
        [&] {
            for (int32_t k = 0; k < kAccesses; ++k) sum += ReadVar(number, bodies[k]);
        },
        [&] { reference += LoadWords(bodies, offset); }, kAccesses);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(reference);
}

void Set(benchmark::State& state, int32_t number) {
    const Bodies bodies = SceneBodies();
    size_t offset = OBJ_cXadd;
    benchmark::DoNotOptimize(number);
    benchmark::DoNotOptimize(offset);
    float value = 1.0f;
    bench::MeasureAgainst(
        state,
        [&] {
            for (int32_t k = 0; k < kAccesses; ++k) WriteVar(number, bodies[k], value);
        },
        [&] { StoreWords(bodies, offset, value++); }, kAccesses);
}

// One frame of script traffic: 1000 events, 50 lines each, every line reading two variables
// and writing one (cXnpos := cXnpos + cXadd), against the same words moved by memcpy.
constexpr int32_t kFrameEvents = 1000;
constexpr int32_t kLines = 50;

void ScriptFrame(benchmark::State& state) {
    std::vector<EventRecord> events(kFrameEvents), referenceEvents(kFrameEvents);
    int32_t target = 13, source = 18;
    size_t targetOffset = OBJ_cXnpos, sourceOffset = OBJ_cXadd;
    benchmark::DoNotOptimize(target);
    benchmark::DoNotOptimize(source);
    benchmark::DoNotOptimize(targetOffset);
    benchmark::DoNotOptimize(sourceOffset);
    bench::MeasureAgainst(
        state,
        [&] {
            for (EventRecord& event : events) {
                uint8_t* body = event.Body();
                for (int32_t line = 0; line < kLines; ++line)
                    WriteVar(target, body, ReadVar(target, body) + ReadVar(source, body));
            }
        },
        [&] {
            for (EventRecord& event : referenceEvents) {
                uint8_t* body = event.Body();
                for (int32_t line = 0; line < kLines; ++line) {
                    float x, dx;
                    std::memcpy(&x, body + targetOffset, sizeof x);
                    std::memcpy(&dx, body + sourceOffset, sizeof dx);
                    x += dx;
                    std::memcpy(body + targetOffset, &x, sizeof x);
                    benchmark::ClobberMemory();  // each script line is a step of its own
                }
            }
        },
        kFrameEvents * kLines);
}

BENCHMARK_CAPTURE(Get, float_cXpos, 10);
BENCHMARK_CAPTURE(Get, int32_cRetVal, 1);
BENCHMARK_CAPTURE(Get, int16_cNowAnm, 21);
BENCHMARK_CAPTURE(Get, flag_dHalfAB, 7);
BENCHMARK_CAPTURE(Get, computed_cCentnX, 49);
BENCHMARK_CAPTURE(Get, computed_cZXnpos, 184);
BENCHMARK_CAPTURE(Set, float_cXpos, 10);
BENCHMARK_CAPTURE(Set, int32_cRetVal, 1);
BENCHMARK_CAPTURE(Set, int16_cNowAnm, 21);
BENCHMARK_CAPTURE(Set, flag_dHalfAB, 7);
BENCHMARK_CAPTURE(Set, computed_cCentnX, 49);
BENCHMARK_CAPTURE(Set, computed_cAnimY, 3);
BENCHMARK(ScriptFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
