// nkDraw: text in the installed fonts on the draw target, as the text windows and menus draw it.
// A font is created (which takes the draw target's text context), any number of colour changes
// and texts follow, then ReleaseFont; meanwhile the draw target cannot be locked or blitted.
// Texts and face names are CP932 bytes.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/fonts.h"

namespace nkDraw {

inline constexpr int32_t kFontEntryCount = 200;
struct FontEntry {
    char face[36] = {};
    uint8_t charset = 0;
};
// The installed faces, as InitFonts found them: the first 200.
extern FontEntry g_fontEntries[kFontEntryCount];
extern int32_t g_fontCount;
// The logical font of every creation; fields a creation does not set keep their values.
extern platform::LogFont g_logFont;

inline constexpr int32_t FONTFACE_MINCHO = 0;  // "標準明朝"
inline constexpr int32_t FONTFACE_GOTHIC = 1;  // "標準ゴシック"

// Builds the installed-font list (during Screen).
void InitFonts();
// Creates a font on the draw target's text context and selects it, releasing a font still held;
// the font selected before. face 0 or 1 is a standard face, any other keeps the last face.
// bold 1 is weight 700, 0 is 400, any other the default weight.
platform::Font* CreateStandardFont(int32_t face, int32_t height, int32_t angle, int32_t bold, int32_t italic,
                                   int32_t underline);
// The same with a face of the list, matched byte for byte; one not listed is "標準ゴシック".
platform::Font* CreateNamedFont(std::string_view faceName, int32_t height, int32_t angle, int32_t bold,
                                int32_t italic, int32_t underline);
// COLORREFs of the text and its background; transparent not 0 stops filling the background (0
// leaves the mode as it was).
void SetTextColors(uint32_t text, uint32_t background, int32_t transparent);
// One line at (x, y); 1, or 0 without a font.
int32_t TextOut(int32_t x, int32_t y, std::string_view text);
// Lines at CR and LF aligned left (0), centred (1) or right (2) in the rectangle, clipped to it;
// the text's height. Any other align draws nothing and gives 0.
int32_t DrawTextBox(int32_t left, int32_t top, int32_t right, int32_t bottom, std::string_view text, int32_t align);
// The same broken at words to fit the rectangle's width, as the text windows draw; and the
// height it would take, drawing nothing (0 without a font).
int32_t DrawTextWrapped(int32_t left, int32_t top, int32_t right, int32_t bottom, std::string_view text,
                        int32_t align);
int32_t MeasureTextWrapped(int32_t left, int32_t top, int32_t right, int32_t bottom, std::string_view text);
// Gives back the text context and deletes the font; harmless when none is held.
void ReleaseFont();
// The font and the text context while held, else null (for the text windows' own layout).
platform::TextDc* HeldTextDc();

}  // namespace nkDraw
