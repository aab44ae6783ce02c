#include "commands/field_setters.h"

#include "runtime/script/command_operands.h"

namespace commands {

using namespace runtime;
using base::WrapAdd;
using base::WrapSub;

namespace {

// x from the pair (a1, a3), y from the pair (a2, a4), into two float fields of self.
void SetFloatPair(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4, size_t xField,
                  size_t yField) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const float x = base::StoreFloat(PairValue(*me, a1, a3));
    const float y = base::StoreFloat(PairValue(*me, a2, a4));
    me->SetF32(xField, x);
    me->SetF32(yField, y);
}

}  // namespace

// The current position follows at the end of the frame.
void EvCmdSetPosition(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SetFloatPair(self, a1, a2, a3, a4, OBJ_cXnpos, OBJ_cYnpos);
}

void EvCmdSetVelocity(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SetFloatPair(self, a1, a2, a3, a4, OBJ_cXadd, OBJ_cYadd);
}

// The literals as plain integers: no variables, no hundredths.
void EvCmdSetHitBox(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    me->SetI32(OBJ_cHitX1, a1);
    me->SetI32(OBJ_cHitY1, a2);
    me->SetI32(OBJ_cHitX2, a3);
    me->SetI32(OBJ_cHitY2, a4);
}

// Target a1 (0 = self). Variables a2 and a2 + 1 give the corner, a3 the width and a4 the
// height; each one left at 0 takes the base rectangle's value, so all three at 0 restore the
// base rectangle. An emitter's active clip is set the same way from its own clip rectangle.
// Nothing keeps x2 above x1.
void EvCmdSetDrawRect(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    EventRecord* t = EventOrSelf(self, a1);
    if (me == nullptr || t == nullptr) return;
    const bool emitter = KindIsEmitter(t->Kind());
    const size_t base = emitter ? EMITTER_CLIP_X1 : OBJ_BASE_X1;
    const size_t rect = emitter ? EMITTER_ACTIVE_CLIP_X1 : OBJ_dDrawX1;
    const auto baseAt = [&](size_t k) { return t->I32(base + 4 * k); };
    const int32_t x1 = a2 != 0 ? VarInt(*me, a2) : baseAt(0);
    t->SetI32(rect, x1);
    const int32_t y1 = a2 != 0 ? VarInt(*me, WrapAdd(a2, 1)) : baseAt(1);
    t->SetI32(rect + 4, y1);
    const int32_t width = a3 != 0 ? VarInt(*me, a3) : WrapSub(baseAt(2), baseAt(0));
    t->SetI32(rect + 8, WrapAdd(x1, width));
    const int32_t height = a4 != 0 ? VarInt(*me, a4) : WrapSub(baseAt(3), baseAt(1));
    t->SetI32(rect + 12, WrapAdd(y1, height));
}

// Byte a1 (0..11) of the label of event a4 (0 = self) := the low 8 bits of variable a2, or
// of the literal a3.
void EvCmdSetLabelChar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    if (a1 < 0 || a1 >= int32_t(OBJ_LABEL_SIZE)) return;
    const EventRecord* me = SelfRecord(self);
    EventRecord* e = EventOrSelf(self, a4);
    if (me == nullptr || e == nullptr) return;
    const auto byte = static_cast<uint8_t>(PlainValue(*me, a2, a3));
    base::StoreLE<uint8_t>(e->Body(), OBJ_LABEL + size_t(a1), byte);
}

}  // namespace commands
