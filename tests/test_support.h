// Small helpers shared by the tests: scratch folders and running the real executable.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

// A fresh empty folder under the build tree, named after the running test.
std::string MakeScratchDir();
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// Runs `run` while files may not grow beyond `bytes`, so that longer writes fail half-way.
void WithFileSizeLimit(uint64_t bytes, const std::function<void()>& run);

struct RunResult {
    int exitCode = -1;
    std::string stdoutText;
    std::string stderrText;
};

// Runs the program argv[0] with the extra environment `env` ("NAME=value"; a bare "NAME" leaves
// that variable out), in `workingDir` when one is given; its output is kept in files under `dir`.
RunResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& dir, const std::string& workingDir = {});
// Runs the morv executable with `args` and the extra environment `env` ("NAME=value"), in `dir`.
RunResult RunMorv(const std::string& dir, const std::vector<std::string>& args,
                  const std::vector<std::string>& env);

// The log of calls of the fake tune library at `library` since the last look; "<not loaded>"
// when it is not loaded.
std::string TakeFakeTuneLog(const std::string& library);

}  // namespace test_support
