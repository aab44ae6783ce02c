// The 1032-byte record of every event: an int32 state, then a 1028-byte body whose last int32 is
// the kind. Fields are read and written by body offset; records never hold pointers.
#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace runtime
