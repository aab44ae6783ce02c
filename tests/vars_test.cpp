/*
 * Checks the script variables, which are addressed by number and pass values as floats, against a
 * hand-written table of names, storage, offsets and access rights. The fixture points the event
 * globals at its own small table and refills the accessor tables before a test. The tests then
 * write through WriteVar or straight into body bytes, and look at the result through ReadVar, raw
 * loads or a byte snapshot that shows stray writes. Plain words are compared with direct calls of
 * their table slots, while computed variables get worked cases for rounding, wrapping and bad
 * indices.
 */
#include "runtime/vars/vars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/convert.h"
#include "runtime/event/event_table.h"
#include "runtime/event/event_update.h"
#include "runtime/event/object_body.h"
#include "runtime/vars/globals.h"

namespace {

using namespace runtime;

// A scene of a few events with the accessor tables filled; the globals are put back after.
class Vars : public ::testing::Test {
protected:
    // The table holds one record more than this, so index 8 is valid memory but lies outside the
    // counted events.
    static constexpr int32_t kEvents = 8;

    void SetUp() override {
        VarInitGetters();
        VarInitSetters();
        // The last record is the scratch record. It stays outside g_eventCount and is not made
        // active below, which lets a later test see its state change.
        table_.assign(kEvents + 1, EventRecord{});
        for (int32_t i = 0; i < kEvents; ++i) table_[size_t(i)].SetState(EVSTATE_ACTIVE);
        g_eventTable = table_.data();
        g_eventCount = kEvents;
        // Deliberately not 0, so that a variable which adds or subtracts the current index gives a
        // different result from one that ignores it.
        g_curEvent = 2;
        g_framePhase = 0;
    }
    // The table belongs to the fixture and dies with it, so the global pointer must not outlive
    // the test. The accessor tables are left alone here because SetUp fills them again.
    void TearDown() override {
        g_globalVars.fill(0);
        g_eventTable = nullptr;
        g_eventCount = 0;
        g_curEvent = 0;
        g_framePhase = 0;
    }

    // Everything a variable could reach: the table's bytes and the event globals.
    std::vector<uint8_t> Snapshot(const uint8_t* body) const {
        // The body usually lies inside table_ as well and then appears twice, which does no harm
        // when two snapshots are compared. The script globals in g_globalVars are not included and
        // need a comparison of their own.
        std::vector<uint8_t> bytes(body, body + EVENT_BODY_SIZE);
        for (const EventRecord& record : table_)
            bytes.insert(bytes.end(), std::begin(record.bytes), std::end(record.bytes));
        for (const int32_t global : {g_eventCount, g_curEvent, g_framePhase}) {
            const auto word = std::bit_cast<std::array<uint8_t, 4>>(global);
            bytes.insert(bytes.end(), word.begin(), word.end());
        }
        return bytes;
    }

    // The pointer goes straight into table_, so it is valid only as long as the vector keeps its
    // storage.
    uint8_t* Body(int32_t event) { return table_[size_t(event)].Body(); }

    std::vector<EventRecord> table_;
};

float F(uint32_t bits) { return std::bit_cast<float>(bits); }
// Comparing bits instead of floats lets a NaN equal itself and keeps 0.0f and -0.0f apart.
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// The variable list as the system defines it, written out independently of the runtime's.
enum Storage { FREE, F32, I32, I16, COMPUTED, SYSTEM };
// One row of the reference list. FREE marks an unused number, COMPUTED a value that takes more
// than one plain body word, and SYSTEM a number without a body offset that is not marked computed.
struct Expected {
    int32_t number;
    std::string name;
    Storage storage;
    int32_t offset;  // the body word, -1 when none
    bool writable;
};

std::vector<Expected> ExpectedVariables() {
    std::vector<Expected> list(VAR_COUNT);
    // Each number starts out free, so gaps between the groups below need no rows. Number 0 differs
    // from the other free ones by its empty name.
    for (int32_t n = 0; n < VAR_COUNT; ++n)
        list[size_t(n)] = {n, n == 0 ? "" : "---", FREE, -1, false};
    auto set = [&](int32_t n, const char* name, Storage storage, int32_t offset, bool writable) {
        list[size_t(n)] = {n, name, storage, offset, writable};
    };
    const struct {
        int32_t number;
        const char* name;
        Storage storage;
        int32_t offset;
        bool writable;
    } fields[] = {
        // clang-format off
        {1, "cRetVal", I32, 0x120, true},   {2, "cAnmCnt", I32, 0x128, true},
        {3, "cAnimY", COMPUTED, 0x068, true}, {4, "cNowFlg", I32, 0x144, true},
        {5, "cHitEvt", I32, 0x12C, true},   {6, "cScrCnt", I32, 0x140, true},
        {7, "dHalfAB", COMPUTED, -1, true}, {8, "cNowSt", COMPUTED, -1, true},
        {9, "cEvtID", COMPUTED, -1, false}, {10, "cXpos", F32, 0x044, true},
        {11, "cYpos", F32, 0x048, true},    {12, "cZpos", F32, 0x04C, true},
        {13, "cXnpos", F32, 0x050, true},   {14, "cYnpos", F32, 0x054, true},
        {15, "cZnpos", F32, 0x058, true},   {16, "dSXsiz", F32, 0x05C, true},
        {17, "dSYsiz", F32, 0x060, true},   {18, "cXadd", F32, 0x0D4, true},
        {19, "cYadd", F32, 0x0D8, true},    {20, "cZadd", F32, 0x0DC, true},
        {21, "cNowAnm", I16, 0x078, true},  {22, "cNowFrm", I16, 0x07C, true},
        {23, "cAnimSp", I32, 0x080, true},  {24, "dAngle", I32, 0x084, true},
        {25, "dDwType", I32, 0x088, true},  {26, "dFallSp", I32, 0x08C, true},
        {27, "dWaveWt", I32, 0x0A0, true},  {28, "dWaveSz", I32, 0x0A4, true},
        {29, "dWaveSp", I32, 0x0A8, true},  {30, "dWaveMd", I32, 0x0AC, true},
        {31, "dTilXSp", I32, 0x0A0, true},  {32, "dTilYSp", I32, 0x0A4, true},
        {33, "dDwSize", I32, 0x0A8, true},  {34, "dLineIv", I32, 0x0AC, true},
        {35, "dGapSz", I32, 0x0B0, true},   {36, "dBlend", I32, 0x0B4, true},
        {37, "dZoom", F32, 0x0B8, true},    {38, "cXlsadd", F32, 0x3F0, false},
        {39, "cYlsadd", F32, 0x3F4, false}, {40, "dXdwpos", F32, 0x3F8, true},
        {41, "dYdwpos", F32, 0x3FC, true},  {42, "dDrawFn", I32, 0x0BC, true},
        {43, "cHitX1", I32, 0x130, true},   {44, "cHitY1", I32, 0x134, true},
        {45, "cHitX2", I32, 0x138, true},   {46, "cHitY2", I32, 0x13C, true},
        {47, "cCentX", COMPUTED, -1, true}, {48, "cCentY", COMPUTED, -1, true},
        {49, "cCentnX", COMPUTED, -1, true}, {50, "cCentnY", COMPUTED, -1, true},
        {51, "dCentdX", COMPUTED, -1, false}, {52, "dCentdY", COMPUTED, -1, false},
        {53, "cMAngle", I32, 0x014, true},  {54, "cMSpeed", F32, 0x018, true},
        {55, "cParID", COMPUTED, -1, true}, {56, "dLayer", I32, 0x020, true},
        {57, "dBMPID", I32, 0x0C0, true},   {58, "cHitDir", I32, 0x024, true},
        {59, "cParent", I32, 0x010, true},  {60, "cHitRan", I32, 0x00C, true},
        {61, "dDrawX1", I32, 0x3E0, true},  {62, "dDrawY1", I32, 0x3E4, true},
        {63, "dDrawX2", I32, 0x3E8, true},  {64, "dDrawY2", I32, 0x3EC, true},
        {65, "cDataCp", I32, 0x03C, true},  {66, "cInitX", I32, 0x000, true},
        {67, "cInitY", I32, 0x004, true},   {68, "cActEvt", I32, 0x028, true},
        {69, "cTexRev", I32, 0x0A8, true},  {180, "cPthEvt", COMPUTED, 0x090, true},
        {181, "cPtNPoi", I16, 0x098, true}, {182, "cPtNSpd", F32, 0x094, true},
        {183, "cPtWait", I16, 0x09A, true}, {184, "cZXnpos", COMPUTED, -1, false},
        {185, "cZYnpos", COMPUTED, -1, false}, {186, "dZXdpos", COMPUTED, -1, false},
        {187, "dZYdpos", COMPUTED, -1, false},
        // clang-format on
    };
    for (const auto& f : fields) set(f.number, f.name, f.storage, f.offset, f.writable);
    const struct {
        int32_t first, count;
        const char* prefix;
        Storage storage;
        int32_t offset;
    } runs[] = {{100, 64, "b", I32, 0x148},
                {200, 64, "i", I32, 0x248},
                {300, 32, "l", I32, 0x348},
                {400, 12, "f", F32, 0x0E8},
                {500, 100, "g", SYSTEM, -1}};
    // Runs of 4-byte words: b63 is number 163 at 0x148 + 4 * 63 = 0x244, and f11 is number 411 at
    // 0xE8 + 4 * 11 = 0x114. The g run has no body offset, so its -1 must be kept rather than
    // stepped.
    for (const auto& r : runs) {
        for (int32_t k = 0; k < r.count; ++k) {
            set(r.first + k, (r.prefix + std::to_string(k)).c_str(), r.storage,
                r.offset < 0 ? -1 : r.offset + 4 * k, true);
        }
    }
    // System, input and global variables, named in order from their first number.
    const struct {
        int32_t first;
        std::vector<const char*> names;
        bool writable;
    } system[] = {
        {70, {"sMse_LC", "sMse_RC", "sMse_LP", "sMse_RP", "sMse_LD", "sMse_RD"}, false},
        {76, {"sMse_X", "sMse_Y", "sMse_IS"}, true},
        {80,
         {"sKArJ_U", "sKArJ_R", "sKArJ_D", "sKArJ_L", "sKeyJSp", "sKJB1Sh", "sKJB2_Z", "sKJB3_X",
          "sKJB4_C"},
         false},
        {89, {"sSleepW"}, true},
        {90, {"sFpsDat"}, false},
        {91, {"sRfMode", "sScrOut", "sRefrsh"}, true},
        {94, {"sScene"}, false},
        {95, {"sFrmSkp", "sLoadIf", "sHitCom"}, true},
        {98, {"sSleepT", "s3DFlg"}, false},
        {600,
         {"sKArwU", "sKArwR", "sKArwD", "sKArwL", "sKeySp", "sKeySh", "sKey_Z", "sKey_X", "sKey_C"},
         false},
        {610, {"sJ1_U", "sJ1_R", "sJ1_D", "sJ1_L"}, false},
        {615,
         {"sJ1_B1", "sJ1_B2", "sJ1_B3", "sJ1_B4", "sJ1_BNO", "sJ2_U", "sJ2_R", "sJ2_D", "sJ2_L"},
         false},
        {625, {"sJ2_B1", "sJ2_B2", "sJ2_B3", "sJ2_B4", "sJ2_BNO"}, false},
        {630, {"sScreen", "sReload", "sColor", "sSndVol", "sAudVol"}, true},
        {640,
         {"sJ1P_X", "sJ1P_Y",  "sJ1P_Z",  "sJ1R_X",  "sJ1R_Y", "sJ1R_Z", "sJ1SL1", "sJ1SL2",
          "sJ1PV1", "sJ1PV2",  "sJ2P_X",  "sJ2P_Y",  "sJ2P_Z", "sJ2R_X", "sJ2R_Y", "sJ2R_Z",
          "sJ2SL1", "sJ2SL2",  "sJ2PV1",  "sJ2PV2",  "sTr_U",  "sTr_R",  "sTr_D",  "sTr_L",
          "sTrSp",  "sTrB1Sh", "sTrB2_Z", "sTrB3_X", "sTrB4_C"},
         false},
        {670,
         {"sCt_U", "sCt_R", "sCt_D", "sCt_L", "sCtSp", "sCtB1Sh", "sCtB2_Z", "sCtB3_X", "sCtB4_C"},
         false},
    };
    // Numbers count up inside a group, so inserting a name in the middle shifts those after it.
    // The third name of the group at 91, sRefrsh, is number 93.
    for (const auto& group : system) {
        for (size_t k = 0; k < group.names.size(); ++k)
            set(group.first + int32_t(k), group.names[k], SYSTEM, -1, group.writable);
    }
    return list;
}

// Guards the reference list itself against a lost or doubled row. The three totals add up to 679,
// which is the numbers 1 to 679 with number 0 left out.
TEST_F(Vars, TheListOfVariablesAddsUp) {
    int32_t free = 0, writable = 0, readOnly = 0;
    for (const Expected& e : ExpectedVariables()) {
        if (e.number == 0) continue;
        if (e.storage == FREE)
            ++free;
        else if (e.writable)
            ++writable;
        else
            ++readOnly;
    }
    EXPECT_EQ(free, 231);
    EXPECT_EQ(writable, 355);
    EXPECT_EQ(readOnly, 93);
}

TEST_F(Vars, EveryNumberHasItsNameStorageAndAccess) {
    for (const Expected& e : ExpectedVariables()) {
        SCOPED_TRACE(std::to_string(e.number) + " " + e.name);
        // The name: at most 7 characters, NUL-padded to 8 bytes.
        const char* name = VarName(e.number);
        EXPECT_EQ(std::string(name), e.name);
        // Looks at the bytes after the text one by one, because the string comparison above stops
        // at the first NUL and would miss rubbish behind it.
        for (size_t i = e.name.size(); i < size_t(VAR_NAME_SIZE); ++i) EXPECT_EQ(name[i], '\0');

        const VarInfo info = DescribeVar(e.number);
        EXPECT_EQ(info.offset, e.offset);
        EXPECT_EQ(info.writable, e.writable);
        // Free numbers share the name "---", which leads back to no number, so the lookup by name
        // is tried for the others only.
        if (e.storage != FREE) {
            const std::optional<VarInfo> found = FindVar(e.name);
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(found->number, e.number);
        }

        // Plain words: a distinctive value lands at the offset and nowhere else, whatever the
        // kind of the event whose body it is.
        uint8_t* body = Body(5);
        std::memset(body, 0, EVENT_BODY_SIZE);
        table_[5].SetKind(EVKIND_SCRIPT);
        // Copied after the kind has been set, so that a difference found later can come only from
        // the write under test.
        std::vector<uint8_t> expected(body, body + EVENT_BODY_SIZE);
        if (e.storage == F32 || e.storage == I32 || e.storage == I16) {
            const VarType type = e.storage == F32   ? VarType::Float
                                 : e.storage == I32 ? VarType::Int32
                                                    : VarType::Int16;
            EXPECT_EQ(info.type, type);
            EXPECT_FALSE(info.computed);
            // The values are negative to catch a lost sign, and floats hold them exactly. The .5
            // would vanish if a float word were truncated, and -123456 does not fit into 16 bits,
            // so a word stored too narrowly shows up.
            const float value = e.storage == F32   ? -1234.5f
                                : e.storage == I32 ? -123456.0f
                                                   : -1234.0f;
            if (e.writable) {
                if (e.storage == F32) std::memcpy(&expected[size_t(e.offset)], &value, 4);
                if (e.storage == I32)
                    base::StoreLE<int32_t>(expected.data(), size_t(e.offset), -123456);
                if (e.storage == I16)
                    base::StoreLE<int16_t>(expected.data(), size_t(e.offset), -1234);
                WriteVar(e.number, body, value);
                // Comparing the whole body proves both that the right bytes changed and that the
                // neighbours did not. For an int16 that includes the two bytes after it.
                EXPECT_EQ(std::vector<uint8_t>(body, body + EVENT_BODY_SIZE), expected);
                EXPECT_EQ(ReadVar(e.number, body), value);
            } else {
                // The word is filled directly since WriteVar must refuse it. Copying float bits
                // suits both plain read-only words of the list, cXlsadd and cYlsadd, as they are
                // F32.
                std::memcpy(body + e.offset, &value, 4);
                EXPECT_EQ(ReadVar(e.number, body), value);  // read-only words still read
            }
        }
        if (e.storage == COMPUTED) {
            EXPECT_TRUE(info.computed);
        }

        // Read-only and free numbers change nothing at all, even in a body full of non-zero
        // bytes. (Writable system numbers change the shell's state; their own tests hold them.)
        if (!e.writable || e.storage == FREE) {
            for (size_t i = 0; i < EVENT_BODY_SIZE; ++i) body[i] = uint8_t(i * 7 + 1);
            // With the phase at 1, a stray write of 0 to it would be visible in the snapshot.
            g_framePhase = 1;
            const std::vector<uint8_t> before = Snapshot(body);
            // Several values are tried because a single one could happen to match what is already
            // stored and hide a write.
            for (const float value : {0.0f, 1.0f, -77.5f, 1e9f}) WriteVar(e.number, body, value);
            EXPECT_EQ(Snapshot(body), before);
            if (e.storage == FREE) {
                EXPECT_EQ(ReadVar(e.number, body), 0.0f);
            }
            // Put back so that the next number starts from the same phase.
            g_framePhase = 0;
        }
    }
}

// Spot checks with literal numbers, independent of the reference list. They also fix the types of
// computed variables, which the loop over the list does not compare.
TEST_F(Vars, NamesFindTheirVariable) {
    const struct {
        const char* name;
        int32_t number;
        VarType type;
        int32_t offset;
    } found[] = {{"cXpos", 10, VarType::Float, 0x44},   {"dTilXSp", 31, VarType::Int32, 0xA0},
                 {"cNowAnm", 21, VarType::Int16, 0x78}, {"b63", 163, VarType::Int32, 0x244},
                 {"f11", 411, VarType::Float, 0x114},   {"cAnimY", 3, VarType::Int32, 0x68},
                 {"cCentX", 47, VarType::Float, -1},    {"dHalfAB", 7, VarType::Flag, -1},
                 {"g99", 599, VarType::Int32, -1}};
    for (const auto& f : found) {
        const std::optional<VarInfo> info = FindVar(f.name);
        ASSERT_TRUE(info.has_value()) << f.name;
        EXPECT_EQ(info->number, f.number) << f.name;
        EXPECT_EQ(info->type, f.type) << f.name;
        EXPECT_EQ(info->offset, f.offset) << f.name;
    }
    // The near misses cover letter case, one past the last b, and a trailing space. "sMse_LCx"
    // adds an eighth character to a full 7-character name, so a lookup that compared just 7
    // characters would wrongly accept it.
    for (const char* missing : {"", "---", "cxpos", "b64", "cXpos ", "sMse_LCx"})
        EXPECT_FALSE(FindVar(missing).has_value()) << missing;
    EXPECT_STREQ(VarName(-1), "---");
    EXPECT_STREQ(VarName(680), "---");
}

// Integer words truncate toward zero and then keep their low bits: 70000 in 16 bits is 70000 -
// 65536 = 4464, and 32768 becomes -32768. NaN, the infinities and values beyond 64 bits give 0. A
// flag is truncated first and then reduced to 0 or 1, so 0.5 reads 0 and -1 reads 1.
TEST_F(Vars, ValuesConvertByTheStorageRules) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        int32_t number;
        float write;
        float read;
    } cases[] = {
        {1, 2.99f, 2.0f},  // cRetVal, int32: truncation toward zero
        {1, -2.99f, -2.0f},
        {1, 2147483648.0f, -2147483648.0f},  // 2^31 wraps
        {1, 4294967296.0f + 4096.0f, 4096.0f},
        {1, std::nanf(""), 0.0f},
        {1, inf, 0.0f},
        {1, -inf, 0.0f},
        {1, 1e19f, 0.0f},           // beyond 64 bits
        {21, 32768.0f, -32768.0f},  // cNowAnm, int16: low 16 bits
        {181, 70000.0f, 4464.0f},   // cPtNPoi
        {181, -1.5f, -1.0f},
        {7, 0.5f, 0.0f},  // dHalfAB, a flag
        {7, -1.0f, 1.0f},
        {7, 123.0f, 1.0f},
    };
    uint8_t* body = Body(2);
    // The cases share one body, and each write replaces the result of an earlier case on the same
    // number.
    for (const auto& c : cases) {
        WriteVar(c.number, body, c.write);
        EXPECT_EQ(ReadVar(c.number, body), c.read) << c.number << " := " << c.write;
    }

    // Float words keep their bits: signed zero and NaN payloads, signalling ones included.
    for (const uint32_t bits : {0x80000000u, 0x7FC12345u, 0xFFC00001u, 0x7F800001u}) {
        // Both the stored word and the value read back are compared as bits, since a NaN never
        // compares equal as a float.
        WriteVar(400, body, F(bits));
        EXPECT_EQ(base::LoadLE<uint32_t>(body, OBJ_f0), bits);
        EXPECT_EQ(Bits(ReadVar(400, body)), bits);
    }

    // An int32 beyond 2^24 loses its low bits when copied, as it crosses as a float.
    base::StoreLE<int32_t>(body, OBJ_b0, 16777217);
    WriteVar(200, body, ReadVar(100, body));
    EXPECT_EQ(base::LoadLE<int32_t>(body, OBJ_i0), 16777216);
}

// Several names stand for the same body offset: 27 and 31 at 0xA0, 28 and 32 at 0xA4, 29, 33 and
// 69 at 0xA8, 30 and 34 at 0xAC. Giving one of them a word of its own would break the others.
TEST_F(Vars, AliasesShareOneWord) {
    uint8_t* body = Body(2);
    const struct {
        int32_t written;
        std::vector<int32_t> readers;
    } cases[] = {{31, {27}}, {27, {31}}, {32, {28}}, {69, {29, 33}}, {33, {29, 69}}, {34, {30}}};
    float value = 7.0f;
    for (const auto& c : cases) {
        WriteVar(c.written, body, value);
        for (const int32_t reader : c.readers) EXPECT_EQ(ReadVar(reader, body), value) << c.written;
        // A new value for each case keeps a reader from passing on what an earlier case left in
        // the same word.
        value += 1.0f;
    }
    // cParent is the stored link; cParID the absolute index over the same word.
    WriteVar(59, body, 3.0f);
    // The stored link 3 plus the current event 2 gives 5.
    EXPECT_EQ(ReadVar(55, body), 5.0f);
}

// ReadVar and WriteVar reach plain words inline; the slots called directly are the reference.
// Random bodies, globals and values (specials, random bits, integers near the storage limits)
// for every writable plain variable, and reads of every number.
TEST_F(Vars, InlineWordsMatchTheirAccessorSlots) {
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 random(29);
    const float specials[] = {0.0f, -0.0f, 0.5f, -1.5f, 32767.9f, -32768.9f, 65536.0f,
                              2147483648.0f, -2147483904.0f, 1e19f, std::nanf(""),
                              std::numeric_limits<float>::infinity(), F(0xFFC00001u)};
    uint8_t* body = Body(2);
    for (int round = 0; round < 20; ++round) {
        for (EventRecord& record : table_)
            for (uint8_t& byte : record.bytes) byte = uint8_t(random());
        for (int32_t& global : g_globalVars) global = int32_t(random());
        // Starts and ends two numbers outside the table, so the bounds check is compared too. The
        // slot itself may be called only for numbers inside it, and 0 is expected elsewhere.
        for (int32_t n = -2; n < VAR_COUNT + 2; ++n) {
            const bool inside = n >= 0 && n < VAR_COUNT;
            const float read = ReadVar(n, body);
            EXPECT_EQ(Bits(read), Bits(inside ? VarGetterTable[size_t(n)](body) : 0.0f)) << n;
            const VarInfo info = DescribeVar(n);
            if (!info.writable || info.computed) continue;
            // Half the values are specials, a quarter are random bit patterns, and a quarter are
            // integers. The random shift by 0 to 31 spreads those integers over small and large
            // magnitudes.
            const float value = random() % 2 ? specials[random() % std::size(specials)]
                                : random() % 2 ? F(uint32_t(random()))
                                               : float(int32_t(random()) >> (random() % 32));
            // The slot and WriteVar must start from identical state. The state is saved, the
            // slot's result recorded, the state restored, and only then does WriteVar run.
            const std::vector<EventRecord> records = table_;
            const auto globals = g_globalVars;
            VarSetterTable[size_t(n)](body, value);
            const std::vector<uint8_t> expected = Snapshot(body);
            const auto expectedGlobals = g_globalVars;
            // body and g_eventTable point into table_, so this relies on a copy of equal size
            // reusing the vector's storage.
            table_ = records;
            g_globalVars = globals;
            WriteVar(n, body, value);
            EXPECT_EQ(Snapshot(body), expected) << n << " := " << value;
            // Compared separately because the snapshot leaves the script globals out.
            EXPECT_EQ(g_globalVars, expectedGlobals) << n << " := " << value;
        }
    }
}

// A slot holding another function than the plain accessor of its word is called: the
// defaults before the tables are filled, and a function swapped in.
TEST_F(Vars, SlotsThatAreNotPlainAreCalled) {
    uint8_t* body = Body(2);
    const struct {
        int32_t number;
        size_t offset;  // the body word, or global integer offset / 4
        bool global;
    } words[] = {{400, OBJ_f0, false}, {1, OBJ_cRetVal, false}, {21, OBJ_cNowAnm, false},
                 {500, 0, true}, {599, 4 * 99, true}};
    for (const auto& w : words) {
        uint8_t* bytes = w.global ? GlobalVarBytes() : body;
        // Two bytes are enough for each storage width. A wrongly stored 9 would show in them: an
        // integer word would hold 9, and the float 9.0f is 0x41100000, whose low half is 0.
        base::StoreLE<int16_t>(bytes, w.offset, 3);
        VarGetterTable.fill(&GetVarDefault);
        VarSetterTable.fill(&NoOp);
        EXPECT_EQ(ReadVar(w.number, body), 0.0f) << w.number;
        WriteVar(w.number, body, 9.0f);
        EXPECT_EQ(base::LoadLE<int16_t>(bytes, w.offset), 3) << w.number;

        VarInitGetters();
        VarInitSetters();
        // The getter's 7 matches neither the stored 3 nor the written 9, so the result tells which
        // path was taken. The setter leaves its mark in body byte 0, away from the words under
        // test.
        VarGetterTable[size_t(w.number)] = [](const uint8_t*) { return 7.0f; };
        VarSetterTable[size_t(w.number)] = [](uint8_t* b, float) { b[0] = 0xAB; };
        EXPECT_EQ(ReadVar(w.number, body), 7.0f) << w.number;
        WriteVar(w.number, body, 9.0f);
        EXPECT_EQ(base::LoadLE<int16_t>(bytes, w.offset), 3) << w.number;
        EXPECT_EQ(body[0], 0xAB) << w.number;
        body[0] = 0;

        // Refilling the tables must bring back normal access, with no memory of the replaced
        // slots. It also leaves them in order for the next word.
        VarInitGetters();
        VarInitSetters();
        WriteVar(w.number, body, 9.0f);
        EXPECT_EQ(ReadVar(w.number, body), 9.0f) << w.number;
    }
}

TEST_F(Vars, NumbersOutsideTheTableAreFree) {
    uint8_t* body = Body(2);
    // 680 is the first number past the table, and the smallest int32 catches a check that tests
    // the upper bound alone.
    for (const int32_t number : {680, -1, 100000, std::numeric_limits<int32_t>::min()}) {
        const std::vector<uint8_t> before = Snapshot(body);
        WriteVar(number, body, 5.0f);
        EXPECT_EQ(Snapshot(body), before) << number;
        EXPECT_EQ(ReadVar(number, body), 0.0f) << number;
        EXPECT_STREQ(VarName(number), "---");
    }
    EXPECT_EQ(ReadVar(0, body), 0.0f);
    // 79 lies inside the table, in the gap between the mouse variables and those starting at 80.
    // It must read 0 just as 0 and the outside numbers do.
    EXPECT_EQ(ReadVar(79, body), 0.0f);
}

// Writing cAnimY sets the top of the base rectangle and keeps its height. The draw rows then start
// at the new top plus (frame / cells per row) * cell height. In the first case the base becomes 40
// to 56, and frame 5 of 4 columns is in row 1, so drawing runs from 40 + 16 = 56 to 72.
TEST_F(Vars, AnimYMovesTheBaseRectangleAndTheDrawRows) {
    const struct {
        int32_t y1, y2, frame, cellsPerRow, cellHeight;
        float write;
        int32_t newY1, newY2, drawY1, drawY2;
    } cases[] = {
        {0, 16, 5, 4, 16, 40.0f, 40, 56, 56, 72},    // row 1 of a 4-column sheet
        {0, 16, -5, 4, 16, 40.0f, 40, 56, 24, 40},   // -5 / 4 truncates to -1
        {0, 16, 5, 0, 16, 40.0f, 40, 56, 111, 222},  // no columns: draw rows stay
        {0, 16, 5, -3, 16, 40.0f, 40, 56, 111, 222},
        {10, 4, 0, 1, 8, 20.7f, 20, 14, 20, 28},  // a negative height is kept too
        // Data that overflows wraps as 32-bit unsigned arithmetic does.
        {-2147483647 - 1, 2147483647, 0, 1, 0, 1.0f, 1, 0, 1, 1},
        {0, 0, 32767, 1, 2147483647, 0.0f, 0, 0, 2147450881, -32768},
    };
    // In the last two cases the height is 2147483647 + 2147483648, which wraps to -1 and puts the
    // new bottom at 1 - 1 = 0, and 32767 * 2147483647 wraps to 2147450881. Adding the cell height
    // to that wraps once more, to -32768.
    for (const auto& c : cases) {
        uint8_t* body = Body(3);
        base::StoreLE<int32_t>(body, OBJ_BASE_Y1, c.y1);
        base::StoreLE<int32_t>(body, OBJ_BASE_Y2, c.y2);
        base::StoreLE<int16_t>(body, OBJ_cNowFrm, int16_t(c.frame));
        base::StoreLE<int32_t>(body, OBJ_CELLS_PER_ROW, c.cellsPerRow);
        base::StoreLE<int32_t>(body, OBJ_CELL_HEIGHT, c.cellHeight);
        // Marker values. X1 must survive in each case, while 111 and 222 must survive when the
        // cells per row are zero or negative, where no division can be made.
        base::StoreLE<int32_t>(body, OBJ_dDrawX1, 333);
        base::StoreLE<int32_t>(body, OBJ_dDrawY1, 111);
        base::StoreLE<int32_t>(body, OBJ_dDrawY2, 222);
        WriteVar(3, body, c.write);
        EXPECT_EQ(base::LoadLE<int32_t>(body, OBJ_BASE_Y1), c.newY1);
        EXPECT_EQ(base::LoadLE<int32_t>(body, OBJ_BASE_Y2), c.newY2);
        EXPECT_EQ(base::LoadLE<int32_t>(body, OBJ_dDrawY1), c.drawY1);
        EXPECT_EQ(base::LoadLE<int32_t>(body, OBJ_dDrawY2), c.drawY2);
        EXPECT_EQ(base::LoadLE<int32_t>(body, OBJ_dDrawX1), 333);
        EXPECT_EQ(ReadVar(3, body), float(c.newY1));
    }
}

// The pairs behave differently on writing. 47 and 48 store a truncated offset, while 49 and 50
// leave the offset alone and move the next position. Reading adds the offset to the position in
// both pairs.
TEST_F(Vars, CentrePointsAddTheOffsetToAPosition) {
    uint8_t* body = Body(2);
    base::StoreLE<float>(body, OBJ_cXpos, 100.0f);
    WriteVar(47, body, 8.9f);  // cCentX stores the offset itself
    EXPECT_EQ(base::LoadLE<int32_t>(body, OBJ_CENTRE_X), 8);
    EXPECT_EQ(ReadVar(47, body), 108.0f);
    EXPECT_EQ(base::LoadLE<float>(body, OBJ_cXpos), 100.0f);
    WriteVar(47, body, ReadVar(47, body));  // so reading and writing back changes the offset
    EXPECT_EQ(base::LoadLE<int32_t>(body, OBJ_CENTRE_X), 108);

    base::StoreLE<int32_t>(body, OBJ_CENTRE_X, 8);
    WriteVar(49, body, 50.0f);  // cCentnX moves the event so that the centre lands there
    // The position becomes the wanted centre minus the offset, 50 - 8 = 42.
    EXPECT_EQ(base::LoadLE<float>(body, OBJ_cXnpos), 42.0f);
    WriteVar(49, body, 50.7f);  // untruncated
    EXPECT_EQ(base::LoadLE<float>(body, OBJ_cXnpos), 42.7f);
    EXPECT_EQ(ReadVar(49, body), 50.7f);
    EXPECT_EQ(base::LoadLE<int32_t>(body, OBJ_CENTRE_X), 8);

    // The Y twins use the Y offset and positions; the draw centres are read-only sums.
    base::StoreLE<float>(body, OBJ_cYpos, 10.0f);
    base::StoreLE<float>(body, OBJ_dXdwpos, 1000.0f);
    base::StoreLE<float>(body, OBJ_dYdwpos, 2000.0f);
    // A negative offset checks the sign: 10 - 3 = 7 on reading, and placing the centre at 20 needs
    // the position 20 + 3 = 23.
    WriteVar(48, body, -3.0f);
    EXPECT_EQ(ReadVar(48, body), 7.0f);
    WriteVar(50, body, 20.0f);
    EXPECT_EQ(base::LoadLE<float>(body, OBJ_cYnpos), 23.0f);
    EXPECT_EQ(ReadVar(50, body), 20.0f);
    EXPECT_EQ(ReadVar(51, body), 1008.0f);
    EXPECT_EQ(ReadVar(52, body), 1997.0f);
}

// The correction is half the difference between the cell size and the drawn size. A 32-pixel cell
// at zoom 200 is drawn 64 wide, giving (32 - 64) / 2 = -16, and at zoom 50 it gives (32 - 16) / 2
// = 8. With zoom 9999, 1e30 or NaN the fixed size counts instead, so a size of 8 gives (32 - 8) /
// 2 = 12.
TEST_F(Vars, ZoomCorrectedPositionsCentreTheDrawnCell) {
    const float nan = std::nanf("");
    const struct {
        float zoom, fixedSize, expected;
    } cases[] = {
        {100.0f, 0.0f, 0.0f}, {200.0f, 0.0f, -16.0f}, {9999.0f, 64.0f, -16.0f},
        {nan, 64.0f, -16.0f}, {50.0f, 0.0f, 8.0f},    {1e30f, 8.0f, 12.0f},
    };
    uint8_t* body = Body(2);
    base::StoreLE<int32_t>(body, OBJ_CELL_WIDTH, 32);
    base::StoreLE<int32_t>(body, OBJ_CELL_HEIGHT, 32);
    for (const auto& c : cases) {
        base::StoreLE<float>(body, OBJ_dZoom, c.zoom);
        base::StoreLE<float>(body, OBJ_dSXsiz, c.fixedSize);
        base::StoreLE<float>(body, OBJ_dSYsiz, c.fixedSize);
        base::StoreLE<float>(body, OBJ_cXnpos, 0.0f);
        // The four positions have different bases, so a variable that reads the wrong position
        // cannot pass.
        base::StoreLE<float>(body, OBJ_cYnpos, 100.0f);
        base::StoreLE<float>(body, OBJ_dXdwpos, 200.0f);
        base::StoreLE<float>(body, OBJ_dYdwpos, 300.0f);
        EXPECT_EQ(ReadVar(184, body), c.expected) << c.zoom;
        EXPECT_EQ(ReadVar(185, body), base::StoreFloat(100.0 + double(c.expected))) << c.zoom;
        EXPECT_EQ(ReadVar(186, body), base::StoreFloat(200.0 + double(c.expected))) << c.zoom;
        EXPECT_EQ(ReadVar(187, body), base::StoreFloat(300.0 + double(c.expected))) << c.zoom;
    }
    // Evaluated in double and rounded to float once: -1.6f, where float steps give -1.6000004f.
    base::StoreLE<float>(body, OBJ_dZoom, 110.0f);
    EXPECT_EQ(ReadVar(184, body), -1.6f);

    // Width and height are separate: a wide cell moves X only.
    base::StoreLE<float>(body, OBJ_dZoom, 200.0f);
    base::StoreLE<int32_t>(body, OBJ_CELL_HEIGHT, 10);
    EXPECT_EQ(ReadVar(184, body), -16.0f);
    // The height of 10 is drawn as 20, so Y is 100 + (10 - 20) / 2 = 95.
    EXPECT_EQ(ReadVar(185, body), 95.0f);
}

TEST_F(Vars, RouteFollowingStartsOnlyOnANewRoute) {
    constexpr int32_t kRoute = 4, kOtherRoute = 6;
    for (const int32_t route : {kRoute, kOtherRoute}) {
        table_[size_t(route)].SetKind(EVKIND_ROUTE);
        // Each route gets its own start speed, 4.5 or 6.5, so the follower's speed tells which
        // route it was taken from.
        table_[size_t(route)].SetF32(ROUTE_START_SPEED, float(route) + 0.5f);
    }
    table_[1].SetKind(EVKIND_OBJECT);
    table_[kEvents].SetKind(EVKIND_ROUTE);  // the scratch record is never a route

    // Puts event 3 in the middle of route 4, with non-zero progress in each field that a restart
    // resets. It is called again before each write, so no case depends on the one before.
    auto follower = [&] {
        uint8_t* body = Body(3);
        base::StoreLE<int32_t>(body, OBJ_cPthEvt, kRoute);
        base::StoreLE<int16_t>(body, OBJ_cPtNPoi, 7);
        base::StoreLE<float>(body, OBJ_cPtNSpd, 2.0f);
        base::StoreLE<int16_t>(body, OBJ_cPtWait, 9);
        base::StoreLE<int16_t>(body, OBJ_ROUTE_ORIGIN_X, 11);
        base::StoreLE<int16_t>(body, OBJ_ROUTE_ORIGIN_Y, 12);
        return body;
    };
    // In order: an event that is no route, the route already followed, an index below the table,
    // the scratch record, an index far past the end, and NaN. Writing the current route again must
    // not restart it.
    const float unchanged[] = {1.0f, float(kRoute), -1.0f, float(kEvents), 1e6f, std::nanf("")};
    for (const float value : unchanged) {
        uint8_t* body = follower();
        const std::vector<uint8_t> before = Snapshot(body);
        WriteVar(180, body, value);
        EXPECT_EQ(Snapshot(body), before) << value;
    }

    uint8_t* body = follower();
    // 6.9 truncates to event 6, a different route, so the follower starts over: point -1, no wait,
    // a cleared origin and the route's start speed of 6.5.
    WriteVar(180, body, float(kOtherRoute) + 0.9f);
    EXPECT_EQ(ReadVar(180, body), float(kOtherRoute));
    EXPECT_EQ(base::LoadLE<int16_t>(body, OBJ_cPtNPoi), -1);
    EXPECT_EQ(base::LoadLE<float>(body, OBJ_cPtNSpd), 6.5f);
    EXPECT_EQ(base::LoadLE<int16_t>(body, OBJ_cPtWait), 0);
    EXPECT_EQ(base::LoadLE<int16_t>(body, OBJ_ROUTE_ORIGIN_X), 0);
    EXPECT_EQ(base::LoadLE<int16_t>(body, OBJ_ROUTE_ORIGIN_Y), 0);

    // Without a loaded table nothing names a route.
    g_eventTable = nullptr;
    body = follower();
    WriteVar(180, body, float(kOtherRoute));
    EXPECT_EQ(ReadVar(180, body), float(kRoute));
}

// These variables take the event from g_curEvent, not from the body passed in. cNowSt reads and
// writes the state of event 2 here even though the body is that of event 5, whose own state must
// stay as it was.
TEST_F(Vars, StateAndParentFollowTheEventBeingUpdated) {
    table_[2].SetState(EVSTATE_STOPPED);
    uint8_t* other = Body(5);  // a command addressing event 5 while event 2 is updated
    EXPECT_EQ(ReadVar(8, other), 300.0f);
    WriteVar(8, other, 100.9f);
    EXPECT_EQ(table_[2].State(), EVSTATE_ERASED);
    EXPECT_EQ(table_[5].State(), EVSTATE_ACTIVE);
    EXPECT_EQ(ReadVar(9, other), 2.0f);

    base::StoreLE<int32_t>(other, OBJ_cParent, 1);
    EXPECT_EQ(ReadVar(55, other), 3.0f);  // event 5's link plus the current index
    WriteVar(55, other, 7.0f);
    // The write takes the current index off again, so the absolute index 7 is stored as the link 7
    // - 2 = 5.
    EXPECT_EQ(base::LoadLE<int32_t>(other, OBJ_cParent), 5);
    EXPECT_EQ(ReadVar(59, other), 5.0f);

    // Links and indices that data makes huge wrap instead of overflowing.
    base::StoreLE<int32_t>(other, OBJ_cParent, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(ReadVar(55, other), -2147483648.0f);  // INT32_MIN + 1, as a float
    g_curEvent = 5;
    WriteVar(55, other, -2147483648.0f);
    // -2147483648 - 5 wraps around to 2147483643.
    EXPECT_EQ(base::LoadLE<int32_t>(other, OBJ_cParent), 2147483643);

    // The scratch record can be the current one; an index gone astray reads 0, writes nothing.
    g_curEvent = kEvents;
    WriteVar(8, other, 400.0f);
    EXPECT_EQ(table_[kEvents].State(), EVSTATE_ACTIVE);
    // 9 is the first index without a record and -1 lies before the table. Following either would
    // touch memory outside table_.
    for (const int32_t astray : {kEvents + 1, -1}) {
        g_curEvent = astray;
        const std::vector<uint8_t> before = Snapshot(other);
        WriteVar(8, other, 300.0f);
        EXPECT_EQ(Snapshot(other), before);
        EXPECT_EQ(ReadVar(8, other), 0.0f);
    }
}

// Reading reports any non-zero phase as 1, as with the 5 here. Writing stores the flag and not the
// number: -0.5 truncates to 0, and -3 is stored as 1.
TEST_F(Vars, FrameParityIsAFlag) {
    uint8_t* body = Body(2);
    g_framePhase = 5;
    EXPECT_EQ(ReadVar(7, body), 1.0f);
    WriteVar(7, body, -0.5f);
    EXPECT_EQ(g_framePhase, 0);
    WriteVar(7, body, -3.0f);
    EXPECT_EQ(g_framePhase, 1);
}

}  // namespace
