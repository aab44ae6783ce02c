/*
 * Turns the loaded scene's state into save bytes and puts such bytes back. Capturing appends the
 * parts in the order the layout fixes. Restoring parses and checks the whole file before its first
 * write, then replaces the state in an order that matters: records before emitter storage, storage
 * before particles.
 */
#include "runtime/save/save_state.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "runtime/data/event_file.h"
#include "runtime/data/map_file.h"
#include "runtime/data/particle_store.h"
#include "runtime/event/event_table.h"
#include "runtime/save/save_layout.h"
#include "runtime/vars/globals.h"

namespace runtime {
namespace {

std::span<EventRecord> Events() {
    if (!g_eventTable) return {};
    return {g_eventTable, static_cast<size_t>(g_eventCount)};
}

EventFileHeader HeaderGlobals() {
    EventFileHeader header;
    header.eventCount = g_eventCount;
    header.updateCount = g_eventUpdateCount;
    header.keptWords[0] = g_eventKeptWords[0];
    header.keptWords[1] = g_eventKeptWords[1];
    header.rangeFirst = g_eventRangeFirst;
    header.rangeCount = g_eventRangeCount;
    return header;
}

// The event count is left out: FitsScene has already required it to equal g_eventCount.
void SetHeaderGlobals(const EventFileHeader& header) {
    g_eventUpdateCount = header.updateCount;
    g_eventKeptWords[0] = header.keptWords[0];
    g_eventKeptWords[1] = header.keptWords[1];
    g_eventRangeFirst = header.rangeFirst;
    g_eventRangeCount = header.rangeCount;
}

// Emitter storage is judged on the saved records, not the current ones, because the allocation
// after the copy works from those.
bool FitsScene(const SaveImage& image, int32_t sceneNumber) {
    return image.sceneNumber == sceneNumber && image.header.eventCount == g_eventCount &&
           EmitterStorageFits(image.events);
}

// The saved particles go into an emitter's fresh storage when the counts agree; each keeps the
// slot's own trail, whose points all start at the particle's position (the last one too, which a
// paused emitter would otherwise draw before any shift reached it).
void RestoreParticles(const SaveParticles& section) {
    // The index comes from the file and may name no event or one that is no emitter; such a
    // section is skipped and the restore goes on. The kind tested is the restored one, as the
    // records are already copied.
    const EventRecord* event = EventAt(section.event);
    EmitterStore* store = EmitterStoreAt(section.event);
    if (!event || !KindIsEmitter(event->Kind()) || !store ||
        store->particles.size() != section.particles.size())
        return;
    for (int32_t slot = 0; slot < store->SlotCount(); ++slot) {
        const Particle& saved = section.particles[static_cast<size_t>(slot)];
        Particle& particle = store->particles[static_cast<size_t>(slot)];
        particle = saved;
        const std::span<TrailPoint> trail = store->Trail(slot);
        std::fill(trail.begin(), trail.end(), TrailPoint{saved.x, saved.y});
    }
}

void RestoreMap(const TileMap& saved, TileMap& map) {
    // A map that differs keeps the cells it has, and the restore still succeeds.
    if (saved.width != map.width || saved.height != map.height ||
        saved.sheetImage != map.sheetImage)
        return;
    map.cells = saved.cells;
}

}  // namespace

std::vector<uint8_t> SaveCaptureState(int32_t sceneNumber) {
    std::vector<uint8_t> out;
    const std::span<EventRecord> events = Events();
    SaveAppendFixedPart(out, sceneNumber, g_globalVars, HeaderGlobals(), events,
                        {g_viewRect, g_sceneColorKey});
    for (int32_t i = 0; i < g_eventCount; ++i) {
        if (!KindIsEmitter(events[static_cast<size_t>(i)].Kind())) continue;
        // An emitter that has no storage (its kind was set after the allocation) has none to save.
        const EmitterStore* store = EmitterStoreAt(i);
        SaveAppendParticles(
            out, i,
            store ? std::span<const Particle>(store->particles) : std::span<const Particle>());
    }
    // Maps go last because the parser takes whatever follows them as the tail and never looks for
    // particle sections there.
    SaveAppendMaps(out, g_tileMaps);
    return out;
}

bool SaveRestoreState(std::span<const uint8_t> file, int32_t sceneNumber) {
    // The file stores no map count, so the scene's own is passed in; a file with fewer maps fails
    // here, which lets the last loop index image->maps by g_tileMaps.
    const std::optional<SaveImage> image = SaveParse(file, g_tileMaps.size());
    if (!image || !FitsScene(*image, sceneNumber)) return false;

    std::copy(image->globals.begin(), image->globals.end(), g_globalVars.begin());
    SetHeaderGlobals(image->header);
    // Freed while the old records are still in the table: the saved ones that overwrite them have
    // 0 in their storage words.
    EmitterFreeParticles();
    const std::span<EventRecord> events = Events();
    if (!events.empty())
        std::memcpy(events.data(), image->events.data(), events.size() * EVENT_RECORD_SIZE);
    g_viewRect = image->trailer.viewRect;
    g_sceneColorKey = image->trailer.colorKey;
    // Checked above with the same records: this allocation cannot be refused.
    EmitterAllocParticles();
    for (const SaveParticles& section : image->particles) RestoreParticles(section);
    for (size_t i = 0; i < g_tileMaps.size(); ++i) RestoreMap(image->maps[i], g_tileMaps[i]);
    return true;
}

}  // namespace runtime
