// Text in the installed fonts, through the platform's fonts interface.
#include "engine/draw/fonts.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "engine/draw/pixel_format.h"
#include "engine/draw/screen.h"

namespace nkDraw {

FontEntry g_fontEntries[kFontEntryCount];
int32_t g_fontCount = 0;
platform::LogFont g_logFont;

namespace {

// The standard faces' names in CP932.
constexpr std::string_view kMinchoFace = "\x95\x57\x8F\x80\x96\xBE\x92\xA9";                  // 標準明朝
constexpr std::string_view kGothicFace = "\x95\x57\x8F\x80\x83\x53\x83\x56\x83\x62\x83\x4E";  // 標準ゴシック

std::unique_ptr<platform::Font> g_textFont;
// Defined after g_textFont, so at program exit it is destroyed first, while the font it may have
// selected still exists.
std::optional<platform::TextDc> g_textDC;
platform::Font* g_previousFont = nullptr;

// Clears the whole field first, so that a short name keeps no tail of a longer one, and copies at
// most one byte less than the field holds, which leaves a terminating zero.
void SetFace(std::string_view face) {
    std::memset(g_logFont.faceName, 0, sizeof g_logFont.faceName);
    std::memcpy(g_logFont.faceName, face.data(), std::min(face.size(), sizeof g_logFont.faceName - 1));
}

void SetFields(int32_t height, int32_t angle, int32_t bold, int32_t italic, int32_t underline) {
    g_logFont.height = height;
    g_logFont.width = 0;
    // Degrees become tenths of a degree, 45 giving 450; the product is taken in 64 bits so that a
    // huge angle cannot overflow a signed 32-bit multiplication.
    g_logFont.escapement = static_cast<int32_t>(static_cast<int64_t>(angle) * 10);
    g_logFont.weight = bold == 1 ? platform::FW_BOLD : bold == 0 ? platform::FW_NORMAL : platform::FW_DONTCARE;
    g_logFont.italic = static_cast<uint8_t>(italic);
    g_logFont.underline = static_cast<uint8_t>(underline);
    g_logFont.charSet = platform::SHIFTJIS_CHARSET;
}

// Expects ReleaseFont to have run, as both creators do. Without a draw target, or when the context
// is not held, the font is still created but not selected, and the result is null.
platform::Font* Select() {
    g_textFont = platform::Fonts().Create(g_logFont);
    if (g_drawTarget) g_textDC.emplace(*g_drawTarget);
    g_previousFont = g_textDC && g_textDC->Held() ? g_textDC->SelectFont(g_textFont.get()) : nullptr;
    return g_previousFont;
}

}  // namespace

void InitFonts() {
    std::fill(std::begin(g_fontEntries), std::end(g_fontEntries), FontEntry{});
    g_logFont = {};
    g_fontCount = 0;
    for (const platform::FaceInfo& info : platform::Fonts().EnumerateFaces()) {
        if (g_fontCount == kFontEntryCount) break;
        FontEntry& entry = g_fontEntries[g_fontCount++];
        std::memcpy(entry.face, info.face.data(), std::min(info.face.size(), sizeof entry.face - 1));
        entry.charset = info.charset;
    }
}

platform::Font* CreateStandardFont(int32_t face, int32_t height, int32_t angle, int32_t bold, int32_t italic,
                                   int32_t underline) {
    // Must come before Select, which replaces g_textFont: the old font has to be deselected before
    // it is destroyed.
    ReleaseFont();
    if (face == FONTFACE_MINCHO) SetFace(kMinchoFace);
    if (face == FONTFACE_GOTHIC) SetFace(kGothicFace);
    SetFields(height, angle, bold, italic, underline);
    return Select();
}

platform::Font* CreateNamedFont(std::string_view faceName, int32_t height, int32_t angle, int32_t bold,
                                int32_t italic, int32_t underline) {
    ReleaseFont();
    // Cuts the name at its first zero byte or at the longest length SetFace can store, so the
    // search below compares what g_logFont really holds. Without a zero byte, find gives npos and
    // the minimum picks the length limit.
    faceName = faceName.substr(0, std::min(faceName.find('\0'), sizeof g_logFont.faceName - 1));
    SetFace(faceName);
    SetFields(height, angle, bold, italic, underline);
    const FontEntry* found = std::find_if(g_fontEntries, g_fontEntries + kFontEntryCount, [&](const FontEntry& entry) {
        return std::string_view(entry.face, strnlen(entry.face, sizeof entry.face)) == faceName;
    });
    // Runs after SetFields, which would otherwise overwrite the listed charset with Shift-JIS. A
    // face listed more than once takes the charset of its first entry; the fallback face keeps
    // Shift-JIS.
    if (found != g_fontEntries + kFontEntryCount)
        g_logFont.charSet = found->charset;
    else
        SetFace(kGothicFace);
    return Select();
}

void SetTextColors(uint32_t text, uint32_t background, int32_t transparent) {
    if (!g_textDC || !g_textDC->Held()) return;
    g_textDC->SetTextColor(ColorrefToPixel(g_pixelFormat, text));
    g_textDC->SetBkColor(ColorrefToPixel(g_pixelFormat, background));
    if (transparent != 0) g_textDC->SetBkMode(true);
}

int32_t TextOut(int32_t x, int32_t y, std::string_view text) {
    return g_textDC && g_textDC->TextOut(x, y, text) ? 1 : 0;
}

int32_t DrawTextBox(int32_t left, int32_t top, int32_t right, int32_t bottom, std::string_view text, int32_t align) {
    // The range is checked before the cast, so only 0, 1 and 2 ever become a TextAlign.
    if (!g_textDC || align < 0 || align > 2) return 0;
    return g_textDC->DrawText(text, {left, top, right, bottom}, static_cast<platform::TextAlign>(align));
}

int32_t DrawTextWrapped(int32_t left, int32_t top, int32_t right, int32_t bottom, std::string_view text,
                        int32_t align) {
    if (!g_textDC || align < 0 || align > 2) return 0;
    return g_textDC->DrawText(text, {left, top, right, bottom}, static_cast<platform::TextAlign>(align), true);
}

int32_t MeasureTextWrapped(int32_t left, int32_t top, int32_t right, int32_t bottom, std::string_view text) {
    return g_textDC ? g_textDC->MeasureText(text, {left, top, right, bottom}, true) : 0;
}

// The order matters: the earlier font is selected back, the context is given up, and only then is
// the font destroyed, so it is never deleted while selected.
void ReleaseFont() {
    if (g_textDC) g_textDC->SelectFont(g_previousFont);
    g_textDC.reset();
    g_textFont.reset();
    g_previousFont = nullptr;
}

// The pointer leads into g_textDC itself, so it is good only until the next ReleaseFont or font
// creation.
platform::TextDc* HeldTextDc() { return g_textDC && g_textDC->Held() ? &*g_textDC : nullptr; }

}  // namespace nkDraw
