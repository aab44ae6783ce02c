// The game-data tools: the record builder, the source form and morv-build.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>

#include "base/bytes.h"
#include "base/random.h"
#include "runtime/data/event_file.h"
#include "runtime/data/zero_run.h"
#include "test_support.h"
#include "tools/gamedata/record_builder.h"
#include "tools/gamedata/source_form.h"
#include "tools/gamedata/writers.h"

namespace {

using namespace runtime;
using gamedata::BodyField;
using gamedata::FieldType;

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The unpacked data of an event file, S bytes as the reader sees them.
std::vector<uint8_t> Unpacked(std::span<const uint8_t> file) {
    // The file opens with its unpacked size as a little-endian int32, and the packed data starts
    // at byte 4.
    const int32_t size = base::LoadLE<int32_t>(file.data(), 0);
    std::vector<uint8_t> data = ZeroRunUnpack(file.subspan(4), static_cast<size_t>(size));
    // A result shorter than the stated size is filled up with zeros, so two files that differ just
    // in how far their packed data spells out the closing zeros still compare equal.
    data.resize(static_cast<size_t>(size));
    return data;
}

// dump, then compile the dump: the unpacked bytes must come back (the whole file for maps and
// texts), and dumping the result must print the same source.
void ExpectRoundTrip(std::span<const uint8_t> file, gamedata::FileKind kind) {
    // A failed ASSERT returns from this helper but not from the calling test, which goes on with
    // its next round trip.
    const std::optional<std::string> source = gamedata::DumpFile(file, kind);
    ASSERT_TRUE(source.has_value());
    std::string error;
    const std::optional<std::vector<uint8_t>> compiled = gamedata::CompileSource(*source, &error);
    ASSERT_TRUE(compiled.has_value()) << error << "\n" << *source;
    // Events are compared unpacked, so a file whose packed bytes differ but stand for the same
    // data passes. Maps and texts must match byte for byte, including whatever follows their
    // regular contents.
    if (kind == gamedata::FileKind::Event)
        EXPECT_EQ(Unpacked(*compiled), Unpacked(file)) << *source;
    else
        EXPECT_EQ(*compiled, std::vector<uint8_t>(file.begin(), file.end())) << *source;
    // Both sides are optionals, so a compiled file that can no longer be dumped fails here as
    // well.
    EXPECT_EQ(gamedata::DumpFile(*compiled, kind), source);
}

// Values go in by name and are read back by raw offset, which pins both the field's place in the
// record and its conversion: 70000 wraps to 70000 - 65536 = 4464 in an int16, and -2.99 is cut
// towards zero to -2.
TEST(SourceFormWithVariables, FieldsAreSetByNameWithTheSettersConversions) {
    EventRecord object = gamedata::MakeRecord(EVKIND_OBJECT, EVSTATE_STOPPED);
    EXPECT_EQ(object.State(), 300);
    EXPECT_TRUE(gamedata::SetField(object, "cXpos", 12.75));
    EXPECT_TRUE(gamedata::SetField(object, "cNowAnm", 70000));
    EXPECT_TRUE(gamedata::SetField(object, "cRetVal", -2.99));
    EXPECT_TRUE(gamedata::SetField(object, "cellWidth", 32));  // a head field without a variable
    EXPECT_TRUE(gamedata::SetField(object, "initialFrame", -3));
    EXPECT_TRUE(gamedata::SetTextField(object, "label", "score"));
    // A refused set is reported by false: here a number for a text field, a field of another
    // record kind and an unknown name.
    EXPECT_FALSE(gamedata::SetField(object, "label", 1));
    EXPECT_FALSE(gamedata::SetField(object, "slotCount", 1)) << "an emitter field";
    EXPECT_FALSE(gamedata::SetField(object, "cNoSuch", 1));
    EXPECT_EQ(object.F32(0x44), 12.75f);
    EXPECT_EQ(object.I16(0x78), 4464);
    EXPECT_EQ(object.I32(0x120), -2);
    EXPECT_EQ(object.I32(OBJ_CELL_WIDTH), 32);
    EXPECT_EQ(object.I16(OBJ_INIT_FRAME), -3);
    EXPECT_EQ(BodyText(object, OBJ_LABEL, OBJ_LABEL_SIZE), "score");

    EventRecord emitter = gamedata::MakeRecord(EVKIND_EMITTER);
    EXPECT_TRUE(gamedata::SetField(emitter, "burstCount", 5));
    EXPECT_TRUE(gamedata::SetField(emitter, "lifeStepRed", 0.5));
    EXPECT_TRUE(gamedata::SetField(emitter, "cXpos", 1)) << "variables reach every body";
    EXPECT_EQ(emitter.I32(0x10), 5);
    EXPECT_EQ(emitter.F32(0xec), 0.5f);

    // The printed source shows what the record holds, not what was passed in, hence 4464 for
    // 70000. Each line is searched for separately, so their order is not fixed here.
    const std::string source = gamedata::PrintEventSource({{}, {object}, {}, {}, {}});
    for (const char* line : {"cXpos = 12.75", "cNowAnm = 4464", "cRetVal = -2", "cellWidth = 32",
                             "initialFrame = -3", "label = \"score\""})
        EXPECT_NE(source.find(line), std::string::npos) << line << "\n" << source;
}

// A source folder with a record of every kind, a map, a text and a file copied as it is.
constexpr const char* kEventSource = R"(event-file
update-count 3
kept-words 0x00000001 0xffffffff
range 1 2
view 0 0 640 480
color-key rgb 255 0 128

[0] object active
  cXpos = 100.5
  cellWidth = 32
  cellHeight = 32
  label = "点数 \"x\""
[1] route active
  startSpeed = 2.5
  acceleration = 0.25
  node 0: 1 0 -100 200
  node 119: 7 3 0 0
[2] array kept-array
  values 0: 1 2 3 -0 inf bits 0x7fa00001
  values 250: 6 5 4 3 2 1
[3] include active
  first = 0
  count = 1
  name = "data\\ソフト.dat"
[4] script active
  line 0: 12 1 2 3 4
  line 49: 258 -1 0 0 2147483647
[5] layer active
  dWaveWt = 5
[6] tilemap active
  mapNumber = 1
  motionPattern = 2
[7] layer-by-z active
[8] layer-by-y stopped
[9] emitter active
  slotCount = 64
  trailLength = 8
  timeStepFactor = 1.5
  collisionChainFlags = 3
[10] emitter-draw-only erased
[12] 7 250
  @0x3fc i32 = -1
  @0x002 i16 = 5
)";

// MorvBuild compares the dump with this very text, so its order of lines, spacing and two-digit
// hex cells must stay exactly as the dumper prints them.
constexpr const char* kMapSource = R"(map
width 3
height 2
tile-size 16
sheet 2
tiles-per-row 8
outside 0
area 3 2
cells
  01 02 03
  ff 00 10
)";

// The first %% ends a message, and the adjacent %%%% ends the second one and then an empty third.
constexpr const char* kTextSource =
    "text\ncoding complement\nnewline crlf\n---\n"
    "こんにちは。%p\nまた明日%%\n\\\\100%%%%\n";

// Compiles the folder, checks the files through the runtime's own parsers, and then sends the same
// bytes through ExpectRoundTrip. The parser checks matter because a mistake shared by the compiler
// and the dumper would cancel out in a round trip.
TEST(SourceFormWithVariables, AGameFolderCompilesAndEveryFileDumpsBack) {
    const std::string root = test_support::MakeScratchDir();
    std::filesystem::create_directories(root + "/src/data");
    test_support::WriteFile(root + "/src/stage.dat.src", kEventSource);
    test_support::WriteFile(root + "/src/data/stage.map.src", kMapSource);
    test_support::WriteFile(root + "/src/text.txt.src", kTextSource);
    test_support::WriteFile(root + "/src/image.png", "not really a picture");

    std::string errors;
    ASSERT_TRUE(gamedata::CompileFolder(root + "/src", root + "/out", &errors)) << errors;
    // A file without the .src ending is copied unchanged, and its content is not examined: this
    // one is no PNG at all.
    EXPECT_EQ(test_support::ReadFile(root + "/out/image.png"), "not really a picture");

    const std::vector<uint8_t> events = Bytes(test_support::ReadFile(root + "/out/stage.dat"));
    const std::optional<EventFileImage> image = EventParseFile(events);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->events.size(), 13u) << "records 11 and 12 come from the gap and the last";
    EXPECT_EQ(image->header.keptWords[1], 0xffffffffu);
    // From the low byte up, the key holds 0x02, then red 0xff, green 0x00 and blue 0x80, for the
    // source's "rgb 255 0 128".
    EXPECT_EQ(image->trailer.colorKey, 0x8000ff02u);
    const auto& e = image->events;
    EXPECT_EQ(e[0].F32(0x44), 100.5f);
    EXPECT_EQ(RouteView(e[1]).Node(0), (RouteNode{1, 0, -100, 200}));
    EXPECT_EQ(e[2].State(), EVSTATE_KEPT_ARRAY);
    // Slots are compared as bits because float comparison would hide errors: a NaN is unequal even
    // to itself, and -0 equals 0. The pattern 0x7fa00001 is a signalling NaN, which must arrive
    // without being made quiet.
    EXPECT_EQ(std::bit_cast<uint32_t>(ArrayView(e[2]).Slot(5)), 0x7fa00001u);
    EXPECT_EQ(std::bit_cast<uint32_t>(ArrayView(e[2]).Slot(3)), 0x80000000u);
    // The doubled backslash in the source is an escape for one. The first character of ソフト is 83
    // 5c in CP932, and its second byte has the value of a backslash, so it must come out as it is,
    // with no escaping of its own.
    EXPECT_EQ(IncludeView(e[3]).Name(), "data\\\x83\x5c\x83\x74\x83\x67.dat");
    EXPECT_EQ(ScriptView(e[4]).Line(49), (ScriptLine{258, -1, 0, 0, 2147483647}));
    EXPECT_EQ(TileMapView(e[6]).MapNumber(), 1);
    EXPECT_EQ(EmitterView(e[9]).SlotCount(), 64);
    // Record 11 is absent from the source; the gap is filled with a record of kind 0 so that
    // record 12 keeps its index.
    EXPECT_EQ(e[11].Kind(), 0);
    EXPECT_EQ(e[12].Kind(), 7);
    EXPECT_EQ(e[12].State(), 250);
    EXPECT_EQ(e[12].I16(2), 5);

    const std::vector<uint8_t> text = Bytes(test_support::ReadFile(root + "/out/text.txt"));
    const TextFileContents contents = TextParse(text);
    EXPECT_TRUE(contents.complement);
    ASSERT_EQ(contents.messages.size(), 3u);
    EXPECT_EQ(contents.messages[2], "");
    // The second message begins straight after the first %%, so the line break that follows the
    // marker belongs to it.
    EXPECT_EQ(contents.messages[1].substr(0, 2), "\r\n") << "the source's line breaks are CR LF";

    ExpectRoundTrip(events, gamedata::FileKind::Event);
    ExpectRoundTrip(Bytes(test_support::ReadFile(root + "/out/data/stage.map")),
                    gamedata::FileKind::Map);
    ExpectRoundTrip(text, gamedata::FileKind::Text);
}

// Records of every kind with random bodies, so that every word of every layout, named or not,
// goes through the source form: NaN payloads, negative int16 fields, unconvertible text.
std::vector<EventRecord> RandomRecords(uint32_t seed) {
    // A fixed seed makes a failure repeatable. Every draw comes from this one sequence, so an
    // added or removed draw changes all the later records.
    base::Random random;
    random.Seed(seed);
    std::vector<EventRecord> events;
    for (int32_t kind : {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 16, 99, -1}) {
        for (int density : {1, 8, 64}) {  // mostly zeros, then denser
            // About half the records get state 400 and the rest a random one.
            EventRecord record =
                gamedata::MakeRecord(kind, random.Next() % 2 ? 400 : random.Next());
            // Bytes 0 to 3 and those from BODY_KIND + 4 on keep what MakeRecord stored. A density
            // of 64 replaces every byte in between, since a remainder of 64 is at most 63.
            for (size_t i = 4; i < BODY_KIND + 4; ++i)
                if (random.Next() % 64 < density)
                    record.bytes[i] = static_cast<uint8_t>(random.Next());
            events.push_back(record);
        }
    }
    return events;
}

TEST(SourceForm, OddContentsRoundTripByteForByte) {
    gamedata::EventFileSource file;
    file.events = RandomRecords(7);
    EventRecord route = gamedata::MakeRecord(EVKIND_ROUTE);
    // A negative NaN with a payload: written as a plain number it would lose its sign and its low
    // bits.
    route.SetF32(ROUTE_START_SPEED, std::bit_cast<float>(0xffc12345u));
    RouteView(route).SetNode(3, {-1, -32768, 32767, -2});
    file.events.push_back(route);
    std::string name;
    for (int i = 0; i < 128; ++i) name += static_cast<char>(0x80 + i);  // no NUL, not CP932
    file.events.push_back(gamedata::MakeInclude(-1, 5, name));
    EventRecord label = gamedata::MakeRecord(EVKIND_OBJECT);
    // Eleven bytes, within the label's limit of 12. The length is passed explicitly because the
    // NUL after "a" would otherwise end the string there.
    static constexpr char kLabel[] = "a\0b\"\\\t\r\n\x7f\xed\x40";
    SetBodyText(label, OBJ_LABEL, OBJ_LABEL_SIZE, std::string(kLabel, sizeof kLabel - 1));
    file.events.push_back(label);
    // Negative and oversized values have to be carried through as they are, not checked or
    // clamped.
    file.header = {0, -5, {0x12345678, 0}, 100000, -100000};
    file.trailer = {{-1, -2, -3, -4}, 0x01020304};
    file.tail = {0, 1, 0, 2, 0, 0};
    // The size is set outright and exceeds what the contents need. The compiler refuses one that
    // is too small, as ErrorsNameTheLine shows, so adding many records here may call for a larger
    // number.
    file.size = 60000;
    ExpectRoundTrip(gamedata::EventFileBytes(file), gamedata::FileKind::Event);
    // Since events are compared unpacked, the recompiled file need not repeat the dangling zero
    // itself.
    gamedata::EventFileFaults dangling;
    dangling.danglingZero = true;
    ExpectRoundTrip(gamedata::EventFileBytes(file, dangling), gamedata::FileKind::Event);
    ExpectRoundTrip(gamedata::EventFileBytes({}), gamedata::FileKind::Event);

    // NEC and IBM extension codes that share one character, lone CR and LF, escapes, NUL, and
    // bytes that are not CP932 at all, in both codings and both newline conventions.
    static constexpr char kOdd[] =
        "\xed\x40\xfa\x5c\x87\x90\x81\x5f\\x \r \n \r\n \t \0 \x80\xa0\xfd\xff \x81"
        "%%\x83%%";
    // The length is explicit because of the NUL inside. The lone lead bytes 81 and 83 stand right
    // before %%, where a decoder that blindly took two bytes would swallow half of the marker.
    const std::string odd(kOdd, sizeof kOdd - 1);
    for (const std::string& text : {odd, std::string("plain\nlines\n%%"), std::string()}) {
        ExpectRoundTrip(gamedata::TextFileBytes({false, {}, text}), gamedata::FileKind::Text);
        ExpectRoundTrip(gamedata::TextFileBytes({true, {}, text}), gamedata::FileKind::Text);
    }
    ExpectRoundTrip(std::vector<uint8_t>{0xff}, gamedata::FileKind::Text);

    // With width 0 there are seven rows but 0 x 7 = 0 cells, so the row checks must accept a map
    // without cell data. The three tail bytes must survive too, as maps are compared whole.
    TileMap map;
    map.width = 0;
    map.height = 7;
    map.tileSize = -16;
    const uint8_t tail[] = {0, 0, 5};
    ExpectRoundTrip(gamedata::MapFileBytes(map, tail), gamedata::FileKind::Map);
}

TEST(SourceFormWithVariables, OddContentsRoundTripWithVariableNamesToo) {
    gamedata::EventFileSource file;
    file.events = RandomRecords(11);
    ExpectRoundTrip(gamedata::EventFileBytes(file), gamedata::FileKind::Event);
}

TEST(SourceForm, ErrorsNameTheLine) {
    const struct {
        const char* source;
        const char* error;
    } cases[] = {
        {"event-file\n[0] object active\n  cNoSuch = 1\n", "line 3: kind object has no field"},
        {"event-file\n[0] route active\n  node 120: 1 2 3 4\n", "line 3: expected a number from 0"},
        {"event-file\n[0] object active\n  cellWidth = 1.5\n", "line 3: expected a number"},
        {"event-file\n[0] object active\n  initialFrame = 65536\n", "line 3: expected a number"},
        {"event-file\n[1] object active\n[0] object active\n", "line 3: record 0 comes after"},
        {"event-file\nevents 1\n[3] object active\n", "\"events 1\" but records up to 3"},
        {"event-file\n[0] object active\n  label = \"abc\n", "line 3: unclosed string"},
        {"event-file\n[0] object active\n  label = \"\\q\"\n", "line 3: unknown escape"},
        {"event-file\n[0] object active\n  label = \"1234567890123\"\n", "text longer than 12"},
        {"event-file\n[0] object active\n  @0x400 i32 = 1\n", "line 3: expected an even offset"},
        {"event-file\nsize 10\n", "size 10 is less than"},
        {"map\nwidth 2\nheight 2\ncells\n  01 02\n  03\n", "line 6: a row has 2 cells"},
        {"map\nwidth 2\nheight 2\ncells\n  01 02\n", "fewer rows than the height"},
        {"text\ncoding plain\nhello\n", "no line \"---\""},
        {"text\n---\n\xf0\x9f\x98\x80\n", "cannot be written in CP932"},
        {"scene\n", "expected \"event-file\", \"map\", \"text\", \"scene-file\", \"save-file\" or \"replay-file\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(gamedata::CompileSource(c.source, &error).has_value()) << c.source;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.source << "\ngave: " << error;
    }
}

// Runs the built tool itself to check its exit codes: 0 for success, 1 for data it refuses and 2
// for an unknown command.
TEST(MorvBuild, CompilesAFolderAndDumpsAFile) {
    const std::string root = test_support::MakeScratchDir();
    std::filesystem::create_directories(root + "/src");
    test_support::WriteFile(root + "/src/stage.map.src", kMapSource);

    using test_support::RunProgram;
    const auto compiled =
        RunProgram({MORV_BUILD_EXECUTABLE, "compile", root + "/src", root + "/out"}, {}, root);
    EXPECT_EQ(compiled.exitCode, 0) << compiled.stderrText;
    const auto dumped =
        RunProgram({MORV_BUILD_EXECUTABLE, "dump", root + "/out/stage.map"}, {}, root);
    EXPECT_EQ(dumped.exitCode, 0);
    EXPECT_EQ(dumped.stdoutText, kMapSource);

    // "--as event" has the map read as an event file, which must be refused rather than dumped as
    // nonsense.
    const auto refused = RunProgram(
        {MORV_BUILD_EXECUTABLE, "dump", root + "/out/stage.map", "--as", "event"}, {}, root);
    EXPECT_EQ(refused.exitCode, 1);
    // Added after the good compile, because one bad source makes the whole folder's compile fail.
    // The message must name both the file and the line.
    test_support::WriteFile(root + "/src/bad.dat.src", "event-file\n[0] nothing active\n");
    const auto bad =
        RunProgram({MORV_BUILD_EXECUTABLE, "compile", root + "/src", root + "/out"}, {}, root);
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.stderrText.find("bad.dat.src: line 2:"), std::string::npos) << bad.stderrText;
    EXPECT_EQ(RunProgram({MORV_BUILD_EXECUTABLE, "frobnicate"}, {}, root).exitCode, 2);
}

}  // namespace
