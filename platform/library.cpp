/*
 * Wraps dlopen in an owning handle, so symbols taken from a Library must not be used after it is
 * destroyed, and finds the executable's folder through /proc.
 */
#include "platform/library.h"

#include <dlfcn.h>
#include <unistd.h>

namespace platform {

std::unique_ptr<Library> Library::Open(const std::string& path) {
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    return std::unique_ptr<Library>(new Library(handle));
}

Library::~Library() { ::dlclose(handle_); }

void* Library::Symbol(const char* name) const { return ::dlsym(handle_, name); }

std::string ProgramDirectory() {
    char buffer[4096];
    // readlink writes no terminating zero, so the path is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return "./";
    std::string path(buffer, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

}  // namespace platform
