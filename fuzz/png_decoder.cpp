// PNG files of any shape, optionally behind the marker byte, decoded and drawn onto a small
// surface: libpng's errors end the decode, nothing is read or written out of bounds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/draw/objects.h"
#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::Surface surface;
    if (surface.Width() == 0) surface.Create(11, 5, platform::PixelLayout::Argb8888);
    platform::DecodedImage image;
    if (platform::DecodePng(std::span<const uint8_t>(data, size), image)) nkDraw::CopyBitmapToSurface(surface, image);
    return 0;
}
