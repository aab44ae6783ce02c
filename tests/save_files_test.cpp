// Save files: the layout, the checks a save passes before it changes anything, what a load puts
// back, and the source form of saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "base/bytes.h"
#include "data_fixture.h"
#include "runtime/data/map_file.h"
#include "runtime/save/save_file.h"
#include "runtime/save/save_layout.h"
#include "runtime/save/save_state.h"
#include "runtime/scene/scene_file.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/shutdown.h"
#include "runtime/vars/globals.h"
#include "tools/gamedata/record_builder.h"
#include "tools/gamedata/source_form.h"

namespace {

using namespace runtime;
using gamedata::MakeRecord;

constexpr int32_t kScene = 4;

EventRecord Emitter(int32_t kind, int32_t slots, int32_t trailLength) {
    EventRecord record = MakeRecord(kind);
    EmitterView(record).SetSlotCount(slots);
    EmitterView(record).SetTrailLength(trailLength);
    return record;
}

// The cells count up from the given first value, so each one tells which map and place it came
// from: Map(2, 2, 2, 50) holds 50 to 53. At least one cell is allocated, even for an empty size.
TileMap Map(int32_t width, int32_t height, int32_t sheet, uint8_t first) {
    TileMap map;
    map.width = width;
    map.height = height;
    map.tileSize = 16;
    map.sheetImage = sheet;
    map.areaWidth = width;
    map.areaHeight = height;
    map.cells.assign(static_cast<size_t>(std::max(width * height, 1)), 0);
    for (size_t i = 0; i < map.cells.size(); ++i) map.cells[i] = static_cast<uint8_t>(first + i);
    return map;
}

// A non-zero life marks the slot as in use. The fractions are exact in binary, so the tests can
// compare them with == and find them unchanged in the text form.
Particle Moving(float x, float y) {
    Particle p;
    p.life = 30;
    p.x = x;
    p.y = y;
    p.w = p.h = 4;
    p.vx = 0.5f;
    p.vy = -1.25f;
    p.heading = 64;
    p.speed = 2;
    return p;
}

// The save code works on the globals of the running game, so the fixture clears the ones it needs
// before a test and puts back scene 1, slot 0 and the cleared guards after it.
class SaveTest : public GameFolderTest {
protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        g_globalVars.fill(0);
        g_tileMaps.clear();
        g_sceneNumber = kScene;
    }
    void TearDown() override {
        g_tileMaps.clear();
        g_sceneEntries.clear();
        g_saveNames.clear();
        g_sceneNumber = 1;
        g_saveSlot = 0;
        g_busy = g_quitting = g_tempStateSaved = 0;
        GameFolderTest::TearDown();
    }
    std::string Read(const std::string& name) const {
        return test_support::ReadFile(dir_ + "/" + name);
    }
    // The names in the game folder, sorted.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        // A directory is iterated in no particular order, hence the sort before the names are
        // compared.
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // An object, an emitter of 3 slots with trails of 4, a script, a draw-only emitter of 2
    // slots without trails, and two maps; particles in play, globals and header words set.
    static void LoadScene() {
        EventRecord object = MakeRecord(EVKIND_OBJECT);
        object.SetF32(0x44, 12.5f);
        EventTableReplace({object, Emitter(EVKIND_EMITTER, 3, 4), MakeRecord(EVKIND_SCRIPT),
                           Emitter(EVKIND_EMITTER_DRAW_ONLY, 2, 0)});
        g_eventUpdateCount = 2;
        g_eventKeptWords[0] = 0xdeadbeef;
        g_eventRangeFirst = 1;
        g_eventRangeCount = 2;
        g_viewRect = {0, 0, 640, 480};
        g_sceneColorKey = COLORKEY_RGB | 0xff00ff00;
        // The storage is sized from the emitter records, so the table has to be in place first,
        // and EmitterStoreAt has particles to give only afterwards. A failed ASSERT leaves just
        // this function, not the test that called it.
        ASSERT_TRUE(EmitterAllocParticles());
        // Slots 0 and 2 are filled and slot 1 stays empty, so a save has to keep the slot numbers
        // and not just the particles in play.
        EmitterStoreAt(1)->particles[0] = Moving(10, 20);
        EmitterStoreAt(1)->particles[2] = Moving(-3, 7.5f);
        EmitterStoreAt(3)->particles[1] = Moving(100, 200);
        g_tileMaps = {Map(4, 3, 1, 1), Map(2, 2, 2, 50)};
        // The first and the last of the 100 globals are set, which fixes both ends of their block
        // in the file.
        g_globalVars[0] = 7;
        g_globalVars[99] = -12;
    }

    // The scene as it stood when the scene loader had built it afresh: the same records,
    // empty particle storage, the cells of the map files, the globals of the running game.
    static void ReloadScene() {
        LoadScene();
        // The second allocation throws away the particles that LoadScene has just placed and
        // leaves empty slots.
        ASSERT_TRUE(EmitterAllocParticles());
        // Sizes and sheets are the same as in LoadScene, so saved maps still fit, but the cells
        // start at 101 and 150: a test can tell restored cells from loaded ones.
        g_tileMaps = {Map(4, 3, 1, 101), Map(2, 2, 2, 150)};
        g_globalVars.fill(1);
        g_viewRect = {};
    }
};

TEST_F(SaveTest, AnEmptySceneSavesItsFixedPartAndTheMapMark) {
    EventTableReplace({});
    // The scene number written is the argument, 1, and not g_sceneNumber, which the fixture set to
    // 4.
    const std::vector<uint8_t> bytes = SaveCaptureState(1);
    // The fixed part without events is 448 bytes, and the two bytes of the map mark follow even
    // though there is no map.
    ASSERT_EQ(bytes.size(), 450u);
    EXPECT_EQ(bytes[448], 'S');
    EXPECT_EQ(bytes[449], 'M');
    EXPECT_EQ(base::LoadLE<int32_t>(bytes.data(), 0), 1);
}

TEST_F(SaveTest, TheLayoutIsWrittenFieldByField) {
    LoadScene();
    const std::vector<uint8_t> bytes = SaveCaptureState(kScene);
    // 450 + 1032E + sum(10 + 40n) + sum(32 + wh)
    ASSERT_EQ(bytes.size(), 450u + 1032 * 4 + (10 + 40 * 3) + (10 + 40 * 2) + (32 + 12) + (32 + 4));
    EXPECT_EQ(base::LoadLE<int32_t>(bytes.data(), 0), kScene);
    // Global n lies at 4 + 4n, behind the scene number: g0 at 4, g99 at 400, and the event count
    // right after them at 404.
    EXPECT_EQ(base::LoadLE<int32_t>(bytes.data(), 4), 7);
    EXPECT_EQ(base::LoadLE<int32_t>(bytes.data(), 400), -12);
    EXPECT_EQ(base::LoadLE<int32_t>(bytes.data(), 404), 4);  // E
    EXPECT_EQ(base::LoadLE<uint32_t>(bytes.data(), 412), 0xdeadbeefu);
    // With four events the fixed part is 448 + 4 * 1032 = 4576 bytes, and the first particle
    // section starts there.
    const size_t sections = SaveFixedSize(4);
    // The view rectangle starts 20 bytes before the end of the fixed part; its third word is the
    // 640.
    EXPECT_EQ(base::LoadLE<int32_t>(bytes.data(), sections - 20 + 8), 640);
    EXPECT_EQ(bytes[sections], 'S');
    EXPECT_EQ(bytes[sections + 1], 'P');
    EXPECT_EQ(base::LoadLE<int32_t>(bytes.data(), sections + 2), 1);  // event index
    EXPECT_EQ(base::LoadLE<int32_t>(bytes.data(), sections + 6), 3);  // n
    // A section head takes 10 bytes: the two-letter mark, the event index and the particle count.
    // Each particle then takes 40 bytes, from its life at 0 to the trail word at 36.
    const size_t particle = sections + 10;
    EXPECT_EQ(base::LoadLE<int32_t>(bytes.data(), particle), 30);
    EXPECT_EQ(base::LoadLE<float>(bytes.data(), particle + 4), 10.0f);
    EXPECT_EQ(base::LoadLE<float>(bytes.data(), particle + 32), 2.0f);   // speed
    EXPECT_EQ(base::LoadLE<uint32_t>(bytes.data(), particle + 36), 0u);  // the trail word
    // Three particles of 40 bytes make the 120, so the second section starts at 4706.
    const size_t second = sections + 10 + 120;
    EXPECT_EQ(base::LoadLE<int32_t>(bytes.data(), second + 2), 3);
    // The second section holds two particles, which puts the map mark at 4796. One mark serves all
    // maps: each follows with a header of 32 bytes and its cells.
    const size_t maps = second + 10 + 80;
    EXPECT_EQ(bytes[maps], 'S');
    EXPECT_EQ(bytes[maps + 1], 'M');
    EXPECT_EQ(base::LoadLE<int32_t>(bytes.data(), maps + 2), 4);  // the first map's width
    EXPECT_EQ(bytes[maps + 2 + 32], 1);                           // and its first cell
}

TEST_F(SaveTest, TheStorageWordIsWrittenAsZeroAndIgnoredOnRead) {
    LoadScene();
    // The live record gets a value other than zero, so the zero found in the file must come from
    // the capture.
    g_eventTable[1].SetI32(EMITTER_PARTICLES, 0x12345678);
    std::vector<uint8_t> bytes = SaveCaptureState(kScene);
    // The word lies 4 bytes into the second record, the one of the first emitter.
    const size_t word = SAVE_RECORDS_OFFSET + EVENT_RECORD_SIZE + 4;
    EXPECT_EQ(base::LoadLE<int32_t>(bytes.data(), word), 0);
    // Files from the original platform hold addresses in both words.
    base::StoreLE<int32_t>(bytes.data(), word, 0x0badf00d);
    // Behind the 10 bytes of the section head, the word at 36 is the trail word of the first
    // particle.
    base::StoreLE<int32_t>(bytes.data(), SaveFixedSize(4) + 10 + 36, 0x0badf00d);
    ReloadScene();
    ASSERT_TRUE(SaveRestoreState(bytes, kScene));
    EXPECT_EQ(g_eventTable[1].I32(EMITTER_PARTICLES), 0);
    EXPECT_EQ(EmitterStoreAt(1)->particles[0].trail, 0u);
    // With both words set back to zero the file must equal a new capture, so the foreign values
    // have left no trace in the state.
    base::StoreLE<int32_t>(bytes.data(), word, 0);
    base::StoreLE<int32_t>(bytes.data(), SaveFixedSize(4) + 10 + 36, 0);
    EXPECT_EQ(SaveCaptureState(kScene), bytes);
}

TEST_F(SaveTest, ALoadPutsBackEverythingAndSavesAgainByteForByte) {
    LoadScene();
    const std::vector<uint8_t> saved = SaveCaptureState(kScene);
    ReloadScene();
    ASSERT_TRUE(SaveRestoreState(saved, kScene));
    EXPECT_EQ(g_globalVars[0], 7);
    // The reload filled the globals with 1, so this 0 was read from the file; a load that skipped
    // zero values would fail here.
    EXPECT_EQ(g_globalVars[1], 0);
    EXPECT_EQ(g_eventUpdateCount, 2);
    EXPECT_EQ(g_viewRect, (ViewRect{0, 0, 640, 480}));
    EXPECT_EQ(g_tileMaps[0].cells[0], 1);
    EXPECT_EQ(g_tileMaps[1].cells[3], 53);
    EXPECT_EQ(EmitterStoreAt(1)->particles[2].vy, -1.25f);
    // The comparison of whole files also covers the fields that are not checked one by one above.
    EXPECT_EQ(SaveCaptureState(kScene), saved);
}

TEST_F(SaveTest, TrailsStartAtTheSavedPosition) {
    LoadScene();
    // Trail points are not part of a save, so this stray value must not come back after the load.
    EmitterStoreAt(1)->Trail(0)[4] = {99, 99};
    const std::vector<uint8_t> saved = SaveCaptureState(kScene);
    ReloadScene();
    ASSERT_TRUE(SaveRestoreState(saved, kScene));
    const std::span<TrailPoint> trail = EmitterStoreAt(1)->Trail(0);
    // A trail length of 4 gives 5 points per slot.
    ASSERT_EQ(trail.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(trail[i].x, 10.0f) << "every point, the last one too, which a paused emitter draws";
        EXPECT_EQ(trail[i].y, 20.0f);
    }
    EXPECT_EQ(EmitterStoreAt(1)->Trail(2)[0].x, -3.0f);
}

TEST_F(SaveTest, SectionsThatDoNotMatchTheSceneKeepWhatTheSceneLoaded) {
    LoadScene();
    // The parser needs the number of maps from its caller, because the file does not hold it.
    runtime::SaveImage image = SaveParse(SaveCaptureState(kScene), 2).value();
    image.particles[0].particles.resize(2);  // the emitter has 3 slots
    // Both shapes have 12 cells, so a check of the cell count alone would let this map through.
    image.maps[0] = Map(3, 4, 1, 1);         // the loaded map is 4 x 3
    image.maps[1].sheetImage = 9;            // another tile sheet
    ReloadScene();
    // The load as a whole still succeeds: a section that does not fit is passed over by itself,
    // and the others are used.
    ASSERT_TRUE(SaveRestoreState(SaveBytes(image), kScene));
    for (const Particle& particle : EmitterStoreAt(1)->particles) EXPECT_EQ(particle.life, 0);
    EXPECT_EQ(EmitterStoreAt(3)->particles[1].x, 100.0f) << "the other emitter is restored";
    EXPECT_EQ(g_tileMaps[0].cells[0], 101);
    EXPECT_EQ(g_tileMaps[1].cells[0], 150);
}

TEST_F(SaveTest, ParticleSectionsOutsideTheTableAreIgnoredAndBadCountsRefused) {
    LoadScene();
    const std::vector<uint8_t> saved = SaveCaptureState(kScene);
    const size_t sections = SaveFixedSize(4);
    // Puts one more particle section in front of the saved ones. The count in its head and the
    // number of particles that really follow are given apart, so that the head can claim more than
    // the file holds.
    const auto withSection = [&](int32_t event, int32_t count, size_t particles) {
        std::vector<uint8_t> bytes(saved.begin(), saved.begin() + sections);
        bytes.insert(bytes.end(), {'S', 'P'});
        // The new bytes are zero: 8 for the event index and the count, then 40 for each particle.
        bytes.resize(bytes.size() + 8 + 40 * particles);
        base::StoreLE<int32_t>(bytes.data(), sections + 2, event);
        base::StoreLE<int32_t>(bytes.data(), sections + 6, count);
        bytes.insert(bytes.end(), saved.begin() + sections, saved.end());
        return bytes;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    } cases[] = {
        {"event -1", withSection(-1, 1, 1), true},
        {"event E", withSection(4, 1, 1), true},
        {"event of another kind", withSection(0, 1, 1), true},
        {"count -1", withSection(1, -1, 0), false},
        {"count beyond the file", withSection(1, 1 << 30, 0), false},
    };
    // The count 1 << 30 is chosen for more than its size: 40 * 2^30 is a multiple of 2^32, so a
    // length worked out in 32 bits would be 0 and seem to fit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReloadScene();
        const std::vector<uint8_t> before = SaveCaptureState(kScene);
        EXPECT_EQ(SaveRestoreState(c.bytes, kScene), c.ok);
        // An ignored section must not disturb those behind it, so the result equals a load of the
        // plain file; a refused file leaves the state as it was before.
        EXPECT_EQ(SaveCaptureState(kScene), c.ok ? saved : before);
    }
}

TEST_F(SaveTest, ABadFileChangesNothing) {
    LoadScene();
    const std::vector<uint8_t> saved = SaveCaptureState(kScene);
    const size_t sections = SaveFixedSize(4);
    // Counted from the end: the mark, then two headers of 32 bytes with 12 and 4 cells, 82 bytes
    // in all.
    const size_t maps = saved.size() - (2 + 32 + 12 + 32 + 4);
    std::vector<uint8_t> fewerEvents = saved;
    // The count at 404 alone is changed while the records stay, so the file contradicts both the
    // table and its own length.
    base::StoreLE<int32_t>(fewerEvents.data(), 404, 3);
    std::vector<uint8_t> moreEvents = saved;
    base::StoreLE<int32_t>(moreEvents.data(), 404, 5);
    std::vector<uint8_t> hugeEmitter = saved;
    // The slot count is the word behind the storage word of the second record; it is set to one
    // more than the largest number allowed.
    base::StoreLE<int32_t>(hugeEmitter.data(), SAVE_RECORDS_OFFSET + EVENT_RECORD_SIZE + 4 + 4,
                           EMITTER_MAX_SLOTS + 1);
    std::vector<uint8_t> negativeMap = saved;
    base::StoreLE<int32_t>(negativeMap.data(), maps + 2, -4);
    const auto cut = [&](size_t size) {
        return std::vector<uint8_t>(saved.begin(), saved.begin() + size);
    };
    // The cuts fall both inside parts and exactly between them. The cut at sections + 130, for
    // example, ends right after the first particle section, where no field is broken off but the
    // rest is missing.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t scene;
    } cases[] = {
        {"empty", {}, kScene},
        {"inside the globals", cut(100), kScene},
        {"inside the header", cut(410), kScene},
        {"inside a record", cut(SAVE_RECORDS_OFFSET + 1500), kScene},
        {"inside the trailer", cut(sections - 1), kScene},
        {"at the end of the fixed part", cut(sections), kScene},
        {"inside a particle section's head", cut(sections + 6), kScene},
        {"inside its particles", cut(sections + 10 + 45), kScene},
        {"between the sections", cut(sections + 130), kScene},
        {"before the map mark", cut(maps), kScene},
        {"inside a map header", cut(maps + 2 + 20), kScene},
        {"inside the cells", cut(saved.size() - 1), kScene},
        {"another scene", saved, kScene + 1},
        {"fewer events than the table", fewerEvents, kScene},
        {"more events than the table", moreEvents, kScene},
        {"an emitter too large to allocate", hugeEmitter, kScene},
        {"a map of negative width", negativeMap, kScene},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReloadScene();
        // A particle in an otherwise empty slot makes the storage differ from a fresh one, so a
        // load that cleared it before finding the error would be noticed.
        EmitterStoreAt(1)->particles[1] = Moving(5, 5);
        const std::vector<uint8_t> before = SaveCaptureState(kScene);
        EXPECT_FALSE(SaveRestoreState(c.bytes, c.scene));
        EXPECT_EQ(SaveCaptureState(kScene), before);
        // A refused file must not bring the game to an end either.
        EXPECT_FALSE(g_endRequested);
    }
}

TEST_F(SaveTest, OnlyTheMapsOfTheSceneAreReadAndWhatFollowsIsNotTrusted) {
    LoadScene();
    std::vector<uint8_t> bytes = SaveCaptureState(kScene);
    // The cells of a third map, from a scene that had one more, holding a phantom section.
    const uint8_t extra[] = {0x03, 0, 0, 0, 'S', 'P', 0xff, 0xff, 0xff, 0x7f, 9, 9, 9, 9, 'S', 'M'};
    // If the scan went on past the second map, it would find the "SP" in these bytes and a section
    // with a huge event index and count, and the file would be refused.
    bytes.insert(bytes.end(), std::begin(extra), std::end(extra));
    ReloadScene();
    ASSERT_TRUE(SaveRestoreState(bytes, kScene));
    EXPECT_EQ(g_tileMaps[0].cells[0], 1);
    const std::optional<runtime::SaveImage> image = SaveParse(bytes, 2);
    ASSERT_TRUE(image);
    // The bytes behind the last map are kept as the tail instead of being dropped.
    EXPECT_EQ(image->tail.size(), sizeof extra);
    EXPECT_EQ(image->particles.size(), 2u);
}

TEST_F(SaveTest, TheScanSkipsBytesBeforeASection) {
    LoadScene();
    const std::vector<uint8_t> saved = SaveCaptureState(kScene);
    const size_t sections = SaveFixedSize(4);
    std::vector<uint8_t> bytes(saved.begin(), saved.begin() + sections);
    // A stray byte, then an 'S' with a byte that names no section: both are skipped.
    bytes.insert(bytes.end(), {0x41, 'S', 'X'});
    bytes.insert(bytes.end(), saved.begin() + sections, saved.end());
    // The scan finds both real sections behind the stray bytes, and the flag records that
    // something was skipped.
    const std::optional<runtime::SaveImage> image = SaveParse(bytes, 2);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->gaps);
    EXPECT_EQ(image->particles.size(), 2u);
    // "S S P": the second 'S' is the byte after an 'S', so "P" starts nothing.
    bytes.assign(saved.begin(), saved.begin() + sections);
    bytes.insert(bytes.end(), {'S', 'S', 'P', 'S', 'M'});
    // The bytes end at the map mark, so the parser is asked for no maps.
    const std::optional<runtime::SaveImage> skipped = SaveParse(bytes, 0);
    ASSERT_TRUE(skipped);
    EXPECT_TRUE(skipped->particles.empty());
}

TEST_F(SaveTest, SavesDumpToTheSourceFormAndCompileBack) {
    LoadScene();
    // Minus zero compares equal to zero, so a dump that tested the number instead of its sign
    // would write "0" and the compiled bytes would differ.
    EmitterStoreAt(1)->particles[1].x = -0.0f;
    std::vector<uint8_t> bytes = SaveCaptureState(kScene);
    // Bytes behind the last map must survive the round trip too; they show up as the "tail" line.
    bytes.insert(bytes.end(), {1, 2, 3});
    const std::optional<std::string> source = gamedata::DumpFile(bytes, std::nullopt);
    ASSERT_TRUE(source);
    // Globals that are zero are left out, so g99 follows g0 directly.
    EXPECT_NE(source->find("save-file\nscene 4\ng0 = 7\ng99 = -12\ntail 01 02 03\n"),
              std::string::npos)
        << *source;
    // The nine numbers of a slot are life, x, y, w, h, vx, vy, heading and speed. The trail word
    // has no place in the text.
    EXPECT_NE(source->find("particle-section 1 count 3\n  slot 0: 30 10 20 4 4 0.5 -1.25 64 2\n"
                           "  slot 1: 0 -0 0 0 0 0 0 0 0\n  slot 2:"),
              std::string::npos)
        << *source;
    EXPECT_NE(source->find("\nmap-section\nmap\nwidth 4\n"), std::string::npos) << *source;
    std::string error;
    EXPECT_EQ(gamedata::CompileSource(*source, &error), bytes) << error;
}

// The scene's save-name entries: entry k names slot k.
void NameSlots(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        SceneEntry entry;
        entry.SetScene(kScene);
        entry.SetKind(SCENERES_SAVENAME);
        entry.SetText(name);
        // g_saveNames holds indices into g_sceneEntries, so the size is taken before the entry is
        // added: that is the index the entry will get.
        g_saveNames.push_back(static_cast<int32_t>(g_sceneEntries.size()));
        g_sceneEntries.push_back(entry);
    }
}

TEST_F(SaveTest, SlotsAreNamedByTheSceneOrByNumber) {
    // Only slot 0 has a name here; the other numbers, even a negative one, fall back to "save",
    // the number and ".dat".
    NameSlots({"slot-a.sav"});
    const struct {
        int32_t slot;
        const char* name;
    } cases[] = {{0, "slot-a.sav"},
                 {1, "save1.dat"},
                 {2, "save2.dat"},
                 {-1, "save-1.dat"},
                 {1000, "save1000.dat"}};
    for (const auto& c : cases) EXPECT_EQ(SaveSlotName(c.slot), c.name) << c.slot;
}

TEST_F(SaveTest, ASlotIsWrittenAndReadBackWholeInsideTheGameFolder) {
    // The entry is written with a backslash, which has to work as a folder separator: the file is
    // read back below as "saves/first.sav".
    NameSlots({"saves\\first.sav"});
    LoadScene();
    g_saveSlot = 0;
    // An empty name stands for the current slot. A missing folder makes the write fail; it is not
    // created.
    EXPECT_EQ(SaveWriteFile({}), 0) << "the folder named by the entry does not exist";
    std::filesystem::create_directory(dir_ + "/saves");
    ASSERT_EQ(SaveWriteFile({}), 1);
    const std::vector<uint8_t> saved = SaveCaptureState(kScene);
    EXPECT_EQ(Read("saves/first.sav"), std::string(saved.begin(), saved.end()));
    // Slot 3 has no entry in the scene, so the numbered name is used.
    g_saveSlot = 3;
    ASSERT_EQ(SaveWriteFile({}), 1);
    EXPECT_EQ(Read("save3.dat").size(), saved.size());

    ReloadScene();
    g_saveSlot = 0;
    ASSERT_EQ(SaveReadFile({}), 1);
    EXPECT_EQ(SaveCaptureState(kScene), saved);
    EXPECT_EQ(SaveReadFile("missing.dat"), 0);
    // Names that lead out of the game folder are refused, whether by ".." or by an absolute path.
    EXPECT_EQ(SaveWriteFile("../outside.dat"), 0);
    EXPECT_EQ(SaveWriteFile("/tmp/outside.dat"), 0);
}

TEST_F(SaveTest, AnExistingFileInAnotherCaseIsTheOneWritten) {
    LoadScene();
    Write("SAVE1.DAT", std::vector<uint8_t>{1, 2, 3});
    ASSERT_EQ(SaveWriteFile("save1.dat"), 1);
    EXPECT_EQ(Read("SAVE1.DAT").size(), SaveCaptureState(kScene).size());
    // A second file beside the first would show in the listing where the file system tells upper
    // case from lower.
    EXPECT_EQ(Listing(), std::vector<std::string>{"SAVE1.DAT"});
}

TEST_F(SaveTest, AFailedWriteKeepsTheOldFile) {
    LoadScene();
    Write("save1.dat", std::vector<uint8_t>{7, 7, 7});
    // Files may not grow beyond 1000 bytes: the save's write fails half-way.
    int32_t wrote = -1;
    // The save of this scene takes 4878 bytes, so the limit strikes after part of it is written.
    // The old file must not have been opened for overwriting by then.
    test_support::WithFileSizeLimit(1000, [&] { wrote = SaveWriteFile("save1.dat"); });
    EXPECT_EQ(wrote, 0);
    EXPECT_EQ(Read("save1.dat"), std::string("\x07\x07\x07"));
    EXPECT_EQ(Listing(), std::vector<std::string>{"save1.dat"}) << "no temporary file is left";
}

TEST_F(SaveTest, TheTemporaryStateIsWrittenOnceAndNeverWhileBusyOrQuitting) {
    LoadScene();
    const struct {
        const char* what;
        int32_t busy, quitting, saved;
        bool writes;
    } cases[] = {
        {"playing", 0, 0, 0, true},
        {"loading a scene", 1, 0, 0, false},
        {"releasing the game", 0, 1, 0, false},
        {"already written", 0, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A file from an earlier case would pass for a write of this one. In the first case there
        // may be nothing to remove, and the result is ignored.
        std::remove((dir_ + "/mrvtemp.bin").c_str());
        g_busy = c.busy;
        g_quitting = c.quitting;
        g_tempStateSaved = c.saved;
        SaveWriteTempState();
        EXPECT_EQ(platform::ResolveGameFile(kTempStateFileName).has_value(), c.writes);
        // The flag is set by a write that took place and otherwise keeps its value, so the last
        // case leaves it at 1.
        EXPECT_EQ(g_tempStateSaved, c.writes ? 1 : c.saved);
    }
}

TEST(SaveSource, SavesAreWrittenByHand) {
    const char* source = R"(save-file
scene 2
g5 = 3

event-file
[0] emitter active
  slotCount = 2

particle-section 0 count 2
  slot 1: 10 1.5 2.5 0 0 0 0 0 0

map-section
map
width 1
height 1
cells
  07
)";
    std::string error;
    const std::optional<std::vector<uint8_t>> bytes = gamedata::CompileSource(source, &error);
    ASSERT_TRUE(bytes) << error;
    // Slot 0 is not listed in the source although the section counts two; it still takes its
    // place, and the written particle is found at index 1.
    const runtime::SaveImage image = SaveParse(*bytes, 1).value();
    EXPECT_EQ(image.sceneNumber, 2);
    EXPECT_EQ(image.globals[5], 3);
    ASSERT_EQ(image.events.size(), 1u);
    ASSERT_EQ(image.particles.size(), 1u);
    EXPECT_EQ(image.particles[0].particles[1].y, 2.5f);
    EXPECT_EQ(image.maps[0].cells[0], 7);

    const struct {
        const char* source;
        const char* error;
    } bad[] = {
        {"save-file\ng100 = 1\nevent-file\nmap-section\n", "line 2: no global \"g100\""},
        {"save-file\nevent-file\nparticle-section 0 count 1\n  slot 1: 0 0 0 0 0 0 0 0 0\n"
         "map-section\n",
         "line 4:"},
        {"save-file\nevent-file\n", "expected the event part and then \"map-section\""},
        {"save-file\nmap-section\n", "map-section out of order"},
        {"save-file\nevent-file\ntail 01\nmap-section\n", "has no size and no tail"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.source);
        // Without this, a message left from the case before could satisfy the search.
        error.clear();
        EXPECT_FALSE(gamedata::CompileSource(c.source, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
