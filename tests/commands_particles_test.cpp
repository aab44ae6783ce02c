// The particle commands and the particle hit tests on bare emitters and objects.
#include <cmath>
#include <string>

#include "commands/particles.h"
#include "particle_fixture.h"
#include "runtime/event/object_body.h"
#include "runtime/vars/vars.h"
#include "tests/script_fixture.h"

namespace {

using namespace runtime;
using namespace commands;
using test_support::MakeEmitter;
using test_support::MakeObjectAt;
using test_support::VarNumber;

// Runs the commands directly on hand-built events and reads back what they leave behind: cRetVal
// of the calling event, the words of the emitter and the particles themselves. Event 0 is the
// caller throughout, so its variables supply the arguments and its position and hit shape are what
// particles are tested against.
class ParticleCommandTest : public test_support::ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        VarInitGetters();
        VarInitSetters();
    }
    static void SetVar(int32_t event, const std::string& name, float value) {
        WriteVar(VarNumber(name), E(event).Body(), value);
    }
    static int32_t RetVal(int32_t event) { return E(event).I32(OBJ_cRetVal); }
    // An active object at (x, y) with the hit box (-4, -4, 4, 4) and hit radius 4.
    static EventRecord Target(float x, float y) {
        EventRecord e = MakeObjectAt(x, y);
        e.SetF32(OBJ_cXpos, x);
        e.SetF32(OBJ_cYpos, y);
        e.SetI32(OBJ_cHitX1, -4);
        e.SetI32(OBJ_cHitY1, -4);
        e.SetI32(OBJ_cHitX2, 4);
        e.SetI32(OBJ_cHitY2, 4);
        e.SetI32(OBJ_cHitRan, 4);
        // The zoomed hit tests expect the same counts as the plain ones, which holds only while
        // 100 stands for the natural size.
        e.SetF32(OBJ_dZoom, 100);
        return e;
    }
    // Fills a slot by hand instead of emitting. liveCount goes up for a non-zero life and nothing
    // is taken off for a particle already in the slot, so this is meant for free slots; the tests
    // change an existing particle by assigning to P.
    static void Put(int32_t event, int32_t slot, int32_t life, float x, float y) {
        Particle& p = P(event, slot);
        p = {life, x, y, 1, 1, 0, 0, 0, 1, 0};
        // The trail starts on the particle itself, so leftover points cannot score hits in the
        // commands that test trails.
        for (TrailPoint& t : EmitterStoreAt(event)->Trail(slot)) t = {x, y};
        E(event).SetI32(EM_liveCount, E(event).I32(EM_liveCount) + (life != 0));
    }
};

// Events: 0 self, 1 the emitter, 2 a chain emitter, 3 an object.
TEST_P(ParticleCommandTest, BurstsReportHowManyWereEmitted) {
    Scene({Target(0, 0), MakeEmitter(8, 0, {}), MakeEmitter(8, 0, {}), MakeObjectAt(0, 0)});
    // Five of the eight slots are taken, so the burst of 5 below can place only 3.
    for (int32_t slot : {0, 1, 2, 3, 4}) Put(1, slot, 9, 0, 0);
    // The fractions show how variables become whole numbers: 12.7 gives 12 and -3.5 gives -3, cut
    // towards zero rather than rounded down to -4.
    SetVar(0, "f0", 12.7f);
    SetVar(0, "f1", -3.5f);
    EvCmdEmitParticles(0, 1, 5, VarNumber("f0"), VarNumber("f1"));
    EXPECT_EQ(RetVal(0), 3) << "three free slots";
    EXPECT_EQ(E(1).I32(EM_originX), 12);
    EXPECT_EQ(E(1).I32(EM_originY), -3);

    EvCmdEmitParticlesAt(0, 2, 1, 0, VarNumber("f0"));
    EXPECT_EQ(E(2).I32(EM_originX), 0) << "no pair: the emitter's (0, 0)";
    EXPECT_EQ(E(2).I32(EM_direction), 12);
    EXPECT_EQ(RetVal(0), 1);

    // The seven variables from i0: direction, speed, step, ring angle, radius, ring step, count.
    for (int32_t k = 0; k < 7; ++k)
        SetVar(0, "i" + std::to_string(k), static_cast<float>(10 * k + 1));
    // The origin is given by f0 alone and Y is taken from f1, the variable after it, hence -3. The
    // loop stored 10 * k + 1, so speed is 11, the ring step 51 and the count 61. One slot was used
    // above, which leaves 7 for those 61.
    EvCmdEmitParticlesFromVars(0, 2, 0, VarNumber("f0"), VarNumber("i0"));
    EXPECT_EQ(E(2).I32(EM_burstCount), 61);
    EXPECT_EQ(E(2).I32(EM_speed), 11);
    EXPECT_EQ(E(2).I32(EM_ringAngleStep), 51);
    EXPECT_EQ(E(2).I32(EM_originY), -3);
    EXPECT_EQ(RetVal(0), 7) << "the rest of its slots";

    EvCmdSetParticleParam(0, 1, 0, 3, 0);
    EvCmdSetEmitterParam(0, 1, VarNumber("f0"), 3, 0);
    EXPECT_EQ(E(1).I32(EM_targetEvent), 3);
    EXPECT_EQ(E(1).I32(EM_aimEvent), 12);

    // 77 is a value neither command would report here, so finding it again proves that cRetVal was
    // not written, not even with 0.
    SetVar(0, "cRetVal", 77);
    EvCmdEmitParticles(0, 3, 5, 0, 0);
    EvCmdParticlesVsRect(0, 3, 1, 100, 1);
    EXPECT_EQ(RetVal(0), 77) << "not an emitter: nothing happens";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(E(3).Body()), 4), std::string(4, '\0'));
}

TEST_P(ParticleCommandTest, ParticlesAgainstSelf) {
    // Self's box reaches from 16 to 24 on both axes. With half size 1 a particle at x 25 touches
    // at 24 and counts, while one at 26 reaches only 25 and does not.
    Scene({Target(20, 20), MakeEmitter(4, 2, {{EM_deathChainEmitter, 3}}), MakeEmitter(8, 0, {}),
           MakeObjectAt(0, 0)});
    Put(1, 0, 1, 20, 20);  // born this frame: never tested
    Put(1, 1, 5, 23, 20);  // inside
    Put(1, 2, 5, 26, 20);  // outside by one beyond the half size 1
    Put(1, 3, 5, 25, 20);  // touching with its half size
    EvCmdParticlesVsRect(0, 1, 1, 100, 2);
    EXPECT_EQ(RetVal(0), 2);
    EXPECT_EQ(P(1, 0).life, 1);
    // A killed particle gets a negative life that leaves time for its trail: with trail length 2
    // that is -(2 + 1) = -3.
    EXPECT_EQ(P(1, 1).life, -3) << "killed although the chain names an object";
    EXPECT_EQ(P(1, 2).life, 5);
    EXPECT_EQ(P(1, 3).life, -3);

    // A particle that came from above moving down: vy reversed, heading 128 mirrored to 0.
    P(1, 2) = {5, 20, 17, 1, 1, 0, 2, 128, 1, 0};
    // This point stands for where the particle came from. Put left the trail at (26, 20), to the
    // right of the box, which would not fit an arrival from above.
    EmitterStoreAt(1)->Trail(2)[0] = {20, 10};
    // Slot 0 is still new and slots 1 and 3 are dying, so slot 2 is the one hit. The 100 keeps the
    // full speed: vy goes from 2 to -2.
    EvCmdParticlesVsRect(0, 1, 1, 100, 0);
    EXPECT_EQ(RetVal(0), 1);
    EXPECT_EQ(P(1, 2).vy, -2.0f);
    EXPECT_EQ(P(1, 2).heading, 0.0f);
    EXPECT_EQ(P(1, 2).life, 5);

    // Circle bounce: straight at the centre, the particle leaves along the normal at R.
    P(1, 2) = {5, 20, 15, 1, 1, 0, 2, 128, 2, 0};
    // The particle is 5 from the centre, inside the reach of 2 + 4 = 6, and is pushed out to 6.
    // The 50 halves its speed from 2 to 1.
    EvCmdParticlesVsCircle(0, 1, 2, 50, 0);
    EXPECT_EQ(RetVal(0), 1);
    EXPECT_NEAR(std::hypot(P(1, 2).x - 20.0, P(1, 2).y - 20.0), 6.0, 1e-5) << "2 + self's 4";
    EXPECT_EQ(P(1, 2).heading, 0.0f);
    EXPECT_EQ(P(1, 2).speed, 1.0f);
    EXPECT_EQ(P(1, 2).vy, -1.0f);
}

TEST_P(ParticleCommandTest, TrailPointsAndTheirCut) {
    Scene({Target(20, 20), MakeEmitter(2, 6, {}), MakeObjectAt(0, 0)});
    Put(1, 0, 5, 40, 40);  // outside; its trail crosses self's box
    const std::span<TrailPoint> trail = EmitterStoreAt(1)->Trail(0);
    // The points lie at x = 14, 16, 18 and so on up to 26. Points 4 and 5, at 22 and 24, are
    // inside the box as well, so a count of 5 would mean that the limit of four points was
    // ignored.
    for (int32_t j = 0; j <= 6; ++j)
        trail[static_cast<size_t>(j)] = {static_cast<float>(14 + 2 * j), 20};
    SetVar(0, "f0", 3.0f);  // factor 0.03, four trail points tested
    // Actions 5 and 1 count the trail hits and leave this particle alive, as its head is outside.
    // Action 2 cuts it at the first point hit, point 1, which gives life -1 instead of the -7 of a
    // whole trail of 6.
    const struct { int32_t action, count, life; } cases[] = {{5, 3, 5}, {1, 3, 5}, {2, 3, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        P(1, 0).life = 5;
        EvCmdParticlesVsRectB(0, 1, 1, VarNumber("f0"), c.action);
        EXPECT_EQ(RetVal(0), c.count) << "points 1, 2, 3 of the first four lie inside";
        EXPECT_EQ(P(1, 0).life, c.life);
    }
    EvCmdParticlesVsRectB(0, 1, 1, 0, 1);
    EXPECT_EQ(RetVal(0), 0) << "no variable: no trail points";
}

TEST_P(ParticleCommandTest, WordsRaisedBeyondTheStorageAreCut) {
    Scene({Target(20, 20), MakeEmitter(2, 1, {}), MakeObjectAt(0, 0)});
    Put(1, 0, 5, 20, 20);
    // The emitter was made with 2 slots and a trail of 1. Commands must limit these words to that
    // storage, or they would run far past its end.
    E(1).SetI32(EM_slotCount, 1000000);
    E(1).SetI32(EM_trailLength, 1000000);
    EvCmdParticlesVsRectB(0, 1, 1, 0, 1);
    EXPECT_EQ(RetVal(0), 1);
    EXPECT_EQ(P(1, 0).life, -2) << "the trail length in use";
    EvCmdHitParticles(0, 0, 2, 1, 1);
    // The dying particle still holds slot 0, so of the 100 asked for only slot 1 can be filled.
    EvCmdEmitParticles(0, 1, 100, 0, 0);
    EXPECT_EQ(RetVal(0), 1);
}

TEST_P(ParticleCommandTest, HitTests) {
    Scene({Target(20, 20),
           MakeEmitter(4, 0, {{EM_collisionChainEmitter, 2}, {EM_collisionChainBurst, 1}}),
           MakeEmitter(16, 0, {}, EVKIND_EMITTER_DRAW_ONLY, EVSTATE_STOPPED), Target(24, 20),
           MakeObjectAt(0, 0)});
    E(3).SetI32(OBJ_cParent, -3);  // a child of self
    Put(1, 0, 1, 20, 20);          // born this frame
    Put(1, 1, 5, 22, 20);          // under self and the child
    Put(2, 0, 5, 20, 21);          // in the paused emitter
    const struct {
        const char* name;
        void (*command)(int32_t, int32_t, int32_t, int32_t, int32_t);
        int32_t first, last, action, count, chained;
    } cases[] = {
        {"box, count only", &EvCmdHitParticles, 0, 4, 0, 2, 0},
        {"circle, count only", &EvCmdHitParticlesB, 1, 2, 0, 2, 0},
        {"zoomed box, range past the table", &EvCmdHitParticlesC, -5, 1000000, 0, 2, 0},
        {"zoomed circle", &EvCmdHitParticlesD, 1, 2, 0, 2, 0},
        {"group: two members, one count, two bursts", &EvCmdGroupHitParticles, 1, 1, 3, 1, 2},
        {"group circles", &EvCmdGroupHitParticlesB, 1, 1, 3, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t before = E(2).I32(EM_liveCount);
        // The range covers events, not slots, and may include objects or numbers outside the
        // table; those are passed over. The group cases name emitter 1 alone, so the particle in
        // emitter 2 is not counted there.
        c.command(0, c.first, c.last, 1, c.action);
        EXPECT_EQ(RetVal(0), c.count);
        // Emitter 2 keeps the bursts of earlier cases, so the difference is compared. In the group
        // cases self and its child both hit the particle: it counts once but sets off a burst of 1
        // for each of them.
        EXPECT_EQ(E(2).I32(EM_liveCount) - before, c.chained);
        EXPECT_EQ(P(1, 0).life, 1);
        EXPECT_EQ(P(1, 1).life, 5) << "a collision chain leaves the particle alive";
    }
    E(1).SetI32(EM_collisionChainEmitter, 0);
    EvCmdHitParticles(0, 1, 1, 1, 3);
    EXPECT_EQ(RetVal(0), 1);
    EXPECT_EQ(P(1, 1).life, 5) << "no chain, still alive";
    // Action 4 kills without needing a chain. The trails have length 0, so life becomes -1.
    EvCmdHitParticles(0, 1, 2, 1, 4);
    EXPECT_EQ(RetVal(0), 2);
    EXPECT_EQ(P(1, 1).life, -1);
    EXPECT_EQ(P(2, 0).life, -1) << "paused emitters are tested too";
}

// TEST_P bodies run only for the values given here; another value would repeat the whole suite
// with it.
INSTANTIATE_TEST_SUITE_P(Depth32, ParticleCommandTest, ::testing::Values(32), DepthName);

}  // namespace
