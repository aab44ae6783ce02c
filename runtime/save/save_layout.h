// The layout of save files and of the temporary state file: little-endian, no magic number, no
// checksum. The fixed part (scene number, g0-g99, the event file header, E records, the
// trailer), then one "SP" section per emitter event with its particles, then one "SM" section
// with the cells of every map of the scene; the number of maps is not stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "runtime/data/event_file.h"
#include "runtime/data/map_file.h"
#include "runtime/data/particle_store.h"
#include "runtime/event/event_record.h"
#include "runtime/vars/globals.h"

namespace runtime {

inline constexpr size_t SAVE_GLOBALS_OFFSET = 4;
inline constexpr size_t SAVE_HEADER_OFFSET = 404;
inline constexpr size_t SAVE_RECORDS_OFFSET = SAVE_HEADER_OFFSET + EVENT_FILE_HEADER_SIZE;
inline constexpr size_t SAVE_PARTICLE_SIZE = 40;
inline constexpr size_t SAVE_PARTICLES_HEAD_SIZE = 10;  // 'S' 'P', event index, count
static_assert(SAVE_GLOBALS_OFFSET + 4 * GLOBAL_VAR_COUNT == SAVE_HEADER_OFFSET);

// The fixed part for E records.
inline constexpr size_t SaveFixedSize(size_t eventCount) {
    return SAVE_RECORDS_OFFSET + EVENT_RECORD_SIZE * eventCount + EVENT_FILE_TRAILER_SIZE;
}

// An "SP" section: the particles of one emitter event.
struct SaveParticles {
    int32_t event = 0;
    std::vector<Particle> particles;
};

// A whole save as read. The words that held addresses on the original platform (an emitter's
// storage word, a particle's trail word) read as 0, whatever the file holds.
struct SaveImage {
    int32_t sceneNumber = 0;
    std::array<int32_t, GLOBAL_VAR_COUNT> globals{};
    EventFileHeader header;  // eventCount is the number of records
    std::vector<EventRecord> events;
    EventFileTrailer trailer;
    std::vector<SaveParticles> particles;  // the "SP" sections before the "SM" section
    std::vector<TileMap> maps;             // the maps of the "SM" section
    std::vector<uint8_t> tail;             // what follows the maps, never read as sections
    bool gaps = false;                     // bytes were skipped between the sections
};

// Writing, part by part in file order. The address words are written as 0.
void SaveAppendFixedPart(std::vector<uint8_t>& out, int32_t sceneNumber,
                         std::span<const int32_t, GLOBAL_VAR_COUNT> globals,
                         const EventFileHeader& header, std::span<const EventRecord> events,
                         const EventFileTrailer& trailer);
void SaveAppendParticles(std::vector<uint8_t>& out, int32_t event,
                         std::span<const Particle> particles);
void SaveAppendMaps(std::vector<uint8_t>& out, std::span<const TileMap> maps);
// The bytes of a whole image: the fixed part, its sections without gaps, then the tail.
std::vector<uint8_t> SaveBytes(const SaveImage& image);

// Reads a whole file. After the fixed part the bytes are scanned one by one: 'S' 'P' starts a
// particle section, 'S' 'M' the map section; any other byte, and the byte after an 'S' that is
// neither, is skipped. The map section holds `mapCount` maps, or, without a count, as many
// complete maps as follow. Nothing when the fixed part is incomplete or E is outside 0-100000,
// when a particle section has a negative count or fewer bytes than its count, when there is no
// map section, or when it has fewer maps than the count or a map with a negative size or
// missing cells. Bytes after the map section are the tail: only the maps it holds are trusted.
std::optional<SaveImage> SaveParse(std::span<const uint8_t> file, std::optional<size_t> mapCount);

}  // namespace runtime
