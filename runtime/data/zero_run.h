// The zero-run packing of event data files: a byte other than 0 stands for itself; 0 followed by
// a count n stands for n zero bytes (n is unsigned, 0 stands for nothing); a 0 as the very last
// byte stands for nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace runtime {

// Unpacks `packed` into at most `limit` bytes; what the stream gives beyond them is ignored.
// The buffer grows with what the stream gives, so a limit far above it allocates nothing more.
std::vector<uint8_t> ZeroRunUnpack(std::span<const uint8_t> packed, size_t limit);

}  // namespace runtime
