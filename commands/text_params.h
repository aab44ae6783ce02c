// The TextParamBlock: 61 consecutive script variables of the running event, from a base number
// the script gives, that hold every parameter and all progress of a text window. Element names
// below are offsets from the base.
#pragma once

#include <cstdint>

#include "runtime/script/command_operands.h"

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
};

inline constexpr int32_t TPSTATE_RESTART = -1;
inline constexpr int32_t TPSTATE_RUNNING = 0;
inline constexpr int32_t TPSTATE_PAGE = 1;
inline constexpr int32_t TPSTATE_STOP = 2;
inline constexpr int32_t TPSTATE_END = 3;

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

}  // namespace commands
