/*
 * Restarts by exec in place: the kernel's link names the file, and g_programPath serves only when
 * that link gives nothing, so the fallback needs an earlier successful RememberProgramPath.
 */
#include "platform/process.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

std::string g_programPath;

}  // namespace

void RememberProgramPath(const char* argv0) {
    char resolved[PATH_MAX];
    if (argv0 && ::realpath(argv0, resolved)) g_programPath = resolved;
}

std::string ProgramImage() {
    char target[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target - 1);
    if (length <= 0) return {};
    return std::string(target, static_cast<size_t>(length));
}

void ExecProgram(const std::vector<std::string>& arguments) {
    std::string path = ProgramImage();
    if (path.empty()) path = g_programPath;
    if (path.empty()) {
        std::fprintf(stderr, "morv: the restart could not find the program\n");
        return;
    }
    std::vector<char*> argv;
    argv.push_back(path.data());
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // A successful exec discards the stdio buffers with the old process image, so output still
    // pending would be lost without this.
    std::fflush(nullptr);
    ::execv(path.c_str(), argv.data());
    std::fprintf(stderr, "morv: the restart could not start the program: %s\n",
                 std::strerror(errno));
}

}  // namespace platform
