// Particles against tile maps, and particles moved by a script on the scratch record.
#include <vector>

#include "commands/command_table.h"
#include "particle_fixture.h"
#include "runtime/data/map_file.h"
#include "runtime/event/object_body.h"
#include "runtime/script/script_runner.h"
#include "runtime/vars/vars.h"
#include "tests/script_fixture.h"

namespace {

using namespace runtime;
using test_support::MakeEmitter;

// Cells are given row by row. With Emitters setting the lowest solid value to 1, a 0 is open and a
// 1 is solid.
TileMap Map(int32_t width, int32_t height, std::vector<uint8_t> cells, int32_t tileSize = 16) {
    TileMap map;
    map.width = width;
    map.height = height;
    map.tileSize = tileSize;
    map.cells = std::move(cells);
    return map;
}

// Makes an event that names a map by its index in g_tileMaps, so the collision code goes from
// emitter to event to map.
EventRecord TileMapEvent(int32_t number) {
    EventRecord e = test_support::MakeObjectAt(0, 0);
    e.SetKind(EVKIND_TILEMAP);
    TileMapView(e).SetMapNumber(number);
    return e;
}

class ParticleCollisionTest : public test_support::ParticleTest {
protected:
    // The maps are global and would otherwise still be there for the tests that follow.
    void TearDown() override {
        g_tileMaps.clear();
        ParticleTest::TearDown();
    }
    // Emitter 0 colliding with map event 1 (map 0), death chain 2, collision chain 3.
    void Emitters(int32_t action, int32_t bounce, int32_t mapEvent = 1) {
        EventRecord e = MakeEmitter(2, 0,
                                    {{EM_motionType, 3},
                                     {EM_collisionMapEvent, mapEvent},
                                     {EM_solidLow, 1},
                                     {EM_bouncePercent, bounce},
                                     {EM_collisionAction, action},
                                     {EM_deathChainEmitter, 2},
                                     {EM_deathChainBurst, 1},
                                     {EM_collisionChainEmitter, 3},
                                     {EM_collisionChainBurst, 1}});
        // A velocity of 2 moves a particle by 1 per step. That is why cases without a bounce go
        // from y 14.5 to 15.5.
        e.SetF32(EM_timeStepFactor, 0.5f);
        Scene({e, TileMapEvent(0), MakeEmitter(4, 0, {}), MakeEmitter(4, 0, {})});
    }
};

TEST_P(ParticleCollisionTest, BounceFreeAndPassThrough) {
    // The maps are one or two tiles wide with 16-pixel tiles, so row 1 begins at y 16. The floor
    // is solid there, the ceiling is solid in row 0, and the corner only in its lower right cell.
    const TileMap floor = Map(1, 2, {0, 1}), ceiling = Map(1, 2, {1, 0});
    const TileMap corner = Map(2, 2, {0, 0, 0, 1});
    // The bounce percentage scales the reversed speed: 2 becomes -1 at 50, -2 at 100 and 0 at 0.
    // At the corner only vy turns round, while x still moves from 14.5 to 15.5 with vx unchanged.
    // A life of -1 marks a particle that is to die, and 5 means its life was left alone.
    const struct {
        const char* name;
        TileMap map;
        int32_t action, bounce;
        Particle before;
        float x, y, vx, vy;
        int32_t life;
    } cases[] = {
        {"down onto row 1", floor, 0, 50, {5, 8, 14.5f, 1, 1, 0, 2, 0, 1, 0}, 8, 14.5f, 0, -1, 5},
        {"up into row 0", ceiling, 0, 50, {5, 8, 17.5f, 1, 1, 0, -2, 0, 1, 0}, 8, 17, 0, 1, 5},
        {"all of the speed", floor, 3, 100, {5, 8, 14.5f, 1, 1, 0, 2, 0, 1, 0}, 8, 14.5f, 0, -2, 5},
        {"none of it", floor, 0, 0, {5, 8, 14.5f, 1, 1, 0, 2, 0, 1, 0}, 8, 14.5f, 0, 0, 5},
        {"the corner cell alone",
         corner,
         0,
         50,
         {5, 14.5f, 14.5f, 1, 1, 2, 2, 0, 1, 0},
         15.5f,
         14.5f,
         2,
         -1,
         5},
        {"born inside a solid cell",
         ceiling,
         0,
         50,
         {5, 8, 8, 1, 1, 0, 0, 0, 1, 0},
         8,
         8,
         0,
         0,
         -1},
        {"born inside, collision chain and bounce",
         ceiling,
         3,
         50,
         {5, 8, 8, 1, 1, 0, 0, 0, 1, 0},
         8,
         8,
         0,
         0,
         -1},
        {"freed", floor, 1, 50, {5, 8, 14.5f, 1, 1, 0, 2, 0, 1, 0}, 8, 15.5f, 0, 2, -1},
        {"passes through", floor, 6, 50, {5, 8, 14.5f, 1, 1, 0, 2, 0, 1, 0}, 8, 15.5f, 0, 2, 5},
        {"tile size 0",
         Map(1, 2, {0, 1}, 0),
         0,
         50,
         {5, 8, 14.5f, 1, 1, 0, 2, 0, 1, 0},
         8,
         15.5f,
         0,
         2,
         5},
        {"far outside the map",
         floor,
         0,
         50,
         {5, -1e9f, 3e9f, 1, 1, 0, 2, 0, 1, 0},
         -1e9f,
         3e9f,
         0,
         2,
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Emitters(c.action, c.bounce);
        g_tileMaps = {c.map};
        Particle p = c.before;
        // The motion function is called directly, without the update around it, so the life does
        // not age and any change to it comes from the collision.
        display::ParticleMotionTable[3](E(0), p);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(p.vx, c.vx);
        EXPECT_EQ(p.vy, c.vy);
        EXPECT_EQ(p.life, c.life);
    }
    for (const int32_t mapEvent : {2, 1000000, -1}) {  // an emitter, and outside the table
        Emitters(0, 50, mapEvent);
        g_tileMaps = {floor};
        Particle p{5, 8, 14.5f, 1, 1, 0, 2, 0, 1, 0};
        display::ParticleMotionTable[3](E(0), p);
        EXPECT_EQ(p.y, 15.5f) << "no collision";
    }
    Emitters(0, 50);
    // One map is still loaded from the loop above, so 99 is past the end of the list although the
    // event itself is a proper map event.
    TileMapView(E(1)).SetMapNumber(99);
    Particle p{5, 8, 14.5f, 1, 1, 0, 2, 0, 1, 0};
    display::ParticleMotionTable[6](E(0), p);
    EXPECT_EQ(p.life, 5) << "a map number outside the scene's maps";
}

// Runs a whole frame instead of the bare motion function, to see that the collision and the
// update's handling of dead particles do not both fire the death chain.
TEST_P(ParticleCollisionTest, ChainsFireAtTheImpactAndTheSlotIsFreed) {
    Emitters(2, 50);
    g_tileMaps = {Map(1, 2, {0, 1})};
    // The particle is written straight into its slot, bypassing the emitter, so the live count has
    // to be set by hand to agree with it.
    P(0, 0) = {5, 8, 14.5f, 1, 1, 0, 2, 0, 1.5f, 0};
    E(0).SetI32(EM_liveCount, 1);
    Frames(1);
    EXPECT_EQ(P(0, 0).life, 0) << "free after the update";
    EXPECT_EQ(E(0).I32(EM_liveCount), 0);
    EXPECT_EQ(E(2).I32(EM_liveCount), 1) << "one chain, at the impact, not the update's own";
    EXPECT_EQ(E(2).I32(EM_originY), 15);
    // Emitter 3 is the collision chain, which stays silent with this action.
    EXPECT_EQ(E(3).I32(EM_liveCount), 0);
}

// One depth is enough to run this suite on, as it checks positions, lives and counters and no
// pixels.
INSTANTIATE_TEST_SUITE_P(Depth32, ParticleCollisionTest, ::testing::Values(32), DepthName);

// Script-driven particles: emitter 0 runs script 1 for each particle; event 2 is its parent.
class ScriptParticleTest : public test_support::ParticleTest {
protected:
    // Scripts work through the variable getters, the setters and the command table, so all three
    // are filled before a test runs a script.
    void SetUp() override {
        ParticleTest::SetUp();
        VarInitGetters();
        VarInitSetters();
        commands::CmdInitTable();
    }
    void TearDown() override {
        // One test replaces an entry of the global command table, and filling it again restores
        // the entry for later tests.
        commands::CmdInitTable();
        ParticleTest::TearDown();
    }
    // Builds a fresh scene and emits one particle at (5, 6). The event order has to match the
    // emitter's fields: 1 is the script, 2 the parent and 3 the death chain. Calling it again
    // within a test replaces the scene, so counters start over.
    void Start(const std::vector<std::string>& lines, int32_t life = 100) {
        EventRecord script;
        script.SetState(EVSTATE_ACTIVE);
        script.SetKind(EVKIND_SCRIPT);
        const std::vector<ScriptLine> assembled = test_support::AssembleScript(lines);
        // Every line of the script record is filled, so the assembled script must have at least
        // SCRIPT_LINE_COUNT lines.
        for (int32_t n = 0; n < SCRIPT_LINE_COUNT; ++n)
            ScriptView(script).SetLine(n, assembled[static_cast<size_t>(n)]);
        Scene({MakeEmitter(2, 0,
                           {{EM_motionType, PARTMOVE_SCRIPT},
                            {EM_scriptEvent, 1},
                            {EM_particleLife, life},
                            {EM_burstCount, 1},
                            {EM_originX, 5},
                            {EM_originY, 6},
                            {EM_parentEvent, 2},
                            {EM_deathChainEmitter, 3},
                            {EM_deathChainBurst, 1}}),
               script, test_support::MakeObjectAt(0, 0), MakeEmitter(4, 0, {})});
        display::EmitterEmit(0);
    }
};

// The position comes from the script: x goes 5, 6, 7, and y takes the value of cNowFlg, 0 and then
// 1. cXadd ends up in vx, but x is 7 and not more after two frames, so the velocity is not added
// on top.
TEST_P(ScriptParticleTest, TheScriptMovesTheParticle) {
    Start({"AddVar cXnpos 0 1.0", "SetVar cYnpos cNowFlg", "AddVar cXadd 0 0.5"});
    Frames(1);
    EXPECT_EQ(P(0, 0).x, 6.0f);
    EXPECT_EQ(P(0, 0).y, 0.0f) << "cNowFlg 0 at the first step";
    EXPECT_EQ(P(0, 0).vx, 0.5f);
    Frames(1);
    EXPECT_EQ(P(0, 0).x, 7.0f);
    EXPECT_EQ(P(0, 0).y, 1.0f);
    const EventRecord& scratch = *EventScratch();
    EXPECT_EQ(scratch.I32(OBJ_cActEvt), 0);
    EXPECT_EQ(scratch.I32(OBJ_cInitX), 5);
    // A parent link is a distance from the event's own number, and the scratch record counts as
    // number g_eventCount. Adding the two gives 2 again; with the four events here the link is 2 -
    // 4 = -2.
    EXPECT_EQ(scratch.I32(OBJ_cParent), 2 - g_eventCount) << "the parent event itself";
    EXPECT_EQ(scratch.I32(OBJ_cHitX2), 1);
}

TEST_P(ScriptParticleTest, AnEndedRecordEndsTheLife) {
    Start({"StopEvent 0"});
    Frames(1);
    // The life counts upwards, from 1 at birth to 2 after this frame.
    EXPECT_EQ(P(0, 0).life, 2) << "stopped: lives on";
    Start({"EraseEvent 0"});
    Frames(1);
    EXPECT_EQ(P(0, 0).life, -1) << "erased: dies in this update";
    EXPECT_EQ(E(3).I32(EM_liveCount), 1) << "with its death chain";
    // Reading past the scratch record reads nothing.
    Start({"GetEventVar f0 0 cXpos", "AddVar cXnpos f0 0"});
    Frames(2);
    // f0 reads as 0, so adding it twice leaves x at its starting 5.
    EXPECT_EQ(P(0, 0).x, 5.0f);
}

// Has the signature of a command so that it can sit in the command table. It ignores its arguments
// and replaces the particle storage while the update is still going through it.
void ReallocateStorage(int32_t, int32_t, int32_t, int32_t, int32_t) { EmitterAllocParticles(); }

TEST_P(ScriptParticleTest, AScriptThatReallocatesEndsThePass) {
    Start({"200", "AddVar cXnpos 0 1.0"});
    // A second, larger burst means that more particles are waiting after the one whose script
    // reallocates. The pass has to stop there, because its place in the old storage no longer
    // applies.
    E(0).SetI32(EM_burstCount, 2);
    display::EmitterEmit(0);
    // The first script line is the bare number 200, which selects this entry. It is set after
    // Start and before the frame that runs the script.
    CommandTable[200] = &ReallocateStorage;
    Frames(1);
    EXPECT_EQ(Live(0), 0) << "fresh storage, untouched";
}

INSTANTIATE_TEST_SUITE_P(Depth32, ScriptParticleTest, ::testing::Values(32), DepthName);

}  // namespace
