// Saving and loading a large scene: 4,000 events, 10 emitters of 1,000 particles with 32-point
// trails and 4 maps of 256 x 256 (about 4.5 MB). Each is measured against one write (or one
// read) of the same bytes in the same run; subject_ms is the time inside the frame. The save is
// written through the platform's temporary file, fsync and rename; OneWriteWithFsync shows what
// the fsync alone costs.
#include "runtime/save/save_file.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "platform/files.h"
#include "runtime/data/map_file.h"
#include "runtime/data/particle_store.h"
#include "runtime/event/event_table.h"
#include "runtime/save/save_state.h"
#include "runtime/shell/app_state.h"
#include "tools/gamedata/record_builder.h"

namespace {

// Times the runtime's save and load of one large synthetic scene against bare system calls moving
// the same bytes. LoadScene fills the global event table, particle stores and tile maps;
// SaveCaptureState turns them into the byte vector that the references write or expect to read.
// Every benchmark therefore calls LoadScene first, and keeps its files in the temporary directory
// that Folder makes the game directory. Any failed step aborts, so a figure is not taken from a
// save that did not happen.
constexpr int32_t kEvents = 4000;
constexpr int32_t kEmitters = 10;
constexpr int32_t kSlots = 1000;
constexpr int32_t kTrailLength = 31;  // 32 points
constexpr int32_t kMaps = 4;
constexpr int32_t kMapSize = 256;
constexpr int32_t kScene = 3;

const std::string& Folder() {
    static const std::string folder = [] {
        // mkdtemp writes the final name over the X's, so this must be a writable array, and being
        // static lets the exit handler use it without a capture. Callers append file names
        // directly to the returned path, so it has to end in a separator.
        static char pattern[] = "/tmp/morv-bench-XXXXXX";
        if (!::mkdtemp(pattern) || !platform::SetGameDirectory(pattern)) std::abort();
        std::atexit([] { std::filesystem::remove_all(pattern); });
        return platform::GameDirectory();
    }();
    return folder;
}

void LoadScene() {
    runtime::g_sceneNumber = kScene;
    std::vector<runtime::EventRecord> events;
    for (int32_t i = 0; i < kEvents; ++i) {
        runtime::EventRecord record = gamedata::MakeRecord(runtime::EVKIND_OBJECT);
        record.SetF32(0x44, static_cast<float>(i));
        events.push_back(record);
    }
    for (int32_t e = 0; e < kEmitters; ++e) {
        // Emitters replace the objects at 0, 400, ... 3600. The spacing of 400 fits exactly ten of
        // them into 4,000 events; an eleventh would index past the end.
        runtime::EventRecord& record = events[static_cast<size_t>(e * 400)];
        record = gamedata::MakeRecord(runtime::EVKIND_EMITTER);
        runtime::EmitterView(record).SetSlotCount(kSlots);
        runtime::EmitterView(record).SetTrailLength(kTrailLength);
    }
    // The table goes in before the allocation, which takes no arguments and so depends on the
    // emitters already being installed with their slot counts and trail lengths.
    runtime::EventTableReplace(std::move(events));
    if (!runtime::EmitterAllocParticles()) std::abort();
    for (int32_t e = 0; e < kEmitters; ++e)
        for (runtime::Particle& particle : runtime::EmitterStoreAt(e * 400)->particles) {
            particle.life = 10;
            particle.x = 1.5f;
        }
    // The library may call a benchmark function several times; without the clear, each call would
    // add four more maps to the save.
    runtime::g_tileMaps.clear();
    for (int32_t m = 0; m < kMaps; ++m) {
        runtime::TileMap map;
        map.width = map.height = kMapSize;
        map.cells.assign(kMapSize * kMapSize, static_cast<uint8_t>(m));
        runtime::g_tileMaps.push_back(std::move(map));
    }
}

void WriteOnce(const std::string& path, const std::vector<uint8_t>& bytes, bool sync) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A short write counts as a failure too, since the reference must move every byte in a single
    // call.
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    if (sync) ::fsync(fd);
    ::close(fd);
}

void SaveWrite(benchmark::State& state) {
    LoadScene();
    const std::string plain = Folder() + "plain.dat";
    // Captured once, outside the loop: the reference gets its bytes ready-made, while
    // SaveWriteFile is given just a name and works from the global state each time.
    const std::vector<uint8_t> bytes = runtime::SaveCaptureState(kScene);
    bench::MeasureAgainst(
        state,
        [&] {
            if (!runtime::SaveWriteFile("save1.dat")) std::abort();
        },
        [&] { WriteOnce(plain, bytes, false); });
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void OneWriteWithFsync(benchmark::State& state) {
    LoadScene();
    const std::string synced = Folder() + "synced.dat";
    const std::string plain = Folder() + "plain.dat";
    const std::vector<uint8_t> bytes = runtime::SaveCaptureState(kScene);
    // Both sides run the same function on the same bytes, so the ratio shows the fsync alone.
    bench::MeasureAgainst(
        state, [&] { WriteOnce(synced, bytes, true); }, [&] { WriteOnce(plain, bytes, false); });
}

void SaveRead(benchmark::State& state) {
    LoadScene();
    const std::string save = Folder() + "save1.dat";
    const std::vector<uint8_t> bytes = runtime::SaveCaptureState(kScene);
    // Written directly from the captured bytes, so this benchmark can run without SaveWrite before
    // it.
    if (!platform::WriteWholeFile(save, bytes)) std::abort();
    // Allocated ahead so that the reference times no allocation. The name hides the system call,
    // hence ::read below.
    std::vector<uint8_t> read(bytes.size());
    bench::MeasureAgainst(
        state,
        [&] {
            if (!runtime::SaveReadFile("save1.dat")) std::abort();
        },
        [&] {
            const int fd = ::open(save.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || ::read(fd, read.data(), read.size()) != static_cast<ssize_t>(read.size()))
                std::abort();
            ::close(fd);
        });
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

BENCHMARK(SaveWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(OneWriteWithFsync)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
