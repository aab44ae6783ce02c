/*
 * Runs the save slot commands as script lines against real files in a scratch folder, then checks
 * the return variable, the request globals, the scene's records and the bytes on disk. A file
 * holds the scene number at offset 0, the globals from offset 4 and the event records from
 * SAVE_RECORDS_OFFSET. SavedGame builds the usual input through SaveBytes, so a test can patch a
 * copy of those bytes and compare a rewritten file with it exactly. The commands leave their
 * results in runtime globals that outlive the fixture object, so the tests depend on TearDown to
 * start level.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "commands/save_slots.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "runtime/data/particle_store.h"
#include "runtime/event/object_body.h"
#include "runtime/save/save_file.h"
#include "runtime/save/save_layout.h"
#include "runtime/scene/scene_file.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/end_request.h"
#include "runtime/shell/frame_state.h"
#include "tests/script_fixture.h"
#include "tests/test_support.h"
#include "tools/gamedata/record_builder.h"

namespace {

using namespace runtime;
using test_support::CommandScene;

constexpr int32_t kSelf = CommandScene::kSelf;
constexpr int32_t kSavedScene = 4;

// Only the record is built. Its count is set through EmitterView, and particle storage comes
// later, from EmitterAllocParticles or from a command that loads a record.
EventRecord Emitter(int32_t slots) {
    EventRecord record = gamedata::MakeRecord(EVKIND_EMITTER);
    record.SetState(EVSTATE_ACTIVE);
    EmitterView(record).SetSlotCount(slots);
    return record;
}

// The x position is a tag: after a copy it tells which record arrived, or that the old one stayed.
EventRecord Marked(int32_t kind, float x) {
    EventRecord record = gamedata::MakeRecord(kind);
    record.SetState(EVSTATE_STOPPED);
    record.SetF32(OBJ_cXpos, x);
    return record;
}

// The slot commands in a game folder, self in the command scene; the request globals and the
// save names are put back afterwards.
class SaveSlotCommands : public ::testing::Test {
protected:
    // When the fatal assertion fails here, gtest skips the test body, so no command runs with the
    // game directory unset.
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        dir_ = test_support::MakeScratchDir();
        ASSERT_TRUE(platform::SetGameDirectory(dir_));
        g_endRequested = false;
    }
    // gtest calls this after a failed assertion too, so a test that stops half-way still leaves no
    // particles or pending requests to the next one.
    void TearDown() override {
        EmitterFreeParticles();
        g_sceneEntries.clear();
        g_saveNames.clear();
        g_sceneNumber = 1;
        g_sceneLoadPending = g_loadRequest = g_saveRequest = g_saveSlot = 0;
        g_loadFileName.clear();
        platform::ShutdownBackend();
    }

    std::string Read(const std::string& name) const {
        return test_support::ReadFile(dir_ + "/" + name);
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        test_support::WriteFile(dir_ + "/" + name, std::string(bytes.begin(), bytes.end()));
    }
    // A loadable save of scene 4: g5 = 55, an object at x 1, an emitter of 2 slots, a script,
    // one map and a tail.
    static std::vector<uint8_t> SavedGame() {
        SaveImage save;
        save.sceneNumber = kSavedScene;
        save.globals[5] = 55;
        // Agrees with the three records listed next.
        save.header.eventCount = 3;
        save.events = {Marked(EVKIND_OBJECT, 1), Emitter(2), Marked(EVKIND_SCRIPT, 3)};
        // The 1 is the index of the emitter in events, and the two particles match its slot count
        // of 2.
        save.particles.push_back({1, std::vector<Particle>(2)});
        TileMap map;
        map.width = map.height = 2;
        map.cells = {1, 2, 3, 4};
        save.maps.push_back(map);
        save.tail = {9, 9};
        return SaveBytes(save);
    }
    // Runs one line as self and gives cRetVal.
    int32_t Run(const std::string& line) {
        // No test expects -7, so a command that leaves cRetVal alone cannot pass for one that
        // returned 0, 1 or -1.
        scene_.Set(kSelf, "cRetVal", -7);
        scene_.Run({line});
        return static_cast<int32_t>(scene_.Get(kSelf, "cRetVal"));
    }

    std::string dir_;
    CommandScene scene_;
};

TEST_F(SaveSlotCommands, AGlobalInAnEmptySlotIsKeptButDoesNotLoad) {
    // The fraction is dropped on the way into the file: 7.9 is stored as the integer 7.
    scene_.Assign(kSelf, "i0=7.9");
    EXPECT_EQ(Run("SetSavedGlobal 3 0 g2 i0"), 1);
    const std::string file = Read("save3.dat");
    // 404 bytes are the scene number and 100 globals of 4 bytes each, with nothing behind them.
    ASSERT_EQ(file.size(), 404u);
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    // Scene -1 is what keeps such a file from being loaded. Global 2 lies at 4 + 4 * 2 = 12.
    EXPECT_EQ(base::LoadLE<int32_t>(bytes, 0), -1);
    EXPECT_EQ(base::LoadLE<int32_t>(bytes, 4 + 4 * 2), 7);

    Run("LoadGame 3");
    EXPECT_EQ(g_sceneLoadPending, 0);
    EXPECT_EQ(g_loadRequest, 0);

    // Reading a global returns the file's scene number, so -1 here goes with a successful read; a
    // file that cannot be read gives 0.
    EXPECT_EQ(Run("GetSavedGlobal 3 0 f0 g2"), -1);
    EXPECT_EQ(scene_.Get(kSelf, "f0"), 7);

    // The slot number from a variable, and a second global beside the first.
    scene_.Assign(kSelf, "i1=3 i0=-4");
    // With 0 as the first number the slot comes from i1, here 3. Global 99 is the last one and
    // fills bytes 400 to 403. The read of g2 below finds 7 again, so the second write kept the
    // first.
    EXPECT_EQ(Run("SetSavedGlobal 0 i1 g99 i0"), 1);
    EXPECT_EQ(Run("GetSavedGlobal 0 i1 f1 g99"), -1);
    EXPECT_EQ(scene_.Get(kSelf, "f1"), -4);
    EXPECT_EQ(Run("GetSavedGlobal 3 0 f1 g2"), -1);
    EXPECT_EQ(scene_.Get(kSelf, "f1"), 7);
}

TEST_F(SaveSlotCommands, ReadingGlobals) {
    Write("save1.dat", SavedGame());
    Write("save2.dat", std::vector<uint8_t>(403, 0));  // one byte short of the globals
    // The return value and the variable are separate results: a readable file gives its scene even
    // where no value can be delivered, as with a source that is no global or a target that is no
    // variable. A short or absent file gives 0 and leaves f0 alone.
    const struct {
        const char* line;
        int32_t retVal;
        float f0;  // 0.5 before
    } cases[] = {
        {"GetSavedGlobal 1 0 f0 g5", kSavedScene, 55},
        {"GetSavedGlobal 1 0 f0 cXpos", kSavedScene, 0.5f},  // not a global: only the scene
        {"GetSavedGlobal 1 0 0 g5", kSavedScene, 0.5f},
        {"GetSavedGlobal 2 0 f0 g5", 0, 0.5f},
        {"GetSavedGlobal 9 0 f0 g5", 0, 0.5f},
    };
    for (const auto& c : cases) {
        scene_.Assign(kSelf, "f0=0.5");
        EXPECT_EQ(Run(c.line), c.retVal) << c.line;
        EXPECT_EQ(scene_.Get(kSelf, "f0"), c.f0) << c.line;
    }
}

TEST_F(SaveSlotCommands, SaveAndLoadRequests) {
    Run("SaveGame 6");
    EXPECT_EQ(g_saveSlot, 6);
    EXPECT_EQ(g_saveRequest, 1);

    // The load names its file now: the next scene may name slot 0 otherwise.
    SceneEntry entry;
    entry.SetScene(1);
    entry.SetKind(SCENERES_SAVENAME);
    entry.SetText("first.sav");
    // Together with the entry this gives slot 0 the name first.sav in place of a numbered file
    // name.
    g_saveNames = {0};
    g_sceneEntries = {entry};
    Write("first.sav", SavedGame());
    Run("LoadGame 0");
    // The scene number is taken from the file while the command runs, so the file has to be
    // readable at that moment.
    EXPECT_EQ(g_sceneNumber, kSavedScene);
    EXPECT_EQ(g_sceneLoadPending, 1);
    EXPECT_EQ(g_loadRequest, 1);
    EXPECT_EQ(g_saveSlot, 0);
    EXPECT_EQ(g_loadFileName, "first.sav");

    // Cleared by hand, since the flags left by the load above would hide whether the next one set
    // them.
    g_sceneLoadPending = g_loadRequest = 0;
    g_sceneNumber = 1;
    Run("LoadGame 8");  // no such file
    EXPECT_EQ(g_sceneLoadPending, 0);
    EXPECT_EQ(g_sceneNumber, 1);
}

TEST_F(SaveSlotCommands, CopyingARecordIntoTheScene) {
    Write("save1.dat", SavedGame());
    // The last two numbers are the target event and then the record in the file. StoreSavedEvent
    // takes them the other way round.
    const struct {
        const char* line;
        int32_t retVal;
        float x;  // cXpos of event 3 afterwards, 9 before
    } cases[] = {
        {"LoadSavedEvent 1 0 3 0", kSavedScene, 1},
        {"LoadSavedEvent 1 0 3 3", 0, 9},  // beyond the file's records
        {"LoadSavedEvent 1 0 3 -1", 0, 9},
        {"LoadSavedEvent 1 0 -1 0", 0, 9},
        {"LoadSavedEvent 1 0 8 0", 0, 9},  // the scratch record is no event
        {"LoadSavedEvent 5 0 3 0", 0, 9},  // no file
    };
    for (const auto& c : cases) {
        // Put back for each row, so a refused copy shows 9 and not the 1 that the first row
        // brought in.
        scene_[3] = Marked(EVKIND_OBJECT, 9);
        EXPECT_EQ(Run(c.line), c.retVal) << c.line;
        EXPECT_EQ(scene_[3].F32(OBJ_cXpos), c.x) << c.line;
    }
    EXPECT_EQ(scene_[3].State(), EVSTATE_STOPPED);
    scene_[3] = Marked(EVKIND_OBJECT, 9);
    // Record 2 is the script marked with x 3. The kind changes along with the position: the record
    // is replaced as a whole.
    Run("LoadSavedEvent 1 0 3 2");
    EXPECT_EQ(scene_[3].Kind(), EVKIND_SCRIPT);
    EXPECT_EQ(scene_[3].F32(OBJ_cXpos), 3);
}

TEST_F(SaveSlotCommands, AnEmitterRecordGivesEveryEmitterFreshStorage) {
    Write("save1.dat", SavedGame());
    scene_[0] = Emitter(3);
    scene_[3] = Emitter(4);
    ASSERT_TRUE(EmitterAllocParticles());
    // A life of 5 marks the old storage; fresh particles have 0.
    EmitterStoreAt(0)->particles[0].life = 5;
    EmitterStoreAt(3)->particles[0].life = 5;

    // Record 1, with 2 slots, replaces the 3-slot emitter of event 0. Event 3 was not the target,
    // yet its particle is back to 0 as well. The stores are looked up again after the command,
    // because pointers taken before it may no longer hold.
    EXPECT_EQ(Run("LoadSavedEvent 1 0 0 1"), kSavedScene);
    ASSERT_NE(EmitterStoreAt(0), nullptr);
    EXPECT_EQ(EmitterStoreAt(0)->SlotCount(), 2);
    EXPECT_EQ(EmitterStoreAt(0)->particles[0].life, 0);
    EXPECT_EQ(EmitterStoreAt(3)->particles[0].life, 0);

    // An object over an emitter leaves no storage behind.
    EXPECT_EQ(Run("LoadSavedEvent 1 0 3 0"), kSavedScene);
    EXPECT_EQ(EmitterStoreAt(3), nullptr);
    EXPECT_NE(EmitterStoreAt(0), nullptr);
}

TEST_F(SaveSlotCommands, StoringARecordKeepsTheRestOfTheFile) {
    const std::vector<uint8_t> saved = SavedGame();
    Write("save1.dat", saved);
    scene_[3] = Marked(EVKIND_OBJECT, 6);
    // Record 2 of the file receives event 3 of the scene.
    EXPECT_EQ(Run("StoreSavedEvent 1 0 2 3"), 1);
    std::vector<uint8_t> expected = saved;
    std::memcpy(expected.data() + SAVE_RECORDS_OFFSET + 2 * EVENT_RECORD_SIZE, scene_[3].bytes,
                EVENT_RECORD_SIZE);
    EXPECT_EQ(Read("save1.dat"), std::string(expected.begin(), expected.end()));

    // An emitter goes in without its storage word.
    scene_[3] = Emitter(4);
    scene_[3].SetI32(EMITTER_PARTICLES, 1234);
    EXPECT_EQ(Run("StoreSavedEvent 1 0 0 3"), 1);
    const std::string file = Read("save1.dat");
    // Parsing the file again proves that it still reads whole after record 0 turned from an object
    // into an emitter of 4 slots.
    const std::optional<SaveImage> image =
        SaveParse(std::vector<uint8_t>(file.begin(), file.end()), std::nullopt);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->events[0].Kind(), EVKIND_EMITTER);
    EXPECT_EQ(EmitterView(image->events[0]).SlotCount(), 4);

    const std::string before = Read("save1.dat");
    // A record number outside the file still returns 1, with the bytes unchanged. A bad event
    // number or an absent file returns 0.
    const struct {
        const char* line;
        int32_t retVal;
    } cases[] = {
        {"StoreSavedEvent 1 0 3 3", 1},  // beyond the file's records: written as it was
        {"StoreSavedEvent 1 0 -1 3", 1}, {"StoreSavedEvent 1 0 0 -1", 0},
        {"StoreSavedEvent 1 0 0 8", 0},  {"StoreSavedEvent 7 0 0 3", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.line), c.retVal) << c.line;
        EXPECT_EQ(Read("save1.dat"), before) << c.line;
    }
}

TEST_F(SaveSlotCommands, AFileThatDoesNotReadWholeIsNeverRewritten) {
    std::vector<uint8_t> cut = SavedGame();
    // The header still counts three records, but the data ends after the first.
    cut.resize(SAVE_RECORDS_OFFSET + EVENT_RECORD_SIZE);  // two records missing
    Write("save1.dat", cut);
    std::vector<uint8_t> short404(200, 0);
    base::StoreLE<int32_t>(short404.data(), 0, -1);
    Write("save2.dat", short404);
    scene_.Assign(kSelf, "i0=3");
    // The last line asks for record 0, which is complete in the cut file, and is refused all the
    // same: a file is taken whole or not at all.
    for (const char* line : {"SetSavedGlobal 1 0 g0 i0", "SetSavedGlobal 2 0 g0 i0",
                             "StoreSavedEvent 1 0 0 3", "LoadSavedEvent 1 0 3 0"})
        EXPECT_EQ(Run(line), 0) << line;
    EXPECT_EQ(Read("save1.dat"), std::string(cut.begin(), cut.end()));
    EXPECT_EQ(Read("save2.dat"), std::string(short404.begin(), short404.end()));

    // A loadable save keeps everything after its globals; a file of scene 0 or below becomes
    // one of scene -1 and its globals.
    const std::vector<uint8_t> saved = SavedGame();
    Write("save1.dat", saved);
    std::vector<uint8_t> unloadable(500, 1);
    base::StoreLE<int32_t>(unloadable.data(), 0, 0);
    Write("save2.dat", unloadable);
    EXPECT_EQ(Run("SetSavedGlobal 1 0 g0 i0"), 1);
    EXPECT_EQ(Run("SetSavedGlobal 2 0 g0 i0"), 1);
    std::vector<uint8_t> expected = saved;
    // Global 0 is the word at offset 4, and 3 is the value of i0.
    base::StoreLE<int32_t>(expected.data(), 4, 3);
    EXPECT_EQ(Read("save1.dat"), std::string(expected.begin(), expected.end()));
    const std::string rewritten = Read("save2.dat");
    // The 500 bytes shrink to 404: what followed the globals is dropped, and scene 0 becomes -1.
    ASSERT_EQ(rewritten.size(), 404u);
    EXPECT_EQ(base::LoadLE<int32_t>(reinterpret_cast<const uint8_t*>(rewritten.data()), 0), -1);
    EXPECT_EQ(base::LoadLE<int32_t>(reinterpret_cast<const uint8_t*>(rewritten.data()), 4), 3);
}

TEST_F(SaveSlotCommands, AFailedWriteKeepsTheOldFile) {
    const std::vector<uint8_t> saved = SavedGame();
    // The limit below only has an effect if the save is larger than it.
    ASSERT_GT(saved.size(), 1000u);
    Write("save1.dat", saved);
    scene_.Assign(kSelf, "i0=3");
    // Files may not grow beyond 1000 bytes: every rewrite fails half-way.
    int32_t global = -1, record = -1;
    test_support::WithFileSizeLimit(1000, [&] {
        global = Run("SetSavedGlobal 1 0 g0 i0");
        record = Run("StoreSavedEvent 1 0 0 3");
    });
    EXPECT_EQ(global, 0);
    EXPECT_EQ(record, 0);
    EXPECT_EQ(Read("save1.dat"), std::string(saved.begin(), saved.end()));
}

}  // namespace
