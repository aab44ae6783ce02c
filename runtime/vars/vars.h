// Script variables: numbers 0-679, each with a name, a getter and a setter. Every value crosses
// the accessor tables as a 32-bit float; per-event variables work on the event body passed in,
// the others ignore it. Everything reads and writes variables through ReadVar and WriteVar,
// which treat a number outside 0-679 as a free one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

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

inline float ReadVar(int32_t number, const uint8_t* body) {
    if (static_cast<uint32_t>(number) >= static_cast<uint32_t>(VAR_COUNT)) return 0.0f;
    return VarGetterTable[static_cast<uint32_t>(number)](body);
}
inline void WriteVar(int32_t number, uint8_t* body, float value) {
    if (static_cast<uint32_t>(number) >= static_cast<uint32_t>(VAR_COUNT)) return;
    VarSetterTable[static_cast<uint32_t>(number)](body, value);
}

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

// The name of a number: "" for 0, "---" for a free number or one outside 0-679.
const char* VarName(int32_t number);
VarInfo DescribeVar(int32_t number);
// The variable of that name; free numbers have none.
std::optional<VarInfo> FindVar(std::string_view name);

}  // namespace runtime
