#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/text.h"

namespace platform {
namespace {

std::string g_gameDirectory = "./";

bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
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
    std::FILE* file = std::fopen(path.c_str(), "rbe");  // not inherited by a restart
    if (!file) return false;
    std::vector<uint8_t> data;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        data.insert(data.end(), buffer, buffer + got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    if (ok) out = std::move(data);
    return ok;
}

bool ReadFileStart(const std::string& path, std::span<uint8_t> out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const bool ok = std::fread(out.data(), 1, out.size(), file) == out.size();
    std::fclose(file);
    return ok;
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
