/*
 * Builds event records and sets their fields by name. A name is looked up first in the field table
 * of the record's kind and then among the runtime's variables. Either way the result is a
 * BodyField, whose offset and type decide how the value is stored. The kind therefore has to be
 * set before fields are, as MakeRecord does. The tables are fixed at compile time and their layout
 * is checked there.
 */
#include "tools/gamedata/record_builder.h"

#include "base/convert.h"
#include "runtime/event/emitter_body.h"
#include "runtime/vars/vars.h"

namespace gamedata {
namespace {

using namespace runtime;

// This and the next three are constexpr so that the tables below can be checked by static_assert.
// The size comes from the type, except for text, where the caller gives it.
constexpr BodyField I32(std::string_view name, size_t offset) {
    return {name, static_cast<int32_t>(offset), FieldType::Int32, 4};
}
constexpr BodyField I16(std::string_view name, size_t offset) {
    return {name, static_cast<int32_t>(offset), FieldType::Int16, 2};
}
constexpr BodyField F32(std::string_view name, size_t offset) {
    return {name, static_cast<int32_t>(offset), FieldType::Float, 4};
}
constexpr BodyField Text(std::string_view name, size_t offset, size_t size) {
    return {name, static_cast<int32_t>(offset), FieldType::Text, static_cast<int32_t>(size)};
}

// The fields that objects and tile maps share. It is a macro because a list of initialisers has to
// be pasted into two arrays. The last entry has no comma, as the arrays add their own, and a new
// entry must go in at its place by offset or the check below stops the build.
#define MORV_HEAD_FIELDS                                                                     \
    I32("initialZ", OBJ_INIT_Z), I32("sortLink", OBJ_SORT_LINK), I32("workWord0", OBJ_WORK), \
        I32("workWord1", OBJ_WORK + 4), I32("workWord2", OBJ_WORK + 8),                      \
        I32("workWord3", OBJ_WORK + 12), I32("lastAnimation", OBJ_LAST_ANIM),                \
        I32("baseCellX1", OBJ_BASE_X1), I32("baseCellX2", OBJ_BASE_X2),                      \
        I32("baseCellY2", OBJ_BASE_Y2), I32("animationEvent", OBJ_ANIM_EVENT),               \
        I16("initialAnimation", OBJ_INIT_ANIM), I16("initialFrame", OBJ_INIT_FRAME),         \
        I16("routeOriginX", OBJ_ROUTE_ORIGIN_X), I16("routeOriginY", OBJ_ROUTE_ORIGIN_Y),    \
        I32("cellsPerRow", OBJ_CELLS_PER_ROW), I32("cellWidth", OBJ_CELL_WIDTH),             \
        I32("cellHeight", OBJ_CELL_HEIGHT), I32("motionPattern", OBJ_MOTION_PATTERN),        \
        I32("scriptEvent", OBJ_SCRIPT_EVENT), I32("pc", OBJ_PC),                             \
        I32("linkedFrame", OBJ_LINKED_FRAME)

// For the kinds that KindHasObjectHead accepts and that have no table of their own.
constexpr BodyField kHeadFields[] = {
    MORV_HEAD_FIELDS,
    Text("label", OBJ_LABEL, OBJ_LABEL_SIZE),
    I32("centreOffsetX", OBJ_CENTRE_X),
    I32("centreOffsetY", OBJ_CENTRE_Y),
};

// The same head with the map number added. It stands before the label and not at the end because
// the table has to follow the offsets.
constexpr BodyField kTileMapFields[] = {
    MORV_HEAD_FIELDS,
    I32("mapNumber", TILEMAP_MAP_NUMBER),
    Text("label", OBJ_LABEL, OBJ_LABEL_SIZE),
    I32("centreOffsetX", OBJ_CENTRE_X),
    I32("centreOffsetY", OBJ_CENTRE_Y),
};
#undef MORV_HEAD_FIELDS

// The two columns are read across, line by line, and that order is the order of the offsets.
constexpr BodyField kRouteFields[] = {
    F32("startSpeed", ROUTE_START_SPEED),         F32("acceleration", ROUTE_ACCELERATION),
    F32("deceleration", ROUTE_DECELERATION),      I16("startCommand", ROUTE_START_COMMAND),
    I16("startParameter", ROUTE_START_PARAMETER),
};

// The same three values that MakeInclude sets through IncludeView, here open to SetField and
// SetTextField by name.
constexpr BodyField kIncludeFields[] = {
    I32("first", INCLUDE_FIRST),
    I32("count", INCLUDE_COUNT),
    Text("name", INCLUDE_NAME, INCLUDE_NAME_SIZE),
};

// The emitter record: every field the particle system names, at its offset.
constexpr BodyField kEmitterFields[] = {
    I32("particles", EM_particles),
    I32("slotCount", EM_slotCount),
    I32("trailLength", EM_trailLength),
    I32("particleLife", EM_particleLife),
    I32("burstCount", EM_burstCount),
    I32("emitInterval", EM_emitInterval),
    I32("originX", EM_originX),
    I32("originY", EM_originY),
    I32("spawnRangeX", EM_spawnRangeX),
    I32("spawnOffsetX", EM_spawnOffsetX),
    I32("spawnRangeY", EM_spawnRangeY),
    I32("spawnOffsetY", EM_spawnOffsetY),
    I32("direction", EM_direction),
    I32("directionRange", EM_directionRange),
    I32("directionOffset", EM_directionOffset),
    I32("speed", EM_speed),
    I32("speedRange", EM_speedRange),
    I32("speedOffset", EM_speedOffset),
    I32("homingRateX", EM_homingRateX),
    I32("homingRateY", EM_homingRateY),
    I32("startRed", EM_startRed),
    I32("startGreen", EM_startGreen),
    I32("startBlue", EM_startBlue),
    I32("endRed", EM_endRed),
    I32("endGreen", EM_endGreen),
    I32("endBlue", EM_endBlue),
    I32("turnRate", EM_turnRate),
    I32("acceleration", EM_acceleration),
    I32("jitterRangeX", EM_jitterRangeX),
    I32("jitterOffsetX", EM_jitterOffsetX),
    I32("jitterRangeY", EM_jitterRangeY),
    I32("jitterOffsetY", EM_jitterOffsetY),
    I32("wanderRangeX", EM_wanderRangeX),
    I32("wanderOffsetX", EM_wanderOffsetX),
    I32("wanderRangeY", EM_wanderRangeY),
    I32("wanderOffsetY", EM_wanderOffsetY),
    I32("timeStep", EM_timeStep),
    I32("gravityY", EM_gravityY),
    I32("gravityX", EM_gravityX),
    I32("polygonSides", EM_polygonSides),
    I32("polygonAngleStep", EM_polygonAngleStep),
    I32("motionType", EM_motionType),
    I32("drawType", EM_drawType),
    I32("parentEvent", EM_parentEvent),
    I32("targetEvent", EM_targetEvent),
    I32("emitTimer", EM_emitTimer),
    I32("oneShot", EM_oneShot),
    I32("liveCount", EM_liveCount),
    I32("blinkMode", EM_blinkMode),
    F32("trailStepRed", EM_trailStepRed),
    F32("trailStepGreen", EM_trailStepGreen),
    F32("trailStepBlue", EM_trailStepBlue),
    I32("drawOffsetX", EM_drawOffsetX),
    I32("drawOffsetY", EM_drawOffsetY),
    F32("timeStepFactor", EM_timeStepFactor),
    I32("wanderX", EM_wanderX),
    I32("wanderY", EM_wanderY),
    F32("lifeStepRed", EM_lifeStepRed),
    F32("lifeStepGreen", EM_lifeStepGreen),
    F32("lifeStepBlue", EM_lifeStepBlue),
    I32("templateEvent", EM_templateEvent),
    I32("ringMode", EM_ringMode),
    I32("ringRadiusMax", EM_ringRadiusMax),
    I32("ringRadiusMin", EM_ringRadiusMin),
    I32("ringAngle", EM_ringAngle),
    I32("ringAngleStep", EM_ringAngleStep),
    I32("ringStepEach", EM_ringStepEach),
    I32("ringAngleRange", EM_ringAngleRange),
    I32("ringAngleOffset", EM_ringAngleOffset),
    I32("directionStep", EM_directionStep),
    I32("directionStepEach", EM_directionStepEach),
    I32("collisionMapEvent", EM_collisionMapEvent),
    I32("solidLow", EM_solidLow),
    I32("solidHigh", EM_solidHigh),
    I32("bouncePercent", EM_bouncePercent),
    I32("collisionAction", EM_collisionAction),
    I32("sharedEmitter", EM_sharedEmitter),
    I32("clipEnabled", EM_clipEnabled),
    I32("clipX1", EM_clipX1),
    I32("clipY1", EM_clipY1),
    I32("clipX2", EM_clipX2),
    I32("clipY2", EM_clipY2),
    I32("derivedReady", EM_derivedReady),
    I32("activeClipX1", EM_activeClipX1),
    I32("activeClipY1", EM_activeClipY1),
    I32("activeClipX2", EM_activeClipX2),
    I32("activeClipY2", EM_activeClipY2),
    I32("spriteAngleFlags", EM_spriteAngleFlags),
    I32("inwardHeading", EM_inwardHeading),
    I32("scriptEvent", EM_scriptEvent),
    I32("spriteBlendEnabled", EM_spriteBlendEnabled),
    I32("spriteBlendStart", EM_spriteBlendStart),
    I32("spriteBlendEnd", EM_spriteBlendEnd),
    F32("spriteBlendTrailStep", EM_spriteBlendTrailStep),
    F32("spriteBlendLifeStep", EM_spriteBlendLifeStep),
    I32("wanderLimitX", EM_wanderLimitX),
    I32("wanderLimitY", EM_wanderLimitY),
    I32("linearMinFilter", EM_linearMinFilter),
    I32("linearMagFilter", EM_linearMagFilter),
    I32("centreDirectionSpread", EM_centreDirectionSpread),
    I32("centreRingSpread", EM_centreRingSpread),
    I32("cullMode", EM_cullMode),
    I32("cullMargin", EM_cullMargin),
    I32("speedMax", EM_speedMax),
    I32("speedMin", EM_speedMin),
    I32("speedStep", EM_speedStep),
    I32("stepBeforeBurst", EM_stepBeforeBurst),
    I32("aimEvent", EM_aimEvent),
    I32("worldFixed", EM_worldFixed),
    I32("birthChainEmitter", EM_birthChainEmitter),
    I32("birthChainBurst", EM_birthChainBurst),
    I32("birthChainFlags", EM_birthChainFlags),
    I32("deathChainEmitter", EM_deathChainEmitter),
    I32("deathChainBurst", EM_deathChainBurst),
    I32("deathChainFlags", EM_deathChainFlags),
    I32("cursor", EM_cursor),
    I32("prevDrawOffsetX", EM_prevDrawOffsetX),
    I32("prevDrawOffsetY", EM_prevDrawOffsetY),
    I32("spriteZoomEnabled", EM_spriteZoomEnabled),
    I32("spriteZoomStart", EM_spriteZoomStart),
    I32("spriteZoomEnd", EM_spriteZoomEnd),
    F32("spriteZoomTrailStep", EM_spriteZoomTrailStep),
    F32("spriteZoomLifeStep", EM_spriteZoomLifeStep),
    I32("spriteSpin", EM_spriteSpin),
    I32("collisionChainEmitter", EM_collisionChainEmitter),
    I32("collisionChainBurst", EM_collisionChainBurst),
    I32("collisionChainFlags", EM_collisionChainFlags),
};

// A layout that is not in offset order, overlaps itself or leaves the body would print fields
// that do not read back.
constexpr bool Ordered(std::span<const BodyField> fields) {
    // The end of the field before. After a field at offset 8 with size 4 it is 12: a field at 10
    // overlaps and fails, one at 12 follows directly, and one at 16 leaves a gap, which is
    // allowed. Odd offsets and sizes are refused.
    int32_t next = 0;
    for (const BodyField& field : fields) {
        if (field.offset < next || field.offset % 2 != 0 || field.size % 2 != 0) return false;
        next = field.offset + field.size;
    }
    // The last field may reach up to the kind word but not into it, so setting a field from a
    // table cannot change the record's kind.
    return next <= static_cast<int32_t>(BODY_KIND);
}
// A new table has to be added here too, otherwise nothing checks it.
static_assert(Ordered(kHeadFields) && Ordered(kTileMapFields) && Ordered(kRouteFields) &&
              Ordered(kIncludeFields) && Ordered(kEmitterFields));

std::optional<BodyField> FieldOfVariable(const runtime::VarInfo& info) {
    // A negative offset means that the variable has no place in a record, so there is no field to
    // describe.
    if (info.offset < 0) return std::nullopt;
    switch (info.type) {
        case runtime::VarType::Float:
            // The variable's number goes along in the field. Fields from the tables above are made
            // without one.
            return BodyField{info.name, info.offset, FieldType::Float, 4, info.number};
        case runtime::VarType::Int16:
            return BodyField{info.name, info.offset, FieldType::Int16, 2, info.number};
        case runtime::VarType::Int32:
        // A flag takes a whole 32-bit word like a number, so both share one description.
        case runtime::VarType::Flag:
            return BodyField{info.name, info.offset, FieldType::Int32, 4, info.number};
        case runtime::VarType::None: break;
    }
    return std::nullopt;
}

// Rounding and range are left to the functions of base. The record has to be large enough at the
// offset, which holds for the table fields by the check above.
void StoreNumber(EventRecord& record, const BodyField& field, double value) {
    switch (field.type) {
        case FieldType::Int32: record.SetI32(field.offset, base::FloatToInt(value)); break;
        case FieldType::Int16:
            // The value is made a 32-bit integer first and then cut to its low 16 bits: 65537 is
            // stored as 1, and 40000 as -25536.
            record.SetI16(field.offset, static_cast<int16_t>(base::FloatToInt(value)));
            break;
        case FieldType::Float: record.SetF32(field.offset, base::StoreFloat(value)); break;
        // A number has no meaning for a text field. SetField turns such fields away before it gets
        // here.
        case FieldType::Text: break;
    }
}

}  // namespace

// By number instead of by name. Empty for a variable without a place in the record, as
// FieldOfVariable decides.
std::optional<BodyField> DescribeVariable(int32_t number) {
    return FieldOfVariable(runtime::DescribeVar(number));
}

// The spans point to constant tables and stay valid for the whole run. A kind without a table gets
// an empty span, and FindField can then find only variables for it.
std::span<const BodyField> KindFields(int32_t kind) {
    switch (kind) {
        case EVKIND_TILEMAP: return kTileMapFields;
        case EVKIND_ROUTE: return kRouteFields;
        case EVKIND_INCLUDE: return kIncludeFields;
        case EVKIND_EMITTER:
        case EVKIND_EMITTER_DRAW_ONLY: return kEmitterFields;
        default: break;
    }
    // Comes after the switch so that a tile map gets its own table with mapNumber, even if its
    // kind also counts as one with an object head.
    if (KindHasObjectHead(kind)) return kHeadFields;
    return {};
}

// The kind's table is searched first, so a name found in both means the table's field. The
// variables are the same for all kinds: the kind is not looked at again once the table has failed.
std::optional<BodyField> FindField(int32_t kind, std::string_view name) {
    for (const BodyField& field : KindFields(kind))
        if (field.name == name) return field;
    if (std::optional<runtime::VarInfo> info = runtime::FindVar(name))
        return FieldOfVariable(*info);
    return std::nullopt;
}

// Sets just these two words. The others stay as the constructor of EventRecord leaves them.
EventRecord MakeRecord(int32_t kind, int32_t state) {
    EventRecord record;
    record.SetState(state);
    record.SetKind(kind);
    return record;
}

// False means that the name is unknown for this kind or belongs to a text, and the record is then
// unchanged. The kind is read from the record at the call, so changing it later does not move
// values that are already stored.
bool SetField(EventRecord& record, std::string_view name, double value) {
    const std::optional<BodyField> field = FindField(record.Kind(), name);
    if (!field || field->type == FieldType::Text) return false;
    StoreNumber(record, *field, value);
    return true;
}

// The counterpart for texts, which refuses number fields in the same way. The bytes are passed on
// without conversion, so the caller must hand them over in code page 932 already.
bool SetTextField(EventRecord& record, std::string_view name, std::string_view cp932) {
    const std::optional<BodyField> field = FindField(record.Kind(), name);
    if (!field || field->type != FieldType::Text) return false;
    SetBodyText(record, field->offset, field->size, cp932);
    return true;
}

EventRecord MakeInclude(int32_t first, int32_t count, std::string_view cp932Name, int32_t state) {
    EventRecord record = MakeRecord(EVKIND_INCLUDE, state);
    // A view on the record and not a copy: the three setters write into the record that is
    // returned, though the view itself is const.
    const IncludeView include(record);
    include.SetFirst(first);
    include.SetCount(count);
    include.SetName(cp932Name);
    return record;
}

// Lays the values over as many array records in a row as they need. Value i goes to record first +
// i / ARRAY_SLOTS, slot i % ARRAY_SLOTS, so value number ARRAY_SLOTS is slot 0 of the second
// record. A negative first or an empty list changes nothing.
void SetArray(std::vector<EventRecord>& events, int32_t first, std::span<const float> values) {
    if (first < 0) return;
    for (size_t i = 0; i < values.size(); ++i) {
        const size_t index = static_cast<size_t>(first) + i / ARRAY_SLOTS;
        // Grows the list just far enough, and any gap is filled with array records as well: with 2
        // records and first 5, records 2 to 5 are added.
        if (index >= events.size()) events.resize(index + 1, MakeRecord(EVKIND_ARRAY));
        // A record that was there before becomes an array whatever it was. Its state and the slots
        // that get no value are kept, so old content can remain behind the last value.
        events[index].SetKind(EVKIND_ARRAY);
        ArrayView(events[index]).SetSlot(static_cast<int32_t>(i % ARRAY_SLOTS), values[i]);
    }
}

}  // namespace gamedata
