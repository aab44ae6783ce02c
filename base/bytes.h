// Little-endian fields of byte records, read and written at their offsets.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace base {

static_assert(std::endian::native == std::endian::little, "records are little-endian in memory");

// Reads a T (an integer or float) stored at `offset` of a byte buffer.
template <typename T>
T LoadLE(const uint8_t* bytes, size_t offset) {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

// Writes a T at `offset` of a byte buffer.
template <typename T>
void StoreLE(uint8_t* bytes, size_t offset, T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(bytes + offset, &value, sizeof(T));
}

// A field of type T at a fixed offset of a record of Size bytes; the offset is checked at
// compile time against the record's size.
template <typename T, size_t Offset>
struct Field {
    using Type = T;
    static constexpr size_t kOffset = Offset;
    static constexpr size_t kEnd = Offset + sizeof(T);
};

// A fixed-size byte record with accessors by field; records never hold pointers.
template <size_t Size>
struct ByteRecord {
    static constexpr size_t kSize = Size;
    uint8_t bytes[Size] = {};

    template <typename F>
    typename F::Type Get() const {
        static_assert(F::kEnd <= Size);
        return LoadLE<typename F::Type>(bytes, F::kOffset);
    }
    template <typename F>
    void Set(typename F::Type value) {
        static_assert(F::kEnd <= Size);
        StoreLE<typename F::Type>(bytes, F::kOffset, value);
    }
    // Access by a run-time offset, for fields addressed by number; out-of-range reads give 0
    // and out-of-range writes are ignored.
    template <typename T>
    T At(size_t offset) const {
        if (offset > Size || Size - offset < sizeof(T)) return T{};
        return LoadLE<T>(bytes, offset);
    }
    template <typename T>
    void SetAt(size_t offset, T value) {
        if (offset > Size || Size - offset < sizeof(T)) return;
        StoreLE<T>(bytes, offset, value);
    }
};

}  // namespace base
