// What every font system shares: CP932 decoding, the text context's layout and drawing, and the
// stub font system of boxes.
#include "platform/fonts.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <iconv.h>
#include <map>

#include "base/bytes.h"
#include "base/convert.h"
#include "platform/text.h"

namespace platform {
namespace {

// ---- Decoding ----

// Every double-byte code of CP932, decoded once: 0 where the pair is not a character.
const std::array<char32_t, 65536>& DoubleByteTable() {
    // Built on the first use. If the converter cannot be opened every entry stays 0, and
    // NextCodePoint then turns each double-byte pair into U+FFFD.
    static const std::array<char32_t, 65536> table = [] {
        std::array<char32_t, 65536> codes{};
        iconv_t cd = iconv_open("UTF-32LE", "CP932");
        if (cd == reinterpret_cast<iconv_t>(-1)) return codes;
        for (uint32_t lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
            for (uint32_t trail = 0x40; trail <= 0xFC; ++trail) {
                char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                unsigned char out[8];
                char* src = in;
                char* dst = reinterpret_cast<char*>(out);
                size_t srcLeft = 2, dstLeft = sizeof out;
                // Only a pair that becomes exactly one UTF-32 unit is kept: 4 of the 8 output
                // bytes must be left over.
                if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && dstLeft == 4)
                    codes[lead << 8 | trail] = base::LoadLE<uint32_t>(out, 0);
                // Puts the converter back into its initial state, so a rejected pair cannot affect
                // the next one.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            }
        }
        iconv_close(cd);
        return codes;
    }();
    return table;
}

// ---- Geometry ----

// Positions in 1/64 pixel, y downwards.
struct Point64 {
    int64_t x = 0, y = 0;
};

// Rounds to the nearest pixel, halves upwards: 31 gives 0 and 32 gives 1. The shift rounds down
// for negative values too, so -33 gives -1.
int64_t ToPixel(int64_t value64) { return (value64 + 32) >> 6; }

// The direction of the text and the direction "down" from it, 16.16, from the escapement.
struct Direction {
    int64_t cos16 = 65536, sin16 = 0;

    explicit Direction(int32_t escapement) {
        // Whole turns keep the exact defaults, so upright text takes no rounding from the sine and
        // cosine.
        if (escapement % 3600 == 0) return;
        // The escapement counts tenths of a degree, anticlockwise on the screen. At 900 the sine
        // is 65536 and the cosine 0, so Offset(64, 0) is (0, -64), one pixel up.
        const double angle = escapement * 3.14159265358979323846 / 1800.0;
        cos16 = base::FloatToInt64(std::cos(angle) * 65536.0);
        sin16 = base::FloatToInt64(std::sin(angle) * 65536.0);
    }
    // `along` 1/64 pixels along the text and `down` across it.
    Point64 Offset(int64_t along, int64_t down) const {
        return {(along * cos16 + down * sin16) >> 16, (-along * sin16 + down * cos16) >> 16};
    }
};

// Fills the parallelogram p + s u + t v (0 <= s, t < 1) with a pixel, by pixel centres, within
// the clip. Callers keep u and v to the size of a text cell.
void FillParallelogram(const LockInfo& lock, const base::Rect& clip, Point64 p, Point64 u, Point64 v,
                       uint32_t pixel) {
    const int64_t xs[4] = {p.x, p.x + u.x, p.x + v.x, p.x + u.x + v.x};
    const int64_t ys[4] = {p.y, p.y + u.y, p.y + v.y, p.y + u.y + v.y};
    // The bounding box of the four corners, cut to the clip. The shift rounds down to the pixel
    // holding the corner, and the added 1 makes right and bottom exclusive.
    const int64_t left = std::max<int64_t>(clip.left, *std::min_element(xs, xs + 4) >> 6);
    const int64_t right = std::min<int64_t>(clip.right, (*std::max_element(xs, xs + 4) >> 6) + 1);
    const int64_t top = std::max<int64_t>(clip.top, *std::min_element(ys, ys + 4) >> 6);
    const int64_t bottom = std::min<int64_t>(clip.bottom, (*std::max_element(ys, ys + 4) >> 6) + 1);
    int64_t det = u.x * v.y - u.y * v.x;
    // A zero determinant means no area, as with an empty line whose advance is zero; nothing is
    // painted then.
    if (det == 0 || left >= right || top >= bottom) return;
    // The corners may run either way round, depending on the directions of u and v. Moving the
    // sign into s and t keeps det positive, so one range test serves both.
    const int64_t sign = det < 0 ? -1 : 1;
    det *= sign;
    const int32_t bytes = lock.format.bits / 8;
    for (int64_t y = top; y < bottom; ++y) {
        uint8_t* row = lock.pixels + y * lock.pitch;
        for (int64_t x = left; x < right; ++x) {
            // The offset from p to the pixel's centre; 32 is half a pixel.
            const int64_t dx = x * 64 + 32 - p.x, dy = y * 64 + 32 - p.y;
            // s and t come out multiplied by det, which avoids a division. With p at 0, u = (640,
            // 0) and v = (0, 1024), det is 655360: pixel 0 has s = 32768 and is inside, pixel 10
            // has s = 688128 and is out.
            const int64_t s = sign * (dx * v.y - dy * v.x), t = sign * (u.x * dy - u.y * dx);
            if (s < 0 || s >= det || t < 0 || t >= det) continue;
            if (bytes == 2)
                base::StoreLE<uint16_t>(row, static_cast<size_t>(x) * 2, static_cast<uint16_t>(pixel));
            else
                base::StoreLE<uint32_t>(row, static_cast<size_t>(x) * 4, pixel);
        }
    }
}

void DrawGlyph(const LockInfo& lock, const base::Rect& clip, const Glyph& glyph, int64_t x, int64_t y,
               uint32_t pixel) {
    // The caller gives the pen on the baseline. glyph.top counts upwards from it to the bitmap's
    // first row, hence the subtraction.
    const int64_t left = x + glyph.left, top = y - glyph.top;
    if (left >= clip.right || top >= clip.bottom || left + glyph.width <= clip.left ||
        top + glyph.height <= clip.top)
        return;
    const int32_t bytes = lock.format.bits / 8;
    for (int32_t j = 0; j < glyph.height; ++j) {
        const int64_t py = top + j;
        if (py < clip.top || py >= clip.bottom) continue;
        uint8_t* row = lock.pixels + py * lock.pitch;
        // The bitmap has one byte per pixel and no padding between rows; any nonzero byte is
        // painted in full, without blending.
        const uint8_t* bits = glyph.bits.data() + static_cast<size_t>(j) * glyph.width;
        for (int32_t i = 0; i < glyph.width; ++i) {
            const int64_t px = left + i;
            if (bits[i] == 0 || px < clip.left || px >= clip.right) continue;
            if (bytes == 2)
                base::StoreLE<uint16_t>(row, static_cast<size_t>(px) * 2, static_cast<uint16_t>(pixel));
            else
                base::StoreLE<uint32_t>(row, static_cast<size_t>(px) * 4, pixel);
        }
    }
}

// ---- The stub ----

class StubFont : public Font {
public:
    explicit StubFont(const LogFont& logical)
        : Font(logical),
          height_(logical.height == 0 ? 16 : std::min<int32_t>(std::abs(logical.height), 4096)),
          direction_(logical.escapement) {}
    int32_t Ascent() const override { return height_ * 3 / 4; }
    int32_t Height() const override { return height_; }
    int32_t UnderlineOffset() const override { return 1; }
    int32_t UnderlineThickness() const override { return 1; }
    // Makes each glyph once and keeps it. Map nodes do not move, so a returned reference stays
    // valid while more glyphs are added.
    const Glyph& GlyphOf(char32_t code) override {
        auto [at, added] = glyphs_.try_emplace(code);
        if (!added) return at->second;
        Glyph& glyph = at->second;
        // Wide is everything from U+0100 up except the half-width katakana and the U+F000 range
        // that NextCodePoint gives for symbol fonts.
        const bool wide = code >= 0x100 && !(code >= 0xFF61 && code <= 0xFF9F) && !(code >= 0xF000 && code <= 0xF0FF);
        const int32_t advance = wide ? height_ : std::max(height_ / 2, 1);
        // The advance is turned with the text, but the box below stays upright. At height 16 a
        // narrow character advances 8 pixels and a wide one 16.
        const Point64 step = direction_.Offset(int64_t{advance} * 64, 0);
        glyph.advanceX = step.x;
        glyph.advanceY = step.y;
        if (code == U' ') return glyph;
        // One column less than the advance, so that neighbouring boxes stay apart.
        glyph.width = std::max(advance - 1, 1);
        glyph.height = height_;
        glyph.top = Ascent();
        glyph.bits.assign(static_cast<size_t>(glyph.width) * glyph.height, 1);
        return glyph;
    }

private:
    int32_t height_;
    Direction direction_;
    std::map<char32_t, Glyph> glyphs_;
};

class StubFontSystem : public FontSystem {
public:
    explicit StubFontSystem(std::vector<FaceInfo> faces) : faces_(std::move(faces)) {}
    std::vector<FaceInfo> EnumerateFaces() override { return faces_; }
    std::unique_ptr<Font> Create(const LogFont& logical) override { return std::make_unique<StubFont>(logical); }

private:
    std::vector<FaceInfo> faces_;
};

std::unique_ptr<FontSystem> g_fontSystem;
bool g_fontSystemChosen = false;

}  // namespace

// Decodes the character at `at` and moves `at` past it, by one byte or two. The caller must make
// sure that `at` is below text.size(), as the first byte is read unchecked.
char32_t NextCodePoint(std::string_view text, size_t& at, uint8_t charset) {
    const unsigned char b = static_cast<unsigned char>(text[at++]);
    if (charset == SYMBOL_CHARSET) return 0xF000 + b;
    if (b < 0x80) return b;
    // Single-byte half-width katakana: 0xB1 gives U+FF71.
    if (b >= 0xA1 && b <= 0xDF) return 0xFF61 + (b - 0xA1);
    if (!IsCp932LeadByte(b) || at >= text.size()) return 0xFFFD;
    const unsigned char trail = static_cast<unsigned char>(text[at]);
    const char32_t code = DoubleByteTable()[b << 8 | trail];
    // Only the lead byte is consumed here, so the byte after it is decoded afresh as a character
    // of its own.
    if (code == 0) return 0xFFFD;
    ++at;
    return code;
}

FontSystem& Fonts() {
    // Chosen on first use, so a system set beforehand wins. Without FreeType the stub with no
    // faces steps in, and the result is never null.
    if (!g_fontSystemChosen) {
        g_fontSystem = MakeFreeTypeFontSystem();
        if (!g_fontSystem) g_fontSystem = MakeStubFontSystem({});
        g_fontSystemChosen = true;
    }
    return *g_fontSystem;
}

void SetFontSystem(std::unique_ptr<FontSystem> system) {
    g_fontSystem = std::move(system);
    // Setting null clears the choice, and the next call of Fonts() picks the default again.
    g_fontSystemChosen = g_fontSystem != nullptr;
}

std::unique_ptr<FontSystem> MakeStubFontSystem(std::vector<FaceInfo> faces) {
    return std::make_unique<StubFontSystem>(std::move(faces));
}

// ---- The text context ----

TextDc::TextDc(Surface& surface) {
    // On failure surface_ is not set, and without it TextOut and DrawText refuse to draw.
    if (surface.GetDc(lock_) != HR::Ok) return;
    surface_ = &surface;
    // The background starts as white, every colour bit set.
    bkPixel_ = lock_.format.RgbMask();
}

// Clearing surface_ makes a second call harmless: the surface's context is given back only once.
void TextDc::Release() {
    if (surface_) surface_->ReleaseDc();
    surface_ = nullptr;
    font_ = nullptr;
}

// Returns the font selected before, so a caller can put it back.
Font* TextDc::SelectFont(Font* font) {
    Font* previous = font_;
    font_ = font;
    return previous;
}

int32_t TextDc::LineWidth(std::string_view text) {
    if (!font_) return 0;
    int64_t width = 0;
    // NextCodePoint moves `at` on. The advances are summed in 1/64 pixel and rounded once at the
    // end, so fractions do not pile up. Only the horizontal part counts, and text that runs
    // leftwards is clamped to 0.
    for (size_t at = 0; at < text.size();) width += font_->GlyphOf(NextCodePoint(text, at, font_->Logical().charSet)).advanceX;
    return static_cast<int32_t>(std::clamp<int64_t>(ToPixel(width), 0, INT32_MAX));
}

// Draws one line whose cell starts at (x, y), its top rather than its baseline. A font must be
// selected, which the callers check.
void TextDc::DrawLine(int64_t x, int64_t y, std::string_view text, const base::Rect& clip) {
    const Direction direction(font_->Logical().escapement);
    const uint8_t charset = font_->Logical().charSet;
    const Point64 top{x * 64, y * 64};
    const Point64 toBaseline = direction.Offset(0, int64_t{font_->Ascent()} * 64);
    Point64 advance;
    // A first pass only adds up the advances, because the background must be filled for the whole
    // line before any glyph is painted on it.
    for (size_t at = 0; at < text.size();) {
        const Glyph& glyph = font_->GlyphOf(NextCodePoint(text, at, charset));
        advance.x += glyph.advanceX;
        advance.y += glyph.advanceY;
    }
    if (!transparent_)
        FillParallelogram(lock_, clip, top, advance, direction.Offset(0, int64_t{font_->Height()} * 64), bkPixel_);
    // The baseline lies one ascent down from the top, in the text's own direction.
    Point64 pen{top.x + toBaseline.x, top.y + toBaseline.y};
    const Point64 origin = pen;
    for (size_t at = 0; at < text.size();) {
        const Glyph& glyph = font_->GlyphOf(NextCodePoint(text, at, charset));
        // Only the drawn position is rounded; the pen itself keeps its 1/64 pixels, so spacing
        // does not drift along the line.
        DrawGlyph(lock_, clip, glyph, ToPixel(pen.x), ToPixel(pen.y), textPixel_);
        pen.x += glyph.advanceX;
        pen.y += glyph.advanceY;
    }
    if (font_->Logical().underline) {
        const Point64 below = direction.Offset(0, int64_t{font_->UnderlineOffset()} * 64);
        // At least one pixel thick, as a thickness of 0 would give an empty parallelogram and no
        // line.
        FillParallelogram(lock_, clip, {origin.x + below.x, origin.y + below.y}, advance,
                          direction.Offset(0, int64_t{std::max(font_->UnderlineThickness(), 1)} * 64), textPixel_);
    }
}

bool TextDc::TextOut(int32_t x, int32_t y, std::string_view text) {
    if (!surface_ || !font_) return false;
    DrawLine(x, y, text, base::Rect{0, 0, lock_.width, lock_.height});
    return true;
}

// The lines of a text: its paragraphs (split at CR, LF, CRLF), each broken with `wordBreak` into
// lines no wider than `width` where it can be: after a run of blanks, and before or after a
// double-byte character.
std::vector<std::string_view> TextDc::Lines(std::string_view text, int64_t width, bool wordBreak) {
    // The lines are views into `text`, so they are valid only as long as its characters are.
    std::vector<std::string_view> lines;
    for (size_t start = 0;;) {
        size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        std::string_view paragraph = text.substr(start, end - start);
        bool broken = false;
        while (wordBreak && !paragraph.empty()) {
            const uint8_t charset = font_->Logical().charSet;
            int64_t pen = 0;
            // A breakEnd of 0 means no place to break was found yet. A word wider than the line
            // therefore stays whole and runs over the edge.
            size_t breakEnd = 0, breakNext = 0;  // the last place the line may end, and the next line's start
            size_t at = 0;
            bool cut = false;
            while (at < paragraph.size()) {
                const size_t begin = at;
                // Tested before decoding, which moves `at` on. Symbol fonts have one byte per
                // character, so nothing counts as wide there.
                const bool wide = charset != SYMBOL_CHARSET && IsCp932LeadByte(static_cast<unsigned char>(paragraph[at]));
                const Glyph& glyph = font_->GlyphOf(NextCodePoint(paragraph, at, charset));
                if (paragraph[begin] == ' ') {
                    size_t next = at;
                    while (next < paragraph.size() && paragraph[next] == ' ') ++next;
                    // The line ends before the blank and the next starts after the run: "ab cd"
                    // breaks into "ab" and "cd". The `continue` skips the width test, so blanks
                    // may pass the edge without forcing a break.
                    breakEnd = begin;
                    breakNext = next;
                    pen += glyph.advanceX;
                    continue;
                }
                // Noted before the width is added, so that a wide character that does not fit can
                // itself start the next line.
                if (wide && begin > 0) {
                    breakEnd = begin;
                    breakNext = begin;
                }
                pen += glyph.advanceX;
                // With the stub font at height 16 and a width of 40, "abc def" reaches 48 at "e"
                // and is cut at the blank, leaving "abc" and "def".
                if (ToPixel(pen) > width && breakEnd > 0) {
                    cut = true;
                    break;
                }
                // The place after a wide character counts only once that character has fitted.
                if (wide) {
                    breakEnd = at;
                    breakNext = at;
                }
            }
            if (!cut) break;
            lines.push_back(paragraph.substr(0, breakEnd));
            // breakNext is at least breakEnd, which is above 0 here, so the paragraph shrinks each
            // time and the loop ends.
            paragraph = paragraph.substr(breakNext);
            broken = true;
        }
        // Blanks left after the last break make no line of their own.
        if (!broken || !paragraph.empty()) lines.push_back(paragraph);
        if (end >= text.size()) break;
        // CRLF is skipped as one line end.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        // A line end that closes the text opens no further line: "a\r\n" is one line, while
        // "a\n\nb" is three, the middle one empty.
        if (start >= text.size()) break;
    }
    return lines;
}

int32_t TextDc::MeasureText(std::string_view text, const base::Rect& rect, bool wordBreak) {
    if (!font_ || text.empty()) return 0;
    // Widened before subtracting, as the difference of two 32-bit edges may not fit in 32 bits.
    const int64_t lines = static_cast<int64_t>(Lines(text, int64_t{rect.right} - rect.left, wordBreak).size());
    return static_cast<int32_t>(std::min<int64_t>(lines * font_->Height(), INT32_MAX));
}

// Returns the height of all lines, including those below the rectangle that are not drawn, as
// MeasureText does for the same arguments.
int32_t TextDc::DrawText(std::string_view text, const base::Rect& rect, TextAlign align, bool wordBreak) {
    if (!surface_ || !font_ || text.empty()) return 0;
    const base::Rect clip = base::Intersect(rect, base::Rect{0, 0, lock_.width, lock_.height});
    const std::vector<std::string_view> lines = Lines(text, int64_t{rect.right} - rect.left, wordBreak);
    int64_t y = rect.top;
    for (std::string_view line : lines) {
        const int64_t width = LineWidth(line);
        int64_t x = rect.left;
        if (align == TextAlign::Center) x = (int64_t{rect.left} + rect.right - width) / 2;
        if (align == TextAlign::Right) x = int64_t{rect.right} - width;
        if (!clip.Empty() && y < clip.bottom) DrawLine(x, y, line, clip);
        y += font_->Height();
    }
    return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(lines.size()) * font_->Height(), INT32_MAX));
}

}  // namespace platform
