#include "commands/directions.h"

#include <cmath>
#include <numbers>

#include "runtime/motion/direction.h"
#include "runtime/script/command_operands.h"

namespace commands {

using namespace runtime;

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

// The sine and negated cosine of direction d of a compass of n steps: the double tables for
// 256 and 4096, the integer tables in ten-thousandths for the small compasses.
bool HasSineTable(int32_t steps) { return steps == 256 || steps == 4096; }
double CompassSin(int32_t steps, int32_t d) {
    return HasSineTable(steps) ? DirTableSin(steps, d) : DirSinTable(steps, d) * 0.0001;
}
double CompassNegCos(int32_t steps, int32_t d) {
    return HasSineTable(steps) ? -DirTableCos(steps, d) : DirNegCosTable(steps, d) * 0.0001;
}

void Store(EventRecord& e, size_t field, double value) { e.SetF32(field, base::StoreFloat(value)); }
void Add(EventRecord& e, size_t field, double value) {
    Store(e, field, static_cast<double>(e.F32(field)) + value);
}

// cMAngle and cMSpeed from the velocity; a standing event points down (DirCount / 2), as
// atan2(+0, -0) gives.
void PolarFromVelocity(EventRecord& e) {
    const double vx = e.F32(OBJ_cXadd), vy = e.F32(OBJ_cYadd);
    e.SetI32(OBJ_cMAngle, DirFromVector(vx, vy));
    Store(e, OBJ_cMSpeed, std::sqrt(vx * vx + vy * vy));
}

// Direction d of n steps in DirCount steps: a small compass shifts up, 4096 under 256 down.
int32_t InDirCount(int32_t steps, int32_t d) {
    return static_cast<int32_t>(int64_t{d} * g_dir.count / steps);
}

void SetAlong(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t steps) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t d = PlainValue(*me, a2, a1) & (steps - 1);
    const double speed = PairValue(*me, a4, a3);
    Store(*me, OBJ_cXadd, speed * CompassSin(steps, d));
    Store(*me, OBJ_cYadd, speed * CompassNegCos(steps, d));
    me->SetI32(OBJ_cMAngle, InDirCount(steps, d));
    Store(*me, OBJ_cMSpeed, speed);
}

void AddAlong(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t steps) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t d = PlainValue(*me, a2, a1) & (steps - 1);
    const double speed = PairValue(*me, a4, a3);
    Add(*me, OBJ_cXadd, speed * CompassSin(steps, d));
    Add(*me, OBJ_cYadd, speed * CompassNegCos(steps, d));
    PolarFromVelocity(*me);
}

// atan2 in n steps, rounded to the nearest and brought into 0..n-1.
int32_t StepsOf(double angle, int32_t steps) {
    const int32_t d = Nearest(angle * steps / kTurn);
    return d < 0 ? d + steps : d;
}

// The small compasses look nearby vectors up in their grid, whole pixels only; atan2 serves
// beyond 127 pixels on an axis.
int32_t SmallCompassDirection(double vx, double vy, int32_t steps) {
    const int32_t ix = base::FloatToInt(vx), iy = base::FloatToInt(vy);
    if (ix >= -127 && ix <= 127 && iy >= -127 && iy <= 127) return DirGridFor(steps)->At(ix, iy);
    const int32_t d = Nearest(std::atan2(ix, -static_cast<double>(iy)) / (kTurn / steps));
    return d < 0 ? d + steps : d;
}

void DirectionTo(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t steps) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    double vx, vy;
    if (!EventVectorTo(self, PlainValue(*me, a2, a1), vx, vy)) return;
    // The vector is negated as a real negation: an unmoved self, (+0, +0), points down.
    const int32_t d = HasSineTable(steps) ? StepsOf(std::atan2(vx, -vy), steps)
                                          : SmallCompassDirection(vx, vy, steps);
    StoreVar(*me, a3, d);
}

// The vector between the centres of self and event t, as aims and distances measure it.
bool CentreVector(int32_t self, int32_t target, double& vx, double& vy) {
    const EventRecord* me = SelfRecord(self);
    const EventRecord* t = EventOperand(self, target);
    if (me == nullptr || t == nullptr) return false;
    vx = CentreX(*t) - CentreX(*me);
    vy = CentreY(*t) - CentreY(*me);
    return true;
}

void MoveAlong(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t steps) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t d = PlainValue(*me, a2, a1) & (steps - 1);
    const double speed = PairValue(*me, a4, a3);
    Add(*me, OBJ_cXnpos, speed * CompassSin(steps, d));
    Add(*me, OBJ_cYnpos, speed * CompassNegCos(steps, d));
}

// Tenths of a pixel per frame for slow velocities, halves for fast ones; a velocity too fast
// for either, or standing, has no code.
void VelocityCode(int32_t self, int32_t a1, int32_t steps) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, 0);
    const auto outside = [](int32_t x, int32_t y) {
        return x < -127 || x > 127 || y < -127 || y > 127;
    };
    const float vx = me->F32(OBJ_cXadd), vy = me->F32(OBJ_cYadd);
    int32_t ix = base::FloatToInt(10.0 * vx), iy = base::FloatToInt(10.0 * vy);
    if (outside(ix, iy)) {
        ix = base::FloatToInt(0.5 * vx);
        iy = base::FloatToInt(0.5 * vy);
    }
    if (outside(ix, iy) || (ix == 0 && iy == 0)) return;
    SetRetVal(*me, 1);
    StoreVar(*me, a1, DirGridFor(steps)->At(ix, iy));
}

}  // namespace

void EvCmdSetVelocityDir256(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SetAlong(self, a1, a2, a3, a4, 256);
}
void EvCmdSetVelocityDir128(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SetAlong(self, a1, a2, a3, a4, 128);
}
void EvCmdSetVelocityDir64(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SetAlong(self, a1, a2, a3, a4, 64);
}
void EvCmdSetVelocityDir32(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SetAlong(self, a1, a2, a3, a4, 32);
}
void EvCmdSetVelocityDir16(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SetAlong(self, a1, a2, a3, a4, 16);
}
void EvCmdSetPolarVelocity4096(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    SetAlong(self, a1, a2, a3, a4, 4096);
}

void EvCmdAddVelocityDir256(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    AddAlong(self, a1, a2, a3, a4, 256);
}
void EvCmdAddVelocityDir128(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    AddAlong(self, a1, a2, a3, a4, 128);
}
void EvCmdAddVelocityDir64(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    AddAlong(self, a1, a2, a3, a4, 64);
}
void EvCmdAddVelocityDir32(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    AddAlong(self, a1, a2, a3, a4, 32);
}
void EvCmdAddVelocityDir16(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    AddAlong(self, a1, a2, a3, a4, 16);
}
void EvCmdAddVelocityDir4096(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    AddAlong(self, a1, a2, a3, a4, 4096);
}

void EvCmdGetDirToEvent256(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    DirectionTo(self, a1, a2, a3, 256);
}
void EvCmdGetDirToEvent128(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    DirectionTo(self, a1, a2, a3, 128);
}
void EvCmdGetDirToEvent64(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    DirectionTo(self, a1, a2, a3, 64);
}
void EvCmdGetDirToEvent32(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    DirectionTo(self, a1, a2, a3, 32);
}
void EvCmdGetDirToEvent16(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    DirectionTo(self, a1, a2, a3, 16);
}
void EvCmdGetDirToEvent4096(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    DirectionTo(self, a1, a2, a3, 4096);
}

// The velocity becomes the speed along the unit vector to the target's centre; a target at
// self's own centre stops it. The polar form is left as it was.
void EvCmdAimAtEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    double vx, vy;
    if (!CentreVector(self, PlainValue(*me, a3, a1), vx, vy)) return;
    const double speed = PairValue(*me, a4, a2);
    const float length = base::StoreFloat(std::sqrt(vx * vx + vy * vy));
    Store(*me, OBJ_cXadd, length == 0 ? 0.0 : speed * (vx / length));
    Store(*me, OBJ_cYadd, length == 0 ? 0.0 : speed * (vy / length));
}

void EvCmdGetDistanceToEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    double vx, vy;
    if (CentreVector(self, PlainValue(*me, a3, a2), vx, vy))
        StoreVar(*me, a1, std::sqrt(vx * vx + vy * vy));
}

// The velocity from the polar form, then one step of it.
void EvCmdMovePolar(int32_t self, int32_t, int32_t, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t angle = me->I32(OBJ_cMAngle) & g_dir.mask;
    const double speed = me->F32(OBJ_cMSpeed);
    me->SetI32(OBJ_cMAngle, angle);
    Store(*me, OBJ_cXadd, speed * DirSin(angle));
    Store(*me, OBJ_cYadd, speed * DirNegCos(angle));
    Add(*me, OBJ_cXnpos, me->F32(OBJ_cXadd));
    Add(*me, OBJ_cYnpos, me->F32(OBJ_cYadd));
}

void EvCmdMoveDir256(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    MoveAlong(self, a1, a2, a3, a4, 256);
}
void EvCmdMoveDir4096(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    MoveAlong(self, a1, a2, a3, a4, 4096);
}

void EvCmdVelocityDirCode(int32_t self, int32_t a1, int32_t, int32_t, int32_t) {
    VelocityCode(self, a1, 16);
}
void EvCmdVelocityDirCodeB(int32_t self, int32_t a1, int32_t, int32_t, int32_t) {
    VelocityCode(self, a1, 32);
}
void EvCmdVelocityDirCodeC(int32_t self, int32_t a1, int32_t, int32_t, int32_t) {
    VelocityCode(self, a1, 8);
}

// Adds a vector to the polar form alone; the new direction is truncated, not rounded, and the
// velocity is left as it was.
void EvCmdAddPolarVelocity(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t d = PlainValue(*me, a2, a1) & g_dir.mask;
    const double speed = PairValue(*me, a4, a3);
    const int32_t m = me->I32(OBJ_cMAngle) & g_dir.mask;
    const double polar = me->F32(OBJ_cMSpeed);
    const double vx = speed * DirSin(d) + polar * DirSin(m);
    const double vy = speed * DirNegCos(d) + polar * DirNegCos(m);
    const int32_t angle = base::FloatToInt(std::atan2(vx, -vy) / g_dir.step);
    me->SetI32(OBJ_cMAngle, angle < 0 ? angle + g_dir.count : angle);
    Store(*me, OBJ_cMSpeed, std::sqrt(vx * vx + vy * vy));
}

// Velocity := factor (variable a4, read even when a4 is 0) times the velocity, plus the
// acceleration a3 in hundredths along the 256-step direction.
void EvCmdAccelerateDir256(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t d = PlainValue(*me, a2, a1) & 255;
    const double factor = VarValue(*me, a4);
    const double acceleration = a3 * 0.01;
    Store(*me, OBJ_cXadd, acceleration * CompassSin(256, d) + factor * me->F32(OBJ_cXadd));
    Store(*me, OBJ_cYadd, factor * me->F32(OBJ_cYadd) + acceleration * CompassNegCos(256, d));
    PolarFromVelocity(*me);
}

void EvCmdAddPolar(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t turn = PlainValue(*me, a2, a1);
    me->SetI32(OBJ_cMAngle, base::WrapAdd(me->I32(OBJ_cMAngle), turn) & g_dir.mask);
    Add(*me, OBJ_cMSpeed, PairValue(*me, a4, a3));
}

}  // namespace commands
