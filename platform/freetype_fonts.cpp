// The real font system: fontconfig finds the faces, FreeType draws them. The face names games
// use are mapped to patterns that find installed Japanese fonts; heights follow the desktop's
// rules (a positive height is the cell, a negative one the em); text is rotated by the
// escapement and drawn monochrome, as text composed onto keyed images needs. Faces, sizes and
// glyphs are cached, so that a font made for every character costs little once warm.
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <map>
#include <set>
#include <tuple>

#include "base/convert.h"
#include "platform/fonts.h"
#include "platform/text.h"

namespace platform {
namespace {

// The names games give their faces, and what finds an installed font for each.
struct FaceAlias {
    // Compared byte for byte with the decoded name the game asked for, so full-width and ASCII
    // spellings of one face need entries of their own.
    const char* name;  // UTF-8 here, CP932 to the game
    const char* pattern;
};
// The order counts: EnumerateFaces offers these names first and in this sequence. The names must
// stay distinct, because ResolveFace runs through the whole table and a later equal entry would
// win.
constexpr FaceAlias kFaceAliases[] = {
    {"標準明朝", "serif:lang=ja"},
    {"標準ゴシック", "sans-serif:lang=ja"},
    {"ＭＳ 明朝", "serif:lang=ja:spacing=mono"},
    {"ＭＳ Ｐ明朝", "serif:lang=ja"},
    {"ＭＳ ゴシック", "monospace:lang=ja"},
    {"ＭＳ Ｐゴシック", "sans-serif:lang=ja"},
    {"ＭＳ ＵＩ Gothic", "sans-serif:lang=ja"},
    {"MS Mincho", "serif:lang=ja:spacing=mono"},
    {"MS PMincho", "serif:lang=ja"},
    {"MS Gothic", "monospace:lang=ja"},
    {"MS PGothic", "sans-serif:lang=ja"},
    {"MS UI Gothic", "sans-serif:lang=ja"},
    {"メイリオ", "sans-serif:lang=ja"},
    {"Meiryo", "sans-serif:lang=ja"},
};
constexpr const char* kFallbackPattern = "sans-serif:lang=ja";

// Stands in for a height of 0; being positive, it is taken as a cell height and not as an em.
constexpr int32_t kDefaultCellHeight = 16;
// Bounds the requested height in both signs, and again the em size worked out from it.
constexpr int32_t kMaxPixelSize = 1024;
// The slant of a synthesised italic, 16.16: x moves by a fifth of y.
constexpr FT_Fixed kItalicShear = 0x3333;

// A face file as fontconfig found it, with what must be synthesised.
struct Resolved {
    std::string file;
    int index = 0;
    // Set only when bold or italic was asked for and the font found does not have it; Render then
    // thickens or slants the outline itself.
    bool emboldened = false, slanted = false;
};

// One face at one size: its FreeType size object and its cell.
struct SizedFace {
    // Borrowed from faces_, and shared by every size made of the same face.
    FT_Face face = nullptr;
    // Null marks a size that could not be made; the entry stays in the cache so that the attempt
    // is not repeated.
    FT_Size size = nullptr;
    int32_t ascent = 0, height = 0, underlineOffset = 1, underlineThickness = 1;
};

using GlyphKey = std::tuple<const SizedFace*, bool, bool, int32_t, char32_t>;

class FreeTypeFontSystem;

// A light handle: the metrics and glyphs live in the system's caches, so two fonts of one face and
// size share them. It holds references into the system and must not outlive it.
class FreeTypeFont : public Font {
public:
    FreeTypeFont(const LogFont& logical, FreeTypeFontSystem& system, SizedFace& sized, bool emboldened,
                 bool slanted)
        : Font(logical), system_(system), sized_(sized), emboldened_(emboldened), slanted_(slanted) {}
    int32_t Ascent() const override { return sized_.ascent; }
    int32_t Height() const override { return sized_.height; }
    int32_t UnderlineOffset() const override { return sized_.underlineOffset; }
    int32_t UnderlineThickness() const override { return sized_.underlineThickness; }
    const Glyph& GlyphOf(char32_t code) override;

private:
    FreeTypeFontSystem& system_;
    SizedFace& sized_;
    bool emboldened_, slanted_;
};

// Create goes through a chain of caches: name and style to file, file to face, face and height to
// size; Render adds the glyphs. Entries stay until the system is destroyed, and map nodes do not
// move, so the references and pointers handed out remain valid as the caches grow. Failures are
// cached as well.
class FreeTypeFontSystem : public FontSystem {
public:
    // Sizes belong to their face and faces to the library, so the order is fixed: FT_Done_Face
    // would free the sizes, and a later FT_Done_Size would then touch freed memory.
    ~FreeTypeFontSystem() override {
        for (auto& [key, sized] : sizes_) FT_Done_Size(sized.size);
        for (auto& [key, face] : faces_) FT_Done_Face(face);
        if (library_) FT_Done_FreeType(library_);
        if (config_) FcConfigDestroy(config_);
    }

    // Must succeed before any other method is used, as they rely on library_ and config_. After a
    // failure the destructor still releases whatever had been opened.
    bool Open() {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return false;
        }
        config_ = FcInitLoadConfigAndFonts();
        if (!config_) return false;
        // Opening the fallback face proves that at least one font is usable, and leaves it warm in
        // faces_.
        const std::optional<Resolved> fallback = Match(kFallbackPattern, FW_NORMAL, false);
        return fallback && FaceOf(fallback->file, fallback->index) != nullptr;
    }

    std::vector<FaceInfo> EnumerateFaces() override;
    std::unique_ptr<Font> Create(const LogFont& logical) override;
    const Glyph& Render(SizedFace& sized, bool emboldened, bool slanted, int32_t escapement, char32_t code);

private:
    std::optional<Resolved> Match(const std::string& pattern, int32_t weight, bool italic);
    std::optional<Resolved> ResolveFace(const LogFont& logical);
    FT_Face FaceOf(const std::string& file, int index);
    SizedFace* SizeOf(FT_Face face, int32_t height);

    FT_Library library_ = nullptr;
    FcConfig* config_ = nullptr;
    // Keyed by the CP932 name, bold and italic. The exact weight is left out because Match only
    // tells bold from regular.
    std::map<std::tuple<std::string, bool, bool>, std::optional<Resolved>> resolved_;
    std::map<std::pair<std::string, int>, FT_Face> faces_;
    std::map<std::pair<FT_Face, int32_t>, SizedFace> sizes_;
    std::map<GlyphKey, Glyph> glyphs_;
};

const Glyph& FreeTypeFont::GlyphOf(char32_t code) {
    return system_.Render(sized_, emboldened_, slanted_, Logical().escapement, code);
}

// Asks fontconfig for the nearest font, which need not be the one named or have the style wanted.
// Empty when the pattern does not parse, nothing is found or the match has no file.
std::optional<Resolved> FreeTypeFontSystem::Match(const std::string& pattern, int32_t weight, bool italic) {
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!wanted) return std::nullopt;
    // Weights fall into two classes: 400 and 0 are regular, 600 and 700 are bold. ResolveFace uses
    // the same limit for its cache key, so both must change together.
    const bool bold = weight >= 600;
    FcPatternAddInteger(wanted, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(wanted, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions have to come before FcFontMatch, which expects a pattern already
    // completed by the configuration and the defaults.
    FcConfigSubstitute(config_, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config_, wanted, &result);
    FcPatternDestroy(wanted);
    if (!found) return std::nullopt;
    std::optional<Resolved> resolved;
    FcChar8* file = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
        resolved.emplace();
        // The string belongs to the found pattern, so it is copied before that pattern is
        // destroyed.
        resolved->file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(found, FC_INDEX, 0, &resolved->index);
        // These values stand when the font does not state its weight or slant.
        int foundWeight = FC_WEIGHT_REGULAR, foundSlant = FC_SLANT_ROMAN;
        FcPatternGetInteger(found, FC_WEIGHT, 0, &foundWeight);
        FcPatternGetInteger(found, FC_SLANT, 0, &foundSlant);
        resolved->emboldened = bold && foundWeight < FC_WEIGHT_DEMIBOLD;
        // An oblique face already leans, so only an upright one gets the shear.
        resolved->slanted = italic && foundSlant == FC_SLANT_ROMAN;
    }
    FcPatternDestroy(found);
    return resolved;
}

// The pattern of a face name: an alias's, else the family itself for Japanese text.
std::optional<Resolved> FreeTypeFontSystem::ResolveFace(const LogFont& logical) {
    // A name that fills all 32 bytes has no terminator, hence the bounded length.
    const std::string face(logical.faceName, strnlen(logical.faceName, sizeof logical.faceName));
    const bool bold = logical.weight >= 600, italic = logical.italic != 0;
    // The entry goes in empty before the search, so a name that finds nothing is remembered too.
    auto [at, added] = resolved_.try_emplace({face, bold, italic});
    if (!added) return at->second;
    // A name that is empty or does not decode leaves this empty, and the fallback pattern stays in
    // force.
    const std::string utf8 = Cp932ToUtf8(face).value_or("");
    std::string pattern = kFallbackPattern;
    bool aliased = false;
    for (const FaceAlias& alias : kFaceAliases)
        if (utf8 == alias.name) {
            pattern = alias.pattern;
            aliased = true;
        }
    if (!aliased && !utf8.empty()) {
        // The family as a pattern value: the characters that separate pattern fields escaped.
        std::string family;
        // Working byte by byte is sound in UTF-8, where no part of a multi-byte character equals
        // an ASCII byte. A family A-B becomes A\-B; unescaped, fontconfig would read what follows
        // the hyphen as a size.
        for (char c : utf8) {
            if (c == '\\' || c == '-' || c == ':' || c == ',') family.push_back('\\');
            family.push_back(c);
        }
        // The language steers the match to a Japanese font when the family is not installed.
        pattern = family + ":lang=ja";
    }
    at->second = Match(pattern, logical.weight, italic);
    if (!at->second) at->second = Match(kFallbackPattern, logical.weight, italic);
    return at->second;
}

// A file that cannot be opened is kept as null and not tried again. The face stays owned by
// faces_.
FT_Face FreeTypeFontSystem::FaceOf(const std::string& file, int index) {
    auto [at, added] = faces_.try_emplace({file, index}, nullptr);
    if (added && FT_New_Face(library_, file.c_str(), index, &at->second) != 0) at->second = nullptr;
    return at->second;
}

// Heights as the desktop takes them: a positive height is the cell (ascent + descent of the
// face's OS/2 table), a negative one the em.
SizedFace* FreeTypeFontSystem::SizeOf(FT_Face face, int32_t height) {
    if (height == 0) height = kDefaultCellHeight;
    height = std::clamp(height, -kMaxPixelSize, kMaxPixelSize);
    // The key is taken after the default and the clamp, so heights 0 and 16 share one entry.
    auto [at, added] = sizes_.try_emplace({face, height});
    SizedFace& sized = at->second;
    if (!added) return sized.size ? &sized : nullptr;
    if (FT_New_Size(face, &sized.size) != 0) {
        sized.size = nullptr;
        return nullptr;
    }
    sized.face = face;
    // FT_Set_Pixel_Sizes changes the face's active size, so the new one must be active first or
    // another cached size would be altered.
    FT_Activate_Size(sized.size);
    // A face without scalable outlines may report 0 here, and em is a divisor below.
    const int64_t em = std::max<int64_t>(face->units_per_EM, 1);
    // The descender is negative below the baseline; the cell needs it as a positive depth.
    int64_t cellAscent = face->ascender, cellDescent = -face->descender;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        cellAscent = os2->usWinAscent;
        cellDescent = os2->usWinDescent;
    }
    const int64_t cell = std::max<int64_t>(cellAscent + cellDescent, 1);
    int64_t pixels, cellHeight;
    if (height > 0) {
        cellHeight = height;
        // Adding half the divisor rounds to the nearest pixel. With an em of 1000 units and a cell
        // of 1200, height 24 gives 49200 / 2400, an em of 20 pixels; height -20 gives a cell of
        // 49000 / 2000, 24 pixels.
        pixels = (int64_t{height} * em * 2 + cell) / (cell * 2);
    } else {
        pixels = -int64_t{height};
        cellHeight = (pixels * cell * 2 + em) / (em * 2);
    }
    pixels = std::clamp<int64_t>(pixels, 1, kMaxPixelSize);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    sized.height = static_cast<int32_t>(std::max<int64_t>(cellHeight, 1));
    // The ascent takes its share of the final cell height, so ascent and descent together fill the
    // cell exactly.
    sized.ascent = static_cast<int32_t>((cellAscent * sized.height * 2 + cell) / (cell * 2));
    // FreeType gives the position as negative below the baseline. At -100 units of 1000 and 20
    // pixels the offset is 2; it is never less than 1, so the line stays clear of the baseline.
    sized.underlineOffset = static_cast<int32_t>(std::max<int64_t>((-int64_t{face->underline_position}) * pixels / em, 1));
    sized.underlineThickness = static_cast<int32_t>(std::max<int64_t>(int64_t{face->underline_thickness} * pixels / em, 1));
    return &sized;
}

// Null as soon as one step fails. The font returned borrows its size from this system.
std::unique_ptr<Font> FreeTypeFontSystem::Create(const LogFont& logical) {
    const std::optional<Resolved> resolved = ResolveFace(logical);
    if (!resolved) return nullptr;
    FT_Face face = FaceOf(resolved->file, resolved->index);
    if (!face) return nullptr;
    SizedFace* sized = SizeOf(face, logical.height);
    if (!sized) return nullptr;
    return std::make_unique<FreeTypeFont>(logical, *this, *sized, resolved->emboldened, resolved->slanted);
}

const Glyph& FreeTypeFontSystem::Render(SizedFace& sized, bool emboldened, bool slanted, int32_t escapement,
                                        char32_t code) {
    // Whole turns are dropped, so 3600 shares the glyphs of 0. The sign remains: -900 and 2700 are
    // cached apart.
    escapement %= 3600;
    auto [at, added] = glyphs_.try_emplace(GlyphKey{&sized, emboldened, slanted, escapement, code});
    Glyph& glyph = at->second;
    // A glyph that failed to load was cached empty with no advance, and is returned that way
    // again.
    if (!added) return glyph;
    FT_Face face = sized.face;
    // All sizes of a face share it, and glyphs load at whichever size is active.
    FT_Activate_Size(sized.size);
    FT_UInt index = FT_Get_Char_Index(face, code);
    // Symbol characters arrive as U+F000 + byte; if the face lacks U+F041, for instance, U+0041 is
    // tried. Index 0 is the face's own missing-character glyph.
    if (index == 0 && code >= 0xF000 && code <= 0xF0FF) index = FT_Get_Char_Index(face, code - 0xF000);
    // Rotation (counter-clockwise, y up as FreeType counts) after the slant of a synthesised italic.
    FT_Matrix matrix{0x10000, 0, 0, 0x10000};
    const double angle = escapement * 3.14159265358979323846 / 1800.0;
    // Upright text takes the exact 1 and 0. At 900 the cosine is 0 and the sine 65536, so a step
    // to the right becomes a step upwards.
    const FT_Fixed c = escapement == 0 ? 0x10000 : base::FloatToInt64(std::cos(angle) * 65536.0);
    const FT_Fixed s = escapement == 0 ? 0 : base::FloatToInt64(std::sin(angle) * 65536.0);
    const FT_Fixed shear = slanted ? kItalicShear : 0;
    matrix.xx = c;
    matrix.xy = FT_MulFix(shear, c) - s;
    matrix.yx = s;
    matrix.yy = FT_MulFix(shear, s) + c;
    FT_Set_Transform(face, &matrix, nullptr);
    // Embedded bitmaps are refused because the matrix can only turn outlines. The advance is
    // transformed along with the outline.
    const bool loaded = FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) == 0;
    // The transform stays with the shared face, so it is cleared even when loading failed;
    // otherwise it would affect later loads.
    FT_Set_Transform(face, nullptr, nullptr);
    if (!loaded) return glyph;
    FT_GlyphSlot slot = face->glyph;
    // The strength is in 1/64 pixel: 64, one pixel, at 24 pixels per em, and at least half a
    // pixel. Only the outline grows, not the advance.
    if (emboldened && slot->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Embolden(&slot->outline, std::max<FT_Pos>(face->size->metrics.y_ppem * 64 / 24, 32));
    // Taken before rendering, so the pen still moves when no picture can be made.
    glyph.advanceX = slot->advance.x;
    glyph.advanceY = -slot->advance.y;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.width = static_cast<int32_t>(bitmap.width);
    glyph.height = static_cast<int32_t>(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.bits.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
    for (int32_t y = 0; y < glyph.height; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        // Eight pixels share a byte, the leftmost in the highest bit: x = 10 reads bit 5 of byte
        // 1.
        for (int32_t x = 0; x < glyph.width; ++x)
            glyph.bits[static_cast<size_t>(y) * glyph.width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return glyph;
}

// Aliases come first, whether or not a font of that name is installed, since ResolveFace maps
// them. A set of the names seen keeps an installed family from being listed again.
std::vector<FaceInfo> FreeTypeFontSystem::EnumerateFaces() {
    std::vector<FaceInfo> faces;
    std::set<std::string> seen;
    for (const FaceAlias& alias : kFaceAliases)
        if (std::optional<std::string> name = Utf8ToCp932(alias.name); name && seen.insert(*name).second)
            faces.push_back({*name, SHIFTJIS_CHARSET});
    // An empty pattern matches every font of the configuration.
    FcPattern* all = FcPatternCreate();
    FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, FC_CHARSET, nullptr);
    FcFontSet* set = FcFontList(config_, all, fields);
    FcObjectSetDestroy(fields);
    FcPatternDestroy(all);
    if (!set) return faces;
    for (int i = 0; i < set->nfont; ++i) {
        uint8_t charset = ANSI_CHARSET;
        FcCharSet* chars = nullptr;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch) {
            // The hiragana U+3042 serves as the sign of a Japanese font. A symbol font has no
            // plain A but has one at U+F041.
            if (FcCharSetHasChar(chars, 0x3042))
                charset = SHIFTJIS_CHARSET;
            else if (!FcCharSetHasChar(chars, 'A') && FcCharSetHasChar(chars, 0xF041))
                charset = SYMBOL_CHARSET;
        }
        FcChar8* family = nullptr;
        // One font can carry several family names, such as one per language, and each is offered.
        for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
            std::optional<std::string> name = Utf8ToCp932(reinterpret_cast<const char*>(family));
            // A name must fit LogFont with its terminator, so 31 bytes is the longest; a name that
            // CP932 cannot express is left out.
            if (name && !name->empty() && name->size() < sizeof LogFont{}.faceName && seen.insert(*name).second)
                faces.push_back({*name, charset});
        }
    }
    FcFontSetDestroy(set);
    return faces;
}

}  // namespace

// When Open fails, the half-opened system is destroyed on return.
std::unique_ptr<FontSystem> MakeFreeTypeFontSystem() {
    auto system = std::make_unique<FreeTypeFontSystem>();
    if (!system->Open()) return nullptr;
    return system;
}

}  // namespace platform
