/*
 * Counts zeros while it walks the input and writes the run once a non-zero byte or the end is
 * reached, so the trailing zeros join the last run.
 */
#include "tools/gamedata/pack.h"

#include <algorithm>

namespace gamedata {
namespace {

// 300 zeros give 00 FF 00 2D, and 0 zeros give nothing.
void PutZeros(std::vector<uint8_t>& out, uint64_t zeros) {
    while (zeros > 0) {
        const uint8_t run = static_cast<uint8_t>(std::min<uint64_t>(zeros, 255));
        out.push_back(0);
        out.push_back(run);
        zeros -= run;
    }
}

}  // namespace

std::vector<uint8_t> ZeroRunPack(std::span<const uint8_t> data, uint64_t trailingZeros) {
    std::vector<uint8_t> out;
    out.reserve(data.size() / 4 + 16);
    uint64_t zeros = 0;
    for (uint8_t byte : data) {
        if (byte == 0) {
            ++zeros;
            continue;
        }
        PutZeros(out, zeros);
        zeros = 0;
        out.push_back(byte);
    }
    PutZeros(out, zeros + trailingZeros);
    return out;
}

}  // namespace gamedata
