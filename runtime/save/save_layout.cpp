/*
 * Converts a SaveImage to the bytes of a save file and back. The file starts with a fixed part
 * (scene number, globals, event header, records, trailer), followed by particle sections, one map
 * section and a tail. SaveBytes appends these in order and SaveParse walks them in the same order.
 * The map section stores neither a count nor a length, so it has to come after the particle
 * sections. The parser checks the bytes left before each read, because the Cursor itself does not.
 */
#include "runtime/save/save_layout.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/bytes.h"

namespace runtime {
namespace {

constexpr uint8_t kSectionMark = 'S';
constexpr uint8_t kParticlesTag = 'P';
constexpr uint8_t kMapsTag = 'M';

// The particle fields after the life word, in file order; the trail word follows them.
constexpr float Particle::*kParticleFloats[] = {
    &Particle::x,  &Particle::y,  &Particle::w,       &Particle::h,
    &Particle::vx, &Particle::vy, &Particle::heading, &Particle::speed,
};
// 4 bytes of life, 8 floats and 4 bytes of trail make 40; a field added to the list without
// changing the size stops the build.
static_assert(4 + sizeof kParticleFloats / sizeof kParticleFloats[0] * 4 + 4 == SAVE_PARTICLE_SIZE);

// A record as saves hold it: an emitter's storage word is 0.
void ClearAddressWord(EventRecord& record) {
    // Parsed records pass through here too, so a nonzero word in a file never reaches the image.
    if (KindIsEmitter(record.Kind())) record.SetI32(EMITTER_PARTICLES, 0);
}

// The new bytes are zero. The pointer holds only until out grows again, since a resize may move
// the buffer.
uint8_t* Grow(std::vector<uint8_t>& out, size_t bytes) {
    const size_t at = out.size();
    out.resize(at + bytes);
    return out.data() + at;
}

void AppendInt(std::vector<uint8_t>& out, int32_t value) {
    base::StoreLE<int32_t>(Grow(out, 4), 0, value);
}

// Reads the file from a position on, with every length checked against what is left.
class Cursor {
public:
    explicit Cursor(std::span<const uint8_t> file, size_t at) : file_(file), at_(at) {}

    size_t Left() const { return file_.size() - at_; }
    size_t At() const { return at_; }
    // Moves on without a check: the caller must first compare bytes with Left(). Going past the
    // end would make Left() wrap to a huge number.
    const uint8_t* Take(size_t bytes) {
        const uint8_t* first = file_.data() + at_;
        at_ += bytes;
        return first;
    }
    int32_t TakeInt() { return base::LoadLE<int32_t>(Take(4), 0); }

private:
    std::span<const uint8_t> file_;
    size_t at_;
};

Particle ReadParticle(const uint8_t* bytes) {
    Particle particle;
    particle.life = base::LoadLE<int32_t>(bytes, 0);
    for (size_t i = 0; i < std::size(kParticleFloats); ++i)
        particle.*kParticleFloats[i] = base::LoadLE<float>(bytes, 4 + 4 * i);
    return particle;  // the trail word is not read: the trail is the slot's own
}

// The section after 'S' 'P': the event index, the count n and n particles.
bool ReadParticles(Cursor& in, SaveImage& image) {
    // The mark and tag are already consumed; these 8 bytes are the event index and the count.
    if (in.Left() < 8) return false;
    SaveParticles section;
    section.event = in.TakeInt();
    const int32_t count = in.TakeInt();
    // The product is taken in 64 bits so that a large count cannot wrap, and it is tested before
    // the reserve. A count of 3 needs 120 bytes left.
    if (count < 0 || static_cast<uint64_t>(count) * SAVE_PARTICLE_SIZE > in.Left()) return false;
    section.particles.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        section.particles.push_back(ReadParticle(in.Take(SAVE_PARTICLE_SIZE)));
    image.particles.push_back(std::move(section));
    return true;
}

// One map of the section: its header and width x height cells; nothing when they are not
// all there.
std::optional<TileMap> ReadMap(Cursor& in) {
    if (in.Left() < MAP_FILE_HEADER_SIZE) return std::nullopt;
    // Works on a copy, so a map that does not fit leaves the caller's position at its header and
    // those bytes end up in the tail.
    Cursor ahead = in;
    TileMap map = ReadMapFileHeader(ahead.Take(MAP_FILE_HEADER_SIZE));
    if (map.width < 0 || map.height < 0) return std::nullopt;
    // One byte per cell: a 20 x 15 map needs 300 bytes after its header.
    const uint64_t cells = static_cast<uint64_t>(map.width) * static_cast<uint64_t>(map.height);
    if (cells > ahead.Left()) return std::nullopt;
    const uint8_t* first = ahead.Take(static_cast<size_t>(cells));
    map.cells.assign(first, first + cells);
    // A map of no area still holds one cell in memory. SaveAppendMaps writes width x height cells,
    // so this one is not written back.
    if (map.cells.empty()) map.cells.push_back(0);
    in = ahead;
    return map;
}

// With a count, every one of that many maps must be there or the parse fails. Without one, maps
// are read until the next does not fit, and that is a success.
bool ReadMaps(Cursor& in, std::optional<size_t> mapCount, SaveImage& image) {
    while (!mapCount || image.maps.size() < *mapCount) {
        std::optional<TileMap> map = ReadMap(in);
        if (!map) return !mapCount;
        image.maps.push_back(std::move(*map));
    }
    return true;
}

}  // namespace

void SaveAppendFixedPart(std::vector<uint8_t>& out, int32_t sceneNumber,
                         std::span<const int32_t, GLOBAL_VAR_COUNT> globals,
                         const EventFileHeader& header, std::span<const EventRecord> events,
                         const EventFileTrailer& trailer) {
    out.reserve(out.size() + SaveFixedSize(events.size()));
    AppendInt(out, sceneNumber);
    for (int32_t value : globals) AppendInt(out, value);
    EventFileHeader written = header;
    // The count comes from the span, not from the caller's header, so it agrees with the records
    // that follow.
    written.eventCount = static_cast<int32_t>(events.size());
    WriteEventFileHeader(written, Grow(out, EVENT_FILE_HEADER_SIZE));
    uint8_t* records = Grow(out, EVENT_RECORD_SIZE * events.size());
    if (!events.empty()) std::memcpy(records, events.data(), EVENT_RECORD_SIZE * events.size());
    // Zeroes the storage word in the written copy only; the caller's records keep theirs. The
    // extra 4 is there because field offsets count from 4 bytes into a record.
    for (size_t i = 0; i < events.size(); ++i)
        if (KindIsEmitter(events[i].Kind()))
            base::StoreLE<int32_t>(records, EVENT_RECORD_SIZE * i + 4 + EMITTER_PARTICLES, 0);
    WriteEventFileTrailer(trailer, Grow(out, EVENT_FILE_TRAILER_SIZE));
}

void SaveAppendParticles(std::vector<uint8_t>& out, int32_t event,
                         std::span<const Particle> particles) {
    // The head is 10 bytes: mark, tag, event at 2 and count at 6. Three particles make a section
    // of 130 bytes.
    uint8_t* bytes = Grow(out, SAVE_PARTICLES_HEAD_SIZE + SAVE_PARTICLE_SIZE * particles.size());
    bytes[0] = kSectionMark;
    bytes[1] = kParticlesTag;
    base::StoreLE<int32_t>(bytes, 2, event);
    base::StoreLE<int32_t>(bytes, 6, static_cast<int32_t>(particles.size()));
    bytes += SAVE_PARTICLES_HEAD_SIZE;
    for (const Particle& particle : particles) {
        base::StoreLE<int32_t>(bytes, 0, particle.life);
        for (size_t i = 0; i < std::size(kParticleFloats); ++i)
            base::StoreLE<float>(bytes, 4 + 4 * i, particle.*kParticleFloats[i]);
        // The trail word sits at 36, after the life word and 8 floats.
        base::StoreLE<uint32_t>(bytes, 36, 0);
        bytes += SAVE_PARTICLE_SIZE;
    }
}

void SaveAppendMaps(std::vector<uint8_t>& out, std::span<const TileMap> maps) {
    out.push_back(kSectionMark);
    out.push_back(kMapsTag);
    for (const TileMap& map : maps) {
        WriteMapFileHeader(map, Grow(out, MAP_FILE_HEADER_SIZE));
        // width x height cells, as the map reader guarantees them; any missing are written as 0.
        const size_t cells = static_cast<size_t>(std::max(map.width, 0)) *
                             static_cast<size_t>(std::max(map.height, 0));
        // A 4 x 3 map holding 10 cells copies 10 and gets 2 zeros. Surplus cells are left out, as
        // the reader finds the next map by width x height alone.
        const size_t held = std::min(cells, map.cells.size());
        out.insert(out.end(), map.cells.begin(), map.cells.begin() + held);
        out.resize(out.size() + cells - held);
    }
}

std::vector<uint8_t> SaveBytes(const SaveImage& image) {
    std::vector<uint8_t> out;
    SaveAppendFixedPart(out, image.sceneNumber, image.globals, image.header, image.events,
                        image.trailer);
    for (const SaveParticles& section : image.particles)
        SaveAppendParticles(out, section.event, section.particles);
    SaveAppendMaps(out, image.maps);
    out.insert(out.end(), image.tail.begin(), image.tail.end());
    return out;
}

std::optional<SaveImage> SaveParse(std::span<const uint8_t> file, std::optional<size_t> mapCount) {
    if (file.size() < SAVE_RECORDS_OFFSET) return std::nullopt;
    SaveImage image;
    Cursor in(file, 0);
    image.sceneNumber = in.TakeInt();
    for (int32_t& value : image.globals) value = in.TakeInt();
    image.header = ReadEventFileHeader(in.Take(EVENT_FILE_HEADER_SIZE));
    const int32_t eventCount = image.header.eventCount;
    // Tested before the count is used as a size, so a negative one cannot become a huge
    // allocation.
    if (eventCount < 0 || eventCount > EVENT_FILE_MAX_EVENTS) return std::nullopt;
    const size_t count = static_cast<size_t>(eventCount);
    // The part before the records is already consumed, so only the records and the trailer are
    // still needed.
    if (in.Left() < SaveFixedSize(count) - SAVE_RECORDS_OFFSET) return std::nullopt;
    image.events.resize(count);
    if (count > 0)
        std::memcpy(image.events.data(), in.Take(EVENT_RECORD_SIZE * count),
                    EVENT_RECORD_SIZE * count);
    for (EventRecord& record : image.events) ClearAddressWord(record);
    image.trailer = ReadEventFileTrailer(in.Take(EVENT_FILE_TRAILER_SIZE));

    while (in.Left() > 0) {
        // Bytes that start no section are skipped one at a time; they are not kept, only noted in
        // gaps. The second test catches a mark that is the last byte and so has no tag.
        if (*in.Take(1) != kSectionMark || in.Left() == 0) {
            image.gaps = true;
            continue;
        }
        const uint8_t tag = *in.Take(1);
        if (tag == kParticlesTag) {
            if (!ReadParticles(in, image)) return std::nullopt;
        } else if (tag == kMapsTag) {
            if (!ReadMaps(in, mapCount, image)) return std::nullopt;
            // Whatever follows the maps is kept unread, so that SaveBytes can write it back.
            const uint8_t* rest = in.Take(in.Left());
            image.tail.assign(rest, file.data() + file.size());
            return image;
        } else {
            image.gaps = true;
        }
    }
    return std::nullopt;  // no map section: the file was cut short
}

}  // namespace runtime
