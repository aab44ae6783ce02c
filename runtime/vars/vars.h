// Script variables: numbers 0-679, each with a name, a getter and a setter. Every value crosses
// the accessor tables as a 32-bit float; per-event variables work on the event body passed in,
// the others ignore it. Everything reads and writes variables through ReadVar and WriteVar,
// which treat a number outside 0-679 as a free one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/vars/globals.h"
#include "runtime/vars/var_rules.h"

namespace runtime {

inline constexpr int32_t VAR_COUNT = 680;
inline constexpr int32_t VAR_NAME_SIZE = 8;  // at most 7 characters and a NUL

// The body is the 1028 bytes after the state word of an EventRecord.
using VarGetter = float (*)(const uint8_t* body);
using VarSetter = void (*)(uint8_t* body, float value);

// Filled with the defaults until VarInitGetters and VarInitSetters run; index only through
// ReadVar and WriteVar.
extern std::array<VarGetter, VAR_COUNT> VarGetterTable;
extern std::array<VarSetter, VAR_COUNT> VarSetterTable;

float GetVarDefault(const uint8_t* body);  // reads 0.0
void NoOp(uint8_t* body, float value);     // the setter of read-only and free numbers

void VarInitGetters();  // all entries to GetVarDefault, then the getter of every named number
void VarInitSetters();  // all entries to NoOp, then the setter of every writable number

// How a variable's value is stored.
enum class VarType : uint8_t { None, Float, Int32, Int16, Flag };

struct VarInfo {
    int32_t number = 0;
    const char* name = "";
    VarType type = VarType::None;
    int32_t offset = -1;    // body offset of the word that holds the value as read, or -1
    bool writable = false;  // scripts may write it
    bool computed = false;  // its getter or setter does more than load or store that word
};

// The word behind a variable whose accessors only load and store it: a body word at `at`, or
// global integer at / 4. `accessor` is that plain accessor; null where there is none.
enum class WordKind : uint8_t { None, Float, Int32, Int16, Global };
template <typename Accessor>
struct PlainWord {
    Accessor accessor = nullptr;
    int16_t at = 0;
    WordKind kind = WordKind::None;
};
extern const std::array<PlainWord<VarGetter>, VAR_COUNT> VarPlainGetters;
extern const std::array<PlainWord<VarSetter>, VAR_COUNT> VarPlainSetters;

inline uint8_t* GlobalVarBytes() { return reinterpret_cast<uint8_t*>(g_globalVars.data()); }

// While a number's slot holds its plain accessor, ReadVar and WriteVar reach the word inline,
// by the same rules; any other function in the slot (a computed variable's, a default, one
// swapped in) is called. Laid out for plain words, floats first, which scripts use most.
inline float ReadVar(int32_t number, const uint8_t* body) {
    if (static_cast<uint32_t>(number) >= static_cast<uint32_t>(VAR_COUNT)) return 0.0f;
    const VarGetter get = VarGetterTable[static_cast<uint32_t>(number)];
    const PlainWord<VarGetter>& word = VarPlainGetters[static_cast<uint32_t>(number)];
    if (get == word.accessor) [[likely]] {
        const size_t at = static_cast<size_t>(word.at);
        if (word.kind == WordKind::Float) [[likely]]
            return vars::ReadWord<float>(body, at);
        if (word.kind == WordKind::Int32) return vars::ReadWord<int32_t>(body, at);
        if (word.kind == WordKind::Int16) return vars::ReadWord<int16_t>(body, at);
        if (word.kind == WordKind::Global) return vars::ReadWord<int32_t>(GlobalVarBytes(), at);
    }
    return get(body);
}
inline void WriteVar(int32_t number, uint8_t* body, float value) {
    if (static_cast<uint32_t>(number) >= static_cast<uint32_t>(VAR_COUNT)) return;
    const VarSetter set = VarSetterTable[static_cast<uint32_t>(number)];
    const PlainWord<VarSetter>& word = VarPlainSetters[static_cast<uint32_t>(number)];
    if (set == word.accessor) [[likely]] {
        const size_t at = static_cast<size_t>(word.at);
        if (word.kind == WordKind::Float) [[likely]]
            return vars::WriteWord<float>(body, at, value);
        if (word.kind == WordKind::Int32) return vars::WriteWord<int32_t>(body, at, value);
        if (word.kind == WordKind::Int16) return vars::WriteWord<int16_t>(body, at, value);
        if (word.kind == WordKind::Global)
            return vars::WriteWord<int32_t>(GlobalVarBytes(), at, value);
    }
    set(body, value);
}

// The name of a number: "" for 0, "---" for a free number or one outside 0-679.
const char* VarName(int32_t number);
VarInfo DescribeVar(int32_t number);
// The variable of that name; free numbers have none.
std::optional<VarInfo> FindVar(std::string_view name);

}  // namespace runtime
