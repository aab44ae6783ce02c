/*
 * Gives tests a folder of their own, whole-file access, a temporary cap on file sizes, and child
 * processes whose results they can check. A test of the whole game fills a folder and calls
 * RunMorv, which puts the executable and the folder in front of the options and leaves the rest to
 * RunProgram. That waits for the child and returns its exit code and captured text. The captures
 * are kept in the same folder, so it must exist beforehand, and a second run there replaces the
 * first one's output.
 */
#include "test_support.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace test_support {

// Works only inside a running test, whose suite and name make the folder's name. A second call in
// the same test empties the folder again.
std::string MakeScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised tests have slashes in their names, which would turn into nested folders.
    for (char& c : name)
        if (c == '/') c = '_';
    const std::filesystem::path dir = std::filesystem::path(MORV_TEST_TMP) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WithFileSizeLimit(uint64_t bytes, const std::function<void()>& run) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The signal's default action would kill the test process; ignored, it lets the write fail
    // with an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, because raising a hard limit again needs privileges.
    small.rlim_cur = bytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    run();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
}

RunResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                     const std::string& dir, const std::string& workingDir) {
    const std::string outPath = dir + "/.stdout";
    const std::string errPath = dir + "/.stderr";
    std::vector<std::string> argStore = args;
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    // An entry without '=' names a variable to leave out.
    const auto removed = [&](const std::string& entry) {
        // The '=' is part of the match, so leaving out HOME does not also drop HOMEPATH.
        for (const std::string& e : env)
            if (e.find('=') == std::string::npos && entry.rfind(e + "=", 0) == 0) return true;
        return false;
    };
    std::vector<std::string> envStore;
    // The parent's own MORV_ settings are held back, so the child sees only those the caller
    // passes.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("MORV_", 0) != 0 && !removed(*e)) envStore.emplace_back(*e);
    for (const std::string& e : env)
        if (e.find('=') != std::string::npos) envStore.push_back(e);
    std::vector<char*> envp;
    // The pointers are taken once the list is complete, since growing it could move the strings.
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Actions run in the order added, so relative capture paths are opened before the folder
    // changes.
    if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
    pid_t pid = 0;
    RunResult result;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // Death by a signal gives 128 plus its number, as in a shell: SIGABRT, 6, gives 134.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.stdoutText = ReadFile(outPath);
    result.stderrText = ReadFile(errPath);
    return result;
}

RunResult RunMorv(const std::string& dir, const std::vector<std::string>& args,
                  const std::vector<std::string>& env) {
    std::vector<std::string> argv = {MORV_EXECUTABLE, dir};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, env, dir);
}

std::string TakeFakeTuneLog(const std::string& library) {
    // A second handle on the loaded library reaches the fake's own log.
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return "<not loaded>";
    auto log = reinterpret_cast<const char* (*)()>(::dlsym(handle, "fake_pxtone_log"));
    auto reset = reinterpret_cast<void (*)()>(::dlsym(handle, "fake_pxtone_reset_log"));
    // Copied before the reset, which may change the text behind the pointer.
    std::string text = log();
    reset();
    ::dlclose(handle);
    return text;
}

}  // namespace test_support
