// PNG files of any shape, optionally behind the marker byte, decoded and drawn onto a small
// surface: libpng's errors end the decode, nothing is read or written out of bounds. Most
// inputs have their chunk checksums put right first, since libpng refuses a chunk whose
// checksum is wrong and a mutated file would otherwise seldom reach the decoding; one in eight
// keeps its checksums as they are, so that the refusal stays covered too.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/draw/objects.h"
#include "platform/image.h"

namespace {

uint32_t LoadBE(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

void FixChecksums(std::vector<uint8_t>& file) {
    size_t at = !file.empty() && file[0] == 0x4D ? 1 : 0;  // the loaders' marker byte
    at += 8;                                               // the signature
    while (at + 12 <= file.size()) {
        const uint32_t length = LoadBE(&file[at]);
        if (length > file.size() - at - 12) break;
        const uint32_t crc = uint32_t(crc32(0, &file[at + 4], uInt(length + 4)));
        uint8_t* out = &file[at + 8 + length];
        out[0] = uint8_t(crc >> 24), out[1] = uint8_t(crc >> 16), out[2] = uint8_t(crc >> 8),
        out[3] = uint8_t(crc);
        at += 12 + length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::Surface surface;
    if (surface.Width() == 0) surface.Create(11, 5, platform::PixelLayout::Argb8888);
    std::vector<uint8_t> file(data, data + size);
    if (size > 0 && (data[size - 1] & 7) != 0) FixChecksums(file);
    platform::DecodedImage image;
    if (platform::DecodePng(file, image)) nkDraw::CopyBitmapToSurface(surface, image);
    return 0;
}
