// Drawing sprites through the display types on a 640 x 480 back buffer at 16 and 32 bits,
// against memcpy of the same cells row by row into a frame of the same size; subject_ns is the
// time per sprite and subject_ms the time per frame of sprites (goal: 2,000 keyed 32 x 32
// sprites well under 4 ms). The positions are fixed random ones over the screen; "clipped"
// puts every other sprite across the screen's edge.
#include "display/display_types.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "base/convert.h"
#include "base/random.h"
#include "bench/ratio.h"
#include "display/display_table.h"
#include "engine/draw/objects.h"
#include "engine/draw/screen.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/shell/app_state.h"

namespace {

using namespace runtime;

// Sprite positions, the reference frame and the work object all take their size from these two, so
// a change here needs no other edit.
constexpr int32_t kWidth = 640, kHeight = 480;

// One benchmark case. drawFn is the slot handed to display::DrawEvent, count the number of sprites
// in a frame, and cell the side of the square sprite in pixels, at most 64 because the sheet's
// cells are that wide.
struct Setup {
    int32_t drawFn;
    int32_t count;
    int32_t cell;
    bool clipped = false;
};

// A screen of the depth with its work object and one image sheet of 64 x 64 cells.
bool OpenScreen(int32_t bits) {
    // The backend, the desktop depth and the two nkDraw globals are set before nkDraw::Screen
    // runs, since it takes only the size and one flag and gets no depth as an argument.
    platform::SelectBackend(platform::BackendKind::Headless);
    platform::headless::SetDesktopBits(bits);
    nkDraw::g_fullScreen = 0;
    nkDraw::g_screenDepth = bits;
    if (nkDraw::Screen(kWidth, kHeight, 1) != 1) return false;
    g_workObject = nkDraw::CreateObject(kWidth, kWidth, nkDraw::DOKIND_SYSTEM);
    // Four cells of 64 x 64 side by side; Sprites picks one by i % 4.
    const int32_t sheet = nkDraw::CreateObject(256, 64, nkDraw::DOKIND_SYSTEM);
    platform::Surface* surface = nkDraw::ObjectSurface(sheet);
    if (g_workObject == 0 || !surface) return false;
    // A ring in each cell, so that the keyed copies skip the corners.
    for (int32_t y = 0; y < surface->Height(); ++y)
        for (int32_t x = 0; x < surface->Width(); ++x) {
            // Offsets from the cell's centre, so each cell holds a filled disc of radius 30. The
            // corner (0, 0) gives 32 * 32 + 32 * 32 = 2048, above 900, and stays 0. The largest
            // value, 0x1234 + 255 = 0x1333, still fits a 16-bit pixel.
            const int32_t dx = x % 64 - 32, dy = y - 32;
            const uint32_t pixel =
                dx * dx + dy * dy < 30 * 30 ? 0x1234 + static_cast<uint32_t>(x) : 0;
            std::memcpy(surface->Row(y) + x * surface->BytesPerPixel(), &pixel,
                        surface->BytesPerPixel());
        }
    g_sceneImages = {sheet, sheet};
    // The table of draw functions is filled for one depth, so it must match the depth the screen
    // was opened with.
    if (bits == 16)
        display::DisplayTypeTableInit16();
    else
        display::DisplayTypeTableInit32();
    return true;
}

// Drops the globals that refer to events and objects before the objects and the backend go, so the
// next case, often at the other depth, starts with none of them set.
void CloseScreen() {
    EventTableRelease();
    g_sceneImages.clear();
    g_workObject = 0;
    nkDraw::Release();
    platform::ShutdownBackend();
}

// Builds the event records for one case. The fixed seed gives the 16-bit and 32-bit runs of a case
// the same positions.
std::vector<EventRecord> Sprites(const Setup& setup) {
    base::Random random;
    random.Seed(7);
    std::vector<EventRecord> events(static_cast<size_t>(setup.count));
    for (int32_t i = 0; i < setup.count; ++i) {
        EventRecord& e = events[static_cast<size_t>(i)];
        // The remainder keeps the whole sprite on the screen: with a cell of 32, x is at most 607
        // and the last column is 638.
        float x = static_cast<float>(random.Next() % (kWidth - setup.cell));
        float y = static_cast<float>(random.Next() % (kHeight - setup.cell));
        // Of the odd sprites, half hang over the left edge and half over the right: with a cell of
        // 32, sprite 1 gets x = -16 and sprite 3 gets x = 624. The y position stays inside the
        // screen.
        if (setup.clipped && i % 2 == 1)
            x = i % 4 == 1 ? -setup.cell / 2.0f : kWidth - setup.cell / 2.0f;
        e.SetState(EVSTATE_ACTIVE);
        e.SetKind(EVKIND_OBJECT);
        e.SetI32(OBJ_dDrawFn, setup.drawFn);
        e.SetF32(OBJ_dXdwpos, x);
        e.SetF32(OBJ_dYdwpos, y);
        // A cell below 64 takes the top-left part of its sheet cell. A 32-pixel sprite therefore
        // shows a quarter of the disc, with key pixels around one corner.
        e.SetI32(OBJ_dDrawX1, 64 * (i % 4));
        e.SetI32(OBJ_dDrawX2, 64 * (i % 4) + setup.cell);
        e.SetI32(OBJ_dDrawY2, setup.cell);
        e.SetI32(OBJ_CELL_WIDTH, setup.cell);
        e.SetI32(OBJ_CELL_HEIGHT, setup.cell);
        e.SetI32(OBJ_dAngle, i * 37);
        // The zoom runs from 50 to 100 and starts again every 51 sprites.
        e.SetF32(OBJ_dZoom, 50.0f + static_cast<float>(i % 51));
        e.SetI32(OBJ_dBlend, 50);
        e.SetF32(OBJ_dSXsiz, 2.0f * setup.cell);  // a 2x stretch
        e.SetF32(OBJ_dSYsiz, 2.0f * setup.cell);
    }
    return events;
}

void DrawSprites(benchmark::State& state, int32_t bits, Setup setup) {
    if (!OpenScreen(bits)) {
        state.SkipWithError("no headless screen");
        return;
    }
    EventTableReplace(Sprites(setup));
    const int32_t bytes = bits / 8;
    const size_t rowBytes = static_cast<size_t>(setup.cell * bytes);
    std::vector<uint8_t> frame(static_cast<size_t>(kWidth * kHeight * bytes));
    std::vector<uint8_t> cell(rowBytes * static_cast<size_t>(setup.cell), 0x5A);
    bench::MeasureAgainst(
        state,
        [&] {
            for (int32_t i = 0; i < g_eventCount; ++i) display::DrawEvent(setup.drawFn, i);
        },
        [&] {
            for (int32_t i = 0; i < g_eventCount; ++i) {
                const EventRecord& e = g_eventTable[i];
                const int32_t x = base::FloatToInt(e.F32(OBJ_dXdwpos));
                const int32_t y = base::FloatToInt(e.F32(OBJ_dYdwpos));
                // A clipped sprite is moved back inside the frame, -16 to 0 and 624 to 608,
                // because memcpy would otherwise run outside the row. The reference thus copies
                // whole cells even where half of the sprite is off the screen.
                const int32_t left = x < 0 ? 0 : x > kWidth - setup.cell ? kWidth - setup.cell : x;
                for (int32_t r = 0; r < setup.cell; ++r)
                    std::memcpy(frame.data() + (static_cast<size_t>(y + r) * kWidth + left) * bytes,
                                cell.data() + static_cast<size_t>(r) * rowBytes, rowBytes);
            }
            benchmark::DoNotOptimize(frame.data());
        },
        setup.count);
    CloseScreen();
}

void Register(const char* name, const Setup& setup) {
    for (const int32_t bits : {16, 32}) {
        const std::string label = std::string(name) + (bits == 16 ? "/rgb565" : "/xrgb8888");
        benchmark::RegisterBenchmark(label.c_str(), DrawSprites, bits, setup)
            ->Unit(benchmark::kMicrosecond);
    }
}

// The initialiser runs before main, so the cases are registered when the benchmark library starts;
// the value itself is not used. The numbers are slot, sprites per frame and cell size.
const int kRegistered = [] {
    Register("keyed_16x16_slot0_x2000", {0, 2000, 16});
    Register("keyed_32x32_slot0_x2000", {0, 2000, 32});
    Register("keyed_64x64_slot0_x2000", {0, 2000, 64});
    Register("keyed_32x32_slot0_x2000_half_clipped", {0, 2000, 32, true});
    Register("blended_32x32_slot4_x500", {4, 500, 32});
    Register("additive_32x32_slot21_x500", {21, 500, 32});
    Register("stretched_2x_alpha_32x32_slot33_x500", {33, 500, 32});
    Register("rotated_64x64_slot6_x300", {6, 300, 64});
    Register("rotate_zoomed_64x64_slot7_x300", {7, 300, 64});
    Register("rotate_zoomed_alpha_64x64_slot29_x300", {29, 300, 64});
    Register("rotate_zoomed_add_64x64_slot30_x300", {30, 300, 64});
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
