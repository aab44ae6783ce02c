/*
 * Colours the flat an event is drawn with, from literals or script variables. Each command scales
 * its operands to fractions of 1 and ends in Colour, which finds the target's flat through
 * g_eventFlats and sets the whole flat or one corner. A failed lookup leaves every colour as it
 * was.
 */
#include "commands/flat_colors.h"

#include "base/convert.h"
#include "engine/d3d/flat.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/script/command_operands.h"

namespace commands {
namespace {

using namespace runtime;

// Lies outside the corner numbers 0 to 3, so it cannot be mistaken for one.
constexpr int32_t kAllCorners = -1;

// The flat of the target event, checked against the event table the flats were made for.
int32_t TargetFlat(const EventRecord& me, int32_t self, int32_t a4) {
    // Since a4 = 0 means self, variable 0 cannot name the target.
    const int32_t target = a4 != 0 ? VarInt(me, a4) : self;
    if (target < 0 || static_cast<size_t>(target) >= g_eventFlats.size()) return nk4D::kNoFlat;
    return g_eventFlats[static_cast<size_t>(target)];
}

void Colour(int32_t self, int32_t a4, int32_t corner, double red, double green, double blue) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t flat = TargetFlat(*me, self, a4);
    if (!nk4D::Flat::Find(flat)) return;
    const float r = base::StoreFloat(red), g = base::StoreFloat(green), b = base::StoreFloat(blue);
    if (corner == kAllCorners)
        nk4D::Flat::SetColor(flat, r, g, b);
    else
        nk4D::Flat::SetCornerColor(flat, corner, r, g, b);
}

// Reading the variables needs self's record, so a null one must return here, before Colour makes
// its own check.
void ColourFromVars(int32_t self, int32_t corner, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    // A variable at 50 gives 0.5; nothing is clamped here, so 150 goes on as 1.5.
    Colour(self, a4, corner, VarValue(*me, a1) * 0.01, VarValue(*me, a2) * 0.01, VarValue(*me, a3) * 0.01);
}

}  // namespace

void EvCmdSetFlatColor(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    // The product is taken in double, so 2500 gives 0.25 and no literal can overflow.
    Colour(self, a4, kAllCorners, a1 * 0.0001, a2 * 0.0001, a3 * 0.0001);
}

void EvCmdSetFlatColorVar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    ColourFromVars(self, kAllCorners, a1, a2, a3, a4);
}

void EvCmdSetFlatCorner0Color(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    ColourFromVars(self, 0, a1, a2, a3, a4);
}

void EvCmdSetFlatCorner1Color(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    ColourFromVars(self, 1, a1, a2, a3, a4);
}

void EvCmdSetFlatCorner2Color(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    ColourFromVars(self, 2, a1, a2, a3, a4);
}

void EvCmdSetFlatCorner3Color(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    ColourFromVars(self, 3, a1, a2, a3, a4);
}

}  // namespace commands
