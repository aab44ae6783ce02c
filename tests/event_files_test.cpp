// The zero-run packing, event data files, includes and the emitters' particle storage.
#include <gtest/gtest.h>

#include <cstring>

#include "data_fixture.h"
#include "runtime/data/event_file.h"
#include "runtime/data/particle_store.h"
#include "runtime/data/zero_run.h"
#include "tools/gamedata/pack.h"
#include "tools/gamedata/record_builder.h"
#include "tools/gamedata/writers.h"

namespace {

using namespace runtime;
using gamedata::EventFileFaults;
using gamedata::EventFileSource;
using gamedata::MakeInclude;
using gamedata::MakeRecord;

// "41 00 03 42" as bytes; "00*300" is 300 zero bytes.
std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> bytes;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const uint8_t byte = static_cast<uint8_t>(std::stoul(text.substr(at, 2), nullptr, 16));
        at += 2;
        size_t repeat = 1;
        if (at < text.size() && text[at] == '*') {
            size_t used = 0;
            repeat = std::stoul(text.substr(at + 1), &used);
            at += 1 + used;
        }
        bytes.insert(bytes.end(), repeat, byte);
    }
    return bytes;
}

TEST(ZeroRun, UnpacksAsTheTableSays) {
    const struct {
        const char* packed;
        size_t limit;
        const char* unpacked;
    } cases[] = {
        {"41 00 03 42", 100, "41 00 00 00 42"},
        {"41 00", 100, "41"},  // a zero whose count is missing
        {"00 00", 100, ""},
        {"00 ff", 1000, "00*255"},
        {"00 80", 1000, "00*128"},  // the count is unsigned
        {"80 ff 7f", 100, "80 ff 7f"},
        {"41 42 43", 2, "41 42"},  // what goes past the limit is dropped
        {"00 ff 41", 10, "00*10"},
        {"", 100, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZeroRunUnpack(Hex(c.packed), c.limit), Hex(c.unpacked)) << c.packed;
}

TEST(ZeroRun, PackerWritesRunsOfAtMost255AndNeverACountOfZero) {
    const struct {
        const char* data;
        uint64_t trailingZeros;
        const char* packed;
    } cases[] = {
        {"41 00 00 00 42", 0, "41 00 03 42"},
        {"00*600", 0, "00 ff 00 ff 00 5a"},
        {"00*255 07", 0, "00 ff 07"},
        {"07", 256, "07 00 ff 00 01"},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> packed = gamedata::ZeroRunPack(Hex(c.data), c.trailingZeros);
        EXPECT_EQ(packed, Hex(c.packed)) << c.data;
        std::vector<uint8_t> whole = Hex(c.data);
        whole.resize(whole.size() + c.trailingZeros);
        EXPECT_EQ(ZeroRunUnpack(packed, whole.size() + 10), whole) << c.data;
    }
}

EventFileFaults SizeWord(int32_t size) {
    EventFileFaults faults;
    faults.sizeWord = size;
    return faults;
}
EventFileFaults EventCount(int32_t count) {
    EventFileFaults faults;
    faults.eventCount = count;
    return faults;
}
EventFileFaults DanglingZero() {
    EventFileFaults faults;
    faults.danglingZero = true;
    return faults;
}

// A small valid event file: `count` objects whose cInitX word holds their index + `base`.
EventFileSource Objects(int32_t count, int32_t base = 0) {
    EventFileSource file;
    for (int32_t i = 0; i < count; ++i) {
        file.events.push_back(MakeRecord(EVKIND_OBJECT));
        file.events.back().SetI32(0, base + i);
    }
    return file;
}

using EventFileTest = GameFolderTest;

TEST_F(EventFileTest, LoadSetsTheHeaderGlobalsTheTableAndTheTrailer) {
    EventFileSource file = Objects(3);
    file.header = {0, 7, {0xdeadbeef, 0x80000000}, -2, 99};
    file.trailer = {{1, 2, 641, 482}, COLORKEY_RGB | 0x10u << 8 | 0x20u << 16 | 0xffu << 24};
    Write("scene.dat", gamedata::EventFileBytes(file));

    ASSERT_TRUE(EventLoadFile("SCENE.DAT"));
    EXPECT_EQ(g_eventCount, 3);
    EXPECT_EQ(g_eventUpdateCount, 7);
    EXPECT_EQ(g_eventKeptWords[0], 0xdeadbeefu);
    EXPECT_EQ(g_eventKeptWords[1], 0x80000000u);
    EXPECT_EQ(g_eventRangeFirst, -2) << "header counts are kept as read";
    EXPECT_EQ(g_eventRangeCount, 99);
    EXPECT_EQ(g_viewRect, (ViewRect{1, 2, 641, 482}));
    EXPECT_EQ(g_sceneColorKey, 0xff201002u);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(EventAt(i), &file.events[i], 1032), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(g_endRequested);
}

TEST_F(EventFileTest, BadFilesAreRefusedAndTheTableIsKept) {
    Write("good.dat", gamedata::EventFileBytes(Objects(2, 50)));
    ASSERT_TRUE(EventLoadFile("good.dat"));

    EventFileSource one = Objects(1);
    EventFileSource negative;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"shorter than its size word", Hex("2c 00 00")},
        {"S below 44", gamedata::EventFileBytes(negative, SizeWord(43))},
        {"S negative", gamedata::EventFileBytes(negative, SizeWord(-1))},
        {"E negative", gamedata::EventFileBytes(negative, EventCount(-1))},
        {"E above 100000", gamedata::EventFileBytes(negative, EventCount(100001))},
        {"S too small for E", gamedata::EventFileBytes(one, SizeWord(44 + 1031))},
        {"E says more records than S holds", gamedata::EventFileBytes(one, EventCount(2))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SelectBackend(platform::BackendKind::Headless);
        g_endRequested = false;
        Write("bad.dat", c.bytes);
        EXPECT_FALSE(EventLoadFile("bad.dat"));
        EXPECT_EQ(Messages(), std::vector<std::string>{kEventFileMessage});
        EXPECT_TRUE(g_endRequested);
        ASSERT_EQ(g_eventCount, 2);
        EXPECT_EQ(EventAt(1)->I32(0), 51);
    }
    g_endRequested = false;
    EXPECT_FALSE(EventLoadFile("missing.dat"));
    EXPECT_TRUE(g_endRequested);
}

TEST_F(EventFileTest, UnpackingStopsAtSAndTheStreamMustHoldEveryRecord) {
    EventFileSource file = Objects(2, 10);
    file.trailer.colorKey = 0x01;  // a trailer that ends in zeros
    const std::vector<uint8_t> exact = gamedata::EventFileBytes(file);

    // A stream that gives more than S: the rest is never written.
    std::vector<uint8_t> longer = exact;
    longer.insert(longer.end(), {0x11, 0x22, 0x00, 0xff});
    // A stream ending in a zero without its count.
    const std::vector<uint8_t> dangling = gamedata::EventFileBytes(file, DanglingZero());
    // S far above what the stream holds: the rest of S is zeros, and nothing is allocated for
    // them.
    std::vector<uint8_t> huge = exact;
    base::StoreLE<int32_t>(huge.data(), 0, 0x7fffffff);

    for (const auto& bytes : {exact, longer, dangling, huge}) {
        Write("scene.dat", bytes);
        ASSERT_TRUE(EventLoadFile("scene.dat"));
        ASSERT_EQ(g_eventCount, 2);
        EXPECT_EQ(EventAt(1)->I32(0), 11);
        EXPECT_EQ(g_sceneColorKey, 1u);
    }
    EXPECT_TRUE(Messages().empty());

    // A stream that stops inside the trailer, or inside a record, leaves a file short of its own
    // records: refused, however large S is.
    for (size_t cut : {size_t{2}, size_t{30}}) {
        std::vector<uint8_t> shortened = huge;
        shortened.resize(shortened.size() - cut);
        Write("scene.dat", shortened);
        EXPECT_FALSE(EventLoadFile("scene.dat")) << cut;
    }
}

TEST_F(EventFileTest, ASecondLoadReplacesTheFirstAndEmptyFilesHaveAScratchRecord) {
    Write("a.dat", gamedata::EventFileBytes(Objects(5)));
    Write("b.dat", gamedata::EventFileBytes(Objects(0)));
    ASSERT_TRUE(EventLoadFile("a.dat"));
    EventScratch()->SetI32(0x40, 9);
    ASSERT_TRUE(EventLoadFile("b.dat"));
    EXPECT_EQ(g_eventCount, 0);
    ASSERT_NE(EventScratch(), nullptr);
    EXPECT_EQ(EventScratch()->I32(0x40), 0);
}

// An include table: records 0..count-1, each an object named by cInitX = 100 + index, with
// include records placed by the test.
class IncludeTest : public GameFolderTest {
protected:
    void Load(std::vector<EventRecord> events) {
        EventFileSource file;
        file.events = std::move(events);
        Write("main.dat", gamedata::EventFileBytes(file));
        ASSERT_TRUE(EventLoadFile("main.dat"));
    }
    static std::vector<EventRecord> Table(int32_t count) { return Objects(count, 100).events; }
    void WriteOther(const std::string& name, int32_t count) {
        Write(name, gamedata::EventFileBytes(Objects(count, 200)));
    }
    static std::vector<int32_t> Words() {
        std::vector<int32_t> words;
        for (int32_t i = 0; i < g_eventCount; ++i)
            words.push_back(EventAt(i)->Kind() == EVKIND_INCLUDE ? -1 : EventAt(i)->I32(0));
        return words;
    }
};

TEST_F(IncludeTest, RangesAreCopiedOrRefused) {
    WriteOther("five.dat", 5);
    const std::string outOfRange = "five.dat";
    const struct {
        const char* what;
        int32_t at, first, count;
        std::vector<int32_t> words;  // -1: still an include
        std::vector<std::string> messages;
    } cases[] = {
        {"F = 2, C = 3", 1, 2, 3, {100, 202, 203, 204, 104, 105}, {}},
        {"C = 0 copies nothing", 1, 2, 0, {100, -1, 102, 103, 104, 105}, {}},
        {"C < 0 copies nothing", 1, 2, -3, {100, -1, 102, 103, 104, 105}, {}},
        {"F + C past the other file",
         1,
         2,
         4,
         {100, -1, 102, 103, 104, -1},
         {outOfRange, kIncludeFileMessage}},
        {"F < 0", 1, -1, 2, {100, -1, 102, 103, 104, -1}, {outOfRange, kIncludeFileMessage}},
        {"i + C past the table",
         4,
         0,
         3,
         {100, 101, 102, 103, -1, -1},
         {outOfRange, kIncludeFileMessage}},
        {"F + C overflowing",
         1,
         2147483647,
         2147483647,
         {100, -1, 102, 103, 104, -1},
         {outOfRange, kIncludeFileMessage}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SelectBackend(platform::BackendKind::Headless);
        g_endRequested = false;
        std::vector<EventRecord> table = Table(6);
        table[c.at] = MakeInclude(c.first, c.count, "five.dat");
        table[5] = MakeInclude(0, 1, "five.dat");  // not reached after a failure
        Load(table);
        const bool ok = EventLoadIncludes();
        EXPECT_EQ(ok, c.messages.empty());
        EXPECT_EQ(g_endRequested, !c.messages.empty());
        std::vector<int32_t> expected = c.words;
        if (ok && c.at != 5) expected[5] = 200;
        EXPECT_EQ(Words(), expected);
        EXPECT_EQ(Messages(), c.messages);
    }
}

TEST_F(IncludeTest, AMissingOrCorruptFileStopsThePass) {
    Write("corrupt.dat", gamedata::EventFileBytes({}, EventCount(-1)));
    for (const char* name : {"missing.dat", "corrupt.dat"}) {
        SCOPED_TRACE(name);
        platform::SelectBackend(platform::BackendKind::Headless);
        std::vector<EventRecord> table = Table(3);
        table[0] = MakeInclude(0, 1, name);
        Load(table);
        EXPECT_FALSE(EventLoadIncludes());
        EXPECT_EQ(Messages(), std::vector<std::string>{kIncludeFileMessage});
    }
}

TEST_F(IncludeTest, CopiedInIncludesAreResolvedInTurnAndSelfIncludesEnd) {
    // b.dat's record 1 includes c.dat; it lands at i + 1 and is met by the same pass.
    EventFileSource b = Objects(2, 300);
    b.events[1] = MakeInclude(0, 1, "c.dat");
    Write("b.dat", gamedata::EventFileBytes(b));
    WriteOther("c.dat", 1);
    std::vector<EventRecord> table = Table(3);
    table[0] = MakeInclude(0, 2, "b.dat");
    Load(table);
    ASSERT_TRUE(EventLoadIncludes());
    EXPECT_EQ(Words(), (std::vector<int32_t>{300, 200, 102}));

    // A file whose every record includes the file itself, shifted by one: each copy lands at
    // i + 1, so the pass meets an include at every step and ends after E opens.
    EventFileSource self;
    for (int32_t i = 0; i < 4; ++i) self.events.push_back(MakeInclude(0, 2, "self.dat"));
    Write("self.dat", gamedata::EventFileBytes(self));
    ASSERT_TRUE(EventLoadFile("self.dat"));
    int32_t opens = 0;
    const bool ok = EventResolveIncludes([&](std::string_view name, std::vector<uint8_t>& bytes) {
        ++opens;
        return ReadGameFile(name, bytes);
    });
    EXPECT_FALSE(ok) << "the last include asks for records past the table";
    EXPECT_EQ(opens, 4);
}

TEST_F(IncludeTest, NamesAreReadWithinTheir128Bytes) {
    const std::string name(128, 'n');
    WriteOther(name, 1);
    std::vector<EventRecord> table = Table(2);
    table[1] = MakeInclude(0, 1, name);  // fills the field: no NUL before the kind word
    ASSERT_EQ(IncludeView(table[1]).Name().size(), 128u);
    Load(table);
    ASSERT_TRUE(EventLoadIncludes());
    EXPECT_EQ(Words(), (std::vector<int32_t>{100, 200}));
}

using EmitterStorageTest = GameFolderTest;

EventRecord Emitter(int32_t kind, int32_t slots, int32_t trailLength) {
    EventRecord record = MakeRecord(kind);
    EmitterView(record).SetSlotCount(slots);
    EmitterView(record).SetTrailLength(trailLength);
    record.SetI32(EMITTER_PARTICLES, 0x12345678);
    return record;
}

TEST_F(EmitterStorageTest, EveryEmitterGetsItsSlotsAndTrails) {
    EventTableReplace({Emitter(EVKIND_EMITTER, 3, 2), MakeRecord(EVKIND_OBJECT),
                       Emitter(EVKIND_EMITTER_DRAW_ONLY, 0, 0), Emitter(EVKIND_EMITTER, -5, -1)});
    ASSERT_TRUE(EmitterAllocParticles());

    const struct {
        int32_t event;
        bool hasStore;
        int32_t slots;
        int32_t trailPoints;
    } cases[] = {
        {0, true, 3, 3}, {1, false, 0, 0}, {2, true, 0, 1}, {3, true, 0, 1}, {4, false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        EmitterStore* store = EmitterStoreAt(c.event);
        ASSERT_EQ(store != nullptr, c.hasStore);
        if (!store) continue;
        EXPECT_EQ(store->SlotCount(), c.slots);
        EXPECT_EQ(store->trailPoints, c.trailPoints);
        for (int32_t s = 0; s < store->SlotCount(); ++s) {
            EXPECT_EQ(store->particles[s].life, 0);
            EXPECT_EQ(store->Trail(s).size(), static_cast<size_t>(c.trailPoints));
        }
        EXPECT_EQ(EventAt(c.event)->I32(EMITTER_PARTICLES), 0) << "the placeholder word";
    }
    // Scripts may rewrite the body words; the storage keeps the sizes it was given.
    EventAt(0)->SetI32(EMITTER_SLOT_COUNT, 1000);
    EXPECT_EQ(EmitterStoreAt(0)->SlotCount(), 3);
    EXPECT_TRUE(EmitterStoreAt(0)->Trail(3).empty());

    EmitterFreeParticles();
    EXPECT_EQ(EmitterStoreAt(0), nullptr);
}

TEST_F(EmitterStorageTest, OversizedEmittersFailTheSceneAndAllocateNothing) {
    for (const EventRecord& emitter :
         {Emitter(EVKIND_EMITTER, 65537, 0), Emitter(EVKIND_EMITTER, 1, 4097),
          Emitter(EVKIND_EMITTER_DRAW_ONLY, 65536, 4096)}) {  // within each limit, 2 GiB in all
        platform::SelectBackend(platform::BackendKind::Headless);
        g_endRequested = false;
        EventTableReplace({Emitter(EVKIND_EMITTER, 2, 1), emitter});
        EXPECT_FALSE(EmitterAllocParticles());
        EXPECT_EQ(Messages(), std::vector<std::string>{kEventFileMessage});
        EXPECT_TRUE(g_endRequested);
        EXPECT_EQ(EmitterStoreAt(0), nullptr);
    }
    EventTableReplace({Emitter(EVKIND_EMITTER, 65536, 0), Emitter(EVKIND_EMITTER, 1, 4096)});
    EXPECT_TRUE(EmitterAllocParticles()) << "the limits themselves are allowed";
}

}  // namespace
