// Loading a scene's events: a 4,000-event file with 100 includes, unpacked and loaded, against
// a memcpy of the same unpacked bytes measured in the same run. The vs_memcpy counter is the
// figure: how many memcpys of the unpacked data one load costs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "runtime/data/event_file.h"
#include "runtime/data/zero_run.h"
#include "runtime/event/event_table.h"
#include "tools/gamedata/record_builder.h"
#include "tools/gamedata/writers.h"

namespace {

// These give one include in every 40 records, and each of the ten part files is included ten
// times.
constexpr int32_t kEvents = 4000;
constexpr int32_t kIncludes = 100;
constexpr int32_t kIncludeFiles = 10;
constexpr int32_t kRecordsPerInclude = 10;

// Objects with the handful of fields a game sets, scripts with a few lines: mostly zeros, as
// real event files are.
runtime::EventRecord SampleRecord(int32_t i) {
    if (i % 10 == 0) {
        runtime::EventRecord script = gamedata::MakeRecord(runtime::EVKIND_SCRIPT);
        for (int32_t line = 0; line < 12; ++line)
            runtime::ScriptView(script).SetLine(line, {12 + line, i, 2, 100 + line, 0});
        return script;
    }
    runtime::EventRecord object = gamedata::MakeRecord(runtime::EVKIND_OBJECT);
    object.SetF32(0x44, static_cast<float>(i % 640));
    object.SetF32(0x48, static_cast<float>(i % 480));
    // The integer is the bit pattern of the float 100: 1.5625 times 2 to the power 6.
    object.SetI32(0xb8, 0x42c80000);  // zoom 100
    object.SetI32(runtime::OBJ_CELL_WIDTH, 32);
    object.SetI32(runtime::OBJ_CELL_HEIGHT, 32);
    // Points back to the script that starts the object's group of ten: object 37 refers to event
    // 30.
    object.SetI32(runtime::OBJ_SCRIPT_EVENT, i - i % 10);
    return object;
}

struct Scene {
    std::vector<uint8_t> file;      // the main event data file
    std::vector<uint8_t> unpacked;  // its unpacked data
};

// Builds the files on the first call and hands out the same scene afterwards, so the work is done
// once per process. A failure to create the directory or to write a file aborts.
const Scene& MakeScene() {
    static const Scene scene = [] {
        // mkdtemp writes the final name into this array and the exit handler reads it again, so it
        // must be static and writable.
        static char pattern[] = "/tmp/morv-bench-XXXXXX";
        if (!::mkdtemp(pattern) || !platform::SetGameDirectory(pattern)) std::abort();
        std::atexit([] { std::filesystem::remove_all(pattern); });
        for (int32_t f = 0; f < kIncludeFiles; ++f) {
            gamedata::EventFileSource part;
            // Each part holds 40 records, shifted by f so that the parts differ.
            for (int32_t i = 0; i < 4 * kRecordsPerInclude; ++i)
                part.events.push_back(SampleRecord(i + f));
            const std::vector<uint8_t> bytes = gamedata::EventFileBytes(part);
            const std::string path =
                platform::GameDirectory() + "part" + std::to_string(f) + ".dat";
            if (!platform::WriteWholeFile(path, bytes)) std::abort();
        }
        gamedata::EventFileSource main;
        for (int32_t i = 0; i < kEvents; ++i) main.events.push_back(SampleRecord(i));
        for (int32_t k = 0; k < kIncludes; ++k) {
            // The name is in capitals while the file was written in lower case, so on a
            // case-sensitive file system the include is found only by a lookup that ignores case.
            const std::string name = "PART" + std::to_string(k % kIncludeFiles) + ".DAT";
            // Overwrites records 0, 40, 80 and so on up to 3960, each of which was a script. The
            // first argument cycles through 0, 5, 10 and 15; even 15 plus ten records stays within
            // the 40 of a part.
            main.events[k * (kEvents / kIncludes)] =
                gamedata::MakeInclude(k % 4 * 5, kRecordsPerInclude, name);
        }
        Scene s;
        s.file = gamedata::EventFileBytes(main);
        s.unpacked = gamedata::EventFileUnpacked(main);
        if (!platform::WriteWholeFile(platform::GameDirectory() + "scene.dat", s.file))
            std::abort();
        return s;
    }();
    return scene;
}

// Seconds per memcpy of the unpacked data, measured now: the best of a few batches.
double MemcpySeconds(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> copy(bytes);  // also brings both into the cache
    double best = 1e9;
    for (int batch = 0; batch < 5; ++batch) {
        constexpr int kRepeats = 20;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRepeats; ++i) {
            std::memcpy(copy.data(), bytes.data(), bytes.size());
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // The minimum drops batches that were slowed by other activity on the machine.
        best = std::min(best, took.count() / kRepeats);
    }
    return best;
}

// Runs body once per iteration and reports its cost in memcpys. The scene and the reference are
// made before the clock starts, so neither is counted. A body that takes 5 ms against a memcpy of
// 0.5 ms gives vs_memcpy = 10.
template <typename Body>
void Measure(benchmark::State& state, Body body) {
    const Scene& scene = MakeScene();
    const double reference = MemcpySeconds(scene.unpacked);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body(scene);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(scene.unpacked.size()));
    state.counters["vs_memcpy"] = seconds / static_cast<double>(state.iterations()) / reference;
}

// The yardstick measured as a subject, so its vs_memcpy should come out near 1. The target buffer
// is captured once and its allocation is not timed.
void Memcpy(benchmark::State& state) {
    Measure(state,
            [copy = std::vector<uint8_t>(MakeScene().unpacked.size())](const Scene& scene) mutable {
                std::memcpy(copy.data(), scene.unpacked.data(), scene.unpacked.size());
                benchmark::DoNotOptimize(copy.data());
                benchmark::ClobberMemory();
            });
}

void Unpack(benchmark::State& state) {
    Measure(state, [](const Scene& scene) {
        // The packed data starts after the first four bytes of the file. The result vector is
        // created in each pass, so its allocation is part of the time.
        std::vector<uint8_t> data =
            runtime::ZeroRunUnpack(std::span(scene.file).subspan(4), scene.unpacked.size());
        benchmark::DoNotOptimize(data.data());
    });
}

void Load(benchmark::State& state) {
    // The body ignores its argument but still depends on Measure, whose call to MakeScene sets the
    // game directory and writes scene.dat.
    Measure(state, [](const Scene&) {
        if (!runtime::EventLoadFile("scene.dat")) std::abort();
        benchmark::DoNotOptimize(runtime::g_eventTable);
    });
}

void LoadWithIncludes(benchmark::State& state) {
    Measure(state, [](const Scene&) {
        // The includes are resolved in the table that the first call has just loaded, so the order
        // matters. The difference from Load is the cost of the 100 includes.
        if (!runtime::EventLoadFile("scene.dat") || !runtime::EventLoadIncludes()) std::abort();
        benchmark::DoNotOptimize(runtime::g_eventTable);
    });
}

BENCHMARK(Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(Unpack)->Unit(benchmark::kMicrosecond);
BENCHMARK(Load)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadWithIncludes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
