/*
 * Draws pictures into one row-by-row array of pixels and stores them as PNG or BMP. The drawing
 * tools all write through Plot, which clips to the canvas, so shapes may hang over an edge without
 * checks of their own. Outline and Paste read through At, which answers clear for anything
 * outside. The writers leave the canvas unchanged: PNG takes a byte copy of the array, while both
 * BMP forms start from the separate rows made by RowsOf.
 */
#include "tools/imagegen/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "base/convert.h"
#include "platform/files.h"
#include "platform/png_writer.h"
#include "tools/gamedata/bmp_writer.h"

namespace imagegen {

// The width is widened to size_t first, so the pixel count is not computed in 32 bits. Both sides
// must be non-negative.
Canvas::Canvas(int32_t width, int32_t height, uint32_t fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

uint32_t Canvas::At(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kClear;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Canvas::Plot(int32_t x, int32_t y, uint32_t color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = color;
}

// A width or height of zero or less draws nothing.
void Canvas::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
    for (int32_t j = y; j < y + h; ++j)
        for (int32_t i = x; i < x + w; ++i) Plot(i, j, color);
}

// A pixel belongs to the ellipse when its centre lies inside.
void Canvas::FillEllipse(double cx, double cy, double rx, double ry, uint32_t color) {
    // The radii are divisors below, so an empty ellipse has to leave here.
    if (rx <= 0 || ry <= 0) return;
    // The box is rounded outwards and the centre test decides. For a disc of radius 2 at (2, 2),
    // pixel (0, 0) gives 0.5625 + 0.5625 and stays out, while (1, 0) gives 0.0625 + 0.5625 and is
    // drawn.
    const int32_t top = base::FloatToInt(std::floor(cy - ry));
    const int32_t bottom = base::FloatToInt(std::ceil(cy + ry));
    const int32_t left = base::FloatToInt(std::floor(cx - rx));
    const int32_t right = base::FloatToInt(std::ceil(cx + rx));
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) Plot(x, y, color);
        }
}

// Bresenham's line in whole numbers, for every direction and with both ends drawn. dy is kept
// negative, so error balances the steps in x against those in y. From (0, 0) to (3, 1) it starts
// at 2 and plots (0, 0), (1, 0), (2, 1), (3, 1).
void Canvas::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
    const int32_t dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int32_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int32_t error = dx + dy;
    while (true) {
        Plot(x1, y1, color);
        if (x1 == x2 && y1 == y2) return;
        // Taken once so that both tests see the same error; when both hold, the step is diagonal.
        const int32_t twice = 2 * error;
        if (twice >= dy) error += dy, x1 += sx;
        if (twice <= dx) error += dx, y1 += sy;
    }
}

bool Canvas::Stamp(int32_t x, int32_t y, Rows rows, Palette palette, bool mirror) {
    // The first row sets the width for all, so there must be at least one row.
    const size_t width = std::strlen(*rows.begin());
    int32_t j = 0;
    for (const char* row : rows) {
        if (std::strlen(row) != width) {
            std::fprintf(stderr, "pixel art: row %d \"%s\" is not %zu wide\n", j, row, width);
            // Rows before the faulty one are already drawn and stay on the canvas.
            return false;
        }
        for (size_t i = 0; i < width; ++i) {
            const char key = row[mirror ? width - 1 - i : i];
            if (key == '.') continue;
            // If a character is listed twice, its first entry wins.
            const Ink* ink = std::find_if(palette.begin(), palette.end(),
                                          [key](const Ink& k) { return k.key == key; });
            if (ink == palette.end()) {
                std::fprintf(stderr, "pixel art: row %d \"%s\" uses '%c', not in the palette\n", j,
                             row, key);
                return false;
            }
            Plot(x + static_cast<int32_t>(i), y + j, ink->color);
        }
        ++j;
    }
    return true;
}

void Canvas::Outline(uint32_t color) {
    // Neighbours are looked up in a copy, since outline pixels drawn into the same picture would
    // count as shape and spread to the right and down. Diagonal neighbours do not count, so the
    // outline leaves outer corners open.
    const Canvas before = *this;
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x) {
            if (before.At(x, y) != kClear) continue;
            if (before.At(x - 1, y) != kClear || before.At(x + 1, y) != kClear ||
                before.At(x, y - 1) != kClear || before.At(x, y + 1) != kClear)
                Plot(x, y, color);
        }
}

// A negative w or h means everything from fromX or fromY to the source's edge. Clear pixels are
// copied too and overwrite what was there, unlike '.' in Stamp; a rectangle reaching past the
// source therefore paints black.
void Canvas::Paste(int32_t x, int32_t y, const Canvas& from, int32_t fromX, int32_t fromY,
                   int32_t w, int32_t h) {
    if (w < 0) w = from.Width() - fromX;
    if (h < 0) h = from.Height() - fromY;
    for (int32_t j = 0; j < h; ++j)
        for (int32_t i = 0; i < w; ++i) Plot(x + i, y + j, from.At(fromX + i, fromY + j));
}

uint32_t Mix(uint32_t a, uint32_t b, double t) {
    // Keeps each channel within 0..255, so that none spills into its neighbour when shifted back.
    t = std::clamp(t, 0.0, 1.0);
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        // The 0.5 is for rounding to nearest: halfway between 0 and 255 gives 127.5 + 0.5 = 128.
        out |= static_cast<uint32_t>(base::FloatToInt(ca + (cb - ca) * t + 0.5)) << shift;
    }
    return out;
}

// Unsigned arithmetic wraps, so negative coordinates are fine. The shifts fold high bits into the
// low byte, the only part returned. Changing a constant changes every picture that uses the noise.
uint32_t Noise(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (h ^ (h >> 16)) & 0xFF;
}

namespace {

bool WriteBytes(const std::vector<uint8_t>& bytes, const std::string& path) {
    if (platform::WriteWholeFile(path, bytes)) return true;
    std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
    return false;
}

}  // namespace

bool WritePngFile(const Canvas& canvas, const std::string& path) {
    std::vector<uint8_t> xrgb(canvas.Pixels().size() * 4);
    std::memcpy(xrgb.data(), canvas.Pixels().data(), xrgb.size());
    const platform::FrameView view{xrgb.data(), canvas.Width(), canvas.Height(), canvas.Width() * 4,
                                   platform::PixelLayout::Xrgb8888};
    if (platform::WritePng(path, view)) return true;
    std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
    return false;
}

namespace {

// Gives each row as its own vector, top row first; the copy lets the indexed writer replace
// colours with indices in place.
std::vector<std::vector<uint32_t>> RowsOf(const Canvas& canvas) {
    std::vector<std::vector<uint32_t>> rows(static_cast<size_t>(canvas.Height()));
    for (int32_t y = 0; y < canvas.Height(); ++y)
        for (int32_t x = 0; x < canvas.Width(); ++x) rows[y].push_back(canvas.At(x, y));
    return rows;
}

}  // namespace

bool WriteBmpFile(const Canvas& canvas, const std::string& path) {
    gamedata::BmpImage bmp;
    bmp.width = canvas.Width();
    bmp.height = canvas.Height();
    bmp.bits = 24;
    bmp.data = gamedata::PackBmpRows(24, RowsOf(canvas));
    return WriteBytes(gamedata::BmpFileBytes(std::move(bmp)), path);
}

bool WriteIndexedBmpFile(const Canvas& canvas, const std::string& path) {
    // Colours take their indices in order of first use, black (the key) always index 0.
    std::map<uint32_t, uint32_t> index{{kClear, 0}};
    gamedata::BmpImage bmp;
    bmp.width = canvas.Width();
    bmp.height = canvas.Height();
    bmp.bits = 8;
    // Must match the map's first entry, so black holds a palette place even in a picture without
    // any.
    bmp.palette.push_back(kClear);
    std::vector<std::vector<uint32_t>> rows = RowsOf(canvas);
    for (std::vector<uint32_t>& row : rows)
        for (uint32_t& pixel : row) {
            // The palette size is the next free index, and emplace keeps the old one for a known
            // colour. Pixels black, red, blue, red become 0, 1, 2, 1.
            auto [at, added] = index.emplace(pixel, static_cast<uint32_t>(bmp.palette.size()));
            if (added) bmp.palette.push_back(pixel);
            pixel = at->second;
        }
    // Checked after the full scan so the message can give the total, and before packing, as larger
    // indices do not fit in 8 bits.
    if (bmp.palette.size() > 256) {
        std::fprintf(stderr, "%s: %zu colours, more than an indexed BMP holds\n", path.c_str(),
                     bmp.palette.size());
        return false;
    }
    bmp.data = gamedata::PackBmpRows(8, rows);
    return WriteBytes(gamedata::BmpFileBytes(std::move(bmp)), path);
}

}  // namespace imagegen
