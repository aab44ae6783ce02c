#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/text.h"

namespace platform {
namespace {

std::string g_gameDirectory = "./";

// A file opened for reading that is known to be a regular file. The name is opened without
// blocking (a FIFO without a writer would hold the program for ever) and not inherited by a
// restart; what is read is at most the size the file had when it was opened, so that a file
// growing meanwhile, or a device, cannot make the read endless.
class RegularFile {
public:
    explicit RegularFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
        struct stat info;
        if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
            static_cast<uint64_t>(info.st_size) <= kMaxReadSize)
            size_ = static_cast<size_t>(info.st_size);
    }
    ~RegularFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool Open() const { return size_ != kNotReadable; }
    size_t Size() const { return size_; }
    // Fills `out` from the start; false when the file ends first or a read fails.
    bool Read(std::span<uint8_t> out) const {
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t got =
                ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            done += static_cast<size_t>(got);
        }
        return true;
    }

private:
    static constexpr size_t kNotReadable = SIZE_MAX;
    int fd_;
    size_t size_ = kNotReadable;
};

bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether `path`, its links followed, lies in the game folder (or is the folder itself, when
// `orFolder`).
bool RealPathInside(const std::string& path, bool orFolder = false) {
    char resolved[PATH_MAX], folder[PATH_MAX];
    if (!::realpath(path.c_str(), resolved) || !::realpath(g_gameDirectory.c_str(), folder))
        return false;
    std::string real = resolved;
    std::string inside = folder;
    if (inside.back() != '/') inside += '/';
    if (orFolder && real.back() != '/') real += '/';
    return (real.size() > inside.size() || (orFolder && real == inside)) && real.rfind(inside, 0) == 0;
}

// The entry of `dir` named `name`, exactly or else regardless of case; empty when none.
std::string FindEntry(const std::string& dir, const std::string& name) {
    if (Exists(dir + name)) return name;
    DIR* handle = ::opendir(dir.c_str());
    if (!handle) return {};
    std::string found;
    while (const dirent* entry = ::readdir(handle)) {
        if (EqualIgnoringAsciiCase(entry->d_name, name)) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(handle);
    return found;
}

// Splits a decoded name into its components, or nothing when it is absolute or climbs out.
std::optional<std::vector<std::string>> SplitInside(std::string_view cp932Name) {
    std::optional<std::string> name = Cp932ToUtf8(cp932Name);
    if (!name || name->empty()) return std::nullopt;
    for (char& c : *name)
        if (c == '\\') c = '/';
    if ((*name)[0] == '/') return std::nullopt;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name->size()) {
        size_t end = name->find('/', start);
        if (end == std::string::npos) end = name->size();
        std::string part = name->substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part.find(':') != std::string::npos) return std::nullopt;  // a drive name
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }
    if (parts.empty()) return std::nullopt;
    return parts;
}

std::optional<std::string> Resolve(std::string_view cp932Name, bool leafMayBeNew) {
    std::optional<std::vector<std::string>> parts = SplitInside(cp932Name);
    if (!parts) return std::nullopt;
    std::string path = g_gameDirectory;
    for (size_t i = 0; i < parts->size(); ++i) {
        const bool leaf = i + 1 == parts->size();
        if (i > 0) path += '/';
        std::string entry = FindEntry(path, (*parts)[i]);
        if (entry.empty()) {
            if (!(leaf && leafMayBeNew)) return std::nullopt;
            entry = (*parts)[i];
        }
        path += entry;
        if (!leaf && !IsDirectory(path)) return std::nullopt;
    }
    // Links are followed only as far as they stay inside the game folder. A file written goes
    // into a folder that lies there, and replaces a link of its name rather than writing
    // through it.
    if (!leafMayBeNew && !RealPathInside(path)) return std::nullopt;
    if (leafMayBeNew && !RealPathInside(path.substr(0, path.rfind('/')), true)) return std::nullopt;
    return path;
}

}  // namespace

bool SetGameDirectory(const std::string& dir) {
    if (::chdir(dir.c_str()) != 0) return false;
    char buffer[4096];
    if (!::getcwd(buffer, sizeof buffer)) return false;
    g_gameDirectory = buffer;
    if (g_gameDirectory.back() != '/') g_gameDirectory += '/';
    return true;
}

const std::string& GameDirectory() { return g_gameDirectory; }

std::optional<std::string> ResolveGameFile(std::string_view cp932Name) {
    return Resolve(cp932Name, false);
}

std::optional<std::string> ResolveGameFileForWrite(std::string_view cp932Name) {
    return Resolve(cp932Name, true);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    const RegularFile file(path);
    if (!file.Open()) return false;
    std::vector<uint8_t> data(file.Size());
    if (!file.Read(data)) return false;
    out = std::move(data);
    return true;
}

bool ReadFileStart(const std::string& path, std::span<uint8_t> out) {
    const RegularFile file(path);
    return file.Open() && out.size() <= file.Size() && file.Read(out);
}

bool WriteWholeFile(const std::string& path, std::span<const uint8_t> data) {
    std::string temp = path + ".tmpXXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (done < data.size()) {
        const ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
        if (wrote <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(wrote);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ::chmod(temp.c_str(), 0644);
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

}  // namespace platform
