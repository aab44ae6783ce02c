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

void ExecProgram(const std::string& name, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(name.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    ::execv("/proc/self/exe", argv.data());
    const int first = errno;
    if (!g_programPath.empty()) ::execv(g_programPath.c_str(), argv.data());
    std::fprintf(stderr, "morv: the restart could not start the program: %s\n",
                 std::strerror(g_programPath.empty() ? first : errno));
}

}  // namespace platform
