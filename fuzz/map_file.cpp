// The map file reader on any bytes: what it accepts keeps the guarantees its users rely on (the
// source form's round trip has a target of its own).
#include "runtime/data/map_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    const std::optional<runtime::TileMap> map = runtime::MapParse(file);
    if (!map) return 0;
    const int64_t cells = int64_t{map->width} * map->height;
    if (map->width < 0 || map->height < 0 || cells > runtime::MAP_MAX_CELLS) std::abort();
    if (map->cells.size() != static_cast<size_t>(cells > 0 ? cells : 1)) std::abort();
    return 0;
}
