#include "runtime/data/zero_run.h"

#include <algorithm>

namespace runtime {
namespace {

// What the stream gives, without writing it: one pass over the packed bytes.
size_t UnpackedLength(std::span<const uint8_t> packed) {
    size_t length = 0;
    for (size_t i = 0; i < packed.size(); ++i) {
        if (packed[i] != 0) {
            ++length;
        } else if (i + 1 < packed.size()) {
            length += packed[++i];
        }
    }
    return length;
}

}  // namespace

std::vector<uint8_t> ZeroRunUnpack(std::span<const uint8_t> packed, size_t limit) {
    // Sized once to what the stream gives, never past the limit; zero runs are then only skipped.
    std::vector<uint8_t> out(std::min(limit, UnpackedLength(packed)));
    uint8_t* to = out.data();
    uint8_t* const end = to + out.size();
    const uint8_t* from = packed.data();
    const uint8_t* const last = from + packed.size();
    while (from < last && to < end) {
        const uint8_t byte = *from++;
        if (byte != 0) {
            *to++ = byte;
        } else if (from < last) {  // a zero as the very last byte stands for nothing
            to += std::min<size_t>(*from++, end - to);
        }
    }
    return out;
}

}  // namespace runtime
