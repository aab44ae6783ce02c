// Event records, the event table and its scratch record.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "runtime/event/event_record.h"
#include "runtime/event/event_table.h"
#include "tools/gamedata/record_builder.h"

namespace {

using namespace runtime;

// The event table is a process-wide global, so each test using this fixture releases it
// afterwards. A test that expects no table at its start, such as the one checking that
// EventScratch() is null, depends on this.
class EventTableTest : public ::testing::Test {
protected:
    void TearDown() override { EventTableRelease(); }
};

// Record offset of a body offset.
size_t At(size_t bodyOffset) { return 4 + bodyOffset; }

// Reads raw bytes at a record offset, so the views are checked against the layout and not against
// their own getters. memcpy avoids alignment and aliasing trouble; the caller must keep the offset
// plus 4 within the record.
int32_t WordAt(const EventRecord& record, size_t recordOffset) {
    int32_t value;
    std::memcpy(&value, record.bytes + recordOffset, 4);
    return value;
}
int16_t HalfAt(const EventRecord& record, size_t recordOffset) {
    int16_t value;
    std::memcpy(&value, record.bytes + recordOffset, 2);
    return value;
}

// Values go in through the views and are read back as raw words. The state word fills bytes 0-3,
// the body starts at 4, and the kind word sits at 0x404, right after the 0x400 bytes of body.
TEST(EventRecord, StateKindAndBodyViewsSitAtTheirOffsets) {
    EventRecord record;
    record.SetState(EVSTATE_ACTIVE);
    record.SetKind(EVKIND_ROUTE);
    EXPECT_EQ(WordAt(record, 0), 400);
    EXPECT_EQ(WordAt(record, 0x404), 3);

    const RouteView route(record);
    route.SetStartSpeed(2.5f);
    route.SetStartCommand(-7);
    route.SetNode(0, {1, 2, 3, 4});
    route.SetNode(119, {-5, 6, -7, 8});
    route.SetNode(120, {9, 9, 9, 9});  // past the last node: ignored
    // 2.5f as IEEE 754 bits: 2.5 is 1.25 x 2, giving exponent 128 and fraction 0.25, hence
    // 0x40200000.
    EXPECT_EQ(WordAt(record, At(0x04)), 0x40200000);
    EXPECT_EQ(HalfAt(record, At(0x38)), -7);
    EXPECT_EQ(HalfAt(record, At(0x40 + 6)), 4);
    EXPECT_EQ(HalfAt(record, At(0x40 + 8 * 119)), -5);
    EXPECT_EQ(HalfAt(record, At(0x40 + 8 * 119 + 6)), 8);
    EXPECT_EQ(route.Node(119), (RouteNode{-5, 6, -7, 8}));
    // Node 119 starts at body offset 0x40 + 8 * 119 = 1016 and ends at 1024, so writing a node 120
    // would overwrite the kind.
    EXPECT_EQ(WordAt(record, 0x404), 3) << "the last node ends where the kind word begins";

    EventRecord script;
    ScriptView(script).SetLine(49, {258, -1, 2, 3, 4});
    EXPECT_EQ(WordAt(script, At(20 * 49)), 258);
    EXPECT_EQ(WordAt(script, At(20 * 49 + 16)), 4);
    EXPECT_EQ(ScriptView(script).Line(50), ScriptLine{});

    EventRecord include;
    const IncludeView view(include);
    view.SetFirst(2);
    view.SetCount(3);
    // The name field runs from 0x380 to the end of the body at 0x400. Without the cut, the other
    // 72 bytes would run over the kind word.
    view.SetName(std::string(200, 'a'));  // cut to its 128 bytes
    EXPECT_EQ(WordAt(include, At(0)), 2);
    EXPECT_EQ(WordAt(include, At(4)), 3);
    EXPECT_EQ(include.bytes[At(0x380)], 'a');
    EXPECT_EQ(view.Name().size(), 128u) << "a name without a NUL is read within its 128 bytes";
    EXPECT_EQ(include.Kind(), 0) << "the name stops at the kind word";

    EventRecord emitter;
    EmitterView(emitter).SetSlotCount(8);
    EmitterView(emitter).SetTrailLength(3);
    EmitterView(emitter).SetOrigin(-10, 20);
    EXPECT_EQ(WordAt(emitter, At(0x04)), 8);
    EXPECT_EQ(WordAt(emitter, At(0x08)), 3);
    EXPECT_EQ(WordAt(emitter, At(0x18)), -10);
    EXPECT_EQ(WordAt(emitter, At(0x1c)), 20);

    EventRecord map;
    TileMapView(map).SetMapNumber(5);
    EXPECT_EQ(WordAt(map, At(0x148)), 5);
}

TEST(EventRecord, StatesAreTestedByNumber) {
    // The cases bracket both limits: updating starts at 300 and goes on past 400, while only 400
    // itself counts as active among these states.
    const struct {
        int32_t state;
        bool updated;
        bool active;
    } cases[] = {
        {100, false, false}, {201, false, false}, {299, false, false}, {300, true, false},
        {350, true, false},  {400, true, true},   {401, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StateIsUpdated(c.state), c.updated) << c.state;
        EXPECT_EQ(StateIsActive(c.state), c.active) << c.state;
    }
}

TEST_F(EventTableTest, ArrayElementsGoOnInTheRecordsThatFollow) {
    std::vector<EventRecord> events(10, gamedata::MakeRecord(EVKIND_OBJECT));
    std::vector<float> values(300);
    // Each element holds its own index, so a value read back shows which element was reached.
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i);
    // One record holds 256 floats, so the 300 values fill record 7 and go on in slots 0-43 of
    // record 8. Index 299, for example, is 299 - 256 = slot 43.
    gamedata::SetArray(events, 7, values);
    EventTableReplace(events);

    const struct {
        int32_t first;
        int32_t index;
        int32_t record;  // -1: no element
        int32_t slot;
    } cases[] = {
        {7, 0, 7, 0},
        {7, 255, 7, 255},
        {7, 256, 8, 0},
        {7, 299, 8, 43},
        {7, 512, 9, -1},  // record 9 is not an array
        {7, -1, -1, 0},
        {-1, 300, -1, 0},  // a negative first record, though it lands on record 0
        {9, 256, -1, 0},           // past the events, into the scratch record
        {2147483647, 256, -1, 0},  // first + 1 overflows 32 bits
    };
    for (const auto& c : cases) {
        const ArraySlot slot = ArrayElementAt(c.first, c.index);
        // A negative value in either column means that a null record is expected; the loop moves
        // on before anything is dereferenced.
        if (c.record < 0 || c.slot < 0) {
            EXPECT_EQ(slot.record, nullptr) << c.first << " " << c.index;
            continue;
        }
        ASSERT_EQ(slot.record, EventAt(c.record)) << c.index;
        EXPECT_EQ(slot.slot, c.slot);
        EXPECT_EQ(ArrayView(*slot.record).Slot(slot.slot), static_cast<float>(c.index));
    }
}

TEST_F(EventTableTest, CheckedLookupAndTheScratchRecordOfAnEmptyTable) {
    EXPECT_EQ(EventScratch(), nullptr);
    EXPECT_EQ(EventAt(0), nullptr);

    EventTableReplace({});
    EXPECT_EQ(g_eventCount, 0);
    ASSERT_NE(EventScratch(), nullptr) << "a table of 0 events still has the scratch record";
    EXPECT_EQ(EventScratch(), &g_eventTable[0]);
    EXPECT_EQ(EventAt(0), nullptr) << "the scratch record is reached only as the scratch record";

    // The scratch record follows the last event, here at index 3. EventAt(3) must still be null,
    // because the checked lookup stops at the event count.
    EventTableReplace(std::vector<EventRecord>(3));
    EXPECT_NE(EventAt(2), nullptr);
    EXPECT_EQ(EventAt(3), nullptr);
    EXPECT_EQ(EventAt(-1), nullptr);
    EXPECT_EQ(EventScratch(), &g_eventTable[3]);
    for (uint8_t byte : EventScratch()->bytes) ASSERT_EQ(byte, 0);
}

TEST_F(EventTableTest, ClearScratchZeroesExactlyItsFields) {
    EventTableReplace({});
    EventRecord& scratch = *EventScratch();
    // The fill must be nonzero: on a zeroed record, neither a missed field nor an excess one would
    // show.
    std::memset(scratch.bytes, 0xff, sizeof scratch.bytes);
    EventClearScratch();

    std::set<size_t> cleared;
    // Body offsets of the 4-byte fields; At() turns them into record offsets, so 0x08 covers bytes
    // 12-15. The last, 0x3fc, ends just before the kind word, which must keep its 0xff bytes, as
    // must the state word.
    for (size_t offset :
         {0x08, 0x1c, 0x2c, 0x30, 0x34, 0x38,  0x3c,  0x40,  0x4c,  0x58,  0x5c,  0x60, 0x64, 0x6c,
          0x74, 0x80, 0x84, 0x88, 0x8c, 0xa0,  0xa4,  0xa8,  0xac,  0xb0,  0xb4,  0xb8, 0xbc, 0xc0,
          0xc4, 0xc8, 0xcc, 0xd0, 0xdc, 0x128, 0x3d8, 0x3dc, 0x3e0, 0x3e8, 0x3f8, 0x3fc})
        for (size_t k = 0; k < 4; ++k) cleared.insert(At(offset) + k);
    // These two are 2-byte fields, so the bytes at 0x7a-0x7b and 0x7e-0x7f must stay 0xff.
    for (size_t offset : {0x78, 0x7c})
        for (size_t k = 0; k < 2; ++k) cleared.insert(At(offset) + k);
    // Walking the whole record catches both errors: a listed byte left set and an unlisted byte
    // cleared.
    for (size_t i = 0; i < EVENT_RECORD_SIZE; ++i)
        EXPECT_EQ(scratch.bytes[i], cleared.count(i) ? 0x00 : 0xff) << "record offset " << i;
}

}  // namespace
