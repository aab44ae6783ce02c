// Building event records field by field: by the name a field has in the record's kind (the
// script variables, the object head fields no variable reaches, the emitter fields) or by offset.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/event/event_record.h"

namespace gamedata {

enum class FieldType : uint8_t { Int32, Int16, Float, Text };

// A named field of a body. Text fields are CP932 bytes padded with zeros.
struct BodyField {
    std::string_view name;
    int32_t offset = 0;
    FieldType type = FieldType::Int32;
    int32_t size = 4;    // bytes
    int32_t number = 0;  // the script variable, 0 for a field that no variable reaches
};

// A field by variable number, from the runtime's variable table (numbers 1..679). A variable is
// a field when its value is one body word as stored (Int32, Int16 or Float; a flag is an Int32);
// system and global variables and those computed from several words are not fields.
std::optional<BodyField> DescribeVariable(int32_t number);

// The fields a kind names itself, in offset order: the head fields without a variable for the
// object kinds (with the map number for kind 12), the route speeds and start command, the
// include fields and the emitter fields. Script lines, route nodes and array slots have their
// own builders.
std::span<const BodyField> KindFields(int32_t kind);
// A field by name: the kind's own names first, then the script variables.
std::optional<BodyField> FindField(int32_t kind, std::string_view name);

runtime::EventRecord MakeRecord(int32_t kind, int32_t state = runtime::EVSTATE_ACTIVE);

// Sets a numeric field by name, converting as the variable setters do (integers by truncation,
// int16 keeping the low 16 bits); false when the kind has no such field.
bool SetField(runtime::EventRecord& record, std::string_view name, double value);
// Sets a text field by name (CP932, cut to the field); false when there is no such field.
bool SetTextField(runtime::EventRecord& record, std::string_view name, std::string_view cp932);

runtime::EventRecord MakeInclude(int32_t first, int32_t count, std::string_view cp932Name,
                                 int32_t state = runtime::EVSTATE_ACTIVE);
// Writes an array of any length from record `first` on: element i into slot i % 256 of record
// first + i / 256. Records it reaches become kind 4; missing ones are added, active.
void SetArray(std::vector<runtime::EventRecord>& events, int32_t first,
              std::span<const float> values);

}  // namespace gamedata
