// Optional shared libraries, opened at run time and bound by name.
#pragma once

#include <memory>
#include <string>

namespace platform {

class Library {
public:
    // Nothing when the file cannot be opened as a library.
    static std::unique_ptr<Library> Open(const std::string& path);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The address of an exported symbol, or null.
    void* Symbol(const char* name) const;

private:
    explicit Library(void* handle) : handle_(handle) {}
    void* handle_;
};

// The folder of the running executable, with a trailing slash.
std::string ProgramDirectory();

}  // namespace platform
