// A game folder for the fuzz targets, made once in memory where there is a memory file system
// (a file written over on a disk is flushed at its close) and removed at exit.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fuzz_world {

// The folder; the files each input needs are written into it.
inline const std::string& GameFolder() {
    static const std::string dir = [] {
        char shm[] = "/dev/shm/morv-fuzz-XXXXXX";
        char tmp[] = "/tmp/morv-fuzz-XXXXXX";
        const char* made = mkdtemp(shm);
        if (made == nullptr) made = mkdtemp(tmp);
        if (made == nullptr) std::abort();
        static std::string removed = made;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removed, ignored);
        });
        return std::string(made);
    }();
    return dir;
}

// Written plainly: the program's own whole-file write syncs to the disk, which would take most
// of an input's time.
inline void WriteGameFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen((GameFolder() + "/" + name).c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        std::abort();
    std::fclose(file);
}

// Removes what an input wrote (saves, records), so that each input starts from the same folder.
inline void EmptyGameFolder() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(GameFolder(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

}  // namespace fuzz_world
