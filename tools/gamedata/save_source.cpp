// The source form of save files: a head with the scene number and the globals, the event part
// in the form of an event data file, one block per particle section, then the map section with
// each map in the form of a map file.
#include <cstdint>
#include <cstring>
#include <string>

#include "tools/gamedata/source_form.h"
#include "tools/gamedata/source_syntax.h"

namespace gamedata {
namespace {

using runtime::SaveImage;
using syntax::LineReader;

// A line that begins with one of these words starts a new block wherever it stands, even among the
// lines of another block.
constexpr std::string_view kSaveWord = "save-file";
constexpr std::string_view kEventsWord = "event-file";
constexpr std::string_view kParticlesWord = "particle-section";
constexpr std::string_view kMapsWord = "map-section";
constexpr std::string_view kMapWord = "map";
// More particles than a section of a source may hold.
constexpr int64_t kMaxParticles = int64_t{1} << 24;

// A run of the source's lines that one block keyword heads.
struct Block {
    // Both word and text are views into the source given to SplitBlocks, so a Block must not
    // outlive that string. The text includes the keyword's own line.
    std::string_view word;
    int32_t firstLine = 0;  // 1-based
    std::string_view text;
};

// Gives an empty view for a blank or comment line. A "#" also ends a word, so "map#x" yields
// "map".
std::string_view FirstWordOf(std::string_view line) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#') return {};
    const size_t last = line.find_first_of(" \t\r#", first);
    // When nothing ends the word, npos as the length takes the rest of the line. For "  map 3",
    // first is 2 and last is 5, so three characters are taken.
    return line.substr(first, last == std::string_view::npos ? last : last - first);
}

bool IsBlockWord(std::string_view word) {
    return word == kSaveWord || word == kEventsWord || word == kParticlesWord ||
           word == kMapsWord || word == kMapWord;
}

// Cuts the source at every line that starts with a block keyword.
std::vector<Block> SplitBlocks(std::string_view source) {
    std::vector<Block> blocks;
    std::vector<size_t> starts;
    size_t at = 0;
    int32_t number = 0;
    while (at < source.size()) {
        size_t end = source.find('\n', at);
        // A last line without a newline ends at the end of the source; at then moves past the size
        // and stops the loop.
        if (end == std::string_view::npos) end = source.size();
        ++number;
        const std::string_view word = FirstWordOf(source.substr(at, end - at));
        if (IsBlockWord(word)) {
            blocks.push_back({word, number, {}});
            starts.push_back(at);
        }
        at = end + 1;
    }
    // This extra start closes the last block. With blocks at 0 and 40 in a source of 100
    // characters, starts is {0, 40, 100} and the texts cover 0 to 40 and 40 to 100.
    starts.push_back(source.size());
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i].text = source.substr(starts[i], starts[i + 1] - starts[i]);
    return blocks;
}

// A block's text for the parser of its kind, with blank lines in front so that the parser's
// messages give the line numbers of the whole source.
std::string Numbered(const Block& block) {
    return std::string(static_cast<size_t>(block.firstLine - 1), '\n') + std::string(block.text);
}

// Returns false so that a caller can report and fail in one return statement. A null error drops
// the message.
bool Fail(std::string* error, int32_t line, const std::string& message) {
    if (error) *error = "line " + std::to_string(line) + ": " + message;
    return false;
}

bool ReadHead(const Block& block, SaveImage& save, std::string* error) {
    // The padded string is gone after this statement, so the code below relies on the tokens
    // holding their own text.
    std::optional<std::vector<syntax::Line>> lines = syntax::Tokenize(Numbered(block), error);
    // Taking front() relies on the block's text starting with its keyword line, which SplitBlocks
    // ensures.
    if (!lines || !LineReader(lines->front(), error).End(1)) return false;
    for (size_t n = 1; n < lines->size(); ++n) {
        const LineReader line((*lines)[n], error);
        const std::string& word = line.line().tokens[0].text;
        bool ok = true;
        if (line.Is(0, "scene")) {
            ok = line.Int32(1, save.sceneNumber) && line.End(2);
        } else if (line.Is(0, "tail")) {
            for (size_t i = 1; ok && i < line.line().tokens.size(); ++i) {
                uint8_t byte = 0;
                ok = line.Byte(i, byte);
                save.tail.push_back(byte);
            }
        } else if (word.size() >= 2 && word[0] == 'g') {
            const std::optional<int64_t> k = syntax::ParseInteger(word.substr(1));
            // The index must be below GLOBAL_VAR_COUNT. A leading zero is refused unless it is the
            // whole number, so "g0" passes and "g07" does not. A global named twice keeps the
            // later value.
            if (!k || *k < 0 || *k >= runtime::GLOBAL_VAR_COUNT ||
                (word[1] == '0' && word.size() > 2))
                return line.Error("no global \"" + word + "\"");
            ok = line.Expect(1, "=") && line.Int32(2, save.globals[static_cast<size_t>(*k)]) &&
                 line.End(3);
        } else {
            ok = line.Error("unknown line \"" + word + "\"");
        }
        if (!ok) return false;
    }
    return true;
}

bool ReadEvents(const Block& block, SaveImage& save, std::string* error) {
    std::optional<EventFileSource> events = ParseEventSource(Numbered(block), error);
    if (!events) return false;
    // Bytes after the whole save belong to the tail line in the head, so a tail here would have no
    // place in SaveImage.
    if (events->size || !events->tail.empty())
        return Fail(error, block.firstLine, "the event part of a save has no size and no tail");
    // The eventCount copied with the header is set again at the end of ParseSaveSource from the
    // number of events.
    save.header = events->header;
    save.events = std::move(events->events);
    save.trailer = events->trailer;
    return true;
}

bool ReadParticleSection(const Block& block, SaveImage& save, std::string* error) {
    std::optional<std::vector<syntax::Line>> lines = syntax::Tokenize(Numbered(block), error);
    if (!lines) return false;
    const LineReader head(lines->front(), error);
    runtime::SaveParticles section;
    int64_t count = 0;
    // The count is held to kMaxParticles before the resize below, so a wrong number gives an error
    // instead of a huge allocation.
    if (!head.Int32(1, section.event) || !head.Expect(2, "count") ||
        !head.Integer(3, 0, kMaxParticles, count) || !head.End(4))
        return false;
    // Slots without a line stay as resize made them. PrintSaveSource depends on this when it
    // leaves out free slots.
    section.particles.resize(static_cast<size_t>(count));
    for (size_t n = 1; n < lines->size(); ++n) {
        const LineReader line((*lines)[n], error);
        int64_t slot = 0;
        // ParticleText writes the colon right after the slot number, yet it is read as a token of
        // its own, which puts the life at token 3. With a count of 3 the slots are 0 to 2; with a
        // count of 0 no slot line is accepted.
        if (!line.Expect(0, "slot") || !line.Integer(1, 0, count - 1, slot) || !line.Expect(2, ":"))
            return false;
        runtime::Particle& particle = section.particles[static_cast<size_t>(slot)];
        size_t i = 4;
        if (!line.Int32(3, particle.life)) return false;
        // Float moves i past what it reads, so End(i) then checks that nothing is left. The order
        // of the fields must stay the same as in ParticleText, or values would change places
        // without an error.
        for (float* value : {&particle.x, &particle.y, &particle.w, &particle.h, &particle.vx,
                             &particle.vy, &particle.heading, &particle.speed})
            if (!line.Float(i, *value)) return false;
        if (!line.End(i)) return false;
    }
    save.particles.push_back(std::move(section));
    return true;
}

// The line "map-section" alone: the maps follow as blocks of their own.
bool ReadMapSectionHead(const Block& block, std::string* error) {
    std::optional<std::vector<syntax::Line>> lines = syntax::Tokenize(Numbered(block), error);
    if (!lines) return false;
    // A "map" line would have opened its own block, so a second line in this one is something else
    // and is reported at its own line.
    return LineReader(lines->front(), error).End(1) &&
           (lines->size() == 1 || LineReader((*lines)[1], error).Error("expected \"map\""));
}

bool ReadMap(const Block& block, SaveImage& save, std::string* error) {
    std::optional<MapSource> map = ParseMapSource(Numbered(block), error);
    if (!map) return false;
    if (!map->tail.empty())
        return Fail(error, block.firstLine, "a map of a save has no tail; the save's goes first");
    // Maps are added in the order of their blocks, the order in which PrintSaveSource writes them.
    save.maps.push_back(std::move(map->map));
    return true;
}

std::string ParticleText(int32_t slot, const runtime::Particle& p) {
    std::string text = "  slot ";
    text.append(std::to_string(slot)).append(": ").append(std::to_string(p.life));
    for (float value : {p.x, p.y, p.w, p.h, p.vx, p.vy, p.heading, p.speed})
        text.append(" ").append(syntax::FormatFloat(value));
    return text.append("\n");
}

// A slot whose every byte is 0.
bool IsFree(const runtime::Particle& particle) {
    const runtime::Particle free;
    // Comparing bytes and not values matters for -0.0, which equals 0 as a float but has its sign
    // bit set. Such a slot is not free and is printed, so the sign is kept.
    return std::memcmp(&particle, &free, sizeof particle) == 0;
}

}  // namespace

std::optional<SaveImage> ParseSaveSource(std::string_view source, std::string* error) {
    const std::vector<Block> blocks = SplitBlocks(source);
    if (blocks.empty() || blocks[0].word != kSaveWord) {
        Fail(error, 1, "expected \"save-file\"");
        return std::nullopt;
    }
    SaveImage save;
    // The blocks in file order: the head, the events, the particle sections, the map section
    // and its maps.
    enum Stage { HEAD, EVENTS, PARTICLES, MAPS } stage = HEAD;
    // The stage only moves forward. The event part is taken once, any number of particle sections
    // may follow it, and the map section is taken once, after which only maps are accepted. The
    // first block that fails ends the parse.
    for (const Block& block : blocks) {
        bool ok = true;
        // The address test lets only the first block be the head; a second "save-file" falls
        // through to the out of order error.
        if (block.word == kSaveWord && &block == &blocks[0]) {
            ok = ReadHead(block, save, error);
        } else if (block.word == kEventsWord && stage == HEAD) {
            ok = ReadEvents(block, save, error);
            stage = EVENTS;
        } else if (block.word == kParticlesWord && (stage == EVENTS || stage == PARTICLES)) {
            ok = ReadParticleSection(block, save, error);
            stage = PARTICLES;
        } else if (block.word == kMapsWord && (stage == EVENTS || stage == PARTICLES)) {
            ok = ReadMapSectionHead(block, error);
            stage = MAPS;
        } else if (block.word == kMapWord && stage == MAPS) {
            ok = ReadMap(block, save, error);
        } else {
            ok = Fail(error, block.firstLine, std::string(block.word).append(" out of order"));
        }
        if (!ok) return std::nullopt;
    }
    // Reaching MAPS proves that the event part came first, since the map section is refused before
    // it. A map section with no maps is accepted.
    if (stage != MAPS) {
        Fail(error, blocks.back().firstLine, "expected the event part and then \"map-section\"");
        return std::nullopt;
    }
    // The count is taken from the events themselves, so the two cannot disagree in a parsed save.
    save.header.eventCount = static_cast<int32_t>(save.events.size());
    return save;
}

std::string PrintSaveSource(const SaveImage& save) {
    std::string out = std::string(kSaveWord) + "\n";
    out += "scene " + std::to_string(save.sceneNumber) + "\n";
    // Globals that are 0 are left out, so reading the source back relies on a new SaveImage
    // starting with zeros there.
    for (size_t k = 0; k < save.globals.size(); ++k)
        if (save.globals[k] != 0)
            out.append("g")
                .append(std::to_string(k))
                .append(" = ")
                .append(std::to_string(save.globals[k]))
                .append("\n");
    out += syntax::FormatTail(save.tail);

    // The size and tail are left unset, because ReadEvents refuses an event part that has either.
    EventFileSource events;
    events.header = save.header;
    events.events = save.events;
    events.trailer = save.trailer;
    out.append("\n").append(PrintEventSource(events));

    for (const runtime::SaveParticles& section : save.particles) {
        // The count covers all slots, also the free ones skipped below. Four slots with only slot
        // 2 in use print "count 4" and a single slot line, and the parser restores the other three
        // from the count.
        out.append("\n").append(kParticlesWord).append(" ").append(std::to_string(section.event));
        out.append(" count ").append(std::to_string(section.particles.size())).append("\n");
        for (size_t slot = 0; slot < section.particles.size(); ++slot)
            if (!IsFree(section.particles[slot]))
                out += ParticleText(static_cast<int32_t>(slot), section.particles[slot]);
    }
    out.append("\n").append(kMapsWord).append("\n");
    // The empty tail matches ReadMap, which refuses a map with one.
    for (const runtime::TileMap& map : save.maps) out += PrintMapSource({map, {}});
    return out;
}

std::optional<SaveImage> ReadSaveFile(std::span<const uint8_t> file) {
    std::optional<SaveImage> save = runtime::SaveParse(file, std::nullopt);
    // A save that parses but has gaps set is refused in the same way as one that does not parse,
    // so the caller cannot tell the two apart.
    if (!save || save->gaps) return std::nullopt;
    return save;
}

}  // namespace gamedata
