/*
 * Converts vectors to compass directions and directions back to sines and cosines. Small integer
 * offsets are looked up in a grid, other vectors go through atan2 and the step in g_dir, and the
 * way back reads sine tables. DirInitAll must run before the grids and the double tables are read,
 * since they hold zeros until then; the integer tables are built during static initialisation.
 * DirSetCount changes g_dir alone and leaves the tables as they are.
 */
#include "runtime/motion/direction.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "base/convert.h"

namespace runtime {

DirectionSettings g_dir;
DirGrid g_dirGrid128, g_dirGrid64, g_dirGrid32, g_dirGrid16, g_dirGrid8;

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

// Each table carries a quarter turn more than a full turn, so that the cosine of d is entry
// d + count / 4 without wrapping.
std::array<double, 320> g_sine256;
std::array<double, 5120> g_sine4096;

template <size_t N>
void FillSine(std::array<double, N>& table, int32_t count) {
    for (size_t i = 0; i < N; ++i) table[i] = std::sin(static_cast<double>(i) * kTurn / count);
}

// The small compasses' integer tables, 128 + 64 + 32 + 16 + 8 entries each, one compass after
// the other from the largest.
constexpr int32_t kSmallSteps[] = {128, 64, 32, 16, 8};
struct SmallTables {
    std::array<int32_t, 248> sine{}, negCos{};
};
// For 8 steps, direction 1 is 45 degrees: 7071.07 is truncated to 7071, and negCos holds -7071.
const SmallTables g_smallTables = [] {
    SmallTables tables;
    size_t at = 0;
    for (const int32_t steps : kSmallSteps)
        for (int32_t d = 0; d < steps; ++d, ++at) {
            tables.sine[at] = base::FloatToInt(10000 * std::sin(kTurn * d / steps));
            tables.negCos[at] = base::FloatToInt(-10000 * std::cos(kTurn * d / steps));
        }
    return tables;
}();

// Where the compass of n steps begins in the small tables, or -1.
int32_t SmallTableStart(int32_t steps) {
    // The starts are the running sums 0, 128, 192, 224 and 240, so this order must match the one
    // that filled the tables.
    int32_t at = 0;
    for (const int32_t n : kSmallSteps) {
        if (n == steps) return at;
        at += n;
    }
    return -1;
}

}  // namespace

const DirGrid* DirGridFor(int32_t steps) {
    switch (steps) {
        case 128: return &g_dirGrid128;
        case 64: return &g_dirGrid64;
        case 32: return &g_dirGrid32;
        case 16: return &g_dirGrid16;
        case 8: return &g_dirGrid8;
        default: return nullptr;
    }
}

int32_t DirSinTable(int32_t steps, int32_t direction) {
    const int32_t start = SmallTableStart(steps);
    // The mask wraps correctly because each accepted step count is a power of two: in 8 steps,
    // direction -1 reads entry 7.
    return start < 0 ? 0 : g_smallTables.sine[size_t(start + (direction & (steps - 1)))];
}

int32_t DirNegCosTable(int32_t steps, int32_t direction) {
    const int32_t start = SmallTableStart(steps);
    return start < 0 ? 0 : g_smallTables.negCos[size_t(start + (direction & (steps - 1)))];
}

uint8_t DirGrid::At(int32_t dx, int32_t dy) const {
    // Each axis is clamped on its own, so a far vector changes its angle: (1000, 100) is read as
    // (127, 100).
    dx = std::clamp(dx, 1 - kHalf, kHalf - 1);
    dy = std::clamp(dy, 1 - kHalf, kHalf - 1);
    return cells[static_cast<size_t>(dy + kHalf - 1) * kSide + (dx + kHalf - 1)];
}

void DirSetCount(int32_t count) {
    g_dir.count = count == 4096 ? 4096 : 256;
    // Both counts are powers of two, so count - 1 masks any direction into the turn, negative ones
    // included.
    g_dir.mask = g_dir.count - 1;
    g_dir.step = kTurn / g_dir.count;
    g_dir.stepFloat = base::StoreFloat(g_dir.step);
    g_dir.fineShift = g_dir.count == 4096 ? 4 : 0;
}

// The half is added away from zero before the truncation: 2.5 gives 3 and -2.5 gives -3.
int32_t Nearest(double x) { return base::FloatToInt(x >= 0 ? x + 0.5 : x - 0.5); }

// Every grid holds the same angles in its own number of steps: each angle is computed once and
// rounded for each grid, which gives the grids one at a time would.
static void DirInitGrids(std::initializer_list<std::pair<DirGrid*, int32_t>> grids) {
    for (const auto& [grid, steps] : grids) grid->steps = steps;
    for (int32_t dy = 1 - DirGrid::kHalf; dy < DirGrid::kHalf; ++dy)
        for (int32_t dx = 1 - DirGrid::kHalf; dx < DirGrid::kHalf; ++dx) {
            // Integer arguments have no negative zero, so the centre cell (0, 0) gets direction 0,
            // unlike DirFromVector's half turn.
            const double angle = std::atan2(dx, -dy);
            const size_t cell = static_cast<size_t>(dy + DirGrid::kHalf - 1) * DirGrid::kSide +
                                static_cast<size_t>(dx + DirGrid::kHalf - 1);
            for (const auto& [grid, steps] : grids) {
                int32_t direction = Nearest(angle * steps / kTurn);
                // atan2 is negative for vectors pointing left: (-1, 0) in 8 steps gives -2, stored
                // as 6.
                if (direction < 0) direction += steps;
                grid->cells[cell] = static_cast<uint8_t>(direction);
            }
        }
    FillSine(g_sine256, 256);
    FillSine(g_sine4096, 4096);
}

void DirInitTables(DirGrid& grid, int32_t steps) { DirInitGrids({{&grid, steps}}); }

void DirInitAll() {
    // A count chosen before start-up is kept; otherwise the step is still 0 and must be derived
    // before DirFromVector divides by it.
    if (g_dir.step == 0) DirSetCount(g_dir.count);
    DirInitGrids({{&g_dirGrid128, 128},
                  {&g_dirGrid64, 64},
                  {&g_dirGrid32, 32},
                  {&g_dirGrid16, 16},
                  {&g_dirGrid8, 8}});
}

// atan2 keeps signed zeros: (0, 0) gives atan2(0, -0) = pi, that is DirCount / 2.
int32_t DirFromVector(double dx, double dy) {
    const int32_t direction = Nearest(std::atan2(dx, -dy) / g_dir.step);
    return direction < 0 ? direction + g_dir.count : direction;
}

int32_t DirFromVectorOr(float dx, float dy, int32_t fallback) {
    // Negative zeros compare equal to 0 too, so atan2 never sees a null vector here.
    if (dx == 0 && dy == 0) return fallback;
    const int32_t direction =
        Nearest(std::atan2(static_cast<double>(dx), -static_cast<double>(dy)) / g_dir.stepFloat);
    return direction < 0 ? direction + g_dir.count : direction;
}

double DirTableSin(int32_t steps, int32_t direction) {
    return steps == 4096 ? g_sine4096[direction & 4095] : g_sine256[direction & 255];
}

double DirTableCos(int32_t steps, int32_t direction) {
    // The cosine is the sine a quarter turn on; the highest index, 4095 + 1024 = 5119, is the
    // table's last entry.
    return steps == 4096 ? g_sine4096[(direction & 4095) + 1024]
                         : g_sine256[(direction & 255) + 64];
}

double DirSin(int32_t direction) { return DirTableSin(g_dir.count, direction); }
double DirNegCos(int32_t direction) { return -DirTableCos(g_dir.count, direction); }

}  // namespace runtime
