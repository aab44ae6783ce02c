// The source form of the scene file: entries by kind name under the scene they belong to, their
// texts in UTF-8, in file order.
#include "base/bytes.h"
#include "runtime/scene/scene_file.h"
#include "tools/gamedata/source_form.h"
#include "tools/gamedata/source_syntax.h"

namespace gamedata {
namespace {

using syntax::LineReader;

// Pairs an entry kind's number with its word in the source. KindText searches the table one way
// and ReadKind the other, so a row added here is both printed and read.
struct KindName {
    int32_t kind;
    std::string_view name;
};

constexpr KindName kKindNames[] = {
    {runtime::SCENESET_TITLE, "title"},     {runtime::SCENESET_WIDTH, "width"},
    {runtime::SCENESET_HEIGHT, "height"},   {runtime::SCENESET_ASKFULLSCREEN, "ask-full-screen"},
    {runtime::SCENESET_COLOR32, "color32"}, {runtime::SCENESET_ANGLESTEPS, "angle-steps"},
    {runtime::SCENERES_IMAGE, "image"},     {runtime::SCENERES_IMAGE3D, "image3d"},
    {runtime::SCENERES_SOUND, "sound"},     {runtime::SCENERES_MUSIC, "music"},
    {runtime::SCENERES_MAP, "map"},         {runtime::SCENERES_EVENTS, "events"},
    {runtime::SCENERES_TEXT, "text"},       {runtime::SCENERES_SAVENAME, "save-name"},
    {runtime::SCENERES_FONT, "font"},
};

// A kind without a row comes out as its number, which ReadKind takes back, so entries of unlisted
// kinds still survive a dump and a compile.
std::string KindText(int32_t kind) {
    for (const KindName& named : kKindNames)
        if (named.kind == kind) return std::string(named.name);
    return std::to_string(kind);
}

bool ReadKind(const LineReader& line, int32_t& kind) {
    for (const KindName& named : kKindNames)
        if (line.Is(0, named.name)) {
            kind = named.kind;
            return true;
        }
    // The word is tested as an integer first so that a misspelt name is reported as an unknown
    // kind, while a number such as 5000000000 gets Int32's range message.
    if (!line.line().tokens[0].string && syntax::ParseInteger(line.line().tokens[0].text))
        return line.Int32(0, kind);
    return line.Error("unknown entry kind \"" + line.line().tokens[0].text + "\"");
}

// The whole 128-byte field, up to its last non-zero byte: bytes after a first NUL are kept.
std::string_view StoredText(const runtime::SceneEntry& entry) {
    std::string_view text(
        reinterpret_cast<const char*>(entry.bytes + runtime::SceneEntry::kTextOffset),
        runtime::SCENE_TEXT_SIZE);
    // The view points into the entry and lives no longer than it. Trailing zeros are dropped:
    // "AB", a zero, "C" and zeros give the four bytes up to "C", and an all-zero field gives an
    // empty view.
    const size_t last = text.find_last_not_of('\0');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// A decimal number is written bare (settings read well that way), anything else quoted.
std::string ValueText(std::string_view text) {
    // "-12" and "007" stay bare; "1-2", a lone "-" and the empty text are quoted. The digits are
    // copied, not converted, so leading zeros survive.
    const bool number = !text.empty() &&
                        text.find_first_not_of("-0123456789") == std::string_view::npos &&
                        text.find('-', 1) == std::string_view::npos && text != "-";
    if (number) return std::string(text);
    std::string quoted = "\"";
    return quoted.append(syntax::EscapeCp932(text, syntax::Quoting::String)).append("\"");
}

}  // namespace

std::string PrintSceneSource(const SceneFileSource& source) {
    std::string out = "scene-file\n";
    if (source.last) out += "last " + std::to_string(*source.last) + "\n";
    bool first = true;
    int32_t scene = 0;
    for (const runtime::SceneEntry& entry : source.entries) {
        // A heading is due whenever the scene differs from that of the entry before, so scenes 1,
        // 1, 2, 1 print [1], [2], [1] and file order is kept. `first` is needed because a first
        // entry of scene 0 equals the starting value.
        if (first || entry.Scene() != scene) {
            scene = entry.Scene();
            out.append("[").append(std::to_string(scene)).append("]\n");
            first = false;
        }
        out += "  " + KindText(entry.Kind()) + " " + ValueText(StoredText(entry)) + "\n";
    }
    return out + syntax::FormatTail(source.tail);
}

std::optional<SceneFileSource> ParseSceneSource(std::string_view text, std::string* error) {
    std::optional<std::vector<syntax::Line>> lines = syntax::Tokenize(text, error);
    if (!lines) return std::nullopt;
    if (lines->empty()) {
        if (error) *error = "line 1: expected \"scene-file\"";
        return std::nullopt;
    }
    SceneFileSource source;
    std::optional<int32_t> scene;  // the scene of the entries that follow
    for (size_t n = 0; n < lines->size(); ++n) {
        const LineReader line((*lines)[n], error);
        bool ok = true;
        if (n == 0) {
            ok = line.Expect(0, "scene-file") && line.End(1);
        } else if (line.Is(0, "last")) {
            int32_t last = 0;
            ok = line.Int32(1, last) && line.End(2);
            source.last = last;
        } else if (line.Is(0, "tail")) {
            for (size_t i = 1; ok && i < line.line().tokens.size(); ++i) {
                uint8_t byte = 0;
                ok = line.Byte(i, byte);
                source.tail.push_back(byte);
            }
        } else if (!source.tail.empty()) {
            ok = line.Error("nothing may follow the tail");
        } else if (line.Is(0, "[")) {
            int32_t number = 0;
            ok = line.Int32(1, number) && line.Expect(2, "]") && line.End(3);
            scene = number;
        } else {
            runtime::SceneEntry entry;
            int32_t kind = 0;
            // End(2) rejects extra words but passes a line with the kind alone, so the count is
            // checked below before tokens[1] is read.
            ok = ReadKind(line, kind) && line.End(2);
            if (ok && !scene) ok = line.Error("an entry before the first [scene]");
            if (ok && line.line().tokens.size() < 2) ok = line.Error("expected the entry's text");
            const std::string& value = ok ? line.line().tokens[1].text : std::string();
            // A quoted text is counted in CP932 bytes, since Tokenize has already converted it, so
            // a two-byte character counts twice. Exactly 128 fits, with no room kept for a
            // terminator.
            if (ok && value.size() > runtime::SCENE_TEXT_SIZE)
                ok = line.Error("a text holds at most 128 bytes");
            if (ok) {
                entry.SetScene(*scene);
                entry.SetKind(kind);
                entry.SetText(value);
                source.entries.push_back(entry);
            }
        }
        if (!ok) return std::nullopt;
    }
    return source;
}

std::optional<SceneFileSource> ReadSceneFile(std::span<const uint8_t> file) {
    std::optional<std::vector<runtime::SceneEntry>> entries = runtime::SceneParseFile(file);
    if (!entries) return std::nullopt;
    SceneFileSource source;
    const int32_t last = base::LoadLE<int32_t>(file.data(), 0);
    // The stored number is kept only when it disagrees with the entries read: 3 with four entries
    // is left out, 9 with four is recorded. The sum is in 64 bits because adding 1 to INT32_MAX
    // would overflow.
    if (static_cast<int64_t>(last) + 1 != static_cast<int64_t>(entries->size())) source.last = last;
    // Must be worked out before the entries are moved out below.
    const size_t used =
        runtime::SCENE_FILE_HEADER_SIZE + entries->size() * runtime::SCENE_ENTRY_SIZE;
    source.tail.assign(file.begin() + static_cast<std::ptrdiff_t>(used), file.end());
    source.entries = std::move(*entries);
    return source;
}

bool IsWholeSceneFile(std::span<const uint8_t> file) {
    // The length test comes before the load of the first word. A bare header passes when that word
    // is -1, since it then promises zero entries.
    if (file.size() < runtime::SCENE_FILE_HEADER_SIZE) return false;
    const size_t records = file.size() - runtime::SCENE_FILE_HEADER_SIZE;
    const int64_t last = base::LoadLE<int32_t>(file.data(), 0);
    return records % runtime::SCENE_ENTRY_SIZE == 0 &&
           last + 1 == static_cast<int64_t>(records / runtime::SCENE_ENTRY_SIZE);
}

}  // namespace gamedata
