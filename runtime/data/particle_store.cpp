/*
 * Keeps particle and trail storage in a vector parallel to the event table, so an event's index is
 * also its store's index. Allocation first checks the sizes of all emitters, then drops the old
 * stores and builds new ones from the event bodies. Each free or allocation moves a generation
 * counter, which callers compare to learn that a store they hold is gone.
 */
#include "runtime/data/particle_store.h"

#include <algorithm>

#include "runtime/data/event_file.h"
#include "runtime/event/event_table.h"
#include "runtime/shell/end_request.h"

namespace runtime {
namespace {

// All emitters of a scene together; far above any working game, low enough never to exhaust
// the machine.
constexpr int64_t kStorageBudget = int64_t{1} << 30;

std::vector<EmitterStore> g_emitterStores;
uint32_t g_storeGeneration = 0;

bool IsEmitter(const EventRecord& record) { return KindIsEmitter(record.Kind()); }

struct EmitterSize {
    int32_t slots = 0;
    int32_t trailPoints = 0;
};

// Negative words count as 0, and the extra point means an emitter has at least one: trail length
// -3 or 0 gives 1, 9 gives 10. EmitterStoreAt relies on this to tell emitters from other events.
EmitterSize SizeOf(const EventRecord& record) {
    const EmitterView emitter(record);
    return {std::max(emitter.SlotCount(), 0), std::max(emitter.TrailLength(), 0) + 1};
}

// 100 slots of 10 points take 100 x (40 + 10 x 8) = 12000 bytes.
int64_t BytesOf(EmitterSize size) {
    constexpr int64_t kParticle = sizeof(Particle);
    constexpr int64_t kPoint = sizeof(TrailPoint);
    return int64_t{size.slots} * (kParticle + int64_t{size.trailPoints} * kPoint);
}

}  // namespace

std::span<TrailPoint> EmitterStore::Trail(int32_t slot) {
    if (slot < 0 || slot >= SlotCount()) return {};
    // With 10 points per slot, slot 2 owns points 20 to 29.
    return std::span<TrailPoint>(trails).subspan(static_cast<size_t>(slot) * trailPoints,
                                                 static_cast<size_t>(trailPoints));
}

EmitterStore* EmitterStoreAt(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= g_emitterStores.size()) return nullptr;
    EmitterStore& store = g_emitterStores[static_cast<size_t>(index)];
    return store.trailPoints > 0 ? &store : nullptr;
}

bool EmitterStorageFits(std::span<const EventRecord> events) {
    int64_t total = 0;
    for (const EventRecord& record : events) {
        if (!IsEmitter(record)) continue;
        const EmitterView emitter(record);
        // Tested before SizeOf adds 1 to the trail length, so that addition cannot overflow.
        if (emitter.SlotCount() > EMITTER_MAX_SLOTS ||
            emitter.TrailLength() > EMITTER_MAX_TRAIL_LENGTH)
            return false;
        total += BytesOf(SizeOf(record));
    }
    return total <= kStorageBudget;
}

bool EmitterAllocParticles() {
    // Every size is checked before anything is freed or allocated.
    if (!EmitterStorageFits({g_eventTable, static_cast<size_t>(g_eventTable ? g_eventCount : 0)})) {
        ShowMessageAndEnd(kEventFileMessage);
        return false;
    }

    EmitterFreeParticles();
    ++g_storeGeneration;
    // Events that are not emitters keep an empty store with trailPoints 0, which EmitterStoreAt
    // reports as null.
    g_emitterStores.resize(static_cast<size_t>(g_eventCount));
    for (int32_t i = 0; i < g_eventCount; ++i) {
        EventRecord& record = g_eventTable[i];
        if (!IsEmitter(record)) continue;
        const EmitterSize size = SizeOf(record);
        EmitterStore& store = g_emitterStores[static_cast<size_t>(i)];
        store.particles.assign(static_cast<size_t>(size.slots), Particle{});
        store.trails.assign(static_cast<size_t>(size.slots) * size.trailPoints, TrailPoint{});
        store.trailPoints = size.trailPoints;
        // The word that held the storage address holds nothing meaningful here.
        EmitterView(record).SetParticlesWord(0);
    }
    return true;
}

void EmitterFreeParticles() {
    g_emitterStores = {};
    ++g_storeGeneration;
}

uint32_t EmitterStoreGeneration() { return g_storeGeneration; }

}  // namespace runtime
