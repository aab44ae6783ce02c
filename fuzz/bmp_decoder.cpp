// BMP files of any shape, with and without the signature, decoded and drawn onto a small surface:
// never a read outside the bytes, never a crash.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/draw/objects.h"
#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::Surface surface;
    if (surface.Width() == 0) surface.Create(13, 7, platform::PixelLayout::Rgb565);
    const std::span<const uint8_t> bytes(data, size);
    for (const bool requireMagic : {true, false}) {
        platform::DecodedImage image;
        if (platform::DecodeBmp(bytes, requireMagic, image))
            nkDraw::CopyBitmapToSurface(surface, image);
    }
    return 0;
}
