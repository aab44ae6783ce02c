// The bitmap-font printers. Each character is one copy of its cell; the copy refuses a cell that
// is not wholly inside the font image, which is how characters outside the font leave gaps.
#include "engine/draw/text.h"

#include <cstdarg>
#include <cstdio>

#include "engine/draw/blit.h"
#include "engine/draw/objects.h"
#include "engine/draw/screen.h"

namespace nkDraw {

int32_t g_sysFontObject = 0;

namespace {

constexpr int32_t kSysFontCell = 8;
constexpr int32_t kSysFontColumns = 16;
constexpr char kSysFontLeftCap = 127;
constexpr size_t kTextBufferSize = 260;

// Formats into a 260-byte buffer, cut at what fits; the length written.
size_t FormatInto(char* buffer, size_t size, const char* format, va_list args) {
    const int written = std::vsnprintf(buffer, size, format, args);
    if (written < 0) {
        buffer[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(written) < size ? static_cast<size_t>(written) : size - 1;
}

// Character c's cell in a grid of `columns` cells per row, c - 32 counted from the top left;
// C's division keeps the sign of c - 32, so control characters fall before the image.
void CellOf(unsigned char c, int64_t columns, int64_t cellW, int64_t cellH, int64_t& left, int64_t& top) {
    const int64_t i = static_cast<int64_t>(c) - 32;
    left = i % columns * cellW;
    top = i / columns * cellH;
}

}  // namespace

void SysPrint(int32_t x, int32_t y, const char* format, ...) {
    char text[kTextBufferSize];
    text[0] = kSysFontLeftCap;
    va_list args;
    va_start(args, format);
    const size_t length = 1 + FormatInto(text + 1, sizeof text - 1, format, args);
    va_end(args);
    platform::Surface* font = ObjectSurface(g_sysFontObject);
    int64_t at = x;
    for (size_t k = 0; k < length; ++k, at += kSysFontCell) {
        int64_t left, top;
        CellOf(static_cast<unsigned char>(text[k]), kSysFontColumns, kSysFontCell, kSysFontCell, left, top);
        CopyClipped(g_drawTarget, at, y, font, left, top, left + kSysFontCell, top + kSysFontCell, false);
    }
}

void FontPrint(int32_t x, int32_t y, int32_t slot, int32_t cellsPerRow, int32_t cellW, int32_t cellH,
               int32_t spacing, const char* format, ...) {
    char text[kTextBufferSize];
    va_list args;
    va_start(args, format);
    const size_t length = FormatInto(text, sizeof text, format, args);
    va_end(args);
    if (cellsPerRow <= 0) return;
    platform::Surface* font = ObjectSurface(slot);
    int64_t at = x;
    for (size_t k = 0; k < length; ++k, at += static_cast<int64_t>(cellW) + spacing) {
        int64_t left, top;
        CellOf(static_cast<unsigned char>(text[k]), cellsPerRow, cellW, cellH, left, top);
        CopyClipped(g_drawTarget, at, y, font, left, top, left + cellW, top + cellH, true);
    }
}

}  // namespace nkDraw
