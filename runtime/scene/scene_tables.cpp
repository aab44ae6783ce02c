/*
 * Turns a resource number into its draw object, sound, music entry or entry text, and answers a
 * number outside the table with 0, -1, null or nothing, so callers test the result.
 */
#include "runtime/scene/scene_tables.h"

#include "runtime/scene/scene_file.h"

namespace runtime {
namespace {

template <typename Table>
auto Element(Table& table, int32_t n) -> decltype(table.data()) {
    if (n < 0 || static_cast<size_t>(n) >= table.size()) return nullptr;
    return table.data() + n;
}

// Takes two lookups, as the list holds only indices of scene entries; either one failing gives
// nothing.
std::optional<std::string_view> EntryTextOf(const std::vector<int32_t>& list, int32_t n) {
    const int32_t* index = Element(list, n);
    const SceneEntry* entry = index ? SceneEntryAt(*index) : nullptr;
    if (!entry) return std::nullopt;
    return entry->Text();
}

bool Contains(std::string_view name, std::string_view part) {
    return name.find(part) != std::string_view::npos;
}

}  // namespace

int32_t SceneImage(int32_t n) {
    const int32_t images = static_cast<int32_t>(g_sceneImages.size() / 2);
    return n >= 0 && n < images ? g_sceneImages[static_cast<size_t>(n)] : 0;
}

int32_t SceneImageCopy(int32_t n) {
    // With 6 slots there are 3 images, so image 1 has its copy at slot 4.
    const int32_t images = static_cast<int32_t>(g_sceneImages.size() / 2);
    return n >= 0 && n < images ? g_sceneImages[static_cast<size_t>(images + n)] : 0;
}

int32_t SceneSound(int32_t n) {
    const int32_t* slot = Element(g_sceneSounds, n);
    return slot ? *slot : -1;
}

// The pointer leads into g_musicEntries itself and dangles once the unload replaces that vector.
MusicEntry* SceneMusic(int32_t n) { return Element(g_musicEntries, n); }

std::optional<std::string_view> SceneSaveName(int32_t n) { return EntryTextOf(g_saveNames, n); }
std::optional<std::string_view> SceneFontName(int32_t n) { return EntryTextOf(g_fontNames, n); }

int32_t SceneMusicType(std::string_view name) {
    // A match counts anywhere in the name and pxtone is tested first: "a.ogg.ptcop" gives
    // MUSICTYPE_PXTONE, while "a.Ogg" falls through to MUSICTYPE_MEDIA.
    if (Contains(name, ".ptcop") || Contains(name, ".pttune") || Contains(name, ".PTCOP") ||
        Contains(name, ".PTTUNE"))
        return MUSICTYPE_PXTONE;
    if (Contains(name, ".ogg") || Contains(name, ".OGG")) return MUSICTYPE_OGG;
    return MUSICTYPE_MEDIA;
}

}  // namespace runtime
