// The source form of replay files: the seed, the count when it is not the number of entries,
// one line per entry with its pad state by name and its frames, and the bytes after them.
#include <string>

#include "tools/gamedata/source_form.h"
#include "tools/gamedata/source_syntax.h"

namespace gamedata {
namespace {

using commands::InputRecordEntry;
using commands::ReplayFile;
using syntax::LineReader;

// The pad bits by name, bit 0 first; 0 is "-" and the end mark "end".
constexpr const char* kBitNames[8] = {"up", "right", "down", "left", "b1", "b2", "b3", "b4"};

// The test for PADBITS_END comes before the bit loop, so the end mark prints as one word and not
// as a list of buttons. Other values join the names of their set bits from bit 0 up: 0x11 has bits
// 0 and 4 and gives "up+b1", which ReadBits turns back into 0x11.
std::string BitsName(uint8_t bits) {
    if (bits == 0) return "-";
    if (bits == commands::PADBITS_END) return "end";
    std::string name;
    for (int32_t k = 0; k < 8; ++k) {
        if (((bits >> k) & 1) == 0) continue;
        if (!name.empty()) name += "+";
        name += kBitNames[k];
    }
    return name;
}

// Names joined by "+", "-", "end", or a number 0-255.
bool ReadBits(const LineReader& line, size_t i, uint8_t& bits) {
    if (i >= line.line().tokens.size()) return line.Error("an entry needs its pad state");
    const std::string& word = line.line().tokens[i].text;
    if (word == "-") return bits = 0, true;
    if (word == "end") return bits = commands::PADBITS_END, true;
    if (const std::optional<int64_t> number = syntax::ParseInteger(word)) {
        if (*number < 0 || *number > 255) return line.Error("pad bits are 0 to 255");
        return bits = static_cast<uint8_t>(*number), true;
    }
    bits = 0;
    size_t at = 0;
    // The test is <= so that a "+" at the end still leaves an empty last part, which matches no
    // name and is refused. For "up+b1" the parts start at 0 and 3; at then becomes 6, past the
    // size of 5, and the loop ends.
    while (at <= word.size()) {
        // With no further "+", find gives npos, and min cuts that to the word's end.
        const size_t plus = std::min(word.find('+', at), word.size());
        const std::string part = word.substr(at, plus - at);
        int32_t k = 0;
        while (k < 8 && part != kBitNames[k]) ++k;
        if (k == 8) return line.Error("unknown pad state \"" + part + "\"");
        // The shift binds tighter than the or. A name given twice sets the same bit again and
        // changes nothing.
        bits = static_cast<uint8_t>(bits | 1 << k);
        at = plus + 1;
    }
    return true;
}

// Token 0 is the keyword, so the pad state is token 1 and the frames token 2. Without the word
// "spare" the spare bytes keep the values the new entry started with.
bool ReadEntry(const LineReader& line, InputRecordEntry& entry) {
    if (!ReadBits(line, 1, entry.bits) || !line.Int32(2, entry.frames)) return false;
    if (line.End(3)) return true;
    return line.Expect(3, "spare") && line.Byte(4, entry.spare[0]) &&
           line.Byte(5, entry.spare[1]) && line.Byte(6, entry.spare[2]) && line.End(7);
}

}  // namespace

std::string PrintReplaySource(const ReplayFile& file) {
    std::string out = "replay-file\n";
    out += "seed " + std::to_string(file.seed) + "\n";
    // Printed when it disagrees with the entries, since ParseReplaySource fills in the number of
    // entries when it meets no count line.
    if (file.count != static_cast<int32_t>(file.entries.size()))
        out += "count " + std::to_string(file.count) + "\n";
    for (const InputRecordEntry& entry : file.entries) {
        out += "entry " + BitsName(entry.bits) + " " + std::to_string(entry.frames);
        if (entry.spare[0] || entry.spare[1] || entry.spare[2])
            out += " spare " + syntax::FormatHexBytes(entry.spare);
        out += "\n";
    }
    return out + syntax::FormatTail(file.tail);
}

std::optional<ReplayFile> ParseReplaySource(std::string_view text, std::string* error) {
    std::optional<std::vector<syntax::Line>> lines = syntax::Tokenize(text, error);
    if (!lines) return std::nullopt;
    ReplayFile file;
    bool counted = false;
    for (size_t n = 0; n < lines->size(); ++n) {
        const LineReader line((*lines)[n], error);
        bool ok = true;
        // The header must be the first tokenized line and stand alone. After it the other lines
        // may come in any order: a repeated seed or count replaces the earlier one, while entry
        // and tail lines add to what is there.
        if (n == 0) {
            ok = line.Expect(0, "replay-file") && line.End(1);
        } else if (line.Is(0, "seed")) {
            int32_t seed = 0;
            ok = line.Int32(1, seed) && line.End(2);
            file.seed = static_cast<uint32_t>(seed);
        } else if (line.Is(0, "count")) {
            ok = line.Int32(1, file.count) && line.End(2);
            counted = true;
        } else if (line.Is(0, "entry")) {
            if (file.entries.size() == commands::REPLAY_MAX_ENTRIES)
                ok = line.Error("a replay holds at most 65535 entries");
            // When the limit check has failed, ok stops the && before emplace_back, so no further
            // entry is added.
            ok = ok && ReadEntry(line, file.entries.emplace_back());
        } else if (line.Is(0, "tail")) {
            for (size_t i = 1; ok && i < line.line().tokens.size(); ++i)
                ok = line.Byte(i, file.tail.emplace_back());
        } else {
            ok = line.Error("unknown line \"" + line.line().tokens[0].text + "\"");
        }
        if (!ok) return std::nullopt;
    }
    // With no lines the loop never ran, so the missing header has to be reported here.
    if (lines->empty()) {
        if (error) *error = "line 1: expected \"replay-file\"";
        return std::nullopt;
    }
    // This waits until after the loop because entries may follow at any point.
    if (!counted) file.count = static_cast<int32_t>(file.entries.size());
    return file;
}

std::optional<ReplayFile> ReadReplayFile(std::span<const uint8_t> file) {
    if (file.size() < commands::REPLAY_HEADER_SIZE) return std::nullopt;
    return commands::ReplayParse(file);
}

// The smallest whole replay is a header and one entry, the end mark. Nothing may follow that mark,
// so the tail must be empty and the last entry must be PADBITS_END.
bool IsWholeReplayFile(std::span<const uint8_t> file) {
    if (file.size() < commands::REPLAY_HEADER_SIZE + commands::REPLAY_ENTRY_SIZE) return false;
    const ReplayFile replay = commands::ReplayParse(file);
    return replay.complete && replay.tail.empty() && !replay.entries.empty() &&
           replay.entries.back().bits == commands::PADBITS_END;
}

}  // namespace gamedata
