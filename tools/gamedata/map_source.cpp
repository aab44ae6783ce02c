// The source form of map files: the header numbers by name, then the cells as rows of
// hexadecimal bytes, one text line per map row.
#include <algorithm>

#include "tools/gamedata/source_form.h"
#include "tools/gamedata/source_syntax.h"

namespace gamedata {
namespace {

using syntax::LineReader;

// Appends to out, and bytes read before a bad token stay there. Both callers give up the whole
// parse on false, so a partial row is not used.
bool ReadBytes(const LineReader& line, size_t first, std::vector<uint8_t>& out) {
    for (size_t i = first; i < line.line().tokens.size(); ++i) {
        uint8_t byte = 0;
        if (!line.Byte(i, byte)) return false;
        out.push_back(byte);
    }
    return true;
}

}  // namespace

// The order of the lines matters for reading back: ParseMapSource needs width and height before
// "cells", and accepts nothing but the rows and the tail after it.
std::string PrintMapSource(const MapSource& source) {
    const runtime::TileMap& map = source.map;
    std::string out = "map\n";
    out += "width " + std::to_string(map.width) + "\n";
    out += "height " + std::to_string(map.height) + "\n";
    out += "tile-size " + std::to_string(map.tileSize) + "\n";
    out += "sheet " + std::to_string(map.sheetImage) + "\n";
    out += "tiles-per-row " + std::to_string(map.tilesPerRow) + "\n";
    out += "outside " + std::to_string(map.outsideTile) + "\n";
    out += "area " + std::to_string(map.areaWidth) + " " + std::to_string(map.areaHeight) + "\n";
    out += "cells\n";
    // A map of width 0 prints no rows, whatever its height. The parser expects none in that case.
    if (map.width > 0)
        for (int32_t y = 0; y < map.height; ++y) {
            // Cells lie row by row: with width 4, row 2 starts at cell 8. The cast comes before
            // the multiplication so that the product is made in size_t.
            const std::span<const uint8_t> row(
                map.cells.data() + static_cast<size_t>(y) * map.width,
                static_cast<size_t>(map.width));
            out += "  " + syntax::FormatHexBytes(row) + "\n";
        }
    return out + syntax::FormatTail(source.tail);
}

// Goes through three states by the value of rows: below 0 it reads header lines, above 0 the line
// must be a row of cells, and at 0 only tail lines may follow. Header lines may come in any order,
// and one that is left out keeps the value a new TileMap has.
std::optional<MapSource> ParseMapSource(std::string_view text, std::string* error) {
    std::optional<std::vector<syntax::Line>> lines = syntax::Tokenize(text, error);
    if (!lines) return std::nullopt;
    if (lines->empty()) {
        if (error) *error = "line 1: expected \"map\"";
        return std::nullopt;
    }
    MapSource source;
    runtime::TileMap& map = source.map;
    // The rows are appended, so the list has to start empty.
    map.cells.clear();
    int64_t rows = -1;  // rows still to come after "cells"; -1 before it
    for (size_t n = 0; n < lines->size(); ++n) {
        const LineReader line((*lines)[n], error);
        if (n == 0) {
            if (!line.Expect(0, "map") || !line.End(1)) return std::nullopt;
            continue;
        }
        bool ok = true;
        // Tested before the keywords, so while rows are due a line is read as bytes whatever its
        // first word is.
        if (rows > 0) {
            const size_t before = map.cells.size();
            ok = ReadBytes(line, 0, map.cells);
            // Compares the growth and not the total: with width 4, a line of 3 or 5 bytes fails at
            // its own line number, instead of shifting the rows after it.
            if (ok && map.cells.size() - before != static_cast<size_t>(map.width))
                ok = line.Error("a row has " + std::to_string(map.width) + " cells");
            --rows;
        } else if (line.Is(0, "tail")) {
            // Several tail lines add up, since ReadBytes appends.
            ok = rows == 0 ? ReadBytes(line, 1, source.tail) : line.Error("tail before cells");
        } else if (rows == 0) {
            // Header lines end here as well once the rows are complete, so width and height cannot
            // change after the cells were read by them.
            ok = line.Error(map.width > 0 ? "more rows than the height"
                                          : "unexpected line after the cells");
        } else if (line.Is(0, "cells")) {
            const int64_t cells = int64_t{map.width} * map.height;
            if (map.width < 0 || map.height < 0 || cells > runtime::MAP_MAX_CELLS)
                ok = line.Error("width and height must be 0 or more, with at most 16M cells");
            // With width 0 there are no row lines to wait for: width 0 and height 5 go straight to
            // the state after the cells.
            rows = map.width > 0 ? map.height : 0;
            map.cells.reserve(static_cast<size_t>(std::max<int64_t>(cells, 0)));
            ok = ok && line.End(1);
        } else if (line.Is(0, "width")) {
            ok = line.Int32(1, map.width) && line.End(2);
        } else if (line.Is(0, "height")) {
            ok = line.Int32(1, map.height) && line.End(2);
        } else if (line.Is(0, "tile-size")) {
            ok = line.Int32(1, map.tileSize) && line.End(2);
        } else if (line.Is(0, "sheet")) {
            ok = line.Int32(1, map.sheetImage) && line.End(2);
        } else if (line.Is(0, "tiles-per-row")) {
            ok = line.Int32(1, map.tilesPerRow) && line.End(2);
        } else if (line.Is(0, "outside")) {
            ok = line.Int32(1, map.outsideTile) && line.End(2);
        } else if (line.Is(0, "area")) {
            ok = line.Int32(1, map.areaWidth) && line.Int32(2, map.areaHeight) && line.End(3);
        } else {
            ok = line.Error("unknown line \"" + line.line().tokens[0].text + "\"");
        }
        if (!ok) return std::nullopt;
    }
    // Catches a text that stops early, which no single line could show. With height 3 and two rows
    // given, rows is 1 here, and without a "cells" line it is still -1. The last line read gives
    // the number for the message.
    if (rows != 0) {
        if (error)
            *error = "line " + std::to_string(lines->back().number) +
                     (rows < 0 ? ": no cells" : ": fewer rows than the height");
        return std::nullopt;
    }
    return source;
}

std::optional<MapSource> ReadMapFile(std::span<const uint8_t> file) {
    std::optional<runtime::TileMap> map = runtime::MapParse(file);
    if (!map) return std::nullopt;
    MapSource source;
    // Worked out before the map is moved away below. What lies behind the header and width times
    // height cells is the tail: a 20 by 15 map has 300 cell bytes, and the rest of the file is
    // kept as it is.
    const size_t cells = static_cast<size_t>(map->width) * map->height;
    source.tail.assign(file.begin() + runtime::MAP_FILE_HEADER_SIZE + cells, file.end());
    source.map = std::move(*map);
    return source;
}

}  // namespace gamedata
