#include "tools/gamedata/record_builder.h"

#include "base/convert.h"
#include "runtime/vars/vars.h"

namespace gamedata {
namespace {

using namespace runtime;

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

constexpr BodyField kHeadFields[] = {
    MORV_HEAD_FIELDS,
    Text("label", OBJ_LABEL, OBJ_LABEL_SIZE),
    I32("centreOffsetX", OBJ_CENTRE_X),
    I32("centreOffsetY", OBJ_CENTRE_Y),
};

constexpr BodyField kTileMapFields[] = {
    MORV_HEAD_FIELDS,
    I32("mapNumber", TILEMAP_MAP_NUMBER),
    Text("label", OBJ_LABEL, OBJ_LABEL_SIZE),
    I32("centreOffsetX", OBJ_CENTRE_X),
    I32("centreOffsetY", OBJ_CENTRE_Y),
};
#undef MORV_HEAD_FIELDS

constexpr BodyField kRouteFields[] = {
    F32("startSpeed", ROUTE_START_SPEED),         F32("acceleration", ROUTE_ACCELERATION),
    F32("deceleration", ROUTE_DECELERATION),      I16("startCommand", ROUTE_START_COMMAND),
    I16("startParameter", ROUTE_START_PARAMETER),
};

constexpr BodyField kIncludeFields[] = {
    I32("first", INCLUDE_FIRST),
    I32("count", INCLUDE_COUNT),
    Text("name", INCLUDE_NAME, INCLUDE_NAME_SIZE),
};

// The emitter record: every field the particle system names, at its offset.
constexpr BodyField kEmitterFields[] = {
    I32("particles", 0x000),
    I32("slotCount", 0x004),
    I32("trailLength", 0x008),
    I32("particleLife", 0x00c),
    I32("burstCount", 0x010),
    I32("emitInterval", 0x014),
    I32("originX", 0x018),
    I32("originY", 0x01c),
    I32("spawnRangeX", 0x020),
    I32("spawnOffsetX", 0x024),
    I32("spawnRangeY", 0x028),
    I32("spawnOffsetY", 0x02c),
    I32("direction", 0x030),
    I32("directionRange", 0x034),
    I32("directionOffset", 0x038),
    I32("speed", 0x03c),
    I32("speedRange", 0x040),
    I32("speedOffset", 0x044),
    I32("homingRateX", 0x048),
    I32("homingRateY", 0x04c),
    I32("startRed", 0x050),
    I32("startGreen", 0x054),
    I32("startBlue", 0x058),
    I32("endRed", 0x064),
    I32("endGreen", 0x068),
    I32("endBlue", 0x06c),
    I32("turnRate", 0x070),
    I32("acceleration", 0x074),
    I32("jitterRangeX", 0x078),
    I32("jitterOffsetX", 0x07c),
    I32("jitterRangeY", 0x080),
    I32("jitterOffsetY", 0x084),
    I32("wanderRangeX", 0x088),
    I32("wanderOffsetX", 0x08c),
    I32("wanderRangeY", 0x090),
    I32("wanderOffsetY", 0x094),
    I32("timeStep", 0x098),
    I32("gravityY", 0x09c),
    I32("gravityX", 0x0a0),
    I32("polygonSides", 0x0a4),
    I32("polygonAngleStep", 0x0a8),
    I32("motionType", 0x0ac),
    I32("drawType", 0x0b0),
    I32("parentEvent", 0x0b4),
    I32("targetEvent", 0x0b8),
    I32("emitTimer", 0x0bc),
    I32("oneShot", 0x0c0),
    I32("liveCount", 0x0c4),
    I32("blinkMode", 0x0c8),
    F32("trailStepRed", 0x0cc),
    F32("trailStepGreen", 0x0d0),
    F32("trailStepBlue", 0x0d4),
    I32("drawOffsetX", 0x0d8),
    I32("drawOffsetY", 0x0dc),
    F32("timeStepFactor", 0x0e0),
    I32("wanderX", 0x0e4),
    I32("wanderY", 0x0e8),
    F32("lifeStepRed", 0x0ec),
    F32("lifeStepGreen", 0x0f0),
    F32("lifeStepBlue", 0x0f4),
    I32("templateEvent", 0x0f8),
    I32("ringMode", 0x0fc),
    I32("ringRadiusMax", 0x100),
    I32("ringRadiusMin", 0x104),
    I32("ringAngle", 0x108),
    I32("ringAngleStep", 0x10c),
    I32("ringStepEach", 0x110),
    I32("ringAngleRange", 0x114),
    I32("ringAngleOffset", 0x118),
    I32("directionStep", 0x11c),
    I32("directionStepEach", 0x120),
    I32("collisionMapEvent", 0x124),
    I32("solidLow", 0x128),
    I32("solidHigh", 0x12c),
    I32("bouncePercent", 0x130),
    I32("collisionAction", 0x134),
    I32("sharedEmitter", 0x138),
    I32("clipEnabled", 0x13c),
    I32("clipX1", 0x140),
    I32("clipY1", 0x144),
    I32("clipX2", 0x148),
    I32("clipY2", 0x14c),
    I32("derivedReady", 0x150),
    I32("activeClipX1", 0x154),
    I32("activeClipY1", 0x158),
    I32("activeClipX2", 0x15c),
    I32("activeClipY2", 0x160),
    I32("spriteAngleFlags", 0x164),
    I32("inwardHeading", 0x168),
    I32("scriptEvent", 0x16c),
    I32("spriteBlendEnabled", 0x170),
    I32("spriteBlendStart", 0x174),
    I32("spriteBlendEnd", 0x178),
    F32("spriteBlendTrailStep", 0x17c),
    F32("spriteBlendLifeStep", 0x180),
    I32("wanderLimitX", 0x184),
    I32("wanderLimitY", 0x188),
    I32("linearMinFilter", 0x18c),
    I32("linearMagFilter", 0x190),
    I32("centreDirectionSpread", 0x194),
    I32("centreRingSpread", 0x198),
    I32("cullMode", 0x19c),
    I32("cullMargin", 0x1a0),
    I32("speedMax", 0x1a4),
    I32("speedMin", 0x1a8),
    I32("speedStep", 0x1ac),
    I32("stepBeforeBurst", 0x1b0),
    I32("aimEvent", 0x1b4),
    I32("worldFixed", 0x1b8),
    I32("birthChainEmitter", 0x1bc),
    I32("birthChainBurst", 0x1c0),
    I32("birthChainFlags", 0x1c4),
    I32("deathChainEmitter", 0x1c8),
    I32("deathChainBurst", 0x1cc),
    I32("deathChainFlags", 0x1d0),
    I32("cursor", 0x1d4),
    I32("prevDrawOffsetX", 0x1d8),
    I32("prevDrawOffsetY", 0x1dc),
    I32("spriteZoomEnabled", 0x1e0),
    I32("spriteZoomStart", 0x1e4),
    I32("spriteZoomEnd", 0x1e8),
    F32("spriteZoomTrailStep", 0x1ec),
    F32("spriteZoomLifeStep", 0x1f0),
    I32("spriteSpin", 0x1f4),
    I32("collisionChainEmitter", 0x1f8),
    I32("collisionChainBurst", 0x1fc),
    I32("collisionChainFlags", 0x200),
};

// A layout that is not in offset order, overlaps itself or leaves the body would print fields
// that do not read back.
constexpr bool Ordered(std::span<const BodyField> fields) {
    int32_t next = 0;
    for (const BodyField& field : fields) {
        if (field.offset < next || field.offset % 2 != 0 || field.size % 2 != 0) return false;
        next = field.offset + field.size;
    }
    return next <= static_cast<int32_t>(BODY_KIND);
}
static_assert(Ordered(kHeadFields) && Ordered(kTileMapFields) && Ordered(kRouteFields) &&
              Ordered(kIncludeFields) && Ordered(kEmitterFields));

std::optional<BodyField> FieldOfVariable(const runtime::VarInfo& info) {
    if (info.offset < 0) return std::nullopt;
    switch (info.type) {
        case runtime::VarType::Float:
            return BodyField{info.name, info.offset, FieldType::Float, 4, info.number};
        case runtime::VarType::Int16:
            return BodyField{info.name, info.offset, FieldType::Int16, 2, info.number};
        case runtime::VarType::Int32:
        case runtime::VarType::Flag:
            return BodyField{info.name, info.offset, FieldType::Int32, 4, info.number};
        case runtime::VarType::None: break;
    }
    return std::nullopt;
}

void StoreNumber(EventRecord& record, const BodyField& field, double value) {
    switch (field.type) {
        case FieldType::Int32: record.SetI32(field.offset, base::FloatToInt(value)); break;
        case FieldType::Int16:
            record.SetI16(field.offset, static_cast<int16_t>(base::FloatToInt(value)));
            break;
        case FieldType::Float: record.SetF32(field.offset, base::StoreFloat(value)); break;
        case FieldType::Text: break;
    }
}

}  // namespace

std::optional<BodyField> DescribeVariable(int32_t number) {
    return FieldOfVariable(runtime::DescribeVar(number));
}

std::span<const BodyField> KindFields(int32_t kind) {
    switch (kind) {
        case EVKIND_TILEMAP: return kTileMapFields;
        case EVKIND_ROUTE: return kRouteFields;
        case EVKIND_INCLUDE: return kIncludeFields;
        case EVKIND_EMITTER:
        case EVKIND_EMITTER_DRAW_ONLY: return kEmitterFields;
        default: break;
    }
    if (KindHasObjectHead(kind)) return kHeadFields;
    return {};
}

std::optional<BodyField> FindField(int32_t kind, std::string_view name) {
    for (const BodyField& field : KindFields(kind))
        if (field.name == name) return field;
    if (std::optional<runtime::VarInfo> info = runtime::FindVar(name))
        return FieldOfVariable(*info);
    return std::nullopt;
}

EventRecord MakeRecord(int32_t kind, int32_t state) {
    EventRecord record;
    record.SetState(state);
    record.SetKind(kind);
    return record;
}

bool SetField(EventRecord& record, std::string_view name, double value) {
    const std::optional<BodyField> field = FindField(record.Kind(), name);
    if (!field || field->type == FieldType::Text) return false;
    StoreNumber(record, *field, value);
    return true;
}

bool SetTextField(EventRecord& record, std::string_view name, std::string_view cp932) {
    const std::optional<BodyField> field = FindField(record.Kind(), name);
    if (!field || field->type != FieldType::Text) return false;
    SetBodyText(record, field->offset, field->size, cp932);
    return true;
}

EventRecord MakeInclude(int32_t first, int32_t count, std::string_view cp932Name, int32_t state) {
    EventRecord record = MakeRecord(EVKIND_INCLUDE, state);
    const IncludeView include(record);
    include.SetFirst(first);
    include.SetCount(count);
    include.SetName(cp932Name);
    return record;
}

void SetArray(std::vector<EventRecord>& events, int32_t first, std::span<const float> values) {
    if (first < 0) return;
    for (size_t i = 0; i < values.size(); ++i) {
        const size_t index = static_cast<size_t>(first) + i / ARRAY_SLOTS;
        if (index >= events.size()) events.resize(index + 1, MakeRecord(EVKIND_ARRAY));
        events[index].SetKind(EVKIND_ARRAY);
        ArrayView(events[index]).SetSlot(static_cast<int32_t>(i % ARRAY_SLOTS), values[i]);
    }
}

}  // namespace gamedata
