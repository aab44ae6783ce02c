// The TextParamBlock: 61 consecutive script variables of the running event, from a base number
// the script gives, that hold every parameter and all progress of a text window. Element names
// below are offsets from the base.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/script/command_operands.h"
#include "runtime/vars/vars.h"

namespace commands {

enum TextParam : int32_t {
    TP_STATE = 0,  // -1 restart, 0 running, 1 page break, 2 stop, 3 end of text, 4 choosing
    TP_SHOWN = 1,
    TP_TEXT_ID = 2,
    TP_PAGE_START = 3,
    TP_PER_CALL = 4,
    TP_LINES = 5,  // the text window: the line gap
    TP_FACE = 6,
    TP_SIZE = 7,
    TP_BOLD = 8,
    TP_ITALIC = 9,
    TP_UNDERLINE = 10,
    TP_RED = 11,
    TP_GREEN = 12,
    TP_BLUE = 13,
    TP_ANGLE = 14,  // the text window: the large size
    TP_ALIGN = 15,  // the text window: the small size
    TP_MARK = 16,   // the text window: the wait
    TP_STYLE = 17,
    TP_SCROLL_STEP = 18,
    TP_SIZE_MODE = 19,
    TP_PEN_X = 20,
    TP_PEN_Y = 21,
    TP_BACKGROUND = 22,
    TP_SHADOW_RED = 23,
    TP_SHADOW_GREEN = 24,
    TP_SHADOW_BLUE = 25,
    TP_CHOICE = 26,
    TP_CHOICE_X = 27,
    TP_CHOICE_Y = 28,
    TP_SCROLL_MODE = 29,
    TP_ITEM_X = 30,  // the items' x and y in turn
    TP_ITEM_VALUE = 50,  // + i
    TP_DELAY = 60,
};
inline constexpr int32_t TP_LINE_GAP = TP_LINES;
inline constexpr int32_t TP_LARGE_SIZE = TP_ANGLE;
inline constexpr int32_t TP_SMALL_SIZE = TP_ALIGN;
inline constexpr int32_t TP_WAIT = TP_MARK;
inline constexpr int32_t kChoiceItems = 10;
// The elements of choice item i (0-9).
inline int32_t ItemXElement(int32_t i) { return TP_ITEM_X + 2 * i; }
inline int32_t ItemYElement(int32_t i) { return TP_ITEM_X + 1 + 2 * i; }
inline int32_t ItemValueElement(int32_t i) { return TP_ITEM_VALUE + i; }

inline constexpr int32_t TPSTATE_RESTART = -1;
inline constexpr int32_t TPSTATE_RUNNING = 0;
inline constexpr int32_t TPSTATE_PAGE = 1;
inline constexpr int32_t TPSTATE_STOP = 2;
inline constexpr int32_t TPSTATE_END = 3;
inline constexpr int32_t TPSTATE_CHOOSING = 4;

inline constexpr int32_t kDefaultTextSize = 24;

// The block of an event from base b: elements read truncated and written as whole numbers. An
// element whose number falls outside the variables reads 0 and takes no writes.
class TextBlock {
public:
    TextBlock(runtime::EventRecord& event, int32_t base) : event_(event), base_(base) {}
    int32_t Get(int32_t element) const { return runtime::VarInt(event_, Number(element)); }
    void Set(int32_t element, int64_t value) const {
        runtime::StoreVar(event_, Number(element), static_cast<double>(value));
    }

private:
    int32_t Number(int32_t element) const {
        const int64_t number = int64_t{base_} + element;
        return number >= 0 && number < runtime::VAR_COUNT ? static_cast<int32_t>(number) : -1;
    }
    runtime::EventRecord& event_;
    int32_t base_;
};

// The text a window shows: text a1, or the value of variable a2 when a2 is not 0, cut at its
// first NUL; nothing for a number outside the scene's texts.
std::optional<std::string> WindowText(const runtime::EventRecord& me, int32_t a1, int32_t a2, int32_t& number);
// The block's page start and shown offset, brought back into the text and into order when a
// script wrote them outside it.
void ProgressInText(const TextBlock& block, size_t length, int64_t& start, int64_t& shown);
// The setters' common form: three elements of self's block at `base` := a2, a3, a4.
void SetBlockElements(int32_t self, int32_t base, int32_t first, int32_t second, int32_t third, int32_t a2,
                      int32_t a3, int32_t a4);
// Creates the block's font at `height` and `angle`: scene font tpFace when the scene has one of
// that number, else the standard face of that number.
void CreateBlockFont(const TextBlock& block, int32_t height, int32_t angle);
// The COLORREF of three elements, each cut to 8 bits.
uint32_t BlockColor(const TextBlock& block, int32_t redElement);
// The second slot of scene image n (its system-memory copy), loaded from the image's file into
// the slot when the scene has none; 0 for an image outside the scene's or one that cannot load.
int32_t SceneImageSecondSlot(int32_t n);

}  // namespace commands
