// The scene loader: the load steps, what the images are loaded as, the carry-over, the scene
// start and the unload, on small game folders written by the game-data tools.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>

#include "base/random.h"
#include "commands/save_slots.h"
#include "engine/d3d/d3d.h"
#include "engine/media/media.h"
#include "engine/system/pads.h"
#include "engine_fixture.h"
#include "image_fixtures.h"
#include "platform/files.h"
#include "runtime/data/event_file.h"
#include "runtime/data/map_file.h"
#include "runtime/data/particle_store.h"
#include "runtime/data/text_file.h"
#include "runtime/event/event_table.h"
#include "runtime/event/event_update.h"
#include "runtime/event/object_body.h"
#include "runtime/pxtone/pxtone.h"
#include "runtime/save/save_file.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_file.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/end_request.h"
#include "runtime/shell/shutdown.h"
#include "runtime/vars/globals.h"
#include "test_support.h"
#include "tools/gamedata/record_builder.h"
#include "tools/gamedata/source_form.h"
#include "tools/gamedata/writers.h"

namespace {

using namespace runtime;
using gamedata::MakeRecord;

// Draws with display type `drawFn` and names its image directly by number. The state defaults to
// active, so a test passes one only when the state itself matters.
EventRecord Object(int32_t drawFn, int32_t image, int32_t state = EVSTATE_ACTIVE) {
    EventRecord object = MakeRecord(EVKIND_OBJECT, state);
    object.SetI32(OBJ_dDrawFn, drawFn);
    object.SetI32(OBJ_dBMPID, image);
    return object;
}

// A tile map event carries no image number. It names a map, and the image is reached through that
// map's sheetImage, so MapEvent(4, 0) with map 0 on sheet 1 makes use of image 1.
EventRecord MapEvent(int32_t drawFn, int32_t map) {
    EventRecord event = MakeRecord(EVKIND_TILEMAP);
    event.SetI32(OBJ_dDrawFn, drawFn);
    TileMapView(event).SetMapNumber(map);
    return event;
}

// Gives each test a scratch folder as the game directory, helpers that write small game files into
// it, and Load and LoadAndStart to drive the loader over them. The loader works on process-wide
// globals, so a test writes its files, sets the switches it needs, loads, and then reads the same
// globals back.
class SceneLoader : public EngineTest {
protected:
    // The globals are put in the state of a scene change under way: the pending and busy flags are
    // 1, and a successful SceneStart clears both. Seed 1 fixes the random sequence. With Direct3D
    // and sound both off, a test that needs either must switch it on after this has run.
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = test_support::MakeScratchDir();
        ASSERT_TRUE(platform::SetGameDirectory(dir_));
        OpenWindow(640, 480, 16);
        g_endRequested = false;
        g_sceneNumber = 1;
        g_sceneLoadPending = 1;
        g_busy = 1;
        g_reloadStart = g_loadRequest = 0;
        g_showLoadingText = 0;
        g_quitting = g_releaseDone = g_shutdownDone = 0;
        g_randomSeed = 1;
        g_workObject = 0;
        nk4D::g_use3D = 0;
        nkSound::g_soundReady = 0;
    }
    // The scene's data goes before EngineTest's own teardown. SceneUnloadData leaves the scene
    // entries in place, since a scene can be loaded again after it, so they are cleared by hand
    // here, and the carry-over has a release call of its own.
    void TearDown() override {
        SceneUnloadData();
        SceneFreeCarryOver();
        g_sceneEntries.clear();
        nk4D::g_use3D = 0;
        nkSound::g_soundReady = 0;
        EngineTest::TearDown();
    }

    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
        test_support::WriteFile(dir_ + "/" + name, std::string(bytes.begin(), bytes.end()));
    }
    // Compiles the source text to scene.scn and reads it into the scene entries, so the scenes are
    // ready for Load. Event files, maps and images are opened only by the load steps and can be
    // written before or after this. A failed ASSERT leaves just this helper; the calling test goes
    // on.
    void WriteScene(std::string_view source) const {
        std::string error;
        const std::optional<std::vector<uint8_t>> bytes = gamedata::CompileSource(source, &error);
        ASSERT_TRUE(bytes.has_value()) << error;
        WriteBytes("scene.scn", *bytes);
        ASSERT_TRUE(SceneLoadFile("scene.scn"));
    }
    // The default trailer is a view of the whole 640 x 480 window with 0 as the colour-key word,
    // so tests that care about neither can leave it out. Writing the same name again replaces the
    // file, which the table-driven tests rely on.
    void WriteEvents(const std::string& name, std::vector<EventRecord> events,
                     EventFileTrailer trailer = {{0, 0, 640, 480}, 0}) const {
        gamedata::EventFileSource source;
        source.events = std::move(events);
        source.trailer = trailer;
        WriteBytes(name, gamedata::EventFileBytes(source));
    }
    // A 2 x 2 picture whose top-left pixel is `topLeft` (0xRRGGBB).
    void WriteImage(const std::string& name, uint32_t topLeft = 0x102030) const {
        using namespace image_fixtures;
        // The header fields are its size of 40, a width and height of 2, 24 bits per pixel and
        // compression 0. The first packed row is the top one, so `topLeft` is the pixel that a
        // top-left colour key refers to.
        WriteBytes(name, MakeBmp({40,
                                  2,
                                  2,
                                  24,
                                  0,
                                  {},
                                  {},
                                  PackRows(24, {{topLeft, 0xFFFFFF}, {0x00FF00, 0x0000FF}})}));
    }

    // Messages pile up over a test, so a case notes the count first and compares only what came
    // later. Clamping `count` to the list's size gives an empty result for a count that is too
    // large, where the bare iterator sum would run past the end.
    static std::vector<std::string> MessagesSince(size_t count) {
        const std::vector<std::string> all = MessageTexts();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size())), all.end()};
    }

    // `result` is what the last step returned, and `calls` includes that step: a load that fails
    // at once has calls 1.
    struct Loaded {
        int32_t result = 0;
        int32_t calls = 0;
    };
    // Repeats the step while it returns 0, which means there is more to do; 1 is a loaded scene
    // and -1 a failed one. The limit of 10000 turns a loader that never finishes into a result of
    // 0, which the callers' checks reject, instead of a hanging test. The scene is not started
    // here.
    static Loaded Load(int32_t scene) {
        g_sceneNumber = scene;
        Loaded loaded;
        while (loaded.calls < 10000) {
            ++loaded.calls;
            loaded.result = SceneLoadStep();
            if (loaded.result != 0) break;
        }
        return loaded;
    }
    // Starts the scene only after a load that returned 1. Tests that must look at or change
    // something between the two phases call Load and SceneStart themselves.
    static void LoadAndStart(int32_t scene) {
        const Loaded loaded = Load(scene);
        ASSERT_EQ(loaded.result, 1);
        SceneStart();
    }

    std::string dir_;
};

TEST_F(SceneLoader, ThreeImagesASoundAndAnEventFileTakeEightCalls) {
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) WriteImage(name);
    WriteEvents("e.dat", {Object(0, 0), Object(0, 1), Object(0, 2)});
    WriteScene(
        "scene-file\n[1]\n image a.bmp\n image b.bmp\n sound s.wav\n image c.bmp\n"
        " events e.dat\n[2]\n image other.bmp\n");
    g_sceneNumber = 1;
    // Scene 1 has five entries; the image of scene 2 is not counted. Two calls pass before any
    // entry is handled, the next five handle one each, and the last one returns 1 and sets state
    // and handled back to 0: 2 + 5 + 1 = 8 calls.
    const struct {
        int32_t result, state, handled;
    } expected[] = {{0, 3, 0}, {0, 4, 0}, {0, 5, 1}, {0, 5, 2},
                    {0, 5, 3}, {0, 5, 4}, {0, 6, 5}, {1, 0, 0}};
    for (size_t call = 0; call < std::size(expected); ++call) {
        EXPECT_EQ(SceneLoadStep(), expected[call].result) << "call " << call + 1;
        const SceneLoadProgress progress = SceneLoadStatus();
        EXPECT_EQ(progress.state, expected[call].state) << "call " << call + 1;
        EXPECT_EQ(progress.handled, expected[call].handled) << "call " << call + 1;
        // The eighth call has already reset the progress, so the total of 5 is required only of
        // the seven calls before it.
        if (call < 7) {
            EXPECT_EQ(progress.total, 5) << "call " << call + 1;
        }
    }
    EXPECT_EQ(g_eventCount, 3);
    EXPECT_EQ(g_sceneImageCount, 3);
    // Images are numbered among themselves, not by scene entry. c.bmp is image 2 although the
    // sound before it makes it entry 3, and g_sceneTextures keeps that entry index beside the
    // texture.
    for (int32_t n = 0; n < 3; ++n) {
        EXPECT_NE(SceneImage(n), 0) << n;
        EXPECT_EQ(SceneImageCopy(n), 0) << "display type 0 needs no second copy";
    }
    EXPECT_EQ(g_sceneTextures[2].entry, 3) << "the index of the image's scene entry";
    EXPECT_EQ(g_sceneSounds, std::vector<int32_t>{-1});
    EXPECT_FALSE(g_endRequested) << "without a sound device the game runs silent";
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(SceneLoader, ASceneThatCannotLoadGivesMinusOneAndTheMessageWithItsNumber) {
    WriteImage("a.bmp");
    WriteEvents("e.dat", {Object(0, 0)});
    EventRecord hugeEmitter = MakeRecord(EVKIND_EMITTER);
    // One slot over the limit, in a file that is otherwise well formed, so the refusal comes from
    // preparing the particle storage and not from a file that cannot be found.
    EmitterView(hugeEmitter).SetSlotCount(EMITTER_MAX_SLOTS + 1);
    WriteEvents("huge.dat", {Object(0, 0), hugeEmitter});
    // `calls` tells how far the load got. A scene without an event file of its own ends in the
    // first call, before anything is read: scene 3 has only an image, though scene 1 has events. A
    // missing or refused file ends it in the second call, with the reader's own message shown
    // first.
    const struct {
        const char* source;
        int32_t scene;
        int32_t calls;
        std::vector<std::string> messages;  // before the scene's own message
    } cases[] = {
        {"scene-file\n[1]\n events e.dat\n[3]\n image a.bmp\n", 3, 1, {}},
        {"scene-file\nlast -1\n[1]\n events e.dat\n", 1, 1, {}},  // N < 0: no entries
        {"scene-file\n[2]\n events missing.dat\n", 2, 2, {kEventFileMessage}},
        // A missing map gives its own box and then ends the scene, as the event files do.
        {"scene-file\n[4]\n map none.map\n events e.dat\n image a.bmp\n", 4, 2, {kMapFileMessage}},
        // Particle storage refused for an emitter's sizes ends the scene before any image.
        {"scene-file\n[5]\n events huge.dat\n image a.bmp\n", 5, 2, {kEventFileMessage}},
    };
    // g_endRequested is lowered for every case because the one before has raised it. The number in
    // the expected message is the one that Load put in g_sceneNumber.
    for (const auto& c : cases) {
        const size_t before = MessageTexts().size();
        g_endRequested = false;
        WriteScene(c.source);
        const Loaded loaded = Load(c.scene);
        EXPECT_EQ(loaded.result, -1) << c.source;
        EXPECT_EQ(loaded.calls, c.calls) << c.source;
        EXPECT_EQ(SceneLoadStatus().state, 0) << "the next load starts afresh";
        SceneShowLoadFailure();
        std::vector<std::string> messages = c.messages;
        messages.push_back(
            "シーン:#" + std::to_string(c.scene) +
            " のイベントファイルの呼び出しに失敗しました。\nアプリケーションを終了します。");
        EXPECT_EQ(MessagesSince(before), messages) << c.source;
        EXPECT_TRUE(g_endRequested);
    }
}

TEST_F(SceneLoader, ImageUseFollowsTheDisplayTypes) {
    // No files are loaded in this test. The map table is filled by hand with one map whose sheet
    // is image 1, so MapEvent(n, 0) and Object(n, 1) both aim at the middle one of three images.
    g_tileMaps = {TileMap{}};
    g_tileMaps[0].sheetImage = 1;
    // Types 0, 15 and 39 need the plain image only; 2, 49 and -1 need a second copy too; 27 and 28
    // add a texture, with or without 3D. Types 35 and 48 need nothing but a texture, and 37 and 40
    // need nothing. For tile maps the 3D switch decides: type 4 asks for a texture with it and for
    // the plain image without it.
    const struct {
        EventRecord event;
        bool use3D;
        uint8_t bits;  // of image 1
    } cases[] = {
        {Object(0, 1), false, IMGUSE_2D},
        {Object(15, 1), false, IMGUSE_2D},
        {Object(39, 1), true, IMGUSE_2D},
        {Object(27, 1), false, IMGUSE_2D | IMGUSE_COPY | IMGUSE_TEXTURE},
        {Object(28, 1), true, IMGUSE_2D | IMGUSE_COPY | IMGUSE_TEXTURE},
        {Object(35, 1), false, IMGUSE_TEXTURE},
        {Object(48, 1), true, IMGUSE_TEXTURE},
        {Object(37, 1), true, 0},
        {Object(40, 1), false, 0},
        {Object(2, 1), false, IMGUSE_2D | IMGUSE_COPY},
        {Object(49, 1), false, IMGUSE_2D | IMGUSE_COPY},
        {Object(-1, 1), false, IMGUSE_2D | IMGUSE_COPY},
        {MapEvent(4, 0), true, IMGUSE_TEXTURE},
        {MapEvent(5, 0), true, IMGUSE_TEXTURE},
        {MapEvent(4, 0), false, IMGUSE_2D},
        {MapEvent(0, 0), true, IMGUSE_2D},
        // Numbers outside the scene's images and maps are skipped.
        {Object(0, 3), false, 0},
        {Object(0, -1), false, 0},
        {MapEvent(0, 1), false, 0},
        {MapEvent(0, -1), false, 0},
        {[] {
             // The record holds the same type and image words as Object(0, 1), and only its kind
             // differs. It must mark nothing, so the kind has to be looked at before the image
             // number is believed.
             EventRecord layer = Object(0, 1);
             layer.SetKind(EVKIND_LAYER);
             return layer;
         }(),
         false, 0},
    };
    for (const auto& c : cases) {
        nk4D::g_use3D = c.use3D ? 1 : 0;
        EventTableReplace({c.event});
        // The argument is the number of images, and the result has one byte of flags for each.
        // Images 0 and 2 must stay 0, which would show a mark that landed one place off.
        const std::vector<uint8_t> use = SceneImageUse(3);
        ASSERT_EQ(use.size(), 3u);
        EXPECT_EQ(use[1], c.bits) << "kind " << c.event.Kind() << " type "
                                  << c.event.I32(OBJ_dDrawFn) << " 3D " << c.use3D;
        EXPECT_EQ(use[0] | use[2], 0);
    }
    // Sheet 3 is the first number past images 0 to 2. The map itself exists here, so this tests
    // the limit on the image, where MapEvent(0, 1) above tests the limit on the map.
    g_tileMaps[0].sheetImage = 3;
    EventTableReplace({MapEvent(0, 0)});
    EXPECT_EQ(SceneImageUse(3), std::vector<uint8_t>(3, 0)) << "a sheet outside the images";
}

TEST_F(SceneLoader, ImagesLoadAsTheirEntryKindAndUseAsk) {
    WriteImage("a.bmp");
    // What is loaded depends on both the entry kind and the use. Type 27 asks for all three forms,
    // yet an `image` entry gives the two draw objects only, and `image3d` adds the texture only
    // while 3D is on. Type 35 wants just a texture, so without 3D, or from an `image` entry,
    // nothing is loaded.
    const struct {
        const char* kind;
        int32_t drawFn;
        bool use3D;
        bool first, copy, texture;
    } cases[] = {
        {"image", 0, false, true, false, false},     {"image", 50, false, true, true, false},
        {"image", 27, true, true, true, false},      {"image", 35, true, false, false, false},
        {"image3d", 0, false, true, false, false},   {"image3d", 27, true, true, true, true},
        {"image3d", 27, false, true, true, false},   {"image3d", 35, true, false, false, true},
        {"image3d", 35, false, false, false, false}, {"image", 37, false, false, false, false},
        {"image3d", 40, true, false, false, false},
    };
    for (const auto& c : cases) {
        nk4D::g_use3D = c.use3D ? 1 : 0;
        WriteEvents("e.dat", {Object(c.drawFn, 0)});
        WriteScene(std::string("scene-file\n[1]\n ") + c.kind + " a.bmp\n events e.dat\n");
        ASSERT_EQ(Load(1).result, 1);
        const std::string label = std::string(c.kind) + " type " + std::to_string(c.drawFn) +
                                  " 3D " + std::to_string(c.use3D);
        EXPECT_EQ(SceneImage(0) != 0, c.first) << label;
        EXPECT_EQ(SceneImageCopy(0) != 0, c.copy) << label;
        EXPECT_EQ(g_sceneTextures[0].texture != 0, c.texture) << label;
        // The entry keeps its image number even when nothing was loaded for it, as with type 37;
        // otherwise the numbers of later images would shift.
        EXPECT_EQ(g_sceneImageCount, 1);
        if (c.first && c.copy) {
            EXPECT_NE(SceneImage(0), SceneImageCopy(0)) << "two draw objects";
        }
    }
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(SceneLoader, CarryOverGoesByIndexToRunningEventsAndKeptArraysToArrays) {
    // A NaN with a low bit set in its payload. A NaN does not compare equal to itself, so the word
    // is stored and checked as an integer, which also shows that the carry-over keeps every bit.
    const uint32_t nanPayload = 0x7fc00001u;
    std::vector<EventRecord> old(30);
    // Makes a sender with cDataCp set and b0 as its mark, in most cases its own index, so a value
    // that lands in the wrong event can be traced. Note the argument order: state comes before
    // kind here, the reverse of MakeRecord.
    const auto carried = [](int32_t state, int32_t kind, int32_t b0) {
        EventRecord event = MakeRecord(kind, state);
        event.SetI32(OBJ_cDataCp, 1);
        event.SetI32(OBJ_b0, b0);
        return event;
    };
    old[12] = carried(EVSTATE_ACTIVE, EVKIND_OBJECT, 5);
    old[12].SetI32(OBJ_f0, static_cast<int32_t>(nanPayload));
    // Offsets are in bytes and each variable is 4 bytes long, so these two lines set i63 and l31,
    // far into their blocks; a copy that stopped early would miss them.
    old[12].SetI32(OBJ_i0 + 4 * 63, -9);
    old[12].SetI32(OBJ_l0 + 4 * 31, 77);
    old[12].SetI32(OBJ_dZoom, 123);  // not a carried word
    old[3] = carried(EVSTATE_ACTIVE, EVKIND_EMITTER, 3);
    old[4] = carried(EVSTATE_ACTIVE, EVKIND_OBJECT, 4);
    old[4].SetI32(OBJ_cDataCp, 0);
    // One below 300, the lowest state that takes part. The same limit is tried on the receiving
    // side by the loop below.
    old[5] = carried(299, EVKIND_OBJECT, 5);
    old[6] = carried(EVSTATE_STOPPED, EVKIND_SCRIPT, 6);  // any kind but the emitters
    old[14] = carried(EVSTATE_ACTIVE, EVKIND_OBJECT, 14);
    // The new file has 15 events, so index 25 has no receiver and must be skipped without a write
    // past the table.
    old[25] = carried(EVSTATE_ACTIVE, EVKIND_OBJECT, 25);  // past the new table
    std::vector<float> values(256);
    // Slot k holds k + 0.5, so slot 255 is 255.5 and slot 1 is 1.5. None of the values is 0, which
    // leaves 0 to mean that nothing was carried.
    for (size_t k = 0; k < values.size(); ++k) values[k] = static_cast<float>(k) + 0.5f;
    gamedata::SetArray(old, 10, values);
    gamedata::SetArray(old, 8, values);
    gamedata::SetArray(old, 2, values);
    // The state is set after SetArray has filled the record. Array 2 is left without the kept
    // state: its receiver is an array too, so only the sender's state can hold it back.
    old[10].SetState(EVSTATE_KEPT_ARRAY);
    old[8].SetState(EVSTATE_KEPT_ARRAY);  // the new index 8 is no array
    WriteEvents("old.dat", old);

    // Both passes use the same old scene and differ only in the state of event 12 in the new one:
    // stopped receives the carried words, 299 does not.
    for (const int32_t receiverState : {EVSTATE_STOPPED, 299}) {
        std::vector<EventRecord> fresh(15);
        for (int32_t i : {3, 4, 5, 6, 8, 14})
            fresh[i] = MakeRecord(i == 3 ? EVKIND_EMITTER : EVKIND_OBJECT);
        fresh[6].SetKind(EVKIND_SCRIPT);
        fresh[12] = MakeRecord(EVKIND_OBJECT, receiverState);
        // The old event 12 has 0 in b1. Starting the receiver at 100 tells a copied zero apart
        // from a word that was never touched.
        fresh[12].SetI32(OBJ_b0 + 4, 100);
        fresh[10] = MakeRecord(EVKIND_ARRAY, EVSTATE_ACTIVE);
        fresh[2] = MakeRecord(EVKIND_ARRAY, EVSTATE_ACTIVE);
        WriteEvents("new.dat", fresh);
        WriteScene("scene-file\n[1]\n events old.dat\n[2]\n events new.dat\n");
        // Scene 1 has to be started and still be in the event table when scene 2 is loaded,
        // because the values come from the running events and not from old.dat.
        LoadAndStart(1);
        LoadAndStart(2);
        ASSERT_EQ(g_eventCount, 15);
        const EventRecord& e12 = g_eventTable[12];
        if (receiverState == EVSTATE_STOPPED) {
            EXPECT_EQ(static_cast<uint32_t>(e12.I32(OBJ_f0)), nanPayload) << "exact bits";
            EXPECT_EQ(e12.I32(OBJ_b0), 5);
            EXPECT_EQ(e12.I32(OBJ_b0 + 4), 0) << "every carried word is copied, zeros too";
            EXPECT_EQ(e12.I32(OBJ_i0 + 4 * 63), -9);
            EXPECT_EQ(e12.I32(OBJ_l0 + 4 * 31), 77);
        } else {
            EXPECT_EQ(e12.I32(OBJ_b0), 0) << "a receiver below 300 keeps its own";
            EXPECT_EQ(e12.I32(OBJ_b0 + 4), 100);
        }
        EXPECT_EQ(e12.I32(OBJ_dZoom), 0);
        EXPECT_EQ(g_eventTable[3].I32(OBJ_b0), 0) << "emitters carry nothing";
        EXPECT_EQ(g_eventTable[4].I32(OBJ_b0), 0) << "cDataCp 0";
        EXPECT_EQ(g_eventTable[5].I32(OBJ_b0), 0) << "state 299 in the old scene";
        EXPECT_EQ(g_eventTable[6].I32(OBJ_b0), 6);
        EXPECT_EQ(g_eventTable[14].I32(OBJ_b0), 14);
        EXPECT_EQ(ArrayView(g_eventTable[10]).Slot(255), 255.5f);
        EXPECT_EQ(g_eventTable[10].State(), EVSTATE_ACTIVE) << "the new file's state";
        EXPECT_EQ(g_eventTable[10].Kind(), EVKIND_ARRAY);
        EXPECT_EQ(ArrayView(g_eventTable[2]).Slot(1), 0.0f) << "an array not kept (state 400)";
        EXPECT_EQ(g_eventTable[8].I32(0), 0) << "into an array only";
        SceneUnloadData();
    }
}

TEST_F(SceneLoader, EveryLoadRestartsTheRandomSequenceFromTheSeed) {
    WriteEvents("e.dat", {Object(0, 0)});
    WriteScene("scene-file\n[1]\n events e.dat\n");
    LoadAndStart(1);
    // With seed 1 these are the first three values of the Visual C++ runtime's rand, a sequence
    // that anything drawing a number during the load or the start would shift.
    for (const int32_t value : {41, 18467, 6334}) EXPECT_EQ(base::g_random.Next(), value);
    EXPECT_EQ(g_framePhase, 1);
    // Lowered by hand so that the 1 expected at the end has to come from the second start. The
    // numbers drawn above must not matter either: the new seed begins a new sequence, which a
    // separate generator follows step by step.
    g_framePhase = 0;
    g_randomSeed = 12345;
    LoadAndStart(1);
    base::Random expected;
    expected.Seed(12345);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(base::g_random.Next(), expected.Next());
    EXPECT_EQ(g_framePhase, 1);
}

TEST_F(SceneLoader, ColourKeysFollowTheModeOfTheEventFile) {
    WriteImage("a.bmp", 0x102030);
    // A key that no mode sets. It is put on every object before the scene starts, so one that
    // still has it afterwards was left alone, which is what the unknown mode 3 must do.
    constexpr int32_t kPreset = 0x0F0F0F;
    constexpr int32_t kColour = 0x332211;  // COLORREF of red 0x11, green 0x22, blue 0x33
    // In top-left mode the images take the marker for their own corner pixel, while the work
    // object, which has no picture of its own, takes the colour stored in the file.
    const struct {
        uint32_t mode;
        int32_t images, work;
    } cases[] = {
        {COLORKEY_BLACK, 0, 0},
        {COLORKEY_TOP_LEFT, nkDraw::kTopLeftKey, kColour},
        {COLORKEY_RGB, kColour, kColour},
        {3, kPreset, kPreset},
    };
    for (const auto& c : cases) {
        // The low byte of the word is the mode and the three bytes above it are red, green and
        // blue: 0x33221100 shifted right by 8 is 0x332211, which is kColour. Display type 50 is
        // used because it makes the loader create both the image and its copy.
        WriteEvents("e.dat", {Object(50, 0)}, {{0, 0, 640, 480}, c.mode | 0x33221100u});
        WriteScene("scene-file\n[1]\n image a.bmp\n events e.dat\n");
        g_workObject = nkDraw::CreateObject(8, 8, nkDraw::DOKIND_SYSTEM);
        // Loading and starting are kept apart because the keys are applied by SceneStart. The
        // preset has to go in after the objects exist and before the start.
        ASSERT_EQ(Load(1).result, 1);
        for (int32_t slot : {SceneImage(0), SceneImageCopy(0), g_workObject}) {
            ASSERT_NE(slot, 0);
            nkDraw::SetColorKey(slot, kPreset);
        }
        SceneStart();
        EXPECT_EQ(nkDraw::g_drawObjects[SceneImage(0)].colorKey, c.images) << "mode " << c.mode;
        EXPECT_EQ(nkDraw::g_drawObjects[SceneImageCopy(0)].colorKey, c.images) << "mode " << c.mode;
        EXPECT_EQ(nkDraw::g_drawObjects[g_workObject].colorKey, c.work) << "mode " << c.mode;
        EXPECT_EQ(nkDraw::g_drawObjects[nkDraw::DRAWSLOT_WORK].colorKey, 0)
            << "copies the scene does not need are not keyed";
        nkDraw::ReleaseObject(g_workObject);
    }
}

TEST_F(SceneLoader, TheClipIsTheViewCutToTheScreenAndTheViewportIsNot) {
    // The view sticks out on all four sides. The clip cuts it to the window, with left and top
    // raised from -10 to 0, right 700 lowered to 640 and bottom 500 to 480; the 3D viewport takes
    // the four numbers as they are.
    WriteEvents("e.dat", {Object(0, 0)}, {{-10, -10, 700, 500}, 0});
    WriteScene("scene-file\n[1]\n events e.dat\n");
    nk4D::g_use3D = 1;
    nk4D::g_viewport = {};
    LoadAndStart(1);
    EXPECT_EQ((base::Rect{nkDraw::g_clipLeft, nkDraw::g_clipTop, nkDraw::g_clipRight,
                          nkDraw::g_clipBottom}),
              (base::Rect{0, 0, 640, 480}));
    EXPECT_EQ(nk4D::g_viewport, (base::Rect{-10, -10, 700, 500}));
    EXPECT_EQ(g_eventFlats.size(), 1u) << "with Direct3D every event has a flat entry";
}

TEST_F(SceneLoader, FlatsAreMadeFromTheTexturesOfTheEventsImages) {
    WriteImage("t.bmp");
    WriteImage("p.bmp");
    test_support::WriteFile(dir_ + "/m.map", [] {
        TileMap map;
        map.sheetImage = 0;
        const std::vector<uint8_t> bytes = gamedata::MapFileBytes(map);
        return std::string(bytes.begin(), bytes.end());
    }());
    // Image 0 is an image3d entry with a texture and image 1 a plain one without. Image 2 and map
    // 1 do not exist, so events 4 and 7 point past the ends of their tables.
    WriteEvents("e.dat", {Object(27, 0), Object(35, 0), Object(0, 0), MapEvent(4, 0), Object(35, 2),
                          Object(27, 1), Object(35, 1), MapEvent(5, 1)});
    WriteScene("scene-file\n[1]\n image3d t.bmp\n image p.bmp\n map m.map\n events e.dat\n");
    nk4D::g_use3D = 1;
    LoadAndStart(1);
    const int32_t texture = g_sceneTextures[0].texture;
    ASSERT_NE(texture, 0);
    ASSERT_EQ(g_sceneTextures[1].texture, 0) << "a plain image has no texture";
    // nullopt means the event has no flat, and 0 a flat without a texture. Type 27 on the plain
    // image gets no flat (event 5), while type 35 on it gets an untextured one (event 6). Event 3
    // finds the texture through map 0 and its sheet, and event 2 is of a type that uses none.
    const std::optional<int32_t> expected[] = {
        texture, texture, std::nullopt, texture, std::nullopt, std::nullopt, 0, std::nullopt};
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(SceneEventFlatTexture(i), expected[i]) << i;
    EXPECT_EQ(SceneEventFlatTexture(8), std::nullopt);
    EXPECT_EQ(g_eventFlats.size(), 8u);

    // The textured scene is unloaded before 3D is switched off, so the second load begins without
    // textures from the first, and the 0 below shows that none was made.
    SceneUnloadData();
    nk4D::g_use3D = 0;
    LoadAndStart(1);
    EXPECT_TRUE(g_eventFlats.empty()) << "no flats without Direct3D";
    EXPECT_EQ(g_sceneTextures[0].texture, 0);
}

TEST_F(SceneLoader, ALaterEventFileOrTextReplacesTheEarlierOne) {
    // The counts differ on purpose: 5 events and 2 messages mean the later file replaced the
    // earlier one, where appending would give 8 and 3.
    WriteEvents("a.dat", std::vector<EventRecord>(3, Object(0, 0)));
    WriteEvents("b.dat", std::vector<EventRecord>(5, Object(0, 0)));
    WriteBytes("a.txt", gamedata::TextFileBytes({false, {"x"}, ""}));
    WriteBytes("b.txt", gamedata::TextFileBytes({false, {"p", "q"}, ""}));
    WriteScene("scene-file\n[1]\n events a.dat\n text a.txt\n events b.dat\n text b.txt\n");
    LoadAndStart(1);
    EXPECT_EQ(g_eventCount, 5);
    ASSERT_EQ(TextCount(), 2);
    EXPECT_EQ(*TextMessage(1), "q");
}

TEST_F(SceneLoader, MusicSoundsAndNamesFillTheirTables) {
    WriteEvents("e.dat", {Object(0, 0)});
    const std::string longName(128, 'm');
    // The entries are interleaved because each kind is numbered by itself: b.sav is save name 1
    // although a font and an event file stand before it. The last entry has a kind number the
    // loader does not use and must pass without an error.
    WriteScene(
        "scene-file\n[1]\n music bgm.ogg\n music \"tune.PTTUNE\"\n music song.mid\n"
        " save-name a.sav\n font \"ＭＳ ゴシック\"\n events e.dat\n save-name b.sav\n"
        " music \"" +
        longName + "\"\n sound s.wav\n 1234 ignored\n");
    LoadAndStart(1);
    ASSERT_EQ(g_musicEntries.size(), 4u);
    // The type follows the file name's extension, whatever its case, as tune.PTTUNE shows. None of
    // these files exists, yet every entry keeps its place with an empty slot, so the numbers used
    // by events stay right. Names are cut to 127 characters.
    EXPECT_EQ(g_musicEntries[0].type, MUSICTYPE_OGG);
    EXPECT_EQ(g_musicEntries[0].oggSlot, -1) << "no sound device";
    EXPECT_EQ(g_musicEntries[1].type, MUSICTYPE_PXTONE);
    EXPECT_EQ(g_musicEntries[1].name, "tune.PTTUNE");
    EXPECT_EQ(g_musicEntries[2].type, MUSICTYPE_MEDIA);
    EXPECT_EQ(g_musicEntries[2].mediaSlot, nkMedia::kNoPlayer) << "nothing could play it";
    EXPECT_EQ(g_musicEntries[3].name, std::string(127, 'm'));
    EXPECT_EQ(SceneSaveName(1), "b.sav");
    EXPECT_EQ(SceneSaveName(2), std::nullopt);
    // The scene source is UTF-8, but the name comes back in Shift-JIS: two bytes for each of the
    // six full-width characters and 0x20 for the space, 13 bytes in all.
    EXPECT_EQ(SceneFontName(0), "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e");
    EXPECT_EQ(SceneSound(0), -1);
    EXPECT_EQ(SceneMusic(4), nullptr);
    EXPECT_FALSE(g_endRequested);
    EXPECT_EQ(g_busy, 0);
    EXPECT_EQ(g_sceneLoadPending, 0);
}

TEST_F(SceneLoader, ASoundTheDeviceCannotLoadEndsTheGameAtTheSceneStart) {
    WriteEvents("e.dat", {Object(0, 0)});
    WriteScene("scene-file\n[1]\n sound s.wav\n events e.dat\n");
    // The test writes no s.wav. With the device marked ready, a sound that fails to load is an
    // error and raises the end request, but the steps still run to the end. SceneStart then sees
    // the request, releases the game data and leaves g_busy at 1, so the scene never begins.
    nkSound::g_soundReady = 1;
    ASSERT_EQ(Load(1).result, 1) << "loading goes on";
    EXPECT_TRUE(g_endRequested);
    SceneStart();
    EXPECT_EQ(g_sceneLoadPending, 0);
    EXPECT_EQ(g_busy, 1);
    EXPECT_EQ(g_eventTable, nullptr) << "the game data is released";
    EXPECT_TRUE(g_sceneEntries.empty());
}

TEST_F(SceneLoader, ARequestedStateThatCannotBeReadEndsTheGame) {
    WriteEvents("e.dat", {Object(0, 0)});
    // Neither a temporary state nor a save file was written, so each read fails. With both
    // requested the reload comes first and ends the game, which leaves g_loadRequest at 1 because
    // the load was never reached.
    const struct {
        int32_t reload, load;
        const char* message;
    } cases[] = {
        {1, 0, kTempStateReadMessage},
        {0, 1, kSaveReadMessage},
        {1, 1, kTempStateReadMessage},  // the temporary state first, and only it
    };
    for (const auto& c : cases) {
        const size_t before = MessageTexts().size();
        g_endRequested = false;
        g_sceneLoadPending = g_busy = 1;
        g_quitting = g_releaseDone = g_shutdownDone = 0;  // the shutdown chain runs again
        // Ending the game empties the scene entries, so the scene file has to be read again for
        // every case.
        WriteScene("scene-file\n[1]\n events e.dat\n");
        g_reloadStart = c.reload;
        g_loadRequest = c.load;
        LoadAndStart(1);
        EXPECT_EQ(MessagesSince(before), std::vector<std::string>{c.message});
        EXPECT_TRUE(g_endRequested);
        EXPECT_EQ(g_reloadStart, 0);
        EXPECT_EQ(g_loadRequest, c.reload ? c.load : 0);
        EXPECT_EQ(g_sceneLoadPending, 0);
        EXPECT_EQ(g_eventTable, nullptr);
        g_loadRequest = 0;
    }
}

// A load request reads the slot once the scene has loaded afresh; the globals outlive every
// scene change.
TEST_F(SceneLoader, ASavedStateComesBackAfterTheSceneLoadsAndTheGlobalsStay) {
    WriteEvents("one.dat", {Object(0, 0), Object(0, 0)});
    WriteEvents("two.dat", {Object(0, 0)});
    WriteScene("scene-file\n[1]\n events one.dat\n[2]\n events two.dat\n");
    LoadAndStart(1);
    g_eventTable[1].SetI32(OBJ_i0, 77);
    // The global is 9 in the save file and 12 afterwards. Finding 12 after scene 2 shows that a
    // scene change leaves it alone; finding 9 after the load shows that it came from the file.
    g_globalVars[3] = 9;
    g_saveSlot = 2;
    ASSERT_EQ(SaveWriteFile({}), 1);

    g_globalVars[3] = 12;
    // The start of the last scene cleared both flags. They are raised again, as a scene change
    // does, before the next load.
    g_sceneLoadPending = g_busy = 1;
    LoadAndStart(2);
    EXPECT_EQ(g_globalVars[3], 12);
    EXPECT_EQ(g_eventCount, 1);

    g_sceneLoadPending = g_busy = 1;
    g_loadRequest = 1;
    LoadAndStart(1);
    EXPECT_FALSE(g_endRequested);
    EXPECT_EQ(g_loadRequest, 0);
    EXPECT_EQ(g_eventTable[1].I32(OBJ_i0), 77);
    EXPECT_EQ(g_globalVars[3], 9);
    // No scene change clears the globals and this fixture's SetUp does not either, so the test
    // puts them back itself for the tests that follow.
    g_globalVars.fill(0);
    g_saveSlot = 0;
}

// The load command names the file from the scene that asks; the next scene names its slots
// otherwise, and the scene start reads the file named then.
TEST_F(SceneLoader, ALoadReadsTheFileItsSlotNamedWhenItWasAskedFor) {
    WriteEvents("one.dat", {Object(0, 0)});
    WriteEvents("two.dat", {Object(0, 0), Object(0, 0)});
    WriteScene(
        "scene-file\n[1]\n events one.dat\n save-name one.sav\n"
        "[2]\n events two.dat\n save-name two.sav\n");
    LoadAndStart(1);
    g_eventTable[0].SetI32(OBJ_i0, 55);
    ASSERT_EQ(SaveWriteFile("two.sav"), 1);  // scene 1, in the file that scene 2 names slot 0

    g_sceneLoadPending = g_busy = 1;
    LoadAndStart(2);
    // Asks for slot 0, which is two.sav while scene 2 runs. The scene number 1 comes out of that
    // file, and the name is kept for the start. Once scene 1 has loaded, slot 0 means one.sav,
    // which was never written, so only the kept name can bring back the 55.
    commands::EvCmdLoadGame(0, 0, 0, 0, 0);
    ASSERT_EQ(g_sceneLoadPending, 1);
    ASSERT_EQ(g_sceneNumber, 1);
    LoadAndStart(1);
    EXPECT_FALSE(g_endRequested);
    EXPECT_EQ(g_loadRequest, 0);
    EXPECT_EQ(g_loadFileName, "");
    EXPECT_EQ(g_eventTable[0].I32(OBJ_i0), 55);
}

TEST_F(SceneLoader, AnUnloadReleasesAHalfLoadedSceneAndClearsTheHeldInput) {
    for (const char* name : {"a.bmp", "b.bmp"}) WriteImage(name);
    WriteEvents("e.dat", {Object(50, 0), Object(50, 1)});
    WriteScene("scene-file\n[1]\n image a.bmp\n events e.dat\n image b.bmp\n music m.ogg\n");
    g_sceneNumber = 1;
    // Two calls prepare and the third handles the first entry, so a.bmp is loaded and b.bmp is
    // not: a load stopped halfway.
    for (int call = 0; call < 3; ++call) ASSERT_EQ(SceneLoadStep(), 0);
    ASSERT_NE(SceneImage(0), 0);
    ASSERT_EQ(SceneImage(1), 0);
    // The slot number is noted now because the image table is empty after the unload, and the draw
    // object has to be looked up directly.
    const int32_t loaded = SceneImage(0);

    // Everything held is given a value other than 0, and so are things the unload must leave, such
    // as axis 2 and a mask, so clearing too much shows as well as clearing too little.
    g_heldKeys.up = g_heldKeys.c = 1;
    g_padByteMemory = 9;
    nkSystem::PadState& pad = nkSystem::g_padStates[1];
    pad.SetAxis(0, 500);
    pad.SetAxis(2, 700);
    pad.SetVirtual(3, 1);
    pad.SetMask(2, 0x10);
    SceneUnloadData();
    EXPECT_EQ(nkDraw::ObjectSurface(loaded), nullptr);
    EXPECT_TRUE(g_sceneImages.empty());
    EXPECT_TRUE(g_musicEntries.empty());
    EXPECT_EQ(g_eventTable, nullptr);
    EXPECT_EQ(g_heldKeys.up | g_heldKeys.c | g_padByteMemory, 0);
    EXPECT_EQ(pad.Axis(0), 0);
    EXPECT_EQ(pad.Virtual(3), 0);
    EXPECT_EQ(pad.Axis(2), 700) << "only X and Y are cleared";
    EXPECT_EQ(pad.Mask(2), 0x10) << "the assignments stay";

    // The loader was left in the middle: the next load starts from the beginning.
    EXPECT_EQ(Load(1).result, 1);
    EXPECT_NE(SceneImage(1), 0);
}

TEST_F(SceneLoader, AnUnloadStopsAndReleasesTheTune) {
    const std::string library = std::string(MORV_FAKE_PXTONE_DIR) + "/complete/libpxtone.so";
    ASSERT_TRUE(PxtoneBindFrom(library));
    // RTLD_NOLOAD returns a handle only if the library is already in the process. It is therefore
    // the copy that PxtoneBindFrom bound, and the log read here is the one its functions write.
    // The handle counts as a reference, which dlclose gives back.
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    const auto log = reinterpret_cast<const char* (*)()>(::dlsym(handle, "fake_pxtone_log"));
    // Binding may itself have called into the library, so the log is emptied just before the
    // unload. The order in it matters: the tune is stopped before it is released.
    reinterpret_cast<void (*)()>(::dlsym(handle, "fake_pxtone_reset_log"))();
    SceneUnloadData();
    EXPECT_STREQ(log(), "Stop;TuneRelease;");
    ::dlclose(handle);
    PxtoneUnbind();
}

TEST_F(SceneLoader, AGameFolderCompiledFromSourceLoadsSceneByScene) {
    const std::string root = test_support::MakeScratchDir();
    std::filesystem::create_directories(root + "/src/img");
    // Scene 0 holds the settings, and scenes 1 and 2 share one picture. Scene 2 spells its path in
    // capitals and with backslashes, so it loads only if names are matched regardless of case and
    // separator.
    test_support::WriteFile(root + "/src/scene.scn.src",
                            "scene-file\n"
                            "[0]\n  title \"デモ\"\n  width 320\n  height 240\n"
                            "[1]\n  image \"img\\\\back.bmp\"\n  map \"stage.map\"\n"
                            "  events \"stage1.dat\"\n  text \"talk.txt\"\n"
                            "[2]\n  events \"stage2.dat\"\n  image \"IMG\\\\BACK.BMP\"\n");
    // Event 0 offers its variables with cDataCp = 1, and b3 = 42 is the value to follow. Event 0
    // of the second file is stopped, a state that still receives, and its type 50 asks for a
    // second copy of the image.
    test_support::WriteFile(root + "/src/stage1.dat.src",
                            "event-file\nview 0 0 320 240\ncolor-key top-left\n"
                            "[0] object active\n  dDrawFn = 0\n  cDataCp = 1\n  b3 = 42\n"
                            "[1] tilemap active\n  mapNumber = 0\n");
    test_support::WriteFile(root + "/src/stage2.dat.src",
                            "event-file\nview 0 0 320 240\n"
                            "[0] object stopped\n  dDrawFn = 50\n"
                            "[1] object active\n");
    test_support::WriteFile(root + "/src/stage.map.src",
                            "map\nwidth 2\nheight 1\ntile-size 16\nsheet 0\ntiles-per-row 1\n"
                            "outside 0\narea 2 1\ncells\n  01 00\n");
    test_support::WriteFile(root + "/src/talk.txt.src", "text\n---\nこんにちは%%\n");
    {
        using namespace image_fixtures;
        test_support::WriteFile(root + "/src/img/back.bmp",
                                AsString(MakeBmp({40, 1, 1, 24, 0, {}, {}, PackRows(24, {{0}})})));
    }
    // Runs the real build tool as a separate process, so the files read below are its output and
    // not that of the writers linked into this test.
    const test_support::RunResult built = test_support::RunProgram(
        {MORV_BUILD_EXECUTABLE, "compile", root + "/src", root + "/game"}, {}, root);
    ASSERT_EQ(built.exitCode, 0) << built.stderrText;

    ASSERT_TRUE(platform::SetGameDirectory(root + "/game"));
    ASSERT_TRUE(SceneLoadFile(kSceneFileName));
    EXPECT_EQ(SceneReadSettings().width, 320);
    LoadAndStart(1);
    EXPECT_EQ(g_eventCount, 2);
    ASSERT_EQ(g_tileMaps.size(), 1u);
    EXPECT_EQ(g_tileMaps[0].cells[0], 1);
    EXPECT_NE(SceneImage(0), 0) << "used by the object and as the map's sheet";
    EXPECT_EQ(nkDraw::g_drawObjects[SceneImage(0)].colorKey, nkDraw::kTopLeftKey);
    EXPECT_EQ(TextCount(), 1);
    EXPECT_EQ(nkDraw::g_clipRight, 320);

    LoadAndStart(2);
    EXPECT_EQ(g_eventCount, 2);
    // b3 lies 3 * 4 = 12 bytes after b0. The second file sets no b3, so the 42 can only have come
    // from event 0 of scene 1.
    EXPECT_EQ(g_eventTable[0].I32(OBJ_b0 + 12), 42) << "carried over by index";
    // Scene 2 names no map and no text, so the tables of scene 1 must be gone and not left
    // standing.
    EXPECT_TRUE(g_tileMaps.empty());
    EXPECT_EQ(TextCount(), 0);
    EXPECT_NE(SceneImageCopy(0), 0) << "the same picture, named in other case";
    EXPECT_FALSE(g_endRequested);
    EXPECT_TRUE(MessageTexts().empty());
}

}  // namespace
