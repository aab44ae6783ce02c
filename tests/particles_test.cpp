// Particle emitters: the emission, the motion types and the frame update, on bare emitters
// whose state is checked after each call.
#include <cmath>
#include <string>
#include <vector>

#include "particle_fixture.h"
#include "runtime/save/save_state.h"

namespace {

using namespace runtime;
using test_support::DrawsSince;
using test_support::MakeEmitter;
using test_support::MakeObjectAt;

// Calls one layer of the particle code at a time and reads back records, slots and trails.
// Emission tests call EmitterEmit, which fills free slots from the emitter's fields; motion tests
// call one entry of the motion table on a local particle; frame tests run whole updates, where a
// timed burst comes before the motion and ageing of the same frame. A life counts up from 1, turns
// negative at its end while the trail drains, and reaches 0 when the slot is free.
class EmissionTest : public test_support::ParticleTest {};

TEST_P(EmissionTest, AFullArrayEmitsWhatIsFreeAndLeavesTheCursorWhereItStarted) {
    // Slots 1 and 5 are free. The burst of 5 fills both and stops, taking liveCount from 6 to 8;
    // the 6 matches the lives set by hand below.
    Scene({MakeEmitter(8, 0, {{EM_burstCount, 5}, {EM_cursor, 3}, {EM_liveCount, 6}})});
    for (int32_t slot : {0, 2, 3, 4, 6, 7}) P(0, slot).life = 9;
    display::EmitterEmit(0);
    EXPECT_EQ(E(0).I32(EM_liveCount), 8);
    EXPECT_EQ(P(0, 1).life, 1);
    EXPECT_EQ(P(0, 5).life, 1);
    EXPECT_EQ(E(0).I32(EM_cursor), 3);
}

TEST_P(EmissionTest, DirectionStepsPerParticleOrPerBurst) {
    // With a step per particle the centred burst starts half its spread early, 100 - 2 x 10 = 80,
    // and leaves the direction at 100. Uncentred it runs on from 100, and the next burst starts at
    // 150. With no step per particle the five share 100 and the direction moves once, to 110.
    const struct {
        int32_t stepEach, centre;
        std::vector<float> headings;
        int32_t directionAfter;
    } cases[] = {
        {1, 1, {80, 90, 100, 110, 120}, 100},
        {1, 0, {100, 110, 120, 130, 140}, 150},
        {0, 0, {100, 100, 100, 100, 100}, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stepEach " << c.stepEach << " centre " << c.centre);
        Scene({MakeEmitter(8, 0,
                           {{EM_burstCount, 5},
                            {EM_direction, 100},
                            {EM_directionStep, 10},
                            {EM_directionStepEach, c.stepEach},
                            {EM_centreDirectionSpread, c.centre}})});
        display::EmitterEmit(0);
        for (int32_t slot = 0; slot < 5; ++slot) EXPECT_EQ(P(0, slot).heading, c.headings[slot]);
        EXPECT_EQ(E(0).I32(EM_direction), c.directionAfter);
    }
}

TEST_P(EmissionTest, AimAndInwardHeadingAtTheOriginPointDown) {
    EventRecord target = MakeObjectAt(20, 30);
    // The target sits exactly on emitter 0's origin, and emitter 2, having no ring, spawns its
    // particle on its own origin. Both headings therefore come from a vector of length zero.
    Scene(
        {MakeEmitter(2, 0, {{EM_aimEvent, 1}, {EM_originX, 20}, {EM_originY, 30}}), target,
         MakeEmitter(
             2, 0, {{EM_burstCount, 1}, {EM_inwardHeading, 1}, {EM_originX, 5}, {EM_originY, 5}})});
    display::EmitterEmit(0);
    EXPECT_EQ(E(0).I32(EM_direction), 128) << "atan2(+0, -0) is pi";
    display::EmitterEmit(2);
    EXPECT_EQ(P(2, 0).heading, 128.0f);
    // Aimed at a centre to the right: a quarter turn.
    E(1).SetF32(OBJ_cXnpos, 40);
    display::EmitterEmit(0);
    EXPECT_EQ(E(0).I32(EM_direction), 64);
}

TEST_P(EmissionTest, SpawnSpeedAndVelocity) {
    Scene({MakeEmitter(4, 2,
                       {{EM_burstCount, 4},
                        {EM_ringMode, 1},
                        {EM_ringRadiusMin, 10},
                        {EM_ringAngleStep, 64},
                        {EM_ringStepEach, 1},
                        {EM_originX, 30},
                        {EM_originY, 20},
                        {EM_derivedReady, 0},
                        {EM_timeStep, 200},
                        {EM_speed, 100}})});
    // derivedReady is 0, so this emission derives the factor, 200 / 100 = 2, before it places a
    // particle; the velocities below depend on that order.
    display::EmitterEmit(0);
    EXPECT_EQ(E(0).F32(EM_timeStepFactor), 2.0f);
    for (int32_t slot = 0; slot < 4; ++slot) {
        const Particle& p = P(0, slot);
        EXPECT_NEAR(std::hypot(p.x - 30.0, p.y - 20.0), 10.0, 1e-5) << "on the ring";
        // Speed 100 is in hundredths of a pixel. The speed field keeps 1.0 without the time step,
        // while the velocity holds 1.0 x 2.0, upwards and so negative.
        EXPECT_EQ(p.speed, 1.0f);
        EXPECT_EQ(p.vy, -2.0f) << "direction 0 with the time step in the velocity";
        EXPECT_EQ(p.w, 1.0f);
        for (const TrailPoint& t : EmitterStoreAt(0)->Trail(slot)) {
            EXPECT_EQ(t.x, p.x) << "every trail point starts at the spawn";
            EXPECT_EQ(t.y, p.y);
        }
    }
    EXPECT_EQ(P(0, 1).x, 40.0f) << "a quarter turn on";
}

TEST_P(EmissionTest, ARandomDrawOnlyForEachRangeThatIsSet) {
    // An extra draw would shift the values of whatever uses the shared generator next. Four ranges
    // make 12 draws for the burst of 3.
    const struct {
        const char* name;
        std::vector<test_support::EmitterField> fields;
        int32_t drawsPerParticle;
    } cases[] = {
        {"no ranges", {}, 0},
        {"box, heading and speed",
         {{EM_spawnRangeX, 5}, {EM_spawnRangeY, 5}, {EM_directionRange, 9}, {EM_speedRange, 3}},
         4},
        {"ring radius and angle",
         {{EM_ringMode, 1}, {EM_ringRadiusMax, 9}, {EM_ringAngleRange, 9}},
         2},
        {"ring without ranges, box ranges unused", {{EM_ringMode, 1}, {EM_spawnRangeX, 5}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventRecord e = MakeEmitter(8, 0, {{EM_burstCount, 3}});
        for (const auto& f : c.fields) e.SetI32(f.offset, f.value);
        Scene({e});
        const uint32_t before = base::g_random.state;
        display::EmitterEmit(0);
        EXPECT_EQ(DrawsSince(before), 3 * c.drawsPerParticle);
    }
}

TEST_P(EmissionTest, ChainsPassTheParticleAndStopAtLoops) {
    Scene({MakeEmitter(2, 0,
                       {{EM_burstCount, 1},
                        {EM_speed, 150},
                        {EM_direction, 40},
                        {EM_originX, 7},
                        {EM_birthChainEmitter, 1},
                        {EM_birthChainBurst, 3},
                        {EM_birthChainFlags, 3}}),
           MakeEmitter(8, 0, {})});
    // The birth of the one particle writes its speed, direction and position into emitter 1, along
    // with the chain's burst count, and then emits there. Those values stay in emitter 1's record.
    display::EmitterEmit(0);
    EXPECT_EQ(E(1).I32(EM_speed), 150) << "trunc(1.5 x 100)";
    EXPECT_EQ(E(1).I32(EM_direction), 40);
    EXPECT_EQ(E(1).I32(EM_originX), 7);
    EXPECT_EQ(E(1).I32(EM_burstCount), 3);
    EXPECT_EQ(E(1).I32(EM_liveCount), 3);

    // A chain into itself, or round through another emitter, ends: the inner burst would fill
    // the slot still being filled.
    Scene({MakeEmitter(4, 0,
                       {{EM_burstCount, 2}, {EM_birthChainEmitter, 0}, {EM_birthChainBurst, 2}}),
           MakeEmitter(4, 0,
                       {{EM_burstCount, 2}, {EM_birthChainEmitter, 2}, {EM_birthChainBurst, 2}}),
           MakeEmitter(4, 0,
                       {{EM_burstCount, 2}, {EM_birthChainEmitter, 1}, {EM_birthChainBurst, 2}})});
    E(0).SetI32(EM_birthChainEmitter, 0);  // 0 is no chain: the self loop goes through 1 and 2
    // Emitter 1 gives birth twice, and each birth bursts emitter 2. Births in emitter 2 chain back
    // to 1, which is still emitting, so that chain is refused and 1 ends with its own 2 particles.
    display::EmitterEmit(1);
    EXPECT_EQ(E(1).I32(EM_liveCount), 2);
    EXPECT_EQ(E(2).I32(EM_liveCount), 4) << "two bursts of two, one per particle of 1";
    EXPECT_EQ(E(1).I32(EM_burstCount), 2) << "the refused chain left its emitter alone";
}

TEST_P(EmissionTest, BadFieldsAndBadChainsDoNothingHarmful) {
    EventRecord object = MakeObjectAt(3, 4);
    const EventRecord objectBefore = object;
    Scene({MakeEmitter(8, 0, {{EM_burstCount, 2}, {EM_cursor, 1000}}),
           MakeEmitter(8, -1, {{EM_burstCount, 2}, {EM_derivedReady, 0}, {EM_startRed, 200}}),
           MakeEmitter(-5, 0, {{EM_burstCount, 2}, {EM_directionStep, 10}, {EM_oneShot, 1}}),
           MakeEmitter(4, 0,
                       {{EM_burstCount, 1}, {EM_birthChainEmitter, 4}, {EM_deathChainEmitter, 99}}),
           object, MakeEmitter(4, 0, {{EM_burstCount, 1}, {EM_birthChainEmitter, 1000000}})});
    for (int32_t event : {0, 1, 2, 3, 5}) display::EmitterEmit(event);
    EXPECT_EQ(P(0, 0).life, 1) << "a cursor outside the slots starts at 0";
    EXPECT_EQ(E(0).I32(EM_cursor), 2);
    EXPECT_EQ(E(1).I32(EM_liveCount), 2) << "trail length -1 counts as 0";
    // The step is (200 - 0) / (0 + 1); a trail length taken as -1 would make the divisor zero.
    EXPECT_EQ(E(1).F32(EM_trailStepRed), 200.0f);
    EXPECT_EQ(E(2).I32(EM_liveCount), 0) << "no slots: no particles";
    EXPECT_EQ(E(2).I32(EM_direction), 10) << "but the burst's step";
    EXPECT_EQ(E(2).State(), EVSTATE_STOPPED) << "and the one-shot";
    EXPECT_EQ(E(3).I32(EM_liveCount), 1);
    EXPECT_EQ(std::memcmp(E(4).bytes, objectBefore.bytes, EVENT_RECORD_SIZE), 0)
        << "a chain to an object leaves it alone";
    display::EmitterEmit(4);  // not an emitter
    display::EmitterEmit(-1);
    display::EmitterEmit(1000);
}

TEST_P(EmissionTest, DerivationSteps) {
    Scene({MakeEmitter(2, 4,
                       {{EM_burstCount, 1},
                        {EM_derivedReady, 0},
                        {EM_startRed, 255},
                        {EM_endRed, 0},
                        {EM_startGreen, 0},
                        {EM_endGreen, 7},
                        {EM_particleLife, 10},
                        {EM_spriteZoomStart, 100},
                        {EM_spriteZoomEnd, 50},
                        {EM_clipX1, 3},
                        {EM_clipY2, 9},
                        {EM_timeStep, 150},
                        {EM_cursor, 1}})});
    display::EmitterEmit(0);
    const EventRecord& e = E(0);
    // The trail steps divide by trailLength + 1: 255 / 5 = 51. Colours divide as integers here,
    // and a step is start minus end, so a rising colour has a negative step.
    EXPECT_EQ(e.F32(EM_trailStepRed), 51.0f);
    EXPECT_EQ(e.F32(EM_trailStepGreen), -1.0f) << "-7 / 5 truncates toward zero";
    // Over the life the division is in floats, by particleLife: 255 / 10 = 25.5 and -7 / 10 =
    // -0.7.
    EXPECT_EQ(e.F32(EM_lifeStepRed), 25.5f);
    EXPECT_EQ(e.F32(EM_lifeStepGreen), -0.7f);
    EXPECT_EQ(e.F32(EM_spriteZoomTrailStep), 10.0f);
    EXPECT_EQ(e.F32(EM_spriteZoomLifeStep), 5.0f);
    // Drawing clips by the active fields, so the derivation has to copy the clip into them.
    EXPECT_EQ(e.I32(EM_activeClipX1), 3);
    EXPECT_EQ(e.I32(EM_activeClipY2), 9);
    EXPECT_EQ(e.F32(EM_timeStepFactor), 1.5f);
    EXPECT_EQ(e.I32(EM_derivedReady), 1);
    EXPECT_EQ(P(0, 0).life, 1) << "the derivation puts the cursor at 0";

    Scene({MakeEmitter(2, 0, {{EM_derivedReady, 0}, {EM_startRed, 255}, {EM_particleLife, 0}})});
    display::EmitterEmit(0);
    EXPECT_EQ(E(0).F32(EM_lifeStepRed), 0.0f) << "no life to divide by";
}

INSTANTIATE_TEST_SUITE_P(Depth32, EmissionTest, ::testing::Values(32), DepthName);

// One step of each motion type on a bare emitter, in binary32 results.
class MotionTest : public test_support::ParticleTest {};

TEST_P(MotionTest, OneStepOfEachType) {
    struct Case {
        const char* name;
        int32_t type;
        std::vector<test_support::EmitterField> fields;
        Particle before, after;
    };
    // With a factor of 2, linear motion goes 10 + (-2 x 2) = 6. Gravity 50 adds 0.5 to vy before
    // the move, so y becomes 10 + 0.5 x 2 = 11, and the heading of (1, 0.5) rounds to 83. Steering
    // rebuilds the velocity from the speed without the time step, so -2 becomes -1. In the pinned
    // case 1 + 3 is cut to 0 by speedMax and then raised to speedMin, 0.5.
    const Case cases[] = {
        {"linear applies the time step again",
         1,
         {},
         {1, 10, 10, 1, 1, 0, -2, 0, 1, 0},
         {1, 10, 6, 1, 1, 0, -2, 0, 1, 0}},
        {"gravity, heading from velocity",
         2,
         {{EM_gravityY, 50}},
         {1, 10, 10, 1, 1, 1, 0, 0, 1, 0},
         {1, 12, 11, 1, 1, 1, 0.5f, 83, 1, 0}},
        {"gravity at rest keeps the truncated heading",
         2,
         {},
         {1, 10, 10, 1, 1, 0, 0, 37.75f, 0, 0},
         {1, 10, 10, 1, 1, 0, 0, 37, 0, 0}},
        {"steer without acceleration",
         4,
         {{EM_turnRate, 50}},
         {1, 10, 10, 1, 1, 0, -2, 0, 1, 0},
         {1, 10, 8, 1, 1, 0, -1, 0.5f, 1, 0}},
        {"steer pinned to speedMin by a zero speedMax",
         4,
         {{EM_acceleration, 300}, {EM_speedMin, 50}},
         {1, 10, 10, 1, 1, 0, 0, 0, 1, 0},
         {1, 10, 9, 1, 1, 0, -0.5f, 0, 0.5f, 0}},
        {"jitter of nothing is gravity",
         5,
         {{EM_gravityY, 50}},
         {1, 10, 10, 1, 1, 1, 0, 0, 1, 0},
         {1, 12, 11, 1, 1, 1, 0.5f, 83, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventRecord e = MakeEmitter(1, 0, {{EM_timeStep, 200}});
        e.SetF32(EM_timeStepFactor, 2.0f);
        for (const auto& f : c.fields) e.SetI32(f.offset, f.value);
        Scene({e});
        Particle p = c.before;
        display::ParticleMotionTable[static_cast<size_t>(c.type)](E(0), p);
        EXPECT_EQ(p.x, c.after.x);
        EXPECT_EQ(p.y, c.after.y);
        EXPECT_EQ(p.vx, c.after.vx);
        EXPECT_EQ(p.vy, c.after.vy);
        EXPECT_EQ(p.heading, c.after.heading);
        EXPECT_EQ(p.speed, c.after.speed);
    }
}

TEST_P(MotionTest, JitterDrawsTwiceAndAddsTheWander) {
    Scene({MakeEmitter(1, 0, {{EM_jitterOffsetX, -100}, {EM_wanderX, 100}, {EM_jitterRangeY, 0}})});
    Particle p{1, 0, 0, 1, 1, 0, 0, 0, 0, 0};
    const uint32_t before = base::g_random.state;
    display::ParticleMotionTable[5](E(0), p);
    // Neither jitter range is above zero, yet both draws are made, unlike the spawn ranges, which
    // draw only when set. The offset is subtracted, so -100 adds 100, and wanderX adds another
    // 100: 200 / 10000 = 0.02.
    EXPECT_EQ(DrawsSince(before), 2);
    EXPECT_EQ(p.vx, 0.02f) << "(0 + 100 + 100) ten-thousandths";
}

TEST_P(MotionTest, HomingOnlyOnAnActiveTarget) {
    // The target lies 30 pixels straight below. Rates of 50 push by 0.5, and type 9 pushes along
    // both axes, heading 96, halfway between right and down. Type 10 turns the heading instead;
    // its speed stays at 1, held by speedMin. A stopped target leaves type 9 at rest and type 10
    // going straight.
    const struct {
        int32_t type, targetState;
        float vx, vy, heading;
    } cases[] = {
        {7, EVSTATE_ACTIVE, 0, 0.5f, 128},  // target below: vy grows
        {8, EVSTATE_ACTIVE, 0.5f, 0, 64},   // on the target's line: pushed the positive way
        {9, EVSTATE_ACTIVE, 0.5f, 0.5f, 96}, {9, EVSTATE_STOPPED, 0, 0, 0},
        {10, EVSTATE_ACTIVE, 0, -1, 0.5f},  // exactly behind: clockwise
        {10, EVSTATE_STOPPED, 0, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " state " << c.targetState);
        Scene({MakeEmitter(1, 0,
                           {{EM_targetEvent, 1},
                            {EM_homingRateX, 50},
                            {EM_homingRateY, 50},
                            {EM_turnRate, 50},
                            {EM_speedMin, 100}}),
               MakeObjectAt(10, 40, c.targetState)});
        Particle p{1, 10, 10, 1, 1, 0, 0, 0, 1, 0};
        display::ParticleMotionTable[static_cast<size_t>(c.type)](E(0), p);
        EXPECT_EQ(p.vx, c.vx);
        EXPECT_EQ(p.vy, c.vy);
        EXPECT_EQ(p.heading, c.heading);
    }
}

INSTANTIATE_TEST_SUITE_P(Depth32, MotionTest, ::testing::Values(32), DepthName);

class EmitterFrameTest : public test_support::ParticleTest {};

TEST_P(EmitterFrameTest, TimedEmission) {
    // The timer fires once it has passed the interval, so 5 gives a burst in the 6th and 12th
    // frames and 0 gives one in each frame. The life of 1000 keeps the live count a plain count of
    // emissions.
    for (const int32_t interval : {0, 5}) {
        SCOPED_TRACE(interval);
        Scene({MakeEmitter(64, 0, {{EM_burstCount, 1}, {EM_emitInterval, interval}})});
        std::vector<int32_t> counts;
        for (int32_t f = 0; f < 12; ++f) {
            Frames(1);
            counts.push_back(E(0).I32(EM_liveCount));
        }
        const std::vector<int32_t> every{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        const std::vector<int32_t> sixth{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2};
        EXPECT_EQ(counts, interval == 0 ? every : sixth);
    }
    Scene({MakeEmitter(8, 0, {{EM_burstCount, 1}, {EM_emitInterval, 0}}, EVKIND_EMITTER,
                       EVSTATE_STOPPED)});
    Frames(3);
    EXPECT_EQ(E(0).I32(EM_liveCount), 0) << "a stopped emitter's timer does not run";
}

TEST_P(EmitterFrameTest, TheShortestLife) {
    // emitTimer starts at the interval, so the burst comes in the first frame. The particle moves
    // from 20 to 19 and its life of 1 is over at once; with no trail to drain it spends one frame
    // at -1 and is free the next.
    Scene({MakeEmitter(2, 0,
                       {{EM_burstCount, 1},
                        {EM_particleLife, 1},
                        {EM_emitInterval, 100},
                        {EM_emitTimer, 100},
                        {EM_speed, 100},
                        {EM_motionType, 1},
                        {EM_originX, 10},
                        {EM_originY, 20}})});
    const struct {
        int32_t life, liveCount;
        float y;
    } frames[] = {{-1, 1, 19}, {0, 0, 19}, {0, 0, 19}};
    for (const auto& f : frames) {
        Frames(1);
        EXPECT_EQ(P(0, 0).life, f.life);
        EXPECT_EQ(E(0).I32(EM_liveCount), f.liveCount);
        EXPECT_EQ(P(0, 0).y, f.y) << "moved once, in the frame of its emission";
    }
}

TEST_P(EmitterFrameTest, TrailsShiftAndDrainAfterTheDeathChain) {
    Scene({MakeEmitter(1, 2,
                       {{EM_burstCount, 1},
                        {EM_particleLife, 3},
                        {EM_emitInterval, 100},
                        {EM_emitTimer, 100},
                        {EM_motionType, 1},
                        {EM_deathChainEmitter, 1},
                        {EM_deathChainBurst, 1},
                        {EM_deathChainFlags, 3}}),
           MakeEmitter(4, 0, {})});
    P(0, 0) = {};
    display::EmitterEmit(0);
    // Emission was done by hand above; a timer left at its interval would emit again in the first
    // frame.
    E(0).SetI32(EM_emitTimer, 0);
    Particle& p = P(0, 0);
    p.vx = 3;
    p.vy = 4;
    const std::span<TrailPoint> trail = EmitterStoreAt(0)->Trail(0);
    // Each frame pushes the position before the move into the front of the trail. In the third
    // frame life 3 is reached and turns into -(2 + 1) = -3. From then on the particle stands at 9
    // and the life counts up to 0 while the trail closes on that point; the slot is free once the
    // points have met.
    const struct {
        int32_t life;
        float x, trail0, trail1, trail2;
    } frames[] = {{2, 3, 0, 0, 0},  {3, 6, 3, 0, 0},  {-3, 9, 6, 3, 0},
                  {-2, 9, 9, 6, 3}, {-1, 9, 9, 9, 6}, {0, 9, 9, 9, 9}};
    for (const auto& f : frames) {
        Frames(1);
        EXPECT_EQ(p.life, f.life);
        EXPECT_EQ(p.x, f.x);
        EXPECT_EQ(trail[0].x, f.trail0);
        EXPECT_EQ(trail[1].x, f.trail1);
        EXPECT_EQ(trail[2].x, f.trail2);
    }
    EXPECT_EQ(E(1).I32(EM_liveCount), 1) << "one death chain";
    EXPECT_EQ(E(1).I32(EM_speed), 500) << "the length of (3, 4) in hundredths";
    EXPECT_EQ(E(1).I32(EM_direction), DirFromVector(3, 4));
    EXPECT_EQ(E(1).I32(EM_originX), 9);
}

TEST_P(EmitterFrameTest, WorldFixedParticlesKeepTheirScreenPosition) {
    Scene({MakeEmitter(2, 0,
                       {{EM_burstCount, 1},
                        {EM_emitInterval, 100},
                        {EM_emitTimer, 100},
                        {EM_parentEvent, 1},
                        {EM_worldFixed, 1}}),
           MakeObjectAt(10, 20)});
    Frames(1);
    EXPECT_EQ(P(0, 0).x, 0.0f) << "born this frame: already in current coordinates";
    EXPECT_EQ(E(0).I32(EM_drawOffsetX), 10);
    E(1).SetF32(OBJ_dXdwpos, 15);
    E(1).SetF32(OBJ_dYdwpos, 18);
    Frames(1);
    // The parent moved by (+5, -2), so the particle moves by (-5, +2) in its own coordinates:
    // offset and position still add up to 10 and 20 on the screen.
    EXPECT_EQ(P(0, 0).x, -5.0f);
    EXPECT_EQ(P(0, 0).y, 2.0f);
    // With a collision map the offset is the parent's position negated.
    E(0).SetI32(EM_collisionMapEvent, 3);
    E(1).SetF32(OBJ_cXnpos, 7.5f);
    Frames(1);
    // -7.5 is cut toward zero. Only events 0 and 1 exist, so the offset goes by the field being
    // set, not by the map's record.
    EXPECT_EQ(E(0).I32(EM_drawOffsetX), -7);
}

TEST_P(EmitterFrameTest, CullingFreesLiveParticlesOnly) {
    Scene(
        {MakeEmitter(
             2, 1,
             {{EM_cullMode, 1}, {EM_cullMargin, 4}, {EM_deathChainEmitter, 1}, {EM_liveCount, 2}}),
         MakeEmitter(4, 0, {})});
    P(0, 0) = {5, kWidth + 3.0f, 0, 1, 1, 0, 0, 0, 0, 0};  // inside the margin
    P(0, 1) = {5, kWidth + 4.0f, 0, 1, 1, 0, 0, 0, 0, 0};  // just outside
    Frames(1);
    EXPECT_EQ(P(0, 0).life, 6);
    EXPECT_EQ(P(0, 1).life, 0);
    EXPECT_EQ(E(0).I32(EM_liveCount), 1);
    EXPECT_EQ(E(1).I32(EM_liveCount), 0) << "no death chain for a culled particle";
    P(0, 0) = {-2, -50, 0, 1, 1, 0, 0, 0, 0, 0};
    Frames(1);
    EXPECT_EQ(P(0, 0).life, -1) << "a dying particle off screen only goes undrawn";
}

TEST_P(EmitterFrameTest, BlinkWanderAndLateFrames) {
    Scene({MakeEmitter(2, 0,
                       {{EM_blinkMode, 1},
                        {EM_liveCount, 1},
                        {EM_wanderRangeX, 10},
                        {EM_wanderOffsetX, 10},
                        {EM_wanderX, 100},
                        {EM_wanderLimitX, 3},
                        {EM_motionType, 1}})});
    P(0, 0) = {1, 0, 0, 1, 1, 1, 0, 0, 0, 0};
    g_framePhase = 0;
    Frames(1);
    // Frames does not advance the frame phase, so the test sets it. In phase 0 a blinking emitter
    // skips motion, ageing and wander altogether, which is why the life after three frames is 3
    // and not 4.
    EXPECT_EQ(P(0, 0).x, 0.0f) << "blinked out";
    EXPECT_EQ(E(0).I32(EM_wanderX), 100);
    g_framePhase = 1;
    Frames(1);
    EXPECT_EQ(P(0, 0).x, 1.0f);
    // 100 is over the limit of 3, so it becomes 3 - 10 = -7.
    EXPECT_EQ(E(0).I32(EM_wanderX), -7) << "the limit puts it at limit - range";
    g_frameLate = 1;
    Frames(1);
    EXPECT_EQ(P(0, 0).x, 2.0f) << "a late frame still moves and ages";
    EXPECT_EQ(P(0, 0).life, 3);
}

TEST_P(EmitterFrameTest, PausedAndSharedEmittersMoveNothing) {
    // Emitter 0 is of the draw-only kind, so Frames never ages it. Emitter 1 shares its particles,
    // and emitter 2 names an object as its owner, which has no particles to share.
    Scene({MakeEmitter(2, 0, {{EM_burstCount, 1}, {EM_motionType, 1}}, EVKIND_EMITTER_DRAW_ONLY),
           MakeEmitter(2, 0, {{EM_motionType, PARTMOVE_SHARED}, {EM_sharedEmitter, 0}}),
           MakeEmitter(
               2, 0, {{EM_motionType, PARTMOVE_SHARED}, {EM_sharedEmitter, 3}, {EM_liveCount, 1}}),
           MakeObjectAt(0, 0)});
    display::EmitterEmit(0);
    const Particle born = P(0, 0);
    Frames(5);
    EXPECT_EQ(P(0, 0).life, 1);
    EXPECT_EQ(P(0, 0).x, born.x);
    EXPECT_EQ(E(1).I32(EM_derivedReady), 1) << "the shared emitter derived over its owner";
}

TEST_P(EmitterFrameTest, NegativeLifeEndsEachParticleOnce) {
    // A particle at life 1 is past -3 in its first frame. Draining lives are negative as well, and
    // -2 is past -3 too, so the end test must apply to positive lives only or the chain would run
    // again.
    Scene({MakeEmitter(4, 2,
                       {{EM_burstCount, 4},
                        {EM_particleLife, -3},
                        {EM_deathChainEmitter, 1},
                        {EM_deathChainBurst, 1}}),
           MakeEmitter(64, 0, {})});
    display::EmitterEmit(0);
    Frames(40);
    EXPECT_EQ(E(0).I32(EM_liveCount), 0);
    EXPECT_EQ(Live(0), 0);
    EXPECT_EQ(E(1).I32(EM_liveCount), 4) << "one death chain per particle";
}

// A motion routine that frees and reallocates all storage, as a record copy run by a script.
int32_t g_reallocations = 0;
// Leaves the caller's Particle reference dangling, so the pass must notice the new storage before
// it touches the particle again.
void Reallocate(EventRecord&, Particle&) {
    ++g_reallocations;
    EmitterAllocParticles();
}

TEST_P(EmitterFrameTest, StorageReallocatedMidPassEndsThePass) {
    Scene({MakeEmitter(8, 4, {{EM_burstCount, 8}, {EM_motionType, 1}})});
    display::EmitterEmit(0);
    display::ParticleMotionTable[1] = &Reallocate;
    g_reallocations = 0;
    Frames(1);
    display::ParticleMotionTableInit();
    EXPECT_EQ(g_reallocations, 1);
    EXPECT_EQ(Live(0), 0) << "the fresh storage is untouched";
}

TEST_P(EmitterFrameTest, SavedParticlesReadBackAndWriteAgainUnchanged) {
    Scene({MakeEmitter(6, 3,
                       {{EM_burstCount, 2},
                        {EM_emitInterval, 1},
                        {EM_motionType, 2},
                        {EM_gravityY, 20},
                        {EM_speed, 150},
                        {EM_directionRange, 256},
                        {EM_particleLife, 5}}),
           MakeObjectAt(1, 2)});
    E(0).SetI32(EM_particles, 0x1234);
    // A burst comes every second frame: by frame 7 the pair of frame 2 is draining at -3 and the
    // pairs of frames 4 and 6 are alive at 5 and 3, so the save holds both signs of life.
    Frames(7);
    const std::vector<uint8_t> saved = SaveCaptureState(3);
    Frames(2);
    ASSERT_TRUE(SaveRestoreState(saved, 3));
    EXPECT_EQ(SaveCaptureState(3), saved);
    EXPECT_EQ(E(0).I32(EM_particles), 0) << "the placeholder";
}

TEST_P(EmitterFrameTest, DrawingInsideTheClipAndForSharedEmitters) {
    // derivedReady is 1, so the active clip is given directly. It ends at 8, which leaves out
    // particle 0 at (10, 10) and takes in particle 1 at (3, 3).
    Scene({MakeEmitter(2, 0,
                       {{EM_drawType, 1},
                        {EM_startRed, 255},
                        {EM_liveCount, 1},
                        {EM_clipEnabled, 1},
                        {EM_activeClipX2, 8},
                        {EM_activeClipY2, 8}}),
           MakeEmitter(2, 0,
                       {{EM_drawType, 1},
                        {EM_startGreen, 255},
                        {EM_motionType, PARTMOVE_SHARED},
                        {EM_sharedEmitter, 0}},
                       EVKIND_EMITTER, EVSTATE_STOPPED)});
    P(0, 0) = {5, 10, 10, 1, 1, 0, 0, 0, 0, 0};
    P(0, 1) = {5, 3, 3, 1, 1, 0, 0, 0, 0, 0};
    E(0).SetI32(EM_liveCount, 2);
    Paint(Screen(), [](int32_t, int32_t) { return 0u; });
    Frames(1);
    EXPECT_EQ(Get(Screen(), 10, 10), 0u) << "outside the emitter's clip";
    EXPECT_EQ(Get(Screen(), 3, 3), Color(0x0000FF));
    EXPECT_EQ(nkDraw::g_clipRight, kWidth) << "the clip is the view's again";
    // Held back until now so that its green dots could not upset the clip check; it has no clip of
    // its own and reaches (10, 10).
    E(1).SetState(EVSTATE_ACTIVE);
    Frames(1);
    EXPECT_EQ(Get(Screen(), 10, 10), Color(0x00FF00))
        << "the shared emitter draws the owner's particles";
    // From 5, two frames give 7; ageing by the sharing emitter as well would give 8.
    EXPECT_EQ(P(0, 0).life, 7) << "which only their owner moves and ages";
}

INSTANTIATE_BOTH_DEPTHS(EmitterFrameTest);

}  // namespace
