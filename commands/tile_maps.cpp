#include "commands/tile_maps.h"

#include <algorithm>
#include <cstdlib>

#include "runtime/data/map_file.h"
#include "runtime/script/command_operands.h"

namespace commands {

using namespace runtime;

namespace {

// The sides of the collision and slope routines.
constexpr int32_t SIDE_UP = 1, SIDE_RIGHT = 2, SIDE_DOWN = 4, SIDE_LEFT = 8;

// The map of a tile-map event that positions can be divided into: tiles of a positive size.
TileMap* TiledMap(const EventRecord* event) {
    TileMap* map = MapOfEvent(event);
    return map != nullptr && map->tileSize > 0 ? map : nullptr;
}

// The cell of a pixel coordinate: the division truncates toward zero, so -(tile - 1)..-1 fall
// into cell 0. The coordinate is truncated in 64 bits, so that a position far outside the map
// stays outside it rather than wrap into it.
int64_t CellOf(double position, int64_t tile) { return base::FloatToInt64(position) / tile; }

bool OnMap(const TileMap& map, int64_t column, int64_t row) {
    return column >= 0 && row >= 0 && column < map.width && row < map.height;
}
// The index of an on-map cell (the reader keeps width x height cell bytes).
size_t CellIndex(const TileMap& map, int64_t column, int64_t row) {
    return static_cast<size_t>(row * map.width + column);
}

// The cell under pixel (var vx, var vy) of self on the map of event `mapEvent`, and its index;
// null when that is no tile map or the pixel lies off it.
uint8_t* CellAtPixel(const EventRecord& me, int32_t mapEvent, int32_t vx, int32_t vy,
                     int64_t& index) {
    TileMap* map = TiledMap(EventAt(mapEvent));
    if (map == nullptr) return nullptr;
    const int64_t column = CellOf(VarValue(me, vx), map->tileSize);
    const int64_t row = CellOf(VarValue(me, vy), map->tileSize);
    if (!OnMap(*map, column, row)) return nullptr;
    index = static_cast<int64_t>(CellIndex(*map, column, row));
    return &map->cells[static_cast<size_t>(index)];
}

// ---- Solid collision ----

struct Box {
    double left, top, right, bottom;
};
// Self's hit box at the position of the two fields.
Box HitBox(const EventRecord& me, size_t xField, size_t yField) {
    const double x = me.F32(xField), y = me.F32(yField);
    return {x + me.I32(OBJ_cHitX1), y + me.I32(OBJ_cHitY1), x + me.I32(OBJ_cHitX2),
            y + me.I32(OBJ_cHitY2)};
}
struct Cells {
    int64_t left, top, right, bottom;  // inclusive
};
Cells CellsOf(const Box& box, int64_t tile) {
    return {CellOf(box.left, tile), CellOf(box.top, tile), CellOf(box.right, tile),
            CellOf(box.bottom, tile)};
}

struct Collision {
    EventRecord& me;
    const TileMap& map;
    int32_t low, high;  // the solid values
    bool stopVelocity;
    Cells now, before;  // now: the overlapped cells, cut to the map

    bool Solid(int64_t row, int64_t column) const {
        const int32_t v = map.cells[CellIndex(map, column, row)];
        return low <= v && v <= high;
    }
    // The sides on which self entered solid cells since its previous position; a solid cell
    // the previous box already overlapped gives none.
    int32_t Contacts() const {
        int32_t flags = 0;
        for (int64_t k = now.top; k <= now.bottom; ++k) {
            for (int64_t c = now.left; c <= now.right; ++c) {
                if (!Solid(k, c)) continue;
                if (k < before.top) flags |= SIDE_UP;
                if (c > before.right) flags |= SIDE_RIGHT;
                if (k > before.bottom) flags |= SIDE_DOWN;
                if (c < before.left) flags |= SIDE_LEFT;
            }
        }
        return flags;
    }
    void Place(size_t field, double value, size_t velocity) const {
        me.SetF32(field, base::StoreFloat(value));
        if (stopVelocity) me.SetF32(velocity, 0.0f);
    }
    // Self put back against the side: on the edge of the previous box's cells, a floor or a
    // right wall half a pixel short of the next cell.
    void Resolve(int32_t side) const {
        const int64_t tile = map.tileSize;
        switch (side) {
            case SIDE_UP:
                Place(OBJ_cYnpos, double(before.top * tile) - me.I32(OBJ_cHitY1), OBJ_cYadd);
                break;
            case SIDE_DOWN:
                Place(OBJ_cYnpos, double((before.bottom + 1) * tile) - me.I32(OBJ_cHitY2) - 0.5,
                      OBJ_cYadd);
                break;
            case SIDE_LEFT:
                Place(OBJ_cXnpos, double(before.left * tile) - me.I32(OBJ_cHitX1), OBJ_cXadd);
                break;
            case SIDE_RIGHT:
                Place(OBJ_cXnpos, double((before.right + 1) * tile) - me.I32(OBJ_cHitX2) - 0.5,
                      OBJ_cXadd);
                break;
        }
    }
    // Two neighbouring sides: the rest of the entered row, then the rest of the entered column,
    // resolve their sides; a corner cell met alone yields to the velocity, the slower axis
    // being pushed back.
    int32_t ResolveCorner(int32_t vertical, int32_t horizontal) const {
        const int64_t row = vertical == SIDE_UP ? now.top : now.bottom;
        const int64_t column = horizontal == SIDE_LEFT ? now.left : now.right;
        int32_t d = 0;
        bool found = false;
        for (int64_t c = now.left; c <= now.right && !found; ++c)
            found = c != column && Solid(row, c);
        if (found) {
            Resolve(vertical);
            d |= vertical;
        }
        found = false;
        for (int64_t k = now.top; k <= now.bottom && !found; ++k)
            found = k != row && Solid(k, column);
        if (found) {
            Resolve(horizontal);
            d |= horizontal;
        }
        if (d != 0) return d;
        const int64_t vx = base::FloatToInt(me.F32(OBJ_cXadd) * 100.0);
        const int64_t vy = base::FloatToInt(me.F32(OBJ_cYadd) * 100.0);
        const int32_t side = std::abs(vx) < std::abs(vy) ? horizontal : vertical;
        Resolve(side);
        return side;
    }
    int32_t Settle(int32_t flags) const {
        switch (flags) {
            case SIDE_UP:
            case SIDE_RIGHT:
            case SIDE_DOWN:
            case SIDE_LEFT: Resolve(flags); return flags;
            case SIDE_UP | SIDE_RIGHT: return ResolveCorner(SIDE_UP, SIDE_RIGHT);
            case SIDE_RIGHT | SIDE_DOWN: return ResolveCorner(SIDE_DOWN, SIDE_RIGHT);
            case SIDE_UP | SIDE_LEFT: return ResolveCorner(SIDE_UP, SIDE_LEFT);
            case SIDE_DOWN | SIDE_LEFT: return ResolveCorner(SIDE_DOWN, SIDE_LEFT);
            default: return 0;  // opposite sides, or three or four: squeezed, left where it is
        }
    }
};

void MapCollide(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4, bool stopVelocity) {
    EventRecord* me = SelfRecord(self);
    const TileMap* map = TiledMap(EventAt(a1));
    if (me == nullptr || map == nullptr) return;
    SetRetVal(*me, 0);
    StoreVar(*me, a2, 0);
    const int64_t tile = map->tileSize;
    Cells now = CellsOf(HitBox(*me, OBJ_cXnpos, OBJ_cYnpos), tile);
    now.left = std::max<int64_t>(now.left, 0);
    now.top = std::max<int64_t>(now.top, 0);
    now.right = std::min<int64_t>(now.right, int64_t{map->width} - 1);
    now.bottom = std::min<int64_t>(now.bottom, int64_t{map->height} - 1);
    const Collision collision{
        *me, *map, a3, a4, stopVelocity, now, CellsOf(HitBox(*me, OBJ_cXpos, OBJ_cYpos), tile)};
    const int32_t flags = collision.Contacts();
    if (flags == 0) return;
    SetRetVal(*me, 1);
    StoreVar(*me, a2, collision.Settle(flags));
}

// ---- Slopes ----

enum class Probe { Centre, Edge };

// The surface of tile value a2 under (or over) the probe point rises by s = a3 / 100 pixels per
// pixel to the right from the top of its row, shifted down by a4; a floor keeps the box's bottom
// half a pixel above it, a ceiling the box's top half a pixel below it.
void Slope(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4, bool floor, Probe probe) {
    EventRecord* me = SelfRecord(self);
    const TileMap* map = TiledMap(EventAt(a1));
    if (me == nullptr || map == nullptr) return;
    SetRetVal(*me, 0);
    const float s = base::StoreFloat(a3 * 0.01);
    const double x = me->F32(OBJ_cXnpos), y = me->F32(OBJ_cYnpos);
    // The edge probe takes the box's corner that meets the slope first: uphill for a floor,
    // under the lower part for a ceiling.
    const bool leftEdge = floor == (s < 0);
    const double px = probe == Probe::Centre ? x + me->I32(OBJ_CENTRE_X)
                                             : x + me->I32(leftEdge ? OBJ_cHitX1 : OBJ_cHitX2);
    const int32_t edgeY = me->I32(floor ? OBJ_cHitY2 : OBJ_cHitY1);
    const int64_t tile = map->tileSize;
    const int64_t column = CellOf(px, tile), row = CellOf(y + edgeY, tile);
    if (!OnMap(*map, column, row) || map->cells[CellIndex(*map, column, row)] != a2) return;
    const double within = static_cast<double>(base::FloatToInt64(px) % tile);
    const double surface = double(row * tile) - s * within + a4;
    const double placed = floor ? surface - edgeY - 0.5 : surface - edgeY + 0.5;
    if (floor ? y > placed : y < placed) {
        me->SetF32(OBJ_cYnpos, base::StoreFloat(placed));
        SetRetVal(*me, 1);
    }
}

}  // namespace

void EvCmdSetMapCell(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    TileMap* map = MapOfEvent(EventAt(a1));
    if (me == nullptr || map == nullptr) return;
    // An index outside the map's cells is ignored.
    const int64_t index = base::FloatToInt64(VarValue(*me, a2));
    if (index < 0 || index >= int64_t{map->width} * map->height ||
        static_cast<size_t>(index) >= map->cells.size())
        return;
    const int32_t value = a4 != 0 ? VarInt(*me, a4) : a3;
    map->cells[static_cast<size_t>(index)] = static_cast<uint8_t>(value);
}

void EvCmdMapCollide(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    MapCollide(self, a1, a2, a3, a4, true);
}

void EvCmdLandOnMap(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    Slope(self, a1, a2, a3, a4, true, Probe::Centre);
}

void EvCmdGetMapTile(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    int64_t index = 0;
    const uint8_t* cell = me != nullptr ? CellAtPixel(*me, a2, a3, a4, index) : nullptr;
    if (cell == nullptr) return;
    StoreVar(*me, a1, static_cast<double>(index));
    SetRetVal(*me, *cell);
}

void EvCmdSetMapTile(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    int64_t index = 0;
    uint8_t* cell = me != nullptr ? CellAtPixel(*me, a2, a3, a4, index) : nullptr;
    if (cell != nullptr) *cell = static_cast<uint8_t>(VarInt(*me, a1));
}

void EvCmdReplaceMapTiles(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    const EventRecord* me = SelfRecord(self);
    TileMap* map = MapOfEvent(EventOrSelf(self, a1));
    if (me == nullptr || map == nullptr) return;
    const int32_t before = VarInt(*me, a2);
    const uint8_t after = static_cast<uint8_t>(VarInt(*me, a3));
    if (before < 0 || before > 255) return;  // no cell holds it
    const size_t count =
        std::min(static_cast<size_t>(int64_t{map->width} * map->height), map->cells.size());
    std::replace(map->cells.begin(), map->cells.begin() + static_cast<std::ptrdiff_t>(count),
                 static_cast<uint8_t>(before), after);
}

void EvCmdMapSlope(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    Slope(self, a1, a2, a3, a4, false, Probe::Centre);
}

void EvCmdGetMapSize(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    const TileMap* map = MapOfEvent(EventAt(a1));
    if (me == nullptr || map == nullptr) return;
    StoreVar(*me, a2, map->width);
    StoreVar(*me, a3, map->height);
    StoreVar(*me, a4, map->tileSize);
}

void EvCmdMapCollideKeepVelocity(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    MapCollide(self, a1, a2, a3, a4, false);
}

void EvCmdMapSlopeFloor(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    Slope(self, a1, a2, a3, a4, true, Probe::Edge);
}

void EvCmdMapSlopeCeiling(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    Slope(self, a1, a2, a3, a4, false, Probe::Edge);
}

}  // namespace commands
