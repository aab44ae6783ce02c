/*
 * Reveals a text step by step in the running event's image, keeping its progress in a block of
 * script variables so that each command call resumes where the last one stopped. EvCmdTextWindow
 * looks at the block's state: a choosing window goes to Choose, a running or restarting one to a
 * fresh TextWindowCall, and other states do nothing until the script changes them. Run loads the
 * progress, counts down a pause, makes room at the bottom and scans a limited stretch of text.
 * Glyphs are drawn on a shared work surface, copied back to the text layer, then composed into the
 * visible image. The setters at the end fill three block elements each.
 */
#include "commands/text_window.h"

#include <algorithm>
#include <limits>
#include <string>

#include "commands/input.h"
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

// ---- Character styles ----

enum PassColor : uint8_t { MAIN, SHADOW, DARK, HALF };
// One drawing of the glyph, shifted by dx and dy pixels from the pen. The passes of a style are
// painted in array order, so later ones cover earlier ones; each style therefore ends with its
// MAIN passes.
struct Pass {
    PassColor color;
    int8_t dx, dy;
};
struct Style {
    const Pass* passes;
    int32_t count;
};

constexpr Pass kStyle0[] = {{MAIN, 0, 0}};
constexpr Pass kStyle1[] = {{SHADOW, 1, 1}, {MAIN, 0, 0}};
// Eight shadow copies ring the main glyph at (1, 1), which gives a full outline. The outline adds
// two pixels to the right and below, and the pen advance doesn't allow for them.
constexpr Pass kStyle2[] = {{SHADOW, 0, 0}, {SHADOW, 1, 0}, {SHADOW, 2, 0}, {SHADOW, 0, 1}, {SHADOW, 2, 1},
                            {SHADOW, 0, 2}, {SHADOW, 1, 2}, {SHADOW, 2, 2}, {MAIN, 1, 1}};
constexpr Pass kStyle3[] = {{SHADOW, 0, 1}, {MAIN, 0, 0}};
constexpr Pass kStyle4[] = {{SHADOW, 0, 0}, {SHADOW, 1, 0}, {SHADOW, 2, 0}, {SHADOW, 0, 1}, {SHADOW, 2, 1},
                            {SHADOW, 0, 2}, {SHADOW, 1, 2}, {DARK, 2, 2},   {MAIN, 1, 1}};
// The dark corner at (0, 0) comes after the plain shadows so that it stays visible where they
// overlap.
constexpr Pass kStyle5[] = {{SHADOW, 1, 0}, {SHADOW, 2, 0}, {SHADOW, 0, 1}, {SHADOW, 2, 1}, {SHADOW, 0, 2},
                            {SHADOW, 1, 2}, {SHADOW, 2, 2}, {DARK, 0, 0},   {MAIN, 1, 1}};
constexpr Pass kStyle6[] = {{MAIN, 0, 0}, {MAIN, 1, 0}, {MAIN, 2, 0}};
constexpr Pass kStyle7[] = {{SHADOW, 1, 1}, {SHADOW, 2, 1}, {SHADOW, 3, 1}, {MAIN, 0, 0}, {MAIN, 1, 0}, {MAIN, 2, 0}};
// Twelve shadow copies on the edge of a 5 by 3 field surround three main copies side by side: the
// widened glyph of style 6 with an outline.
constexpr Pass kStyle8[] = {{SHADOW, 0, 0}, {SHADOW, 1, 0}, {SHADOW, 2, 0}, {SHADOW, 3, 0}, {SHADOW, 4, 0},
                            {SHADOW, 0, 1}, {SHADOW, 4, 1}, {SHADOW, 0, 2}, {SHADOW, 1, 2}, {SHADOW, 2, 2},
                            {SHADOW, 3, 2}, {SHADOW, 4, 2}, {MAIN, 1, 1},   {MAIN, 2, 1},   {MAIN, 3, 1}};
constexpr Pass kStyle9[] = {{SHADOW, 2, 2}, {HALF, 1, 1}, {MAIN, 0, 0}};

// Takes the pass count from the array's length, so a pass added to a style needs no second change.
template <size_t N>
constexpr Style StyleOf(const Pass (&passes)[N]) {
    return {passes, static_cast<int32_t>(N)};
}
// Indexed directly by the block's TP_STYLE. Draw checks that number against 0 to 9 before the
// lookup, so its bound has to change together with this table.
constexpr Style kStyles[] = {StyleOf(kStyle0), StyleOf(kStyle1), StyleOf(kStyle2), StyleOf(kStyle3),
                             StyleOf(kStyle4), StyleOf(kStyle5), StyleOf(kStyle6), StyleOf(kStyle7),
                             StyleOf(kStyle8), StyleOf(kStyle9)};

// The colour of a pass from the main and the shadow COLORREFs: the dark shadow is each shadow
// channel less 64 (modulo 256), the half-way colour S + ((M - S) >> 1) per channel.
uint32_t PassColorOf(PassColor which, uint32_t main, uint32_t shadow) {
    uint32_t out = 0;
    for (int32_t shift = 0; shift < 24; shift += 8) {
        const int32_t m = static_cast<int32_t>((main >> shift) & 0xFF), s = static_cast<int32_t>((shadow >> shift) & 0xFF);
        int32_t c = which == MAIN ? m : s;
        // The mask keeps a negative result inside its own channel: a shadow of 16 gives -48, which
        // becomes 208, not 0.
        if (which == DARK) c = (s - 64) & 0xFF;
        // Main 255 over shadow 16 gives 16 + 119 = 135. With the two swapped the difference is
        // -239, the shift rounds it down to -120, and 255 - 120 is 135 again.
        if (which == HALF) c = (s + ((m - s) >> 1)) & 0xFF;
        out |= static_cast<uint32_t>(c) << shift;
    }
    return out;
}

// ---- Reading codes ----

// A run of digits at `at`, moving past all of it; nothing for an empty run. A run too long for
// any of the codes' limits reads as a value above all of them.
constexpr int64_t kOverlong = 1'000'000'000;
std::optional<int64_t> ReadNumber(const std::string& text, size_t& at) {
    // On failure the position stays where it was, so the caller decides how much of the code to
    // skip.
    if (at >= text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min(value * 10 + (text[at] - '0'), kOverlong);
    return value;
}

// The length test comes first, so codes may look for a separator at the very end of the page.
bool At(const std::string& text, size_t at, char c) { return at < text.size() && text[at] == c; }

// The number of the variable called group plus n, such as "b12"; -1, the number TextBlock also
// uses for elements outside the variables, when there is none.
int32_t NamedVar(const char* group, int64_t n) {
    const std::optional<VarInfo> info = FindVar(group + std::to_string(n));
    return info ? info->number : -1;
}

// ---- One call ----

struct Point {
    int64_t x, y;
};

// The working state of a single command call. It is built, run once and dropped; whatever must
// survive to the next call is written to the block. It keeps references to the event and the
// block, so both must outlive it.
class TextWindowCall {
public:
    TextWindowCall(EventRecord& me, const TextBlock& block, int32_t a2) : me_(me), block_(block), a2_(a2) {}
    void Run(int32_t t, const std::string& text);

private:
    int32_t HitX1() const { return me_.I32(OBJ_cHitX1); }
    int32_t HitY1() const { return me_.I32(OBJ_cHitY1); }
    int32_t HitX2() const { return me_.I32(OBJ_cHitX2); }
    int32_t HitY2() const { return me_.I32(OBJ_cHitY2); }
    int32_t CurrentHeight() const;
    // Moves the pen without checking the room below. The callers end the scan after it, so that
    // Bottom can check or scroll before anything is drawn on the new line.
    void NewLine() { pen_ = {HitX1(), pen_.y + lineHeight_}; }
    void NewPage();
    // False when the call ends at the bottom.
    bool Bottom();
    // False when the scan ends.
    bool ScanOne();
    bool Code();
    void Draw(std::string_view character);
    void Jump(int64_t target);
    void ChooseFirst();
    void ComposeAfterReveal();
    void ComposeAfterScroll();
    int32_t Background() const;

    EventRecord& me_;
    const TextBlock& block_;
    int32_t a2_;
    // image_ is what the event shows, layer_ holds the text without the background. Both are
    // object numbers, with 0 for none.
    int32_t image_ = 0, layer_ = 0, width_ = 0, height_ = 0;
    // start_ and shown_ are byte offsets in the whole text, whereas i_ counts from start_ within
    // page_. The offset to store is therefore start_ + i_.
    int64_t start_ = 0, shown_ = 0, size_ = 0, lineHeight_ = 0;
    // waitSet_ remembers a pause set by a code during this call, so that the ordinary delay
    // doesn't overwrite it at the end.
    int64_t delay_ = 0, waitSet_ = 0;
    Point pen_{};
    std::string page_;
    size_t i_ = 0;
};

int32_t TextWindowCall::CurrentHeight() const {
    const int32_t base = static_cast<int32_t>(size_);
    const int32_t large = block_.Get(TP_LARGE_SIZE), small = block_.Get(TP_SMALL_SIZE);
    // With a base size of 24 and no sizes given, large is 48 and small is 12. The small size is
    // kept at 1 or more even for a base of 1.
    switch (block_.Get(TP_SIZE_MODE)) {
        case 1: return large < 1 ? base * 2 : large;
        case 2: return small < 1 ? std::max(base >> 1, 1) : small;
        default: return base;
    }
}

// Must run before the layer is copied to the work surface, or the old page would be copied back
// with the new text.
void TextWindowCall::NewPage() {
    nkDraw::ClearObject(image_);
    nkDraw::ClearObject(layer_);
    pen_ = {HitX1(), HitY1()};
    for (int32_t k = 0; k < kChoiceItems; ++k) {
        // A y below 0 marks an item as absent, so this removes the choices of the previous page.
        block_.Set(ItemXElement(k), -1);
        block_.Set(ItemYElement(k), -1);
        block_.Set(ItemValueElement(k), -1);
    }
    block_.Set(TP_CHOICE, 0);
    block_.Set(TP_CHOICE_X, 0);
    block_.Set(TP_CHOICE_Y, 0);
}

int32_t TextWindowCall::Background() const {
    // The background is the scene image numbered one above the window's own. A result of 0 also
    // covers an image that can't be loaded, and the composing methods then work without a
    // background.
    return block_.Get(TP_BACKGROUND) != 0 ? SceneImageSecondSlot(me_.I32(OBJ_dBMPID) + 1) : 0;
}

void TextWindowCall::ComposeAfterReveal() {
    // A background copy wipes the whole image, and the layer then restores all text inside the hit
    // box. Without a background the new glyphs are simply laid over what the image already shows.
    if (const int32_t background = Background()) nkDraw::BltTo(image_, 0, 0, background, 0, 0, width_, height_);
    nkDraw::BltKeyTo(image_, HitX1(), HitY1(), layer_, HitX1(), HitY1(), HitX2(), HitY2());
}

void TextWindowCall::ComposeAfterScroll() {
    if (const int32_t background = Background()) {
        nkDraw::BltTo(image_, 0, 0, background, 0, 0, width_, height_);
        nkDraw::BltKeyTo(image_, 0, 0, layer_, 0, 0, width_, height_);
    } else {
        // A plain copy is needed here: a keyed one would leave the lines at their old height
        // showing through.
        nkDraw::BltTo(image_, 0, 0, layer_, 0, 0, width_, height_);
    }
}

// The layer moves up by one scroll step, at most the room below the window and at least 1.
bool TextWindowCall::Bottom() {
    const int32_t mode = block_.Get(TP_SCROLL_MODE);
    // The line needs its size plus 2 pixels above the hit box's bottom. With size 24 and a bottom
    // of 100, a pen at 74 fits and one at 75 doesn't. Mode 2 skips this exit because it scrolls on
    // every call.
    if (pen_.y + size_ + 2 <= HitY2() && mode != 2) return true;
    if (mode == 1) {
        block_.Set(TP_SHOWN, shown_);
        // Making page start equal to the shown offset is what makes the next running call begin a
        // new page. The pen isn't stored, since NewPage resets it.
        block_.Set(TP_PAGE_START, shown_);
        block_.Set(TP_STATE, TPSTATE_PAGE);
        return false;
    }
    int64_t step = std::max(block_.Get(TP_SCROLL_STEP), 1);
    step = std::max<int64_t>(std::min<int64_t>(step, int64_t{me_.I32(OBJ_dDrawY2)} - HitY2()), 1);
    const int64_t from = int64_t{HitY1()} + step;
    if (from <= INT32_MAX) nkDraw::BltTo(layer_, HitX1(), HitY1(), layer_, HitX1(), static_cast<int32_t>(from), width_, height_);
    ComposeAfterScroll();
    pen_.y -= step;
    // The items move with their lines so that the selection still matches the picture. An item at
    // 5 moved by 8 lands at -3 and thereby stops being selectable.
    for (int32_t k = 0; k < kChoiceItems; ++k)
        if (const int32_t y = block_.Get(ItemYElement(k)); y > 0) block_.Set(ItemYElement(k), y - step);
    // Stored here because Run returns without saving the pen when this method gives false.
    block_.Set(TP_PEN_X, pen_.x);
    block_.Set(TP_PEN_Y, pen_.y);
    // Outside mode 2 a call that scrolls draws no text; further calls scroll on until the line
    // fits. Mode 2 may draw in the same call, as long as the pen's line leaves one more text size
    // free above the bottom of the drawing area.
    if (mode != 2) return false;
    pen_.y = std::max<int64_t>(pen_.y, HitY1());
    return pen_.y + size_ + 2 <= int64_t{me_.I32(OBJ_dDrawY2)} - size_;
}

void TextWindowCall::Draw(std::string_view character) {
    const int32_t style = block_.Get(TP_STYLE);
    // A style outside the table draws nothing, yet ScanOne still advances the pen and the text.
    if (style < 0 || style > 9) return;
    const int32_t cur = CurrentHeight();
    const int32_t mode = block_.Get(TP_SIZE_MODE);
    // Large and small glyphs share their bottom edge with normal ones. For size 24, a small 12
    // starts 12 pixels below the pen and a large 48 starts 24 above it.
    const int64_t y = mode == 1 || mode == 2 ? pen_.y - cur + size_ : pen_.y;
    const uint32_t main = BlockColor(block_, TP_RED), shadow = BlockColor(block_, TP_SHADOW_RED);
    CreateBlockFont(block_, cur, 0);
    for (int32_t k = 0; k < kStyles[style].count; ++k) {
        const Pass& pass = kStyles[style].passes[k];
        nkDraw::SetTextColors(PassColorOf(pass.color, main, shadow), 0, 1);
        const int64_t x = pen_.x + pass.dx, py = y + pass.dy;
        // The pen is kept in 64 bits, so a position is checked before the cast; one outside 32
        // bits is skipped rather than wrapped.
        if (x >= INT32_MIN && x <= INT32_MAX && py >= INT32_MIN && py <= INT32_MAX)
            nkDraw::TextOut(static_cast<int32_t>(x), static_cast<int32_t>(py), character);
    }
    nkDraw::ReleaseFont();
}

// Callers must end the scan afterwards, because page_ still holds the old text. With both offsets
// at 0 the next running call starts a new page even if the target is the same text; when a2_ is 0,
// the current text starts over.
void TextWindowCall::Jump(int64_t target) {
    if (a2_ != 0) StoreVar(me_, a2_, static_cast<double>(target));
    start_ = 0;
    block_.Set(TP_SHOWN, 0);
    block_.Set(TP_PAGE_START, 0);
    i_ = 0;
}

// Picks the lowest-numbered item whose y isn't negative. If the page has none, the choice elements
// keep their values.
void TextWindowCall::ChooseFirst() {
    for (int32_t k = 0; k < kChoiceItems; ++k) {
        if (block_.Get(ItemYElement(k)) < 0) continue;
        block_.Set(TP_CHOICE, k);
        block_.Set(TP_CHOICE_X, block_.Get(ItemXElement(k)));
        block_.Set(TP_CHOICE_Y, block_.Get(ItemYElement(k)));
        return;
    }
}

// A code at i (a "%"); false when it ends the scan.
bool TextWindowCall::Code() {
    const std::string& s = page_;
    // A "%" at the very end gives NUL and is dropped by the default case. A doubled sign is no
    // escape: in "%%p" the first is dropped and "%p" still breaks the page.
    const char code = i_ + 1 < s.size() ? s[i_ + 1] : '\0';
    size_t at = i_ + 2;
    switch (code) {
        case 'p':
            // For a page starting at 10 with the code at index 5, the next page starts at 17.
            // Resetting i_ to 0 makes Run store 17 as the shown offset too.
            start_ += static_cast<int64_t>(i_) + 2;
            block_.Set(TP_PAGE_START, start_);
            block_.Set(TP_STATE, TPSTATE_PAGE);
            i_ = 0;
            return false;
        case 's':
            block_.Set(TP_STATE, TPSTATE_STOP);
            i_ += 2;
            return false;
        case '?':
            block_.Set(TP_STATE, TPSTATE_CHOOSING);
            i_ += 2;
            ChooseFirst();
            return false;
        case 'c': {
            static constexpr struct {
                char letter;
                int32_t r, g, b;
            } kColors[] = {{'w', 255, 255, 255}, {'k', 16, 16, 16},  {'r', 255, 16, 16}, {'g', 16, 255, 16},
                           {'b', 16, 16, 255},   {'y', 255, 255, 16}, {'s', 16, 255, 255}, {'p', 255, 16, 255}};
            const char letter = at < s.size() ? s[at] : '\0';
            if (letter == 'l' || letter == 'd') {
                for (int32_t element : {TP_RED, TP_GREEN, TP_BLUE}) {
                    // Lightening turns 240 into 255, not 272, and darkening turns 40 into 16. The
                    // floor of 16 is also the lowest value the named colours use.
                    const int32_t c = block_.Get(element);
                    block_.Set(element, letter == 'l' ? std::min(c + 32, 255) : std::max(c - 32, 16));
                }
                i_ += 3;
                return true;
            }
            for (const auto& color : kColors)
                if (color.letter == letter) {
                    block_.Set(TP_RED, color.r);
                    block_.Set(TP_GREEN, color.g);
                    block_.Set(TP_BLUE, color.b);
                    i_ += 3;
                    return true;
                }
            break;
        }
        case 'f': {
            const char letter = at < s.size() ? s[at] : '\0';
            static constexpr struct {
                char letter;
                int32_t element, value;
            } kFlags[] = {{'B', TP_BOLD, 1},      {'I', TP_ITALIC, 1},    {'L', TP_UNDERLINE, 1},
                          {'M', TP_FACE, 0},      {'G', TP_FACE, 1},      {'m', TP_SIZE_MODE, 0},
                          {'l', TP_SIZE_MODE, 1}, {'s', TP_SIZE_MODE, 2}};
            if (letter == 'N') {
                for (int32_t element : {TP_BOLD, TP_ITALIC, TP_UNDERLINE}) block_.Set(element, 0);
                i_ += 3;
                return true;
            }
            for (const auto& flag : kFlags)
                if (flag.letter == letter) {
                    block_.Set(flag.element, flag.value);
                    i_ += 3;
                    return true;
                }
            break;
        }
        case 'b':
        case 'g': {
            const std::optional<int64_t> n = ReadNumber(s, at);
            if (!n) {
                i_ += 2;
                return true;
            }
            const int64_t count = code == 'b' ? 64 : 100;
            std::optional<int64_t> value;
            // "%b12=5" stores 5 in b12, "%b12=" stores 0, and "%b12" alone switches between 0 and
            // 1, with any nonzero value going to 0.
            if (At(s, at, '=')) {
                ++at;
                value = ReadNumber(s, at).value_or(0);
            }
            // The code is consumed before the ranges are checked, so a number that is too large
            // has no effect but isn't shown as text either.
            i_ = at;
            if (*n >= count) return true;
            const int32_t v = NamedVar(code == 'b' ? "b" : "g", *n);
            if (value) {
                if (*value < 100000) StoreVar(me_, v, static_cast<double>(*value));
            } else {
                StoreVar(me_, v, VarValue(me_, v) == 0 ? 1.0 : 0.0);
            }
            return true;
        }
        case 't':
        case 'T':
        case 'j': {
            const std::optional<int64_t> n = ReadNumber(s, at);
            if (!n) {
                i_ += 2;
                return true;
            }
            i_ = at;
            if (code == 't' && *n < 10000) {
                // The scan goes on to its limit after this; the pause begins with the next call.
                // The new value of "%T" below likewise applies at the end of this call.
                block_.Set(TP_WAIT, *n);
                waitSet_ = *n;
            }
            if (code == 'T' && *n < 10000) {
                block_.Set(TP_DELAY, *n);
                delay_ = *n;
            }
            if (code == 'j' && *n < 100000) {
                Jump(*n);
                return false;
            }
            return true;
        }
        case 'e': {
            const std::optional<int64_t> n = ReadNumber(s, at);
            if (!n) {
                i_ += 2;
                return true;
            }
            // The comparison comes before the cast, so an overlong number can't wrap into an
            // existing event.
            const EventRecord* event = *n < g_eventCount ? EventAt(static_cast<int32_t>(*n)) : nullptr;
            if (event == nullptr || event->State() < EVSTATE_STOPPED) {
                i_ = at;
                return true;
            }
            const int64_t cellWidth = event->I32(OBJ_CELL_WIDTH);
            // i_ stays on the code, so the next call reads it again at the start of the new line.
            if (pen_.x + cellWidth >= HitX2()) {
                NewLine();
                return false;
            }
            // The picture's image is checked like every scene image: one outside draws nothing.
            const int32_t picture = SceneImage(event->I32(OBJ_dBMPID));
            if (picture != 0 && pen_.x >= INT32_MIN && pen_.x <= INT32_MAX && pen_.y >= INT32_MIN && pen_.y <= INT32_MAX)
                nkDraw::BltKey(static_cast<int32_t>(pen_.x), static_cast<int32_t>(pen_.y), picture,
                               event->I32(OBJ_dDrawX1), event->I32(OBJ_dDrawY1), event->I32(OBJ_dDrawX2),
                               event->I32(OBJ_dDrawY2));
            pen_.x += cellWidth;
            i_ = at;
            return true;
        }
        case 'i': {
            const char on = at < s.size() ? s[at] : '\0';
            if (on != 'b' && on != 'g') break;
            ++at;
            const std::optional<int64_t> n = ReadNumber(s, at);
            std::optional<int64_t> x, y;
            // "%ib5:12:34" jumps to 12 when b5 is nonzero and to 34 when it is 0. Either target
            // may be left out: "%ib5::34" jumps just for 0, and a case without a target goes on
            // with the text.
            if (At(s, at, ':')) {
                ++at;
                x = ReadNumber(s, at);
                if (At(s, at, ':')) {
                    ++at;
                    y = ReadNumber(s, at);
                }
            }
            i_ = at;
            if (!n || *n >= (on == 'b' ? 64 : 100)) return true;
            const bool set = VarValue(me_, NamedVar(on == 'b' ? "b" : "g", *n)) != 0;
            const std::optional<int64_t> target = set ? x : y;
            if (target && *target < 100000) {
                Jump(*target);
                return false;
            }
            return true;
        }
        default:
            if (code >= '0' && code <= '9') {
                const int32_t item = code - '0';
                // "%3:25" places item 3 at the pen with value 25. Without a usable value it stays
                // -1, which Choose turns into the current text number. A colon with no digit after
                // it is left as ordinary text.
                block_.Set(ItemXElement(item), pen_.x);
                block_.Set(ItemYElement(item), pen_.y);
                block_.Set(ItemValueElement(item), -1);
                if (At(s, at, ':') && at + 1 < s.size() && s[at + 1] >= '0' && s[at + 1] <= '9') {
                    ++at;
                    if (const int64_t value = *ReadNumber(s, at); value <= 99999) block_.Set(ItemValueElement(item), value);
                }
                i_ = at;
                return true;
            }
            break;
    }
    // Not a code: the "%" alone is dropped.
    i_ += 1;
    return true;
}

bool TextWindowCall::ScanOne() {
    const std::string& s = page_;
    if (i_ >= s.size()) {
        block_.Set(TP_STATE, TPSTATE_END);
        return false;
    }
    const unsigned char b = static_cast<unsigned char>(s[i_]);
    if (b == '\r') {
        NewLine();
        // The byte after a carriage return is skipped as its line feed without being looked at.
        i_ += i_ + 1 < s.size() ? 2 : 1;
        return false;
    }
    if (b == '\t') {
        pen_.x += size_;
        i_ += 1;
        return true;
    }
    if (b == '%') return Code();
    // A double-byte character must be drawn and skipped as a unit. It advances by the full height,
    // others by half: 24 and 12 at size 24.
    const bool wide = platform::IsCp932LeadByte(b);
    const size_t length = wide && i_ + 1 < s.size() ? 2 : 1;
    const int64_t advance = wide ? CurrentHeight() : CurrentHeight() >> 1;
    // A character that would just touch the right edge wraps as well: at 216, with width 24 and an
    // edge of 240. It isn't consumed, so the next call draws it on the new line.
    if (pen_.x + advance >= HitX2()) {
        NewLine();
        return false;
    }
    Draw(std::string_view(s).substr(i_, length));
    pen_.x += advance;
    i_ += length;
    return true;
}

void TextWindowCall::Run(int32_t t, const std::string& text) {
    // The window draws into its image, whose second slot holds the text layer; an image outside
    // the scene's leaves the call without effect.
    const int32_t n = me_.I32(OBJ_dBMPID);
    image_ = SceneImage(n);
    platform::Surface* work = nkDraw::ObjectSurface(g_workObject);
    if (image_ == 0 || work == nullptr) return;
    layer_ = SceneImageSecondSlot(n);
    if (layer_ == 0) return;
    width_ = me_.I32(OBJ_CELL_WIDTH);
    height_ = me_.I32(OBJ_CELL_HEIGHT);

    const int32_t state = block_.Get(TP_STATE);
    // For a new text or a restart, start_ and shown_ keep their initial 0, which leads to NewPage
    // below. Otherwise the stored offsets are corrected first, since substr needs a start within
    // the text and i_ must not be negative.
    if (t == block_.Get(TP_TEXT_ID) && state != TPSTATE_RESTART) {
        ProgressInText(block_, text.size(), start_, shown_);
    } else {
        if (state == TPSTATE_RESTART) block_.Set(TP_STATE, TPSTATE_RUNNING);
        block_.Set(TP_SHOWN, 0);
        block_.Set(TP_PAGE_START, 0);
        block_.Set(TP_WAIT, 0);
    }
    // Stored before the pause check, so that the next call recognises the same text and continues
    // it.
    block_.Set(TP_TEXT_ID, t);
    // A wait of 3 makes three calls return here, and the fourth draws.
    if (const int32_t wait = block_.Get(TP_WAIT); wait > 0) {
        block_.Set(TP_WAIT, wait - 1);
        return;
    }
    delay_ = block_.Get(TP_DELAY);
    const int64_t perCall = std::max(block_.Get(TP_PER_CALL), 1);
    size_ = block_.Get(TP_SIZE) == 0 ? kDefaultTextSize : block_.Get(TP_SIZE);
    lineHeight_ = int64_t{block_.Get(TP_LINE_GAP)} + size_ + 2;
    pen_ = {block_.Get(TP_PEN_X), block_.Get(TP_PEN_Y)};
    if (shown_ == start_) NewPage();
    if (!Bottom()) return;

    page_ = text.substr(static_cast<size_t>(start_));
    i_ = static_cast<size_t>(shown_ - start_);
    // The limit counts bytes, not characters. A code or a double-byte character that begins below
    // it is still finished, so i_ may end beyond it.
    const int64_t limit = static_cast<int64_t>(i_) + perCall;
    platform::Surface* saved = nkDraw::g_drawTarget;
    // Draw and the inline pictures go to the current target, so it points at the work surface
    // during the scan. It must be restored afterwards, or later drawing would land there too.
    nkDraw::g_drawTarget = work;
    nkDraw::Blt(0, 0, layer_, 0, 0, width_, height_);
    while (static_cast<int64_t>(i_) < limit && ScanOne()) {
    }
    nkDraw::g_drawTarget = saved;
    nkDraw::BltTo(layer_, 0, 0, g_workObject, 0, 0, width_, height_);
    ComposeAfterReveal();
    block_.Set(TP_SHOWN, start_ + static_cast<int64_t>(i_));
    block_.Set(TP_PEN_X, pen_.x);
    block_.Set(TP_PEN_Y, pen_.y);
    // A "%t" with a nonzero value takes precedence for one pause; "%t0" leaves the ordinary delay
    // in force.
    if (waitSet_ == 0) block_.Set(TP_WAIT, delay_);
}

// ---- Choosing ----

float SystemVar(const char* name) {
    const std::optional<VarInfo> info = FindVar(name);
    return info ? ReadVar(info->number, nullptr) : 0.0f;
}

// Changes the caller's selection along with the block, so a key step later in the same call starts
// from the item the mouse chose. The item must be 0 to 9.
void Select(const TextBlock& block, int32_t item, int32_t& selection) {
    selection = item;
    block.Set(TP_CHOICE, item);
    block.Set(TP_CHOICE_X, block.Get(ItemXElement(item)));
    block.Set(TP_CHOICE_Y, block.Get(ItemYElement(item)));
}

bool ItemExists(const TextBlock& block, int32_t item) { return block.Get(ItemYElement(item)) >= 0; }

// The first existing item from `from` in steps of `step`, then from the far end; -1 for none.
int32_t FindItem(const TextBlock& block, int32_t from, int32_t step) {
    // With items 0, 2 and 5, going up from 6 finds nothing and the second loop returns 0; going
    // down from -1 returns 5. That loop covers the whole range, so a lone item finds itself again.
    for (int32_t k = from; k >= 0 && k < kChoiceItems; k += step)
        if (ItemExists(block, k)) return k;
    for (int32_t k = step < 0 ? kChoiceItems - 1 : 0; k >= 0 && k < kChoiceItems; k += step)
        if (ItemExists(block, k)) return k;
    return -1;
}

constexpr int32_t NAV_VERTICAL = 1, NAV_HORIZONTAL = 2, NAV_MOUSE = 4;

void Choose(int32_t self, EventRecord& me, const TextBlock& block, int32_t a2, int32_t a4) {
    int32_t selection = block.Get(TP_CHOICE);
    const int64_t size = block.Get(TP_SIZE) == 0 ? kDefaultTextSize : block.Get(TP_SIZE);
    if (a4 & NAV_MOUSE) {
        const double mouseX = SystemVar("sMse_X"), mouseY = SystemVar("sMse_Y");
        // Item positions are relative to the image, so the event's position is added before
        // comparing them with the mouse.
        const double left = me.F32(OBJ_cXnpos), top = me.F32(OBJ_cYnpos);
        int64_t best = std::numeric_limits<int32_t>::max();
        for (int32_t k = 0; k < kChoiceItems; ++k) {
            if (!ItemExists(block, k)) continue;
            const double x = block.Get(ItemXElement(k)) + left, y = block.Get(ItemYElement(k)) + top;
            // An item reaches from its x to the right without limit and one text size down. Where
            // several match, the nearest start wins: with items at 20 and 120 in one row and the
            // mouse at 150, the second is chosen.
            if (mouseX < x || mouseY < y || mouseY > y + static_cast<double>(size)) continue;
            const int64_t dx = base::FloatToInt64(x) - base::FloatToInt64(mouseX);
            const int64_t dy = base::FloatToInt64(y) - base::FloatToInt64(mouseY);
            const int64_t d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                Select(block, k, selection);
            }
        }
    }
    // Overwrites nothing but is run for the return value read next: the arrow variables are
    // considered just when cRetVal is nonzero afterwards.
    EvCmdPadChanged(self, 0, 0, 0, 0);
    if (me.I32(OBJ_cRetVal) != 0) {
        const bool previous = (SystemVar("sKArJ_U") != 0 && (a4 & NAV_VERTICAL)) ||
                              (SystemVar("sKArJ_L") != 0 && (a4 & NAV_HORIZONTAL));
        const bool next = (SystemVar("sKArJ_D") != 0 && (a4 & NAV_VERTICAL)) ||
                          (SystemVar("sKArJ_R") != 0 && (a4 & NAV_HORIZONTAL));
        if (previous)
            if (const int32_t k = FindItem(block, selection - 1, -1); k >= 0) Select(block, k, selection);
        if (next)
            if (const int32_t k = FindItem(block, selection + 1, 1); k >= 0) Select(block, k, selection);
    }
    // A selection a script wrote outside the items has no value.
    const int32_t value = selection >= 0 && selection < kChoiceItems ? block.Get(ItemValueElement(selection)) : -1;
    // Written on every choosing call. Once the script sets the state back to running, a different
    // number starts that text from its beginning, while the current number continues after the
    // "%?".
    if (a2 != 0) StoreVar(me, a2, value >= 0 ? value : block.Get(TP_TEXT_ID));
}

}  // namespace

void EvCmdTextWindow(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    int32_t t = 0;
    const std::optional<std::string> text = WindowText(*me, a1, a2, t);
    if (!text) return;
    const TextBlock block(*me, a3);
    const int32_t state = block.Get(TP_STATE);
    if (state == TPSTATE_CHOOSING) {
        Choose(self, *me, block, a2, a4);
        return;
    }
    // Page break, stop and end of text wait here for the script to write 0 to go on or -1 to start
    // over.
    if (state > TPSTATE_RUNNING || state < TPSTATE_RESTART) return;
    TextWindowCall(*me, block, a2).Run(t, *text);
}

// These setters take the block's base as a1, unlike the window command, which takes it as a3. A
// per-call value below 1 is treated as 1 when the text runs.
void EvCmdSetTextSpeed(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SetBlockElements(self, a1, TP_PER_CALL, TP_LINE_GAP, TP_BACKGROUND, a2, a3, a4);
}

// Sizes below 1 are allowed: they select double and half the base size in CurrentHeight.
void EvCmdSetTextParams14B(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SetBlockElements(self, a1, TP_LARGE_SIZE, TP_SMALL_SIZE, TP_STYLE, a2, a3, a4);
}

// Scroll mode 1 breaks the page at the bottom, 2 scrolls on every call, and other values scroll
// when a line doesn't fit. A "%T" in the text replaces the delay set here.
void EvCmdSetTextParams18(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SetBlockElements(self, a1, TP_SCROLL_STEP, TP_SCROLL_MODE, TP_DELAY, a2, a3, a4);
}

// The values are stored as given and cut to 8 bits when the colour is built, so 256 counts as 0.
void EvCmdSetTextParams23(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SetBlockElements(self, a1, TP_SHADOW_RED, TP_SHADOW_GREEN, TP_SHADOW_BLUE, a2, a3, a4);
}

}  // namespace commands
