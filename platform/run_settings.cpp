#include "platform/run_settings.h"

#include <cstdlib>

namespace platform {
namespace {

std::string Read(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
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
    settings.screenshot = Read("MORV_SCREENSHOT");
    settings.input = Read("MORV_INPUT");
    settings.audioOut = Read("MORV_AUDIO_OUT");
    return settings;
}

}  // namespace platform
