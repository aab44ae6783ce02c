// The scene file reader on any bytes: it reads no more entries than the file holds, every text
// stays within its field, and the settings read from it are defined (the source form's round
// trip has a target of its own).
#include "runtime/scene/scene_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/scene/scene_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    std::optional<std::vector<runtime::SceneEntry>> entries = runtime::SceneParseFile(file);
    if (!entries) {
        if (size >= runtime::SCENE_FILE_HEADER_SIZE) std::abort();
        return 0;
    }
    if (entries->size() > (size - runtime::SCENE_FILE_HEADER_SIZE) / runtime::SCENE_ENTRY_SIZE)
        std::abort();
    for (const runtime::SceneEntry& entry : *entries) {
        if (entry.Text().size() > runtime::SCENE_TEXT_SIZE) std::abort();
        runtime::SceneTextNumber(entry.Text());
        runtime::SceneMusicType(entry.Text());
    }
    runtime::g_sceneEntries = std::move(*entries);
    runtime::SceneReadSettings();
    runtime::g_sceneEntries.clear();
    return 0;
}
