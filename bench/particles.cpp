// Particle emitters: the frame update of 10 000 particles in 50 emitters, and a burst of 100
// into 10 000 slots that are 99 % full, each against a copy of the particle bytes it walks.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/draw_screen.h"
#include "bench/ratio.h"
#include "commands/command_table.h"
#include "display/display_types.h"
#include "display/particles/emitter.h"
#include "engine/draw/clip.h"
#include "runtime/data/map_file.h"
#include "runtime/data/particle_store.h"
#include "runtime/event/emitter_body.h"
#include "runtime/event/event_table.h"
#include "runtime/event/event_update.h"
#include "runtime/event/object_body.h"
#include "runtime/motion/direction.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/script/script_runner.h"
#include "runtime/vars/vars.h"

namespace {

using namespace runtime;

// Builds the record the benchmarks share; each caller sets EM_burstCount itself. The life of 1 <<
// 30 keeps particles from running out while updates are timed, so the load stays the same from
// pass to pass.
EventRecord Emitter(int32_t slots, int32_t trail, int32_t motion) {
    EventRecord e;
    e.SetState(EVSTATE_STOPPED);
    e.SetKind(EVKIND_EMITTER);
    e.SetI32(EM_slotCount, slots);
    e.SetI32(EM_trailLength, trail);
    e.SetI32(EM_particleLife, 1 << 30);
    e.SetI32(EM_timeStep, 100);
    e.SetI32(EM_motionType, motion);
    e.SetI32(EM_gravityY, 1);
    e.SetI32(EM_speed, 100);
    e.SetI32(EM_directionRange, 256);
    e.SetI32(EM_originX, 320);
    e.SetI32(EM_originY, 240);
    return e;
}

// The order matters: the direction count is set before the direction tables are built, and the
// records are in the event table before EmitterAllocParticles, which takes no arguments and works
// from that table. Call it before any EmitterEmit or EmitterStoreAt.
void Prepare(std::vector<EventRecord> events, int32_t depth = 32) {
    bench::OpenScreen(depth);
    DirSetCount(256);
    DirInitAll();
    display::ParticleMotionTableInit();
    nkDraw::g_viewRect = {0, 0, bench::kScreenWidth, bench::kScreenHeight};
    EventTableReplace(std::move(events));
    EmitterAllocParticles();
}

void BM_EmitterUpdate(benchmark::State& state) {
    constexpr int32_t kEmitters = 50, kSlots = 200;
    std::vector<EventRecord> events;
    for (int32_t i = 0; i < kEmitters; ++i) {
        events.push_back(Emitter(kSlots, 4, static_cast<int32_t>(state.range(0))));
        // A burst as large as the slot count lets the single emit below fill the whole emitter,
        // giving 50 x 200 = 10,000 live particles.
        events.back().SetI32(EM_burstCount, kSlots);
    }
    Prepare(std::move(events));
    for (int32_t i = 0; i < kEmitters; ++i) display::EmitterEmit(i);
    // Room for one emitter's particles plus five times as many bytes for its trails, reused for
    // all emitters. A longer trail than 4 points may need a larger factor than 6.
    std::vector<uint8_t> copy(sizeof(Particle) * kSlots * 6);
    bench::MeasureAgainst(
        state,
        [] {
            for (int32_t i = 0; i < kEmitters; ++i) display::EmitterUpdate(i);
        },
        [&] {
            for (int32_t i = 0; i < kEmitters; ++i) {
                const EmitterStore& store = *EmitterStoreAt(i);
                std::memcpy(copy.data(), store.particles.data(), sizeof(Particle) * kSlots);
                // The trails go directly behind the particles, so both blocks count as bytes
                // walked.
                std::memcpy(copy.data() + sizeof(Particle) * kSlots, store.trails.data(),
                            sizeof(TrailPoint) * store.trails.size());
                benchmark::DoNotOptimize(copy.data());
            }
        },
        int64_t{kEmitters} * kSlots);
    EmitterFreeParticles();
    EventTableRelease();
}
BENCHMARK(BM_EmitterUpdate)->Arg(1)->Arg(2)->Arg(5)->ArgName("motion");

// 1000 particles bouncing on a 40 x 30 map of 16-pixel tiles (its bottom row and one cell in
// ten solid), or moved by a script of ten commands, against a copy of their bytes.
void BM_CollidingAndScriptedParticles(benchmark::State& state) {
    constexpr int32_t kSlots = 1000;
    const int32_t motion = static_cast<int32_t>(state.range(0));
    EventRecord e = Emitter(kSlots, 0, motion);
    e.SetI32(EM_burstCount, kSlots);
    e.SetI32(EM_gravityY, 20);
    e.SetI32(EM_spawnRangeX, 600);
    e.SetI32(EM_spawnRangeY, 400);
    e.SetI32(EM_originX, 20);
    e.SetI32(EM_originY, 20);
    // Events are named by their index in the table: 1 is the map and 2 the script, as passed to
    // Prepare below. Changing that order means changing EM_collisionMapEvent and EM_scriptEvent
    // too.
    e.SetI32(EM_collisionMapEvent, 1);
    e.SetI32(EM_solidLow, 1);
    e.SetI32(EM_bouncePercent, 80);
    e.SetI32(EM_scriptEvent, 2);
    EventRecord map;
    map.SetState(EVSTATE_ACTIVE);
    map.SetKind(EVKIND_TILEMAP);
    EventRecord script;
    script.SetState(EVSTATE_ACTIVE);
    script.SetKind(EVKIND_SCRIPT);
    const int32_t addVar = 14, x = FindVar("cXnpos")->number, y = FindVar("cYnpos")->number;
    // Odd lines use x and even lines y, while the fourth value runs through -1, 0, 1. Over the ten
    // lines these values sum to -1 for x and 0 for y.
    for (int32_t n = 0; n < 10; ++n)
        ScriptView(script).SetLine(n, {addVar, n % 2 ? x : y, 0, n % 3 - 1, 0});
    Prepare({e, map, script});
    // The script lines refer to variables and commands by number, so these tables are filled
    // before the first update runs the script.
    VarInitGetters();
    VarInitSetters();
    commands::CmdInitTable();
    TileMap tiles;
    tiles.width = 40;
    tiles.height = 30;
    tiles.tileSize = 16;
    tiles.cells.assign(40 * 30, 0);
    // Cells from 29 * 40 = 1160 on are the bottom row. As the width of 40 is a multiple of 10, c %
    // 10 == 3 always falls in columns 3, 13, 23 and 33, so the solid cells form four full-height
    // walls. A width such as 41 would scatter them.
    for (size_t c = 0; c < tiles.cells.size(); ++c)
        tiles.cells[c] = c >= 29 * 40 || c % 10 == 3 ? 1 : 0;
    g_tileMaps = {tiles};
    // One burst before the timing; each timed update then carries on from where the last one left
    // the particles.
    display::EmitterEmit(0);
    EmitterStore& store = *EmitterStoreAt(0);
    std::vector<Particle> copy(kSlots);
    bench::MeasureAgainst(
        state, [] { display::EmitterUpdate(0); },
        [&] {
            std::memcpy(copy.data(), store.particles.data(), sizeof(Particle) * kSlots);
            benchmark::DoNotOptimize(copy.data());
        },
        kSlots);
    g_tileMaps.clear();
    EmitterFreeParticles();
    EventTableRelease();
}
BENCHMARK(BM_CollidingAndScriptedParticles)->Arg(3)->Arg(12)->ArgName("motion");

void BM_BurstIntoNearlyFullSlots(benchmark::State& state) {
    constexpr int32_t kSlots = 10000, kBurst = 100;
    EventRecord e = Emitter(kSlots, 0, 1);
    e.SetI32(EM_burstCount, kBurst);
    Prepare({e});
    EmitterStore& store = *EmitterStoreAt(0);
    // One free slot in every hundred, so that the burst walks every slot.
    auto refill = [&] {
        // A life of 0 marks a free slot. Slots 99, 199, up to 9999 are free, exactly the 100 that
        // one burst needs, and the last of them is the last slot of all.
        for (int32_t s = 0; s < kSlots; ++s)
            store.particles[static_cast<size_t>(s)].life = s % 100 == 99 ? 0 : 5;
    };
    refill();
    std::vector<Particle> copy(kSlots);
    bench::MeasureAgainst(
        state,
        [&] {
            display::EmitterEmit(0);
            // Frees the slots the burst has just taken, so the next pass finds the same pattern.
            // This is timed too, but it is only 100 writes against a walk of 10,000 slots. The
            // other lives stay at 5, as no update runs here.
            for (int32_t s = 99; s < kSlots; s += 100)
                store.particles[static_cast<size_t>(s)].life = 0;
        },
        [&] {
            std::memcpy(copy.data(), store.particles.data(), sizeof(Particle) * kSlots);
            benchmark::DoNotOptimize(copy.data());
        },
        kBurst);
    EmitterFreeParticles();
    EventTableRelease();
}
BENCHMARK(BM_BurstIntoNearlyFullSlots);

// 10 000 particles of one draw type spread over the screen, drawn by 50 paused emitters (so that
// nothing moves), against a copy of the screen's bytes.
void BM_Draw(benchmark::State& state) {
    constexpr int32_t kEmitters = 50, kSlots = 200, kTrail = 8;
    const int32_t type = static_cast<int32_t>(state.range(0)),
                  depth = static_cast<int32_t>(state.range(1));
    std::vector<EventRecord> events;
    for (int32_t i = 0; i < kEmitters; ++i) {
        EventRecord e = Emitter(kSlots, kTrail, 2);
        // Replaces the kind set by Emitter, to match the EmitterDrawOnly calls timed below.
        e.SetKind(EVKIND_EMITTER_DRAW_ONLY);
        e.SetI32(EM_burstCount, kSlots);
        e.SetI32(EM_drawType, type);
        e.SetI32(EM_spawnRangeX, 600);
        e.SetI32(EM_spawnRangeY, 440);
        e.SetI32(EM_originX, 20);
        e.SetI32(EM_originY, 20);
        e.SetI32(EM_startRed, 200);
        e.SetI32(EM_endBlue, 200);
        // Replaces the life of 1 << 30, against which the ages of 1 to 50 given below would all
        // lie at one end of the range from start to end colour.
        e.SetI32(EM_particleLife, 100);
        // The emitters take indices 0 to 49, so the template pushed after the loop gets index 50,
        // which is kEmitters.
        e.SetI32(EM_templateEvent, kEmitters);
        events.push_back(e);
    }
    // The sprite template: an 8 x 8 cell drawn unkeyed.
    EventRecord t;
    t.SetState(EVSTATE_ACTIVE);
    t.SetKind(EVKIND_OBJECT);
    t.SetI32(OBJ_dDrawFn, 1);
    t.SetI32(OBJ_BASE_X2, 8);
    t.SetI32(OBJ_BASE_Y2, 8);
    t.SetF32(OBJ_dZoom, 100);
    events.push_back(t);
    Prepare(std::move(events), depth);
    // The display type table has to match the depth of the screen that Prepare has just opened.
    if (depth == 32)
        display::DisplayTypeTableInit32();
    else
        display::DisplayTypeTableInit16();
    // The pixel values run from 1 to 64, so none is 0 and the cell has no transparent pixel.
    const int32_t image =
        bench::MakeObject(8, 8, [](int32_t x, int32_t y) { return uint32_t(1 + x + 8 * y); });
    g_sceneImages = {image, image};
    // Particles of some age, their trails along a short slant.
    for (int32_t i = 0; i < kEmitters; ++i) {
        // The burst fills all 200 slots and places the particles; the loop below then overwrites
        // only their life and trails. Lives run from 1 to 50, each shared by four particles of an
        // emitter.
        display::EmitterEmit(i);
        EmitterStore& store = *EmitterStoreAt(i);
        for (int32_t s = 0; s < kSlots; ++s) {
            Particle& p = store.particles[size_t(s)];
            p.life = 1 + (s % 50);
            const std::span<TrailPoint> trail = store.Trail(s);
            // Point 0 lies on the particle and each further one 2 pixels left and 1 up, so the
            // eighth is 14 left and 7 up.
            for (size_t k = 0; k < trail.size(); ++k) trail[k] = {p.x - 2.0f * k, p.y - 1.0f * k};
        }
    }
    // Taken after Prepare, which opens the screen this buffer belongs to.
    platform::Surface& screen = *nkDraw::BackBuffer();
    std::vector<uint8_t> copy(size_t(screen.Pitch()) * screen.Height());
    bench::MeasureAgainst(
        state,
        [] {
            // Nothing clears the screen between passes, so each one draws over the pixels of the
            // one before.
            for (int32_t i = 0; i < kEmitters; ++i) display::EmitterDrawOnly(i);
        },
        [&] {
            std::memcpy(copy.data(), screen.Row(0), copy.size());
            benchmark::DoNotOptimize(copy.data());
        },
        int64_t{kEmitters} * kSlots);
    g_sceneImages.clear();
    EmitterFreeParticles();
    EventTableRelease();
}
// Eight draw types at two depths make 16 runs; the first argument is range(0), the type, and the
// second range(1), the depth.
BENCHMARK(BM_Draw)
    ->ArgsProduct({{1, 7, 3, 12, 20, 23, 16, 17}, {16, 32}})
    ->ArgNames({"type", "depth"});

}  // namespace

BENCHMARK_MAIN();
