// The per-frame event update, route following and the start-up of the direction tables, each
// against a reference measured in the same loop: one read of each record (warm, or cold with
// the table evicted before each), the distance arithmetic of route following alone, the libm
// calls of the tables alone.
#include "runtime/event/event_update.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "bench/ratio.h"
#include "display/display_table.h"
#include "runtime/data/event_file.h"
#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"
#include "runtime/motion/direction.h"
#include "runtime/motion/motion_table.h"
#include "runtime/motion/route.h"
#include "runtime/vars/vars.h"

namespace {

using namespace runtime;

constexpr int32_t kDrawFn = 1;
int64_t g_drawn = 0;
void CountingDisplayType(int32_t event) { g_drawn += event; }

struct Scene {
    std::vector<EventRecord> records;
    std::vector<EventRecord> copy;
    void Install() {
        g_eventTable = records.data();
        g_eventCount = int32_t(records.size()) - 1;
        g_eventUpdateCount = g_eventCount;
        g_eventRangeFirst = g_eventRangeCount = 0;
    }
};

void InitTables() {
    VarInitGetters();
    VarInitSetters();
    KindInitTable();
    MotionInitTable();
    DirInitAll();
    display::DisplayTypeTable.fill(&display::NoOp);
    display::DisplayTypeTable[kDrawFn] = &CountingDisplayType;
    g_viewRect = {0, 0, 640, 480};
}

constexpr int32_t kRoute = 1, kAnimation = 2, kFirstObject = 3;

// Event 1 a route of 120 nodes around a square, event 2 animation data; then objects in turn:
// route followers, looping animations on the route, plain objects, unlayered and all drawn.
Scene MakeScene(int32_t events) {
    Scene scene;
    scene.records.resize(size_t(events) + 1);
    EventRecord& route = scene.records[kRoute];
    route.SetKind(EVKIND_ROUTE);
    route.SetF32(ROUTE_START_SPEED, 1.5f);
    for (int16_t n = 0; n < ROUTE_NODE_COUNT; ++n) {
        const size_t at = ROUTE_NODES + ROUTE_NODE_SIZE * size_t(n);
        route.SetI16(at, ROUTECMD_PASS);
        route.SetI16(at + 4, int16_t(n % 4 == 1 || n % 4 == 2 ? 40 : 0));
        route.SetI16(at + 6, int16_t(n % 4 >= 2 ? 40 : 0));
    }
    scene.records[kAnimation].SetKind(EVKIND_ARRAY);
    scene.records[kAnimation].SetI32(16, 7);
    for (int32_t i = kFirstObject; i < events; ++i) {
        EventRecord& e = scene.records[size_t(i)];
        e.SetState(EVSTATE_ACTIVE);
        e.SetKind(EVKIND_OBJECT);
        e.SetI32(OBJ_cScrCnt, 1);
        e.SetI32(OBJ_dLayer, -1);
        e.SetI32(OBJ_dDrawFn, kDrawFn);
        e.SetI32(OBJ_cInitX, i % 600);
        e.SetI32(OBJ_cInitY, i % 400);
        e.SetI32(OBJ_CELLS_PER_ROW, 8);
        e.SetI32(OBJ_CELL_WIDTH, 16);
        e.SetI32(OBJ_CELL_HEIGHT, 16);
        e.SetI32(OBJ_MOTION_PATTERN, i % 3 == 0 ? 8 : 0);
        e.SetI32(OBJ_ANIM_EVENT, kAnimation);
        if (i % 3 != 2) {
            e.SetI32(OBJ_cPthEvt, kRoute);
            e.SetI16(OBJ_cPtNPoi, -1);
            e.SetF32(OBJ_cPtNSpd, 1.5f);
        }
    }
    scene.copy.resize(scene.records.size());
    return scene;
}

// One read of each record's state word: the least a pass over the table can touch.
void TouchEachRecord(const Scene& scene) {
    int64_t sum = 0;
    for (const EventRecord& e : scene.records) sum += e.State();
    benchmark::DoNotOptimize(sum);
}

// Evicts the table's bytes from every cache level.
void EvictTable(const Scene& scene) {
    const auto* bytes = reinterpret_cast<const char*>(scene.records.data());
    const size_t size = scene.records.size() * sizeof(EventRecord);
#if defined(__x86_64__) || defined(__i386__)
    for (size_t at = 0; at < size; at += 64) __builtin_ia32_clflush(bytes + at);
    __builtin_ia32_mfence();
#else
    static std::vector<char> other(size_t{256} << 20);
    for (size_t at = 0; at < other.size(); at += 64) ++other[at];
    benchmark::DoNotOptimize(other.data());
    (void)bytes;
#endif
}

// The update of the whole table against one read of each record, both warm (the table as the
// last frame left it) or both cold (evicted before each, outside the timing). range(0): events;
// range(1): 1 for cold.
void BM_EventUpdateAll(benchmark::State& state) {
    InitTables();
    const int32_t events = int32_t(state.range(0));
    const bool cold = state.range(1) != 0;
    Scene scene = MakeScene(events);
    scene.Install();
    using Clock = std::chrono::steady_clock;
    double subjectNs = 0, referenceNs = 0;
    for (auto _ : state) {
        if (cold) EvictTable(scene);
        const auto start = Clock::now();
        EventUpdateAll();
        benchmark::ClobberMemory();
        const auto middle = Clock::now();
        if (cold) EvictTable(scene);
        const auto referenceStart = Clock::now();
        TouchEachRecord(scene);
        benchmark::ClobberMemory();
        const auto end = Clock::now();
        subjectNs += std::chrono::duration<double, std::nano>(middle - start).count();
        referenceNs += std::chrono::duration<double, std::nano>(end - referenceStart).count();
    }
    state.counters["ratio"] = referenceNs > 0 ? subjectNs / referenceNs : 0;
    const double count = static_cast<double>(state.iterations()) * events;
    state.counters["subject_ns"] = count > 0 ? subjectNs / count : 0;
    state.counters["reference_ns"] = count > 0 ? referenceNs / count : 0;
    benchmark::DoNotOptimize(g_drawn);
    g_eventTable = nullptr;
    g_eventCount = 0;
}
BENCHMARK(BM_EventUpdateAll)->ArgsProduct({{1000, 4000, 16000}, {0, 1}})->ArgNames({"events", "cold"});

// 2,000 followers on one route, stepped directly.
void BM_RouteFollowers(benchmark::State& state) {
    InitTables();
    constexpr int32_t kFollowers = 2000;
    Scene scene = MakeScene(kFollowers + kFirstObject);
    for (int32_t i = kFirstObject; i < kFollowers + kFirstObject; ++i)
        scene.records[size_t(i)].SetI32(OBJ_cPthEvt, kRoute);
    scene.Install();
    std::vector<float> xs(kFollowers, 0.0f), ys(kFollowers, 0.0f);
    bench::MeasureAgainst(
        state,
        [] {
            for (int32_t i = kFirstObject; i < kFollowers + kFirstObject; ++i) RouteStep(i);
        },
        [&] {
            for (int32_t i = 0; i < kFollowers; ++i) {
                const double dx = 40.0 - xs[size_t(i)], dy = 40.0 - ys[size_t(i)];
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d > 0) {
                    xs[size_t(i)] = float(xs[size_t(i)] + dx / d * 1.5);
                    ys[size_t(i)] = float(ys[size_t(i)] + dy / d * 1.5);
                }
            }
            benchmark::DoNotOptimize(xs.data());
        },
        kFollowers);
    g_eventTable = nullptr;
    g_eventCount = 0;
}
BENCHMARK(BM_RouteFollowers);

// The five direction grids and the two sine tables, as start-up builds them.
void BM_DirectionTables(benchmark::State& state) {
    std::vector<uint8_t> grid(255 * 255);
    std::vector<double> sines(320 + 5120);
    bench::MeasureAgainst(
        state, [] { DirInitAll(); },
        [&] {
            for (const int32_t steps : {128, 64, 32, 16, 8}) {
                for (int32_t dy = -127; dy <= 127; ++dy)
                    for (int32_t dx = -127; dx <= 127; ++dx)
                        grid[size_t((dy + 127) * 255 + dx + 127)] = uint8_t(
                            std::lround(std::atan2(dx, -dy) * steps / (2 * std::numbers::pi)));
                for (size_t i = 0; i < sines.size(); ++i) sines[i] = std::sin(double(i) * 0.001);
            }
            benchmark::DoNotOptimize(grid.data());
            benchmark::DoNotOptimize(sines.data());
        });
}
BENCHMARK(BM_DirectionTables)->Unit(benchmark::kMillisecond);

// One Z-sorted layer drawing 500 members.
void BM_ZSortedLayer(benchmark::State& state) {
    InitTables();
    constexpr int32_t kMembers = 500;
    constexpr int32_t kLayer = kMembers + kFirstObject;
    Scene scene = MakeScene(kLayer + 1);
    EventRecord& layer = scene.records[kLayer];
    layer.SetState(EVSTATE_ACTIVE);
    layer.SetKind(EVKIND_LAYER_BY_Z);
    layer.SetI32(OBJ_cScrCnt, 1);
    layer.SetF32(OBJ_dZoom, 100);
    layer.SetI32(OBJ_MOTION_PATTERN, 4);
    layer.SetI32(OBJ_dLayer, 0);
    for (int32_t i = kFirstObject; i < kLayer; ++i) {
        EventRecord& e = scene.records[size_t(i)];
        e.SetI32(OBJ_MOTION_PATTERN, 4);
        e.SetI32(OBJ_dLayer, 0);
        e.SetF32(OBJ_cZnpos, float((i * 7919) % 1000));
    }
    scene.Install();
    g_eventRangeCount = kLayer;

    const size_t bytes = scene.records.size() * sizeof(EventRecord);
    bench::MeasureAgainst(
        state, [&] { KindUpdateLayerZSorted(kLayer); },
        [&] { std::memcpy(scene.copy.data(), scene.records.data(), bytes); }, kMembers);
    g_eventTable = nullptr;
    g_eventCount = 0;
}
BENCHMARK(BM_ZSortedLayer);

}  // namespace

BENCHMARK_MAIN();
