// The zero-run packer: the writer side of the packing of event data files.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace gamedata {

// Packs `data` followed by `trailingZeros` zero bytes: every non-zero byte as itself, zeros as
// 00 n in runs of at most 255, never a count of 0.
std::vector<uint8_t> ZeroRunPack(std::span<const uint8_t> data, uint64_t trailingZeros = 0);

}  // namespace gamedata
