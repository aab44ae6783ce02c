// The particle storage of the emitter events (kinds 15 and 16). It lives beside the event table,
// by event index: the emitter body's storage word and each particle's trail word are 4-byte
// placeholders that files keep in their place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "runtime/event/event_record.h"

namespace runtime {

// One slot of an emitter's particle array, 40 bytes as save files hold it.
struct Particle {
    int32_t life = 0;  // 0: free slot
    float x = 0, y = 0, w = 0, h = 0, vx = 0, vy = 0, heading = 0, speed = 0;
    uint32_t trail = 0;  // placeholder of the trail reference; the trail is the slot's own
};
static_assert(sizeof(Particle) == 40);
static_assert(offsetof(Particle, trail) == 36);

struct TrailPoint {
    float x = 0, y = 0;
};
static_assert(sizeof(TrailPoint) == 8);

// Slot counts and trail lengths above these fail the scene; negative ones count as 0.
inline constexpr int32_t EMITTER_MAX_SLOTS = 65536;
inline constexpr int32_t EMITTER_MAX_TRAIL_LENGTH = 4096;

// The storage of one emitter, sized when it was allocated; loops over particles are bounded by
// these sizes, never by the body words, which scripts can rewrite.
struct EmitterStore {
    std::vector<Particle> particles;
    std::vector<TrailPoint> trails;  // slot s has trailPoints points from s x trailPoints
    int32_t trailPoints = 0;         // trail length + 1

    int32_t SlotCount() const { return static_cast<int32_t>(particles.size()); }
    std::span<TrailPoint> Trail(int32_t slot);
};

// The storage of event `index`; null when it has none (not an emitter when it was allocated).
EmitterStore* EmitterStoreAt(int32_t index);

// Whether the emitters among `events` can get their storage: no slot count above 65536, no trail
// length above 4096, and all of it within the budget of all emitters.
bool EmitterStorageFits(std::span<const EventRecord> events);
// Allocates the storage of every event of kind 15 or 16: its slot count of free particles, each
// with trail length + 1 points, replacing any storage there was. A slot count above 65536, a
// trail length above 4096 or storage beyond the budget of all emitters shows the event-file
// message, sets the end flag and allocates nothing.
bool EmitterAllocParticles();
// Frees the storage of every emitter.
void EmitterFreeParticles();
// Changes whenever storage is allocated or freed: a pass that holds an emitter's storage across
// a call that can run a script (which may copy records and so reallocate) compares it after.
uint32_t EmitterStoreGeneration();

}  // namespace runtime
