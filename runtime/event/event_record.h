// The 1032-byte record of every event: an int32 state, then a 1028-byte body whose last int32 is
// the kind. Fields are read and written by body offset; records never hold pointers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/bytes.h"

namespace runtime {

inline constexpr int32_t EVSTATE_ERASED = 100;
inline constexpr int32_t EVSTATE_KEPT_ARRAY = 201;
inline constexpr int32_t EVSTATE_STOPPED = 300;
inline constexpr int32_t EVSTATE_ACTIVE = 400;

inline constexpr int32_t EVKIND_OBJECT = 1;
inline constexpr int32_t EVKIND_ROUTE = 3;
inline constexpr int32_t EVKIND_ARRAY = 4;
inline constexpr int32_t EVKIND_INCLUDE = 5;
inline constexpr int32_t EVKIND_SCRIPT = 10;
inline constexpr int32_t EVKIND_LAYER = 11;
inline constexpr int32_t EVKIND_TILEMAP = 12;
inline constexpr int32_t EVKIND_LAYER_BY_Z = 13;
inline constexpr int32_t EVKIND_LAYER_BY_Y = 14;
inline constexpr int32_t EVKIND_EMITTER = 15;
inline constexpr int32_t EVKIND_EMITTER_DRAW_ONLY = 16;

inline constexpr size_t EVENT_RECORD_SIZE = 1032;
inline constexpr size_t EVENT_BODY_SIZE = 1028;
inline constexpr size_t BODY_KIND = 0x400;

// An event takes part in the frame when its state is above 299; active means exactly 400.
inline bool StateIsUpdated(int32_t state) { return state > 299; }
inline bool StateIsActive(int32_t state) { return state == EVSTATE_ACTIVE; }

// Kinds 1 and 11-14 share the object head.
inline bool KindHasObjectHead(int32_t kind) {
    return kind == EVKIND_OBJECT || (kind >= EVKIND_LAYER && kind <= EVKIND_LAYER_BY_Y);
}

struct EventRecord {
    uint8_t bytes[EVENT_RECORD_SIZE] = {};

    int32_t State() const { return base::LoadLE<int32_t>(bytes, 0); }
    void SetState(int32_t state) { base::StoreLE<int32_t>(bytes, 0, state); }
    int32_t Kind() const { return I32(BODY_KIND); }
    void SetKind(int32_t kind) { SetI32(BODY_KIND, kind); }

    // Body fields by body offset (record offset minus 4). An offset whose field would not lie
    // inside the body reads 0 and ignores writes.
    int32_t I32(size_t offset) const { return Load<int32_t>(offset); }
    int16_t I16(size_t offset) const { return Load<int16_t>(offset); }
    uint16_t U16(size_t offset) const { return Load<uint16_t>(offset); }
    float F32(size_t offset) const { return Load<float>(offset); }
    void SetI32(size_t offset, int32_t value) { Store(offset, value); }
    void SetI16(size_t offset, int16_t value) { Store(offset, value); }
    void SetU16(size_t offset, uint16_t value) { Store(offset, value); }
    void SetF32(size_t offset, float value) { Store(offset, value); }

    uint8_t* Body() { return bytes + 4; }
    const uint8_t* Body() const { return bytes + 4; }

private:
    template <typename T>
    T Load(size_t offset) const {
        if (offset > EVENT_BODY_SIZE - sizeof(T)) return T{};
        return base::LoadLE<T>(bytes, 4 + offset);
    }
    template <typename T>
    void Store(size_t offset, T value) {
        if (offset > EVENT_BODY_SIZE - sizeof(T)) return;
        base::StoreLE<T>(bytes, 4 + offset, value);
    }
};
static_assert(sizeof(EventRecord) == EVENT_RECORD_SIZE);

// Object head fields that no script variable reaches (kinds 1, 11-14), by body offset.
inline constexpr size_t OBJ_INIT_Z = 0x008;     // int32, cZnpos and cZpos after a reset
inline constexpr size_t OBJ_SORT_LINK = 0x01C;  // int32, work field of the sorted layers
inline constexpr size_t OBJ_WORK = 0x02C;       // 4 x int32, the reset stores 1, 0, 0, 0
inline constexpr size_t OBJ_WORK_COUNT = 4;
inline constexpr size_t OBJ_LAST_ANIM = 0x040;       // int32, animation of the last step
inline constexpr size_t OBJ_BASE_X1 = 0x064;         // int32, base cell rectangle; y1 is cAnimY
inline constexpr size_t OBJ_BASE_X2 = 0x06C;         // int32
inline constexpr size_t OBJ_BASE_Y2 = 0x070;         // int32
inline constexpr size_t OBJ_ANIM_EVENT = 0x074;      // int32, record of the frame ranges, 0 none
inline constexpr size_t OBJ_INIT_ANIM = 0x07A;       // int16, cNowAnm after a reset
inline constexpr size_t OBJ_INIT_FRAME = 0x07E;      // int16, cNowFrm after a reset
inline constexpr size_t OBJ_ROUTE_ORIGIN_X = 0x09C;  // int16, added to route node coordinates
inline constexpr size_t OBJ_ROUTE_ORIGIN_Y = 0x09E;  // int16
inline constexpr size_t OBJ_CELLS_PER_ROW = 0x0C4;   // int32, columns of the image sheet
inline constexpr size_t OBJ_CELL_WIDTH = 0x0C8;      // int32
inline constexpr size_t OBJ_CELL_HEIGHT = 0x0CC;     // int32
inline constexpr size_t OBJ_MOTION_PATTERN = 0x0D0;  // int32, MotionTable index
inline constexpr size_t OBJ_SCRIPT_EVENT = 0x118;    // int32, the kind-10 record it runs
inline constexpr size_t OBJ_PC = 0x11C;              // int32, script line being run
inline constexpr size_t OBJ_LINKED_FRAME = 0x124;    // int32, parent frame that keeps it active
inline constexpr size_t OBJ_LABEL = 0x3CC;           // 12 bytes of text
inline constexpr size_t OBJ_LABEL_SIZE = 12;
inline constexpr size_t OBJ_CENTRE_X = 0x3D8;  // int32, centre offset (cCentX)
inline constexpr size_t OBJ_CENTRE_Y = 0x3DC;  // int32, centre offset (cCentY)

// Route body (kind 3).
inline constexpr size_t ROUTE_START_SPEED = 0x004;      // float
inline constexpr size_t ROUTE_ACCELERATION = 0x010;     // float, node command 2
inline constexpr size_t ROUTE_DECELERATION = 0x014;     // float, node command 3
inline constexpr size_t ROUTE_START_COMMAND = 0x038;    // int16, in force before the first node
inline constexpr size_t ROUTE_START_PARAMETER = 0x03A;  // int16
inline constexpr size_t ROUTE_NODES = 0x040;
inline constexpr int32_t ROUTE_NODE_COUNT = 120;
inline constexpr size_t ROUTE_NODE_SIZE = 8;
static_assert(ROUTE_NODES + ROUTE_NODE_COUNT * ROUTE_NODE_SIZE == BODY_KIND);

struct RouteNode {
    int16_t command = 0, parameter = 0, x = 0, y = 0;
    friend bool operator==(const RouteNode&, const RouteNode&) = default;
};

// Array body (kind 4): 256 floats; longer arrays go on in the records that follow.
inline constexpr int32_t ARRAY_SLOTS = 256;

// Include body (kind 5).
inline constexpr size_t INCLUDE_FIRST = 0x000;  // int32, first record F of the other file
inline constexpr size_t INCLUDE_COUNT = 0x004;  // int32, count C
inline constexpr size_t INCLUDE_NAME = 0x380;   // 128 bytes of CP932, up to the kind word
inline constexpr size_t INCLUDE_NAME_SIZE = 128;
static_assert(INCLUDE_NAME + INCLUDE_NAME_SIZE == BODY_KIND);

// Script body (kind 10): 50 lines of five int32; body bytes 1000-1023 are unused.
inline constexpr int32_t SCRIPT_LINE_COUNT = 50;
inline constexpr size_t SCRIPT_LINE_SIZE = 20;

struct ScriptLine {
    int32_t command = 0, a1 = 0, a2 = 0, a3 = 0, a4 = 0;
    friend bool operator==(const ScriptLine&, const ScriptLine&) = default;
};

// Tile-map body (kind 12): the object head, with the map number in the word of b0.
inline constexpr size_t TILEMAP_MAP_NUMBER = 0x148;  // int32, index into the map table

// Emitter body (kinds 15, 16): the words the runtime core uses.
inline constexpr size_t EMITTER_PARTICLES = 0x000;     // 4-byte placeholder; storage is aside
inline constexpr size_t EMITTER_SLOT_COUNT = 0x004;    // int32
inline constexpr size_t EMITTER_TRAIL_LENGTH = 0x008;  // int32, points per trail minus one
inline constexpr size_t EMITTER_ORIGIN_X = 0x018;      // int32, emission point
inline constexpr size_t EMITTER_ORIGIN_Y = 0x01C;      // int32
// The words the event commands set: clip rectangles and the derivation flag.
inline constexpr size_t EMITTER_CLIP_X1 = 0x140;         // 4 x int32, the emitter's own clip
inline constexpr size_t EMITTER_DERIVED_READY = 0x150;   // int32, 0: derive at the next burst
inline constexpr size_t EMITTER_ACTIVE_CLIP_X1 = 0x154;  // 4 x int32, the clip the routines use

inline bool KindIsEmitter(int32_t kind) {
    return kind == EVKIND_EMITTER || kind == EVKIND_EMITTER_DRAW_ONLY;
}

// Reads a text field of `size` bytes: up to its first NUL, or all of it when it has none.
inline std::string_view BodyText(const EventRecord& record, size_t offset, size_t size) {
    if (offset > EVENT_BODY_SIZE || EVENT_BODY_SIZE - offset < size) return {};
    const char* text = reinterpret_cast<const char*>(record.Body() + offset);
    const void* nul = std::memchr(text, 0, size);
    return {text, nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size};
}
// Writes a text field: the text cut to `size` bytes, the rest of the field zeroed.
inline void SetBodyText(EventRecord& record, size_t offset, size_t size, std::string_view text) {
    if (offset > EVENT_BODY_SIZE || EVENT_BODY_SIZE - offset < size) return;
    uint8_t* field = record.Body() + offset;
    const size_t length = text.size() < size ? text.size() : size;
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), length);
}

// Typed views of the bodies. A view is made over an EventRecord (to read and write) or a const
// one (to read); it holds only the reference. Indexes outside a layout read 0 and ignore writes.
template <typename R>
class RouteView {
public:
    explicit RouteView(R& record) : r_(record) {}
    float StartSpeed() const { return r_.F32(ROUTE_START_SPEED); }
    float Acceleration() const { return r_.F32(ROUTE_ACCELERATION); }
    float Deceleration() const { return r_.F32(ROUTE_DECELERATION); }
    int16_t StartCommand() const { return r_.I16(ROUTE_START_COMMAND); }
    int16_t StartParameter() const { return r_.I16(ROUTE_START_PARAMETER); }
    RouteNode Node(int32_t n) const {
        if (n < 0 || n >= ROUTE_NODE_COUNT) return {};
        const size_t at = ROUTE_NODES + ROUTE_NODE_SIZE * n;
        return {r_.I16(at), r_.I16(at + 2), r_.I16(at + 4), r_.I16(at + 6)};
    }
    void SetStartSpeed(float v) const { r_.SetF32(ROUTE_START_SPEED, v); }
    void SetAcceleration(float v) const { r_.SetF32(ROUTE_ACCELERATION, v); }
    void SetDeceleration(float v) const { r_.SetF32(ROUTE_DECELERATION, v); }
    void SetStartCommand(int16_t v) const { r_.SetI16(ROUTE_START_COMMAND, v); }
    void SetStartParameter(int16_t v) const { r_.SetI16(ROUTE_START_PARAMETER, v); }
    void SetNode(int32_t n, RouteNode node) const {
        if (n < 0 || n >= ROUTE_NODE_COUNT) return;
        const size_t at = ROUTE_NODES + ROUTE_NODE_SIZE * n;
        r_.SetI16(at, node.command);
        r_.SetI16(at + 2, node.parameter);
        r_.SetI16(at + 4, node.x);
        r_.SetI16(at + 6, node.y);
    }

private:
    R& r_;
};

template <typename R>
class ArrayView {
public:
    explicit ArrayView(R& record) : r_(record) {}
    float Slot(int32_t k) const { return InSlots(k) ? r_.F32(4 * static_cast<size_t>(k)) : 0.0f; }
    void SetSlot(int32_t k, float v) const {
        if (InSlots(k)) r_.SetF32(4 * static_cast<size_t>(k), v);
    }

private:
    static bool InSlots(int32_t k) { return k >= 0 && k < ARRAY_SLOTS; }
    R& r_;
};

template <typename R>
class IncludeView {
public:
    explicit IncludeView(R& record) : r_(record) {}
    int32_t First() const { return r_.I32(INCLUDE_FIRST); }
    int32_t Count() const { return r_.I32(INCLUDE_COUNT); }
    // The file name, read within its 128 bytes whether or not it ends in a NUL.
    std::string_view Name() const { return BodyText(r_, INCLUDE_NAME, INCLUDE_NAME_SIZE); }
    void SetFirst(int32_t v) const { r_.SetI32(INCLUDE_FIRST, v); }
    void SetCount(int32_t v) const { r_.SetI32(INCLUDE_COUNT, v); }
    void SetName(std::string_view cp932) const {
        SetBodyText(r_, INCLUDE_NAME, INCLUDE_NAME_SIZE, cp932);
    }

private:
    R& r_;
};

template <typename R>
class ScriptView {
public:
    explicit ScriptView(R& record) : r_(record) {}
    ScriptLine Line(int32_t n) const {
        if (n < 0 || n >= SCRIPT_LINE_COUNT) return {};
        const size_t at = SCRIPT_LINE_SIZE * n;
        return {r_.I32(at), r_.I32(at + 4), r_.I32(at + 8), r_.I32(at + 12), r_.I32(at + 16)};
    }
    void SetLine(int32_t n, const ScriptLine& line) const {
        if (n < 0 || n >= SCRIPT_LINE_COUNT) return;
        const size_t at = SCRIPT_LINE_SIZE * n;
        r_.SetI32(at, line.command);
        r_.SetI32(at + 4, line.a1);
        r_.SetI32(at + 8, line.a2);
        r_.SetI32(at + 12, line.a3);
        r_.SetI32(at + 16, line.a4);
    }

private:
    R& r_;
};

template <typename R>
class TileMapView {
public:
    explicit TileMapView(R& record) : r_(record) {}
    int32_t MapNumber() const { return r_.I32(TILEMAP_MAP_NUMBER); }
    void SetMapNumber(int32_t v) const { r_.SetI32(TILEMAP_MAP_NUMBER, v); }

private:
    R& r_;
};

template <typename R>
class EmitterView {
public:
    explicit EmitterView(R& record) : r_(record) {}
    int32_t SlotCount() const { return r_.I32(EMITTER_SLOT_COUNT); }
    int32_t TrailLength() const { return r_.I32(EMITTER_TRAIL_LENGTH); }
    int32_t OriginX() const { return r_.I32(EMITTER_ORIGIN_X); }
    int32_t OriginY() const { return r_.I32(EMITTER_ORIGIN_Y); }
    void SetParticlesWord(int32_t v) const { r_.SetI32(EMITTER_PARTICLES, v); }
    void SetSlotCount(int32_t v) const { r_.SetI32(EMITTER_SLOT_COUNT, v); }
    void SetTrailLength(int32_t v) const { r_.SetI32(EMITTER_TRAIL_LENGTH, v); }
    void SetOrigin(int32_t x, int32_t y) const {
        r_.SetI32(EMITTER_ORIGIN_X, x);
        r_.SetI32(EMITTER_ORIGIN_Y, y);
    }

private:
    R& r_;
};

}  // namespace runtime
