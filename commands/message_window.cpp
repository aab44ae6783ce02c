/*
 * Each call to a message command redraws the whole visible page and reveals a little more of it.
 * ShowMessageStep finds the text, takes its progress from the event's text block, walks forward to
 * the next limit or code, and writes the new state and offsets back for the next call. It then
 * blanks the codes, drops characters from the top until the page fits, and hands it to
 * DrawOntoScreen or DrawIntoImage, which both end in DrawPasses. The setters only change the
 * block, so their values take effect at the next step.
 */
#include "commands/message_window.h"

#include <algorithm>
#include <string>

#include "commands/text_params.h"
#include "engine/draw/blit.h"
#include "engine/draw/fonts.h"
#include "engine/draw/objects.h"
#include "engine/draw/screen.h"
#include "platform/text.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/shell/app_state.h"

namespace commands {

using namespace runtime;

namespace {

constexpr std::string_view kPageMark = "\x81\xA5";  // ▼
constexpr uint32_t kShadowColor = 0x101010;       // dark grey: it survives the colour key

bool IsLead(const std::string& text, size_t at) {
    // The cast matters where char is signed: bytes from 0x80 up would otherwise arrive as negative
    // numbers.
    return platform::IsCp932LeadByte(static_cast<unsigned char>(text[at]));
}

struct Window {
    int32_t left, top, right, bottom;  // right and bottom exclusive
};

// The text in the window, with its shadow first when asked: one font per pass.
void DrawPasses(const TextBlock& block, int32_t size, const Window& w, const std::string& text, bool shadow) {
    const int32_t align = block.Get(TP_ALIGN);
    if (shadow) {
        CreateBlockFont(block, size, block.Get(TP_ANGLE));
        nkDraw::SetTextColors(kShadowColor, 0, 1);
        // All four edges move by one, so the shadow wraps at the same width as the text laid over
        // it.
        nkDraw::DrawTextWrapped(w.left + 1, w.top + 1, w.right + 1, w.bottom + 1, text, align);
        nkDraw::ReleaseFont();
    }
    CreateBlockFont(block, size, block.Get(TP_ANGLE));
    nkDraw::SetTextColors(BlockColor(block, TP_RED), 0, 1);
    nkDraw::DrawTextWrapped(w.left, w.top, w.right, w.bottom, text, align);
    nkDraw::ReleaseFont();
}

// Into the event's image: the picture restored from its copy, the text drawn on the cleared
// work object and laid over it with the colour key, so that no earlier step's text remains.
// An image outside the scene's, or one whose copy cannot be had, is left alone.
void DrawIntoImage(const EventRecord& me, const TextBlock& block, int32_t size, const std::string& text,
                   bool shadow) {
    const int32_t n = me.I32(OBJ_dBMPID);
    const int32_t image = SceneImage(n);
    if (image == 0) return;
    const int32_t copy = SceneImageSecondSlot(n);
    platform::Surface* work = nkDraw::ObjectSurface(g_workObject);
    if (copy == 0 || work == nullptr) return;
    nkDraw::BltTo(image, 0, 0, copy, 0, 0, me.I32(OBJ_CELL_WIDTH), me.I32(OBJ_CELL_HEIGHT));
    // A cell larger than the work object is clipped: 320x80 on a 256x256 object gives 256x80. The
    // rectangle starts at 0, 0, so its right and bottom also serve as the size in the last blit.
    const base::Rect cleared = base::Intersect({0, 0, me.I32(OBJ_CELL_WIDTH), me.I32(OBJ_CELL_HEIGHT)}, work->Bounds());
    // The draw target is shared state, so it is put back before the result is laid over the image.
    platform::Surface* saved = nkDraw::g_drawTarget;
    nkDraw::g_drawTarget = work;
    if (!cleared.Empty()) work->Fill(&cleared, 0);
    DrawPasses(block, size,
               {me.I32(OBJ_cHitX1), me.I32(OBJ_cHitY1), base::WrapAdd(me.I32(OBJ_cHitX2), 1),
                base::WrapAdd(me.I32(OBJ_cHitY2), 1)},
               text, shadow);
    nkDraw::g_drawTarget = saved;
    nkDraw::BltKeyTo(image, 0, 0, g_workObject, 0, 0, cleared.right, cleared.bottom);
}

// The window is relative to the event, so its place, cut to whole pixels, is added. The hit
// corners are inclusive, hence the extra 1: 10 to 109 at place 50 becomes 60 to 160, 100 pixels
// wide.
void DrawOntoScreen(const EventRecord& me, const TextBlock& block, int32_t size, const std::string& text,
                    bool shadow) {
    const int32_t dx = base::FloatToInt(me.F32(OBJ_dXdwpos)), dy = base::FloatToInt(me.F32(OBJ_dYdwpos));
    auto at = [](int32_t a, int32_t b, int32_t c) { return base::WrapAdd(base::WrapAdd(a, b), c); };
    DrawPasses(block, size,
               {at(me.I32(OBJ_cHitX1), dx, 0), at(me.I32(OBJ_cHitY1), dy, 0), at(me.I32(OBJ_cHitX2), dx, 1),
                at(me.I32(OBJ_cHitY2), dy, 1)},
               text, shadow);
}

// Ends the shown part at byte i with the page mark, or there, as `tpMark` asks.
void EndAt(std::string& shown, size_t i, bool mark) {
    shown.resize(i);
    if (mark) shown += kPageMark;
}

// Codes other than a "%" before a line feed show as blanks, as does a tab.
void BlankCodes(std::string& text) {
    // Blanks replace bytes one for one, so offsets into the page still match the text. Both bytes
    // of a code are passed together, as in the reveal: "%%s" becomes two blanks and an "s".
    for (size_t j = 0; j < text.size(); ++j) {
        if (text[j] == '\t') text[j] = ' ';
        if (text[j] != '%') continue;
        if (j + 1 == text.size()) {
            text[j] = ' ';
        } else if (text[j + 1] != '\n') {
            text[j] = text[j + 1] = ' ';
            ++j;
        }
    }
}

void ShowMessageStep(int32_t self, int32_t a1, int32_t a2, int32_t a3, bool shadow) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    int32_t t = 0;
    const std::optional<std::string> found = WindowText(*me, a1, a2, t);
    if (!found) return;
    const std::string& text = *found;
    const TextBlock block(*me, a3);

    // A new text or a restart begins at byte 0; otherwise both offsets, counted from the start of
    // the text, come from the block.
    int64_t shown = 0, start = 0;
    if (t != block.Get(TP_TEXT_ID) || block.Get(TP_STATE) == TPSTATE_RESTART)
        block.Set(TP_STATE, TPSTATE_RUNNING);
    else
        ProgressInText(block, text.size(), start, shown);
    // Zero or a negative count acts as 1, so the limit lies past what is already shown.
    const int64_t perCall = std::max(block.Get(TP_PER_CALL), 1);
    const int32_t size = block.Get(TP_SIZE) == 0 ? kDefaultTextSize : block.Get(TP_SIZE);
    int64_t lines = block.Get(TP_LINES);
    // The line count is worked out once and kept: a window 100 high at size 24 gives 4 lines, a
    // limit of 96 pixels. A later change of size or window does not alter it while the stored
    // count is not 0.
    if (lines == 0) {
        const int64_t height = int64_t{me->I32(OBJ_cHitY2)} - me->I32(OBJ_cHitY1) + 1;
        if (height < size) return;
        lines = height / size;
        block.Set(TP_LINES, lines);
    }
    const int64_t maxHeight = lines * size;

    // The reveal: up to perCall more bytes, a character or a code pair taken whole.
    std::string page = text.substr(static_cast<size_t>(start));
    // Here limit and i count from the page start: with start 10, shown 14 and 3 per call, i runs
    // from 4 to 7, or to 8 when a two-byte character straddles the limit.
    const int64_t limit = shown - start + perCall;
    size_t i = static_cast<size_t>(shown - start);
    bool pageBreak = false;
    const bool mark = block.Get(TP_MARK) != 0;
    while (static_cast<int64_t>(i) < limit) {
        // A call that stops exactly on the last byte does not set the end state; that takes a call
        // with room left over.
        if (i >= page.size()) {
            block.Set(TP_STATE, TPSTATE_END);
            break;
        }
        const bool pair = i + 1 < page.size();
        if (page[i] == '%' && pair && page[i + 1] == 'p') {
            // The next page begins behind the code: with start 10 and the code at i = 5, start and
            // the shown offset both become 17, while this call still draws the 5 bytes before it.
            start += static_cast<int64_t>(i) + 2;
            block.Set(TP_PAGE_START, start);
            block.Set(TP_STATE, TPSTATE_PAGE);
            EndAt(page, i, mark);
            i = 0;
            pageBreak = true;
            break;
        }
        if (page[i] == '%' && pair && page[i + 1] == 's') {
            block.Set(TP_STATE, TPSTATE_STOP);
            EndAt(page, i, mark);
            // The shown offset passes the code but the page start does not, so later calls find
            // the code inside the page and BlankCodes hides it.
            i += 2;
            break;
        }
        i += (page[i] == '%' || IsLead(page, i)) && pair ? 2 : 1;
    }
    // Cuts only at the limit; at a code EndAt has already cut the page, and the mark it added must
    // stay.
    if (static_cast<int64_t>(i) >= limit && i < page.size()) page.resize(i);
    block.Set(TP_SHOWN, start + static_cast<int64_t>(i));
    block.Set(TP_TEXT_ID, t);
    BlankCodes(page);

    // The fit: whole characters leave the top until the wrapped text fits the window's lines.
    const int32_t left = me->I32(OBJ_cHitX1), top = me->I32(OBJ_cHitY1);
    const int32_t right = base::WrapAdd(me->I32(OBJ_cHitX2), 1), bottom = base::WrapAdd(me->I32(OBJ_cHitY2), 1);
    // Measuring needs the same font as drawing, or the wrapping would differ.
    CreateBlockFont(block, size, block.Get(TP_ANGLE));
    size_t dropped = 0;
    while (dropped < page.size() && nkDraw::MeasureTextWrapped(left, top, right, bottom,
                                                               std::string_view(page).substr(dropped)) > maxHeight)
        dropped += IsLead(page, dropped) && dropped + 1 < page.size() ? 2 : 1;
    nkDraw::ReleaseFont();
    // Saving the dropped bytes makes the scroll last. After a page break the start already points
    // at the next page and must not be overwritten.
    if (!pageBreak) block.Set(TP_PAGE_START, start + static_cast<int64_t>(dropped));
    page.erase(0, dropped);

    if (me->I32(OBJ_dBMPID) < 0)
        DrawOntoScreen(*me, block, size, page, shadow);
    else
        DrawIntoImage(*me, block, size, page, shadow);
}

}  // namespace

void EvCmdShowMessage(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    ShowMessageStep(self, a1, a2, a3, false);
}

void EvCmdShowMessageShadow(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    ShowMessageStep(self, a1, a2, a3, true);
}

void EvCmdSetTextFont(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const TextBlock block(*me, a1);
    block.Set(TP_FACE, a2);
    // ShowMessageStep applies the same default, for a block whose size is still 0.
    block.Set(TP_SIZE, a3 == 0 ? kDefaultTextSize : a3);
    // For example, a4 = 5 gives bold and underline without italic.
    block.Set(TP_BOLD, a4 & 1);
    block.Set(TP_ITALIC, (a4 >> 1) & 1);
    block.Set(TP_UNDERLINE, (a4 >> 2) & 1);
}

void EvCmdSetTextColor(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SetBlockElements(self, a1, TP_RED, TP_GREEN, TP_BLUE, a2, a3, a4);
}

void EvCmdSetTextParams14(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SetBlockElements(self, a1, TP_ANGLE, TP_ALIGN, TP_MARK, a2, a3, a4);
}

}  // namespace commands
