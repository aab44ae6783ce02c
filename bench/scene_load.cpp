// Loading a whole scene: 20 images of 256 x 256, 4 maps of 200 x 100, 10 sounds and 2,000
// events, one resource per main-loop iteration, then the scene start. Measured beside reading
// the same files whole in the same run: "ratio" is load time / read time, "frames" the
// iterations the load takes, "longest_step_ms" its slowest single iteration.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/draw/screen.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "runtime/data/map_file.h"
#include "runtime/event/object_body.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_file.h"
#include "runtime/shell/app_state.h"
#include "tests/image_fixtures.h"
#include "tools/gamedata/record_builder.h"
#include "tools/gamedata/writers.h"

namespace {

// Times a complete scene load through SceneLoadStep, as the main loop would drive it, against
// plain reads of the files involved. WriteScene generates those files once per process and returns
// their names; LoadScene opens a headless screen, reads the scene list, then in each pass steps
// the loader to its end, starts the scene, reads the files whole and unloads. The loop keeps its
// own clock instead of using MeasureAgainst, because it also counts the steps, records the slowest
// one and leaves the unloading out of both sums.
constexpr int32_t kImages = 20;
constexpr int32_t kMaps = 4;
constexpr int32_t kSounds = 10;
constexpr int32_t kEvents = 2000;
constexpr int32_t kImageSide = 256;

using Clock = std::chrono::steady_clock;

void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    if (!platform::WriteWholeFile(platform::GameDirectory() + name, bytes)) std::abort();
}

// Objects over every image with a mix of display types (some need both 2D copies), a tile map
// per map, and scripts: a scene's usual contents.
std::vector<runtime::EventRecord> SceneEvents() {
    std::vector<runtime::EventRecord> events;
    for (int32_t i = 0; i < kEvents; ++i) {
        // The first four events are the tile maps, numbered 0 to 3 like the map files that
        // WriteScene adds.
        if (i < kMaps) {
            runtime::EventRecord map = gamedata::MakeRecord(runtime::EVKIND_TILEMAP);
            runtime::TileMapView(map).SetMapNumber(i);
            events.push_back(map);
            continue;
        }
        runtime::EventRecord event =
            gamedata::MakeRecord(i % 10 == 0 ? runtime::EVKIND_SCRIPT : runtime::EVKIND_OBJECT);
        // 20, 3 and 7 share no factor, so within any 420 events each image number meets every
        // pairing of the two settings below. Event 21, for example, is an object with image 1,
        // OBJ_dDrawFn 2 and OBJ_cDataCp 1.
        event.SetI32(runtime::OBJ_dBMPID, i % kImages);
        event.SetI32(runtime::OBJ_dDrawFn, i % 3 == 0 ? 2 : 0);
        event.SetI32(runtime::OBJ_cDataCp, i % 7 == 0 ? 1 : 0);
        events.push_back(event);
    }
    return events;
}

// The names of the files the scene reads.
std::vector<std::string> WriteScene() {
    static char pattern[] = "/tmp/morv-bench-XXXXXX";
    if (!::mkdtemp(pattern) || !platform::SetGameDirectory(pattern)) std::abort();
    std::atexit([] { std::filesystem::remove_all(pattern); });
    std::vector<std::string> files;
    gamedata::SceneFileSource scene;
    const auto add = [&](int32_t kind, const std::string& name) {
        runtime::SceneEntry entry;
        // Has to equal the g_sceneNumber that LoadScene sets before stepping.
        entry.SetScene(1);
        entry.SetKind(kind);
        entry.SetText(name);
        scene.entries.push_back(entry);
        // No sound files are written here, so their names stay off the list; the reference would
        // abort on trying to read them.
        if (kind != runtime::SCENERES_SOUND) files.push_back(name);
    };
    // At three bytes a pixel a row is 256 * 3 = 768 bytes, already a multiple of four, so the
    // bitmap rows need no padding.
    image_fixtures::Bytes pixels(static_cast<size_t>(kImageSide) * kImageSide * 3);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
    for (int32_t i = 0; i < kImages; ++i) {
        const std::string name = "img" + std::to_string(i) + ".bmp";
        Write(name, image_fixtures::MakeBmp({40, kImageSide, kImageSide, 24, 0, {}, {}, pixels}));
        add(runtime::SCENERES_IMAGE, name);
    }
    for (int32_t i = 0; i < kMaps; ++i) {
        runtime::TileMap map;
        map.width = 200;
        map.height = 100;
        // Map i takes image i as its sheet, which works while there are at least as many images as
        // maps.
        map.sheetImage = i;
        map.cells.assign(200 * 100, static_cast<uint8_t>(i + 1));
        const std::string name = "map" + std::to_string(i) + ".map";
        Write(name, gamedata::MapFileBytes(map));
        add(runtime::SCENERES_MAP, name);
    }
    for (int32_t i = 0; i < kSounds; ++i)
        add(runtime::SCENERES_SOUND, "se" + std::to_string(i) + ".wav");
    gamedata::EventFileSource events;
    events.events = SceneEvents();
    events.trailer.viewRect = {0, 0, 640, 480};
    Write("scene.dat", gamedata::EventFileBytes(events));
    add(runtime::SCENERES_EVENTS, "scene.dat");
    // This must be the file that SceneLoadFile opens through kSceneFileName. It is not in the
    // returned list because LoadScene reads it once, before the timed loop.
    Write("scene.scn", gamedata::SceneFileBytes(scene));
    return files;
}

// Written once, however often the benchmark runs.
const std::vector<std::string>& MakeScene() {
    static const std::vector<std::string> files = WriteScene();
    return files;
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void LoadScene(benchmark::State& state) {
    platform::SelectBackend(platform::BackendKind::Headless);
    nkDraw::g_fullScreen = 0;
    if (nkDraw::Screen(640, 480, 1) != 1) std::abort();
    // Comes before SceneLoadFile, because the first call both creates the files and points the
    // game directory at them.
    const std::vector<std::string>& files = MakeScene();
    if (!runtime::SceneLoadFile(runtime::kSceneFileName)) std::abort();

    double loadMs = 0, readMs = 0, longestMs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        runtime::g_sceneNumber = 1;
        int32_t result = 0;
        // A step returns 0 while there is more to load and 1 when the scene is complete; anything
        // else ends the run. Each call counts as one frame.
        while (result == 0) {
            const Clock::time_point step = Clock::now();
            result = runtime::SceneLoadStep();
            // The maximum over all passes, not an average, so a single slow step stays visible in
            // the counter.
            longestMs = std::max(longestMs, Milliseconds(Clock::now() - step));
            ++frames;
        }
        if (result != 1) std::abort();
        // Part of the load time, but neither counted as a frame nor considered for the longest
        // step.
        runtime::SceneStart();
        const Clock::time_point middle = Clock::now();
        for (const std::string& name : files) {
            std::vector<uint8_t> bytes;
            if (!platform::ReadWholeFile(platform::GameDirectory() + name, bytes)) std::abort();
            benchmark::DoNotOptimize(bytes.data());
        }
        const Clock::time_point end = Clock::now();
        loadMs += Milliseconds(middle - start);
        readMs += Milliseconds(end - middle);
        // Empties the scene so that the next pass loads from the start again. It runs after the
        // last clock reading, so it is in neither loadMs nor readMs.
        runtime::SceneUnloadData();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ratio"] = readMs > 0 ? loadMs / readMs : 0;
    state.counters["subject_ms"] = loadMs / iterations;
    state.counters["frames"] = static_cast<double>(frames) / iterations;
    state.counters["longest_step_ms"] = longestMs;
    // Undoes the set-up in reverse order, entries, screen, then backend, since the library may
    // call this function again and set everything up anew.
    runtime::g_sceneEntries.clear();
    nkDraw::Release();
    platform::ShutdownBackend();
}

BENCHMARK(LoadScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
