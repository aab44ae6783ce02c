// The conversion rules that every variable accessor follows, and the plain accessors of a body
// word built from them. Used by the accessor files of this folder and by ReadVar and WriteVar.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/bytes.h"
#include "base/convert.h"
#include "base/wrap.h"
#include "runtime/event/event_record.h"

namespace runtime::vars {

// Int32 storage: truncation toward zero through 64 bits, low 32 bits kept.
inline int32_t ToInt32(float value) { return base::FloatToInt(value); }
// Int16 storage: truncated as for int32, low 16 bits kept.
inline int16_t ToInt16(float value) { return static_cast<int16_t>(base::FloatToInt(value)); }
// Flag storage: 1 when the truncated value is not 0.
inline int32_t ToFlag(float value) { return base::FloatToInt(value) != 0 ? 1 : 0; }
inline float FlagValue(int32_t word) { return word != 0 ? 1.0f : 0.0f; }

// Integer arithmetic on data wraps as 32-bit unsigned arithmetic does.
using base::WrapAdd;
using base::WrapMul;
using base::WrapSub;

template <typename T, size_t Offset>
constexpr bool FitsBody() {
    return Offset % sizeof(T) == 0 && Offset + sizeof(T) <= EVENT_BODY_SIZE;
}

template <typename T>
T Load(const uint8_t* body, size_t offset) {
    return base::LoadLE<T>(body, offset);
}
template <typename T>
void Store(uint8_t* body, size_t offset, T value) {
    base::StoreLE<T>(body, offset, value);
}

// The storage rule of a word of type T: float words are stored as given, so -0.0 and NaN
// payloads survive a round trip; integer words are truncated.
template <typename T>
T ToWord(float value) {
    if constexpr (std::is_same_v<T, float>)
        return value;
    else if constexpr (std::is_same_v<T, int16_t>)
        return ToInt16(value);
    else
        return ToInt32(value);
}

// The plain rules of a word of type T (float, int32 or int16) at `at` of a body, or of the
// global integers' bytes.
template <typename T>
float ReadWord(const uint8_t* bytes, size_t at) {
    return static_cast<float>(Load<T>(bytes, at));
}
template <typename T>
void WriteWord(uint8_t* bytes, size_t at, float value) {
    Store<T>(bytes, at, ToWord<T>(value));
}

// The plain accessors of a body word of type T.
template <typename T, size_t Offset>
float GetWord(const uint8_t* body) {
    static_assert(FitsBody<T, Offset>());
    return ReadWord<T>(body, Offset);
}
template <typename T, size_t Offset>
void SetWord(uint8_t* body, float value) {
    static_assert(FitsBody<T, Offset>());
    WriteWord<T>(body, Offset, value);
}

}  // namespace runtime::vars
