/*
 * Gives text commands their shared steps: finding the message, bounding how much of it is shown,
 * and reading or writing the parameter block inside an event record. Font and colour are built
 * from that block's elements. SceneImageSecondSlot instead works on the scene's image tables,
 * loading a second object when an image has none.
 */
#include "commands/text_params.h"

#include <algorithm>

#include "engine/draw/fonts.h"
#include "engine/draw/objects.h"
#include "runtime/data/text_file.h"
#include "runtime/scene/scene_file.h"
#include "runtime/scene/scene_tables.h"

namespace commands {

using namespace runtime;

// number is set even when no message is found, so the caller still learns which one was asked for.
std::optional<std::string> WindowText(const EventRecord& me, int32_t a1, int32_t a2, int32_t& number) {
    number = a2 != 0 ? VarInt(me, a2) : a1;
    const std::string* message = TextMessage(number);
    if (message == nullptr) return std::nullopt;
    return message->substr(0, message->find('\0'));
}

void ProgressInText(const TextBlock& block, size_t length, int64_t& start, int64_t& shown) {
    start = std::clamp<int64_t>(block.Get(TP_PAGE_START), 0, static_cast<int64_t>(length));
    // Using the clamped start as lower bound keeps 0 <= start <= shown <= length. With length 10,
    // a page start of 12 and a shown count of 5 both become 10.
    shown = std::clamp<int64_t>(block.Get(TP_SHOWN), start, static_cast<int64_t>(length));
}

void SetBlockElements(int32_t self, int32_t base, int32_t first, int32_t second, int32_t third, int32_t a2,
                      int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const TextBlock block(*me, base);
    block.Set(first, a2);
    block.Set(second, a3);
    block.Set(third, a4);
}

void CreateBlockFont(const TextBlock& block, int32_t height, int32_t angle) {
    const int32_t face = block.Get(TP_FACE), bold = block.Get(TP_BOLD);
    const int32_t italic = block.Get(TP_ITALIC), underline = block.Get(TP_UNDERLINE);
    if (const std::optional<std::string_view> name = SceneFontName(face))
        nkDraw::CreateNamedFont(*name, height, angle, bold, italic, underline);
    else
        nkDraw::CreateStandardFont(face, height, angle, bold, italic, underline);
}

uint32_t BlockColor(const TextBlock& block, int32_t redElement) {
    // Only the low 8 bits count, so 256 acts as 0 and -1 as 255.
    auto byte = [&](int32_t element) { return static_cast<uint32_t>(block.Get(element)) & 0xFF; };
    return byte(redElement) | byte(redElement + 1) << 8 | byte(redElement + 2) << 16;
}

int32_t SceneImageSecondSlot(int32_t n) {
    const int32_t copy = SceneImageCopy(n);
    if (copy != 0) return copy;
    // The second half of g_sceneImages holds the second slots: with 40 elements, image 3 has its
    // second at 20 + 3 = 23.
    const size_t images = g_sceneImages.size() / 2;
    if (n < 0 || static_cast<size_t>(n) >= images || static_cast<size_t>(n) >= g_sceneTextures.size()) return 0;
    const SceneEntry* entry = SceneEntryAt(g_sceneTextures[static_cast<size_t>(n)].entry);
    if (entry == nullptr) return 0;
    const int32_t loaded = nkDraw::LoadObject(entry->Text(), nkDraw::DOKIND_SYSTEM, nullptr);
    g_sceneImages[images + static_cast<size_t>(n)] = loaded;
    return loaded;
}

}  // namespace commands
