// What a scene change carries over, by event index: the f, b, i and l variables of the events
// that ask for it (cDataCp), and the float arrays kept in state 201. The words are copied as
// they are, so float variables keep their exact bits.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"
#include "runtime/scene/scene.h"

namespace runtime {
namespace {

constexpr size_t kFWords = OBJ_F_COUNT;
constexpr size_t kBilWords = OBJ_B_COUNT + OBJ_I_COUNT + OBJ_L_COUNT;  // b0.. i0.. l0.. in a row
static_assert(OBJ_i0 == OBJ_b0 + 4 * OBJ_B_COUNT && OBJ_l0 == OBJ_i0 + 4 * OBJ_I_COUNT);

// The carried flag, then f0-f11, b0-b63, i0-i63 and l0-l31.
struct CarryOverEntry {
    int32_t carried = 0;
    std::array<uint32_t, kFWords + kBilWords> words{};
};
static_assert(sizeof(CarryOverEntry) == 692);

struct KeptArray {
    int32_t index = 0;
    std::array<uint32_t, ARRAY_SLOTS> words{};
};

std::vector<CarryOverEntry> g_carryOver;  // one per event of the old scene
std::vector<KeptArray> g_keptArrays;

bool Carries(const EventRecord& event) {
    return event.State() >= EVSTATE_STOPPED && event.Kind() != EVKIND_EMITTER &&
           event.Kind() != EVKIND_EMITTER_DRAW_ONLY;
}

void CopyOut(const EventRecord& event, CarryOverEntry& entry) {
    std::memcpy(entry.words.data(), event.Body() + OBJ_f0, 4 * kFWords);
    std::memcpy(entry.words.data() + kFWords, event.Body() + OBJ_b0, 4 * kBilWords);
}

void CopyIn(const CarryOverEntry& entry, EventRecord& event) {
    std::memcpy(event.Body() + OBJ_f0, entry.words.data(), 4 * kFWords);
    std::memcpy(event.Body() + OBJ_b0, entry.words.data() + kFWords, 4 * kBilWords);
}

}  // namespace

void SceneSaveCarryOver() {
    SceneFreeCarryOver();
    if (!g_eventTable) return;
    for (int32_t i = 0; i < g_eventCount; ++i) {
        const EventRecord& event = g_eventTable[i];
        if (event.Kind() != EVKIND_ARRAY || event.State() != EVSTATE_KEPT_ARRAY) continue;
        KeptArray& kept = g_keptArrays.emplace_back();
        kept.index = i;
        std::memcpy(kept.words.data(), event.Body(), sizeof kept.words);
    }
    g_carryOver.resize(static_cast<size_t>(g_eventCount));
    for (int32_t i = 0; i < g_eventCount; ++i) {
        const EventRecord& event = g_eventTable[i];
        if (!Carries(event) || event.I32(OBJ_cDataCp) == 0) continue;
        CarryOverEntry& entry = g_carryOver[static_cast<size_t>(i)];
        CopyOut(event, entry);
        entry.carried = 1;
    }
}

void SceneRestoreCarryOver() {
    const size_t common =
        std::min(g_carryOver.size(), static_cast<size_t>(std::max(g_eventCount, 0)));
    for (size_t j = 0; j < common; ++j) {
        EventRecord& event = g_eventTable[j];
        if (g_carryOver[j].carried && Carries(event)) CopyIn(g_carryOver[j], event);
    }
    for (const KeptArray& kept : g_keptArrays) {
        EventRecord* event = EventAt(kept.index);
        // The values only: the new file decides the record's state.
        if (event && event->Kind() == EVKIND_ARRAY)
            std::memcpy(event->Body(), kept.words.data(), sizeof kept.words);
    }
    SceneFreeCarryOver();
}

void SceneFreeCarryOver() {
    g_carryOver = {};
    g_keptArrays = {};
}

}  // namespace runtime
