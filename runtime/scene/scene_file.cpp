/*
 * Parses the scene file into a table of fixed-size entries and answers lookups from it.
 * SceneLoadFile fills g_sceneEntries, which SceneEntryAt and SceneReadSettings then read, so it
 * has to run first; with an empty table the settings are all defaults.
 */
#include "runtime/scene/scene_file.h"

#include <cstring>
#include <limits>

#include "runtime/data/game_file.h"
#include "runtime/shell/end_request.h"

namespace runtime {

// The view points into this entry's own bytes, so it must not outlive the entry or a reload of the
// table.
std::string_view SceneEntry::Text() const {
    const char* text = reinterpret_cast<const char*>(bytes + kTextOffset);
    const void* nul = std::memchr(text, 0, SCENE_TEXT_SIZE);
    return {text,
            nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : SCENE_TEXT_SIZE};
}

// The cut is by bytes and may split a two-byte character. A text of 128 bytes or more leaves no
// NUL, which Text() allows for. The argument must not view this entry's own text, as the field is
// zeroed before the copy.
void SceneEntry::SetText(std::string_view cp932) {
    const size_t length = cp932.size() < SCENE_TEXT_SIZE ? cp932.size() : SCENE_TEXT_SIZE;
    std::memset(bytes + kTextOffset, 0, SCENE_TEXT_SIZE);
    std::memcpy(bytes + kTextOffset, cp932.data(), length);
}

std::optional<std::vector<SceneEntry>> SceneParseFile(std::span<const uint8_t> file) {
    if (file.size() < SCENE_FILE_HEADER_SIZE) return std::nullopt;
    // N is trusted only as far as the file goes: an N past the end reads the entries there are.
    const int64_t wanted = int64_t{base::LoadLE<int32_t>(file.data(), 0)} + 1;
    // Only whole records count: a 304-byte file has 300 bytes after the first word, so 2 entries,
    // and the last 28 bytes are ignored. With N = 4, 5 are wanted and 2 are read.
    const int64_t present =
        static_cast<int64_t>((file.size() - SCENE_FILE_HEADER_SIZE) / SCENE_ENTRY_SIZE);
    const int64_t count = wanted < 0 ? 0 : (wanted < present ? wanted : present);
    std::vector<SceneEntry> entries(static_cast<size_t>(count));
    for (size_t i = 0; i < entries.size(); ++i)
        std::memcpy(entries[i].bytes, file.data() + SCENE_FILE_HEADER_SIZE + i * SCENE_ENTRY_SIZE,
                    SCENE_ENTRY_SIZE);
    return entries;
}

bool SceneLoadFile(std::string_view cp932Name) {
    g_sceneEntries.clear();
    std::optional<std::vector<SceneEntry>> entries =
        LoadGameFile(ReadGameFile, "scene file", cp932Name, SceneParseFile);
    // A file that parses to no entries is not a failure and leaves the table empty without a
    // message.
    if (!entries) {
        ShowMessageAndEnd(kSceneFileMessage);
        return false;
    }
    g_sceneEntries = std::move(*entries);
    return true;
}

const SceneEntry* SceneEntryAt(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= g_sceneEntries.size()) return nullptr;
    return &g_sceneEntries[static_cast<size_t>(index)];
}

int32_t SceneTextNumber(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
    bool negative = false;
    // One sign at most: "+-5" stops at the second sign and gives 0.
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // Accumulated as a magnitude that stops growing past the int32 range, then clamped.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    // "99999999999" stops growing at 9999999999, the first value past the limit, and is clamped to
    // 2147483647; the largest magnitude reachable fits easily in 64 bits.
    int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[at] - '0');
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

SceneSettings SceneReadSettings() {
    SceneSettings settings;
    for (const SceneEntry& entry : g_sceneEntries) {
        if (entry.Scene() != 0) continue;
        // A text without digits gives 0, which replaces the default: a width entry of "abc" sets
        // 0, not 640.
        const int32_t value = SceneTextNumber(entry.Text());
        switch (entry.Kind()) {
            case SCENESET_TITLE: settings.title = entry.Text(); break;
            case SCENESET_WIDTH: settings.width = value; break;
            case SCENESET_HEIGHT: settings.height = value; break;
            case SCENESET_ASKFULLSCREEN: settings.askFullScreen = value; break;
            case SCENESET_COLOR32: settings.color32 = value != 0; break;
            case SCENESET_ANGLESTEPS: settings.angleSteps = value; break;
            default: break;  // 30000 and unknown kinds have no effect
        }
    }
    return settings;
}

}  // namespace runtime
