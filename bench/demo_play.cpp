// The bundled demo played by the real executable, headless, for 3,000 frames of its tour
// (demo/tour.txt): from the title into the meadow, over to the lake and back, then standing in
// the meadow. The headless clock moves only by the program's own sleeps, so the pacing costs
// no time and the run goes as fast as the machine draws; every frame is drawn and presented. For
// each depth: "fps", the frames a second; "budget_percent", the part of a frame's 16.7 ms that one
// frame takes; "ratio", the run against its reference in the same loop, the same executable running
// an empty game (one scene, nothing in it) for as many frames, which holds the start-up, the loop
// and the presents.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "platform/files.h"
#include "tools/gamedata/source_form.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int32_t kFrames = 3000;
constexpr double kBudgetNs = 1e9 / 60.0;

constexpr const char* kEmptyScene = R"(scene-file
[0]
  width 320
  height 240
[1]
  events "empty.dat"
)";
constexpr const char* kEmptyEvents = "event-file\nview 0 0 320 240\n";

bool WriteSource(const fs::path& path, const char* source) {
    std::string error;
    const auto bytes = gamedata::CompileSource(source, &error);
    return bytes && platform::WriteWholeFile(path.string(), *bytes);
}

// Copies of the games in a folder of their own, made once and removed at exit.
struct Games {
    fs::path root, demo, empty;
    ~Games() {
        std::error_code error;
        fs::remove_all(root, error);
    }
};

Games MakeGames(const fs::path& root) {
    fs::remove_all(root);
    fs::create_directories(root / "empty");
    fs::copy(MORV_DEMO_GAME, root / "demo", fs::copy_options::recursive);
    if (!WriteSource(root / "empty" / "scene.scn", kEmptyScene) ||
        !WriteSource(root / "empty" / "empty.dat", kEmptyEvents))
        std::abort();
    return Games{root, root / "demo", root / "empty"};
}

const Games& PreparedGames() {
    static const Games games =
        MakeGames(fs::temp_directory_path() / ("morv_bench_demo_" + std::to_string(getpid())));
    return games;
}

// Runs the executable on `game` headless for kFrames frames with `options`; false when it does
// not end well.
bool Play(const fs::path& game, const std::vector<std::string>& options) {
    std::vector<std::string> args = {MORV_EXECUTABLE, game.string()};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<std::string> env = {"MORV_HEADLESS=1", "MORV_FRAMES=" + std::to_string(kFrames),
                                    "MORV_INPUT=" MORV_DEMO_TOUR};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("MORV_", 0) != 0) env.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    for (std::string& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status == 0;
}

void BM_DemoFrames(benchmark::State& state, std::vector<std::string> options) {
    const Games& games = PreparedGames();
    bool ok = true;
    bench::MeasureAgainst(
        state, [&] { ok = Play(games.demo, options) && ok; },
        [&] { ok = Play(games.empty, options) && ok; }, kFrames);
    if (!ok) state.SkipWithError("the executable did not end well");
    const double frameNs = state.counters["subject_ns"];
    state.counters["fps"] = frameNs > 0 ? 1e9 / frameNs : 0;
    state.counters["budget_percent"] = 100 * frameNs / kBudgetNs;
}

BENCHMARK_CAPTURE(BM_DemoFrames, depth32, std::vector<std::string>{"-wm", "window"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DemoFrames, depth16, std::vector<std::string>{"-wm", "full", "-color", "16"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
