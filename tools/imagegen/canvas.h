// Pictures drawn in code: a canvas of 0x00RRGGBB pixels with a few drawing tools, pixel art
// stamped from rows of characters, and the writers that store a canvas as PNG or BMP. Black is
// the games' transparent colour: whatever is left black stays see-through.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace imagegen {

inline constexpr uint32_t kClear = 0x000000;

// One colour of a pixel-art palette: the character that stands for it in a row.
struct Ink {
    char key;
    uint32_t color;
};
using Palette = std::initializer_list<Ink>;
using Rows = std::initializer_list<const char*>;

class Canvas {
public:
    Canvas(int32_t width, int32_t height, uint32_t fill = kClear);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    const std::vector<uint32_t>& Pixels() const { return pixels_; }
    uint32_t At(int32_t x, int32_t y) const;

    // Everything outside the canvas is dropped.
    void Plot(int32_t x, int32_t y, uint32_t color);
    void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color);
    void FillEllipse(double cx, double cy, double rx, double ry, uint32_t color);
    void FillDisc(double cx, double cy, double r, uint32_t color) {
        FillEllipse(cx, cy, r, r, color);
    }
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
    // Rows of characters from (x, y): '.' leaves the pixel as it is, every other character
    // takes its colour from the palette; `mirror` flips the rows left to right. A row of the
    // wrong width or an unknown character is an error that names the row.
    bool Stamp(int32_t x, int32_t y, Rows rows, Palette palette, bool mirror = false);
    // Draws a dark outline one pixel wide around everything that is not clear.
    void Outline(uint32_t color);

    // The pixels of a rectangle of another canvas, copied to (x, y).
    void Paste(int32_t x, int32_t y, const Canvas& from, int32_t fromX = 0, int32_t fromY = 0,
               int32_t w = -1, int32_t h = -1);

private:
    int32_t width_;
    int32_t height_;
    std::vector<uint32_t> pixels_;
};

// Mixes two colours channel by channel: t = 0 gives a, t = 1 gives b.
uint32_t Mix(uint32_t a, uint32_t b, double t);
// A repeatable pseudo-random number 0..255 for a pixel, for grass, stars and speckles.
uint32_t Noise(int32_t x, int32_t y, uint32_t seed);

// The writers report false, with a line on stderr, when the file cannot be written. An indexed
// BMP needs at most 256 colours.
bool WritePngFile(const Canvas& canvas, const std::string& path);
bool WriteBmpFile(const Canvas& canvas, const std::string& path);
bool WriteIndexedBmpFile(const Canvas& canvas, const std::string& path);

}  // namespace imagegen
