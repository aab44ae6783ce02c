#include "platform/run_settings.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

std::string Read(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A file name made absolute against the working directory now, before the start-up changes
// into the game folder: a relative name is the user's, never the game's.
std::string ReadPath(const char* name) {
    const std::string value = Read(name);
    if (value.empty()) return value;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(value, error);
    return error ? value : absolute.string();
}


// A file the run will write: its folder must exist and take a new file, and the file itself,
// when there is one, must be a writable regular file.
bool CanWrite(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file(path);
    if (fs::exists(file, error)) return fs::is_regular_file(file, error) && ::access(path.c_str(), W_OK) == 0;
    const fs::path folder = file.parent_path();
    return fs::is_directory(folder, error) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool CanRead(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), R_OK) == 0;
}

std::string Quoted(const std::string& value) { return "\"" + value + "\""; }

}  // namespace

RunSettings ReadRunSettings() {
    RunSettings settings;
    const std::string frames = Read("MORV_FRAMES");
    if (!frames.empty()) {
        const bool digits = frames.size() <= 10 &&
                            frames.find_first_not_of("0123456789") == std::string::npos;
        const long long value = digits ? std::atoll(frames.c_str()) : -1;
        if (value >= 0 && value <= 0x7FFFFFFF)
            settings.frames = static_cast<int32_t>(value);
        else
            settings.problem = "MORV_FRAMES " + Quoted(frames) + " is not a number of frames (0 to 2147483647)";
    }
    settings.screenshot = ReadPath("MORV_SCREENSHOT");
    settings.input = ReadPath("MORV_INPUT");
    settings.audioOut = ReadPath("MORV_AUDIO_OUT");
    if (!settings.problem.empty()) return settings;
    if (!settings.screenshot.empty() && !CanWrite(settings.screenshot))
        settings.problem = "MORV_SCREENSHOT " + Quoted(settings.screenshot) + " cannot be written";
    else if (!settings.input.empty() && !CanRead(settings.input))
        settings.problem = "MORV_INPUT " + Quoted(settings.input) + " is not a file that can be read";
    else if (!settings.audioOut.empty() && !CanWrite(settings.audioOut))
        settings.problem = "MORV_AUDIO_OUT " + Quoted(settings.audioOut) + " cannot be written";
    return settings;
}

}  // namespace platform
