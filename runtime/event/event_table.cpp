/*
 * Owns the storage behind the shared event table pointer, count and generation, which replace and
 * release change together. Lookups by index reach only the events, so the scratch record one past
 * them has its own accessor.
 */
#include "runtime/event/event_table.h"

#include <utility>

namespace runtime {
namespace {

std::vector<EventRecord> g_storage;

// Body offsets of the int32 and int16 fields that EventClearScratch zeroes.
constexpr size_t kScratchWords[] = {
    0x08, 0x1c, 0x2c, 0x30, 0x34, 0x38,  0x3c,  0x40,  0x4c,  0x58,  0x5c,  0x60,  0x64, 0x6c,
    0x74, 0x80, 0x84, 0x88, 0x8c, 0xa0,  0xa4,  0xa8,  0xac,  0xb0,  0xb4,  0xb8,  0xbc, 0xc0,
    0xc4, 0xc8, 0xcc, 0xd0, 0xdc, 0x128, 0x3d8, 0x3dc, 0x3e0, 0x3e8, 0x3f8, 0x3fc,
};
// Cleared as 16-bit values because the halves beside them, 0x7A and 0x7E, hold the initial
// animation and frame, which a 32-bit store would also wipe.
constexpr size_t kScratchHalfWords[] = {0x78, 0x7c};

}  // namespace

void EventTableReplace(std::vector<EventRecord> events) {
    // Counted before the scratch record is appended, so E leaves it out and its index equals E.
    const int32_t count = static_cast<int32_t>(events.size());
    // The whole scratch record starts zeroed, a superset of EventClearScratch: its users read
    // fields of it that nothing has written.
    events.emplace_back();
    g_storage = std::move(events);
    g_eventTable = g_storage.data();
    g_eventCount = count;
    ++g_eventTableGeneration;
}

void EventTableRelease() {
    g_storage = {};
    g_eventTable = nullptr;
    g_eventCount = 0;
    ++g_eventTableGeneration;
}

EventRecord* EventAt(int32_t index) {
    if (!g_eventTable || index < 0 || index >= g_eventCount) return nullptr;
    return &g_eventTable[index];
}

EventRecord* EventScratch() { return g_eventTable ? &g_eventTable[g_eventCount] : nullptr; }

void EventClearScratch() {
    EventRecord* scratch = EventScratch();
    if (!scratch) return;
    for (size_t offset : kScratchWords) scratch->SetI32(offset, 0);
    for (size_t offset : kScratchHalfWords) scratch->SetI16(offset, 0);
}

ArraySlot ArrayElementAt(int32_t first, int32_t index) {
    if (first < 0 || index < 0) return {};
    // Summed in 64 bits so a large first record cannot overflow; first 10 with index 600 gives
    // record 12, slot 88.
    const int64_t record = static_cast<int64_t>(first) + index / ARRAY_SLOTS;
    if (record < 0 || record >= g_eventCount) return {};
    EventRecord* event = EventAt(static_cast<int32_t>(record));
    // Only the record reached is checked, not the first or those between.
    if (!event || event->Kind() != EVKIND_ARRAY) return {};
    return {event, index % ARRAY_SLOTS};
}

}  // namespace runtime
