// Particle emitters: the frame update of 10 000 particles in 50 emitters, and a burst of 100
// into 10 000 slots that are 99 % full, each against a copy of the particle bytes it walks.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/draw_screen.h"
#include "bench/ratio.h"
#include "display/particles/emitter.h"
#include "engine/draw/clip.h"
#include "runtime/data/particle_store.h"
#include "runtime/event/emitter_body.h"
#include "runtime/event/event_table.h"
#include "runtime/event/event_update.h"
#include "runtime/motion/direction.h"

namespace {

using namespace runtime;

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

void Prepare(std::vector<EventRecord> events) {
    bench::OpenScreen(32);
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
        events.back().SetI32(EM_burstCount, kSlots);
    }
    Prepare(std::move(events));
    for (int32_t i = 0; i < kEmitters; ++i) display::EmitterEmit(i);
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

void BM_BurstIntoNearlyFullSlots(benchmark::State& state) {
    constexpr int32_t kSlots = 10000, kBurst = 100;
    EventRecord e = Emitter(kSlots, 0, 1);
    e.SetI32(EM_burstCount, kBurst);
    Prepare({e});
    EmitterStore& store = *EmitterStoreAt(0);
    // One free slot in every hundred, so that the burst walks every slot.
    auto refill = [&] {
        for (int32_t s = 0; s < kSlots; ++s)
            store.particles[static_cast<size_t>(s)].life = s % 100 == 99 ? 0 : 5;
    };
    refill();
    std::vector<Particle> copy(kSlots);
    bench::MeasureAgainst(
        state,
        [&] {
            display::EmitterEmit(0);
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

}  // namespace

BENCHMARK_MAIN();
