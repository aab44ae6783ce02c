// The fonts interface: faces by the names games give, and text drawn on a surface through a text
// context, as the desktop's text calls do. Text is CP932 bytes; it is decoded here, at the edge.
// The real font system draws with FreeType over the faces fontconfig finds; the stub draws every
// character as a box of a fixed size, for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/rect.h"
#include "platform/surface.h"

namespace platform {

inline constexpr uint8_t ANSI_CHARSET = 0;
inline constexpr uint8_t SYMBOL_CHARSET = 2;
inline constexpr uint8_t SHIFTJIS_CHARSET = 128;

inline constexpr int32_t FW_DONTCARE = 0;
inline constexpr int32_t FW_NORMAL = 400;
inline constexpr int32_t FW_BOLD = 700;

// The logical font of a creation: height > 0 the cell height, < 0 the em height, 0 the default;
// escapement in tenths of a degree, counter-clockwise; the face name in CP932.
struct LogFont {
    int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    char faceName[32] = {};
};
static_assert(sizeof(LogFont) == 60);

// A face the font system offers: its name in CP932 and its character set.
struct FaceInfo {
    std::string face;
    uint8_t charset = ANSI_CHARSET;
};

// One character's picture, monochrome: `bits` holds width x height bytes, non-zero where ink is.
// (left, top) place it from the pen on the baseline (top upwards); the advance moves the pen, in
// 1/64 pixel with y downwards, along the text's direction.
struct Glyph {
    int32_t width = 0, height = 0, left = 0, top = 0;
    std::vector<uint8_t> bits;
    int64_t advanceX = 0, advanceY = 0;
};

class Font {
public:
    virtual ~Font() = default;
    // The cell: ascent above the baseline, and the height that is also the line step.
    virtual int32_t Ascent() const = 0;
    virtual int32_t Height() const = 0;
    // The underline below the baseline and its thickness, in pixels.
    virtual int32_t UnderlineOffset() const = 0;
    virtual int32_t UnderlineThickness() const = 0;
    // The glyph of a code point, rotated by the font's escapement.
    virtual const Glyph& GlyphOf(char32_t code) = 0;
    const LogFont& Logical() const { return logical_; }

protected:
    explicit Font(const LogFont& logical) : logical_(logical) {}

private:
    LogFont logical_;
};

class FontSystem {
public:
    virtual ~FontSystem() = default;
    // The faces in the order they are offered: the names games use first.
    virtual std::vector<FaceInfo> EnumerateFaces() = 0;
    // A face that is not found is the best match for Japanese text; null only without any font.
    virtual std::unique_ptr<Font> Create(const LogFont& logical) = 0;
};

// The font system of the run: the real one, or the stub when no font can be found at all.
FontSystem& Fonts();
// Replaces the font system (tests); null returns to the real one at the next use.
void SetFontSystem(std::unique_ptr<FontSystem> system);
// The stub: every face of `faces` is found (with its charset); other names fall back to the
// first. Characters are boxes (a blank column on the right) height/2 wide for single bytes and
// height wide for double bytes, where height is |lfHeight| (16 for 0) and the ascent 3/4 of it.
std::unique_ptr<FontSystem> MakeStubFontSystem(std::vector<FaceInfo> faces);
// The real system over FreeType and fontconfig; null when no font is found.
std::unique_ptr<FontSystem> MakeFreeTypeFontSystem();

enum class TextAlign { Left, Center, Right };

// The text context of a surface, as the desktop's device context: held from its creation to
// Release, during which the surface is busy. Starts with black text on a white, opaque
// background. Colours are pixel values in the surface's format.
class TextDc {
public:
    explicit TextDc(Surface& surface);
    ~TextDc() { Release(); }
    TextDc(const TextDc&) = delete;
    TextDc& operator=(const TextDc&) = delete;

    bool Held() const { return surface_ != nullptr; }
    void Release();
    // Selects a font for the text calls; returns the one selected before.
    Font* SelectFont(Font* font);
    void SetTextColor(uint32_t pixel) { textPixel_ = pixel; }
    void SetBkColor(uint32_t pixel) { bkPixel_ = pixel; }
    void SetBkMode(bool transparent) { transparent_ = transparent; }
    bool Transparent() const { return transparent_; }

    // One line with its top-left at (x, y); control characters are drawn as glyphs. An opaque
    // background fills each character's cell. Clipped to the surface; false without a font.
    bool TextOut(int32_t x, int32_t y, std::string_view text);
    // Lines split at CR, LF and CRLF, each aligned in [left, right) of the rectangle, one font
    // height apart from its top, clipped to it; '&' is a plain character. With `wordBreak` a line
    // wider than the rectangle also breaks after its last blank or beside a double-byte
    // character that fits (a single word too wide stays whole); the blanks at a break are not
    // drawn. The height of the text, 0 without a font.
    int32_t DrawText(std::string_view text, const base::Rect& rect, TextAlign align, bool wordBreak = false);
    // The height DrawText would give, drawing nothing.
    int32_t MeasureText(std::string_view text, const base::Rect& rect, bool wordBreak);
    // The width of one line in pixels.
    int32_t LineWidth(std::string_view text);

private:
    void DrawLine(int64_t x, int64_t y, std::string_view text, const base::Rect& clip);
    std::vector<std::string_view> Lines(std::string_view text, int64_t width, bool wordBreak);

    Surface* surface_ = nullptr;
    LockInfo lock_;
    Font* font_ = nullptr;
    uint32_t textPixel_ = 0, bkPixel_ = 0;
    bool transparent_ = false;
};

// The code point of the CP932 character at text[at], moving `at` past it: a lead byte with a
// trail byte is one character, a lead byte at the end one byte; a byte that decodes to nothing
// gives U+FFFD. With the symbol charset every byte is U+F000 + byte.
char32_t NextCodePoint(std::string_view text, size_t& at, uint8_t charset);

}  // namespace platform
