// Particle emitters on a small headless screen: emitter records with fields by offset, a
// table built from records with the emitters' storage, and a count of generator draws.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "base/random.h"
#include "display/particles/emitter.h"
#include "display/particles/particles.h"
#include "draw_fixture.h"
#include "runtime/data/particle_store.h"
#include "runtime/event/emitter_body.h"
#include "runtime/event/event_table.h"
#include "runtime/event/event_update.h"
#include "runtime/event/object_body.h"
#include "runtime/motion/direction.h"

namespace test_support {

// Builds event records by writing fields at byte offsets and puts them in the global event table,
// so a test can emit and run frames without a data file. Scene installs the records and then
// allocates storage for them; E and P read back from that table and storage, and Frames updates
// the events in table order. Setup and teardown reset the frame globals, and teardown frees the
// particles before the table.
struct EmitterField {
    size_t offset;
    int32_t value;
};

// An emitter of `slots` slots and trail length `trail`, derived already unless the fields say
// otherwise, with timeStep 100 and the fields given.
inline runtime::EventRecord MakeEmitter(int32_t slots, int32_t trail,
                                        std::initializer_list<EmitterField> fields,
                                        int32_t kind = runtime::EVKIND_EMITTER,
                                        int32_t state = runtime::EVSTATE_ACTIVE) {
    using namespace runtime;
    EventRecord e;
    e.SetState(state);
    e.SetKind(kind);
    e.SetI32(EM_slotCount, slots);
    e.SetI32(EM_trailLength, trail);
    e.SetI32(EM_timeStep, 100);
    e.SetF32(EM_timeStepFactor, 1.0f);
    // Marked as derived, so an emission takes timeStepFactor as written: 1.0 for a time step of
    // 100. A test that changes the time step has to clear this field or set the factor itself.
    e.SetI32(EM_derivedReady, 1);
    e.SetI32(EM_particleLife, 1000);
    e.SetI32(EM_emitInterval, 1000000);
    // Written last, so a given field overrides the default above it. Values go in as integers; a
    // float field needs SetF32 afterwards.
    for (const EmitterField& f : fields) e.SetI32(f.offset, f.value);
    return e;
}

inline runtime::EventRecord MakeObjectAt(float x, float y,
                                         int32_t state = runtime::EVSTATE_ACTIVE) {
    using namespace runtime;
    EventRecord e;
    e.SetState(state);
    e.SetKind(EVKIND_OBJECT);
    e.SetF32(OBJ_cXnpos, x);
    e.SetF32(OBJ_cYnpos, y);
    e.SetF32(OBJ_dXdwpos, x);
    e.SetF32(OBJ_dYdwpos, y);
    return e;
}

// Generator draws from `state` to the generator's state now (at most 100000).
inline int32_t DrawsSince(uint32_t state) {
    // Steps a copy, so counting does not advance the shared generator. Equal states give 0, and -1
    // means the present state was not met within the limit.
    base::Random r{state};
    for (int32_t n = 0; n <= 100000; ++n) {
        if (r.state == base::g_random.state) return n;
        r.Next();
    }
    return -1;
}

class ParticleTest : public DrawTest {
protected:
    static constexpr int32_t kWidth = 64, kHeight = 48;
    void SetUp() override {
        DrawTest::SetUp();
        Start(kWidth, kHeight);
        // 256 directions to the turn: 0 is up, 64 right, 128 down.
        runtime::DirSetCount(256);
        runtime::DirInitAll();
        display::ParticleMotionTableInit();
        runtime::g_framePhase = runtime::g_frameLate = 0;
        runtime::g_viewRect = {0, 0, kWidth, kHeight};
        nkDraw::SetClipRect(0, 0, kWidth, kHeight);
    }
    void TearDown() override {
        runtime::EmitterFreeParticles();
        runtime::EventTableRelease();
        runtime::g_framePhase = runtime::g_frameLate = 0;
        DrawTest::TearDown();
    }
    static void Scene(std::vector<runtime::EventRecord> records) {
        runtime::EventTableReplace(std::move(records));
        // The ASSERT returns from Scene alone; the calling test goes on after a failure.
        ASSERT_TRUE(runtime::EmitterAllocParticles());
    }
    static runtime::EventRecord& E(int32_t event) { return *runtime::EventAt(event); }
    static runtime::Particle& P(int32_t event, int32_t slot) {
        return runtime::EmitterStoreAt(event)->particles[static_cast<size_t>(slot)];
    }
    // Counts negative lives too: those particles have ended but their trails are still draining.
    static int32_t Live(int32_t event) {
        int32_t live = 0;
        for (const runtime::Particle& p : runtime::EmitterStoreAt(event)->particles)
            live += p.life != 0;
        return live;
    }
    // Runs the kind routine of every event `frames` times.
    static void Frames(int32_t frames) {
        for (int32_t f = 0; f < frames; ++f)
            for (int32_t i = 0; i < runtime::g_eventCount; ++i) {
                const runtime::EventRecord& e = E(i);
                if (e.Kind() == runtime::EVKIND_EMITTER && runtime::StateIsUpdated(e.State()))
                    display::EmitterUpdate(i);
                else if (e.Kind() == runtime::EVKIND_EMITTER_DRAW_ONLY &&
                         runtime::StateIsUpdated(e.State()))
                    display::EmitterDrawOnly(i);
            }
    }
};

}  // namespace test_support
