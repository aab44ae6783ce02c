// Directions: 0 points up (negative y), increasing clockwise, in 256 or 4096 steps per turn.
// Moving by speed s in direction d adds s * sin to x and -s * cos to y, read from tables.
#pragma once

#include <array>
#include <cstdint>

namespace runtime {

struct DirectionSettings {
    int32_t count = 256;    // DirCount
    int32_t mask = 255;     // DirMask
    double step = 0;        // DirStep = 2 pi / DirCount
    float stepFloat = 0;    // the same, stored as a float
    int32_t fineShift = 0;  // DirFineShift: 4 at 4096 directions
};
extern DirectionSettings g_dir;

// The direction of nearby vectors in n steps (n = 128, 64, 32, 16, 8), for offsets -127..127.
struct DirGrid {
    static constexpr int32_t kHalf = 128;
    static constexpr int32_t kSide = 2 * kHalf - 1;
    int32_t steps = 0;
    std::array<uint8_t, kSide * kSide> cells{};
    // The entry for (dx, dy); offsets outside the square are clamped to its edge.
    uint8_t At(int32_t dx, int32_t dy) const;
};
extern DirGrid g_dirGrid128, g_dirGrid64, g_dirGrid32, g_dirGrid16, g_dirGrid8;

// The grid of n = 128, 64, 32, 16 or 8 steps; null for any other n.
const DirGrid* DirGridFor(int32_t steps);
// The integer tables of the same small compasses: trunc(10000 sin) and trunc(-10000 cos) of
// direction d in n steps, d masked into the turn; any other n reads 0.
int32_t DirSinTable(int32_t steps, int32_t direction);
int32_t DirNegCosTable(int32_t steps, int32_t direction);

// Sets the direction count; only 256 and 4096 have tables, so any other value gives 256.
void DirSetCount(int32_t count);
// Fills `grid` for `steps` directions and, on every call, both sine tables.
void DirInitTables(DirGrid& grid, int32_t steps);
// The five grids and the sine tables, as start-up builds them.
void DirInitAll();

// The integer nearest x, halves away from zero (through the system's truncation).
int32_t Nearest(double x);

int32_t DirFromVector(double dx, double dy);
// As DirFromVector with the float step; `fallback` when both components are 0.
int32_t DirFromVectorOr(float dx, float dy, int32_t fallback);
double DirSin(int32_t direction);
double DirNegCos(int32_t direction);
// The sine and cosine of a direction in the table of 4096 steps, or else of 256, whatever the
// direction count; the direction is masked into the turn.
double DirTableSin(int32_t steps, int32_t direction);
double DirTableCos(int32_t steps, int32_t direction);

// Writes into variable a3 of self the direction from self's centre to the centre of event t
// (t = variable a2 truncated when a2 is not 0, else a1). Aimed at itself, self takes the
// direction from its next position back to its current one. A t outside the table does nothing.
// The vector from self's centre to the centre of event t, or, when t is self, from self's next
// position back to its current one. False, and nothing written, for a t outside the table.
bool EventVectorTo(int32_t self, int32_t target, double& dx, double& dy);
void EventAimAt(int32_t self, int32_t a1, int32_t a2, int32_t a3);
// Moves self's next position by the speed pair (a4, a3) in the direction plain pair (a2, a1).
void EventMoveByDirection(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

}  // namespace runtime
