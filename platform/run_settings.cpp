#include "platform/run_settings.h"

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

}  // namespace

RunSettings ReadRunSettings() {
    RunSettings settings;
    const std::string frames = Read("MORV_FRAMES");
    if (!frames.empty()) {
        char* end = nullptr;
        const long value = std::strtol(frames.c_str(), &end, 10);
        if (*end == '\0' && value >= 0 && value <= 0x7FFFFFFF) settings.frames = static_cast<int32_t>(value);
    }
    settings.screenshot = ReadPath("MORV_SCREENSHOT");
    settings.input = ReadPath("MORV_INPUT");
    settings.audioOut = ReadPath("MORV_AUDIO_OUT");
    return settings;
}

}  // namespace platform
