// The scene file: its reader, the numbers and settings read from it, and its source form.
#include "runtime/scene/scene_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "data_fixture.h"
#include "runtime/motion/direction.h"
#include "runtime/scene/scene_tables.h"
#include "tools/gamedata/source_form.h"
#include "tools/gamedata/writers.h"

namespace {

using namespace runtime;

// Builds an entry through its setters. SetText cuts a longer text to the 128-byte field, so a text
// of 128 bytes or more leaves no NUL behind it; tests below use that to get a completely full
// field.
SceneEntry Entry(int32_t scene, int32_t kind, std::string_view text) {
    SceneEntry entry;
    entry.SetScene(scene);
    entry.SetKind(kind);
    entry.SetText(text);
    return entry;
}

// A failed compile is reported here with the compiler's own message and yields an empty vector.
// The calling test still runs on, so its later checks must hold up against a file of no bytes.
std::vector<uint8_t> Compile(std::string_view source) {
    std::string error;
    std::optional<std::vector<uint8_t>> bytes = gamedata::CompileSource(source, &error);
    EXPECT_TRUE(bytes.has_value()) << error;
    return bytes.value_or(std::vector<uint8_t>());
}

TEST(SceneFile, EntriesAreReadAsFarAsNAndTheFileBothGo) {
    const std::vector<SceneEntry> three = {Entry(0, 10100, "320"), Entry(1, 600, "a.dat"),
                                           Entry(1, 100, "b.bmp")};
    const struct {
        // The N to write at the start of the file: the index of the last entry, not a count. Left
        // empty, N fits the entries passed in.
        std::optional<int32_t> last;
        size_t truncateTo;  // SIZE_MAX: the whole file
        // No value means that the parse itself fails, which is different from 0, a readable file
        // without entries.
        std::optional<size_t> entries;
    } cases[] = {
        {std::nullopt, SIZE_MAX, 3},
        {1, SIZE_MAX, 2},          // entries after N are not read
        {10, SIZE_MAX, 3},         // N past the end: the entries there are
        {INT32_MAX, SIZE_MAX, 3},  // N + 1 does not overflow
        {-1, SIZE_MAX, 0},
        {INT32_MIN, SIZE_MAX, 0},
        {std::nullopt, 4 + 2 * 136 + 135, 2},  // a cut entry is not read
        {std::nullopt, 4, 0},
        {std::nullopt, 3, std::nullopt},  // shorter than N itself
        {std::nullopt, 0, std::nullopt},
    };
    // A file is 4 bytes of N and then 136 bytes an entry: scene, kind and 128 bytes of text.
    // Cutting at 4 + 2 * 136 + 135 = 411 leaves the third entry one byte short of its end at 412,
    // so two are read although N promises three.
    for (const auto& c : cases) {
        const std::vector<uint8_t> file =
            gamedata::SceneFileBytes({three, c.last, {}}, c.truncateTo);
        const std::optional<std::vector<SceneEntry>> entries = SceneParseFile(file);
        ASSERT_EQ(entries.has_value(), c.entries.has_value()) << c.truncateTo;
        if (!entries) continue;
        // This has to be an ASSERT, since the loop below indexes three by the parsed count.
        ASSERT_EQ(entries->size(), *c.entries);
        for (size_t i = 0; i < entries->size(); ++i)
            EXPECT_EQ(std::memcmp((*entries)[i].bytes, three[i].bytes, SCENE_ENTRY_SIZE), 0);
    }
}

TEST(SceneFile, ATextWithoutNulIsItsWhole128Bytes) {
    // Two bytes more than the field holds, so the text is cut at 128 and Text() finds no NUL to
    // stop at.
    const SceneEntry full = Entry(1, 100, std::string(130, 'x'));
    EXPECT_EQ(full.Text(), std::string(128, 'x'));
    SceneEntry early = Entry(1, 100, "abc");
    // "abc" puts its NUL at text offset 3, so offset 5 lies behind the end of the text.
    early.bytes[SceneEntry::kTextOffset + 5] = 'z';  // bytes after the NUL are not the text
    EXPECT_EQ(early.Text(), "abc");
}

class SceneFileLoad : public GameFolderTest {
protected:
    // g_sceneEntries is global and outlives the fixture; clearing it keeps a loaded scene from
    // reaching the next test.
    void TearDown() override {
        g_sceneEntries.clear();
        GameFolderTest::TearDown();
    }
};

TEST_F(SceneFileLoad, AMissingOrShortFileEndsTheGameWithTheSceneFileMessage) {
    // Both files are too short for the 4 bytes of N: one is empty, the other has three bytes.
    for (const std::vector<uint8_t>& bytes :
         {std::vector<uint8_t>(), std::vector<uint8_t>{1, 0, 0}}) {
        Write("scene.scn", bytes);
        // Reset in each round, so that the flag seen afterwards was set by this load and not by
        // the one before.
        g_endRequested = false;
        // A leftover entry shows that a failed load empties the table instead of keeping the
        // previous scene.
        g_sceneEntries = {Entry(1, 600, "old.dat")};
        EXPECT_FALSE(SceneLoadFile("scene.scn"));
        EXPECT_TRUE(g_endRequested);
        EXPECT_TRUE(g_sceneEntries.empty());
    }
    g_endRequested = false;
    EXPECT_FALSE(SceneLoadFile("SCENE.SCN.missing"));
    // One message for each failed load: two from the loop and one for the missing name.
    EXPECT_EQ(Messages(), std::vector<std::string>(3, kSceneFileMessage));

    // N is 4 but the file holds one entry, so the load succeeds with that single entry, and index
    // 1 below is out of range despite N.
    Write("scene.scn", gamedata::SceneFileBytes({{Entry(1, 600, "a.dat")}, 4, {}}));
    g_endRequested = false;
    EXPECT_TRUE(SceneLoadFile("Scene.Scn")) << "names are found regardless of case";
    EXPECT_FALSE(g_endRequested);
    ASSERT_EQ(g_sceneEntries.size(), 1u);
    ASSERT_NE(SceneEntryAt(0), nullptr);
    EXPECT_EQ(SceneEntryAt(0)->Text(), "a.dat");
    EXPECT_EQ(SceneEntryAt(1), nullptr);
    EXPECT_EQ(SceneEntryAt(-1), nullptr);
}

// Leading blanks and one sign are accepted, then digits up to the first other character. "0x10"
// therefore stops at the x and gives 0, "- 5" has no digit right after its sign and also gives 0,
// and values out of range stick at the int32_t limits.
TEST(SceneFile, NumbersAreReadAsTheSystemReadsThem) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"640", 640},
        {"  -1", -1},
        {"\t+12px", 12},
        {"abc", 0},
        {"", 0},
        {"0x10", 0},
        {"- 5", 0},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-99999999999999999999", INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(SceneTextNumber(c.text), c.value) << c.text;
    // The explicit length 5 keeps the NUL and the "34" behind it inside the view; without it the
    // view would end at the NUL and prove nothing. The literal is split because "\034" would be
    // read as a single octal escape.
    EXPECT_EQ(SceneTextNumber(std::string_view("12\0"
                                               "34",
                                               5)),
              12);
}

TEST(SceneFile, SettingsTakeTheLastEntryOfEachKindAndIgnoreTheRest) {
    // Width appears three times: "320" is replaced by "-1", and "999" does not count because it
    // belongs to scene 1. The result is -1, so negative numbers pass through unchanged.
    g_sceneEntries = {
        Entry(0, SCENESET_WIDTH, "320"),
        Entry(0, SCENESET_TITLE, "first"),
        Entry(1, SCENESET_WIDTH, "999"),  // not scene 0: a resource entry of scene 1
        Entry(0, SCENESET_WIDTH, "-1"),
        Entry(0, SCENESET_IGNORED, "1234"),
        Entry(0, SCENESET_TITLE, "\x83\x51\x81\x5b\x83\x80"),  // "ゲーム" in CP932
        Entry(0, SCENESET_COLOR32, "2"),
        Entry(0, SCENESET_ANGLESTEPS, "1000"),
        Entry(0, SCENESET_ASKFULLSCREEN, "0"),
    };
    const SceneSettings settings = SceneReadSettings();
    EXPECT_EQ(settings.width, -1);
    EXPECT_EQ(settings.height, 480) << "the default";
    EXPECT_EQ(settings.title, "\x83\x51\x81\x5b\x83\x80");
    EXPECT_TRUE(settings.color32);
    EXPECT_EQ(settings.askFullScreen, 0);
    EXPECT_EQ(settings.angleSteps, 1000);
    // The settings keep 1000 as written; it is DirSetCount that turns an unsupported count into
    // 256.
    DirSetCount(settings.angleSteps);
    EXPECT_EQ(g_dir.count, 256) << "a count without tables falls back";

    // With no entries at all, each setting checked below shows its default. This also leaves the
    // global table empty for later tests, as no fixture does it here.
    g_sceneEntries.clear();
    const SceneSettings defaults = SceneReadSettings();
    EXPECT_EQ(defaults.title, "Morv-Engine v2.4.5");
    EXPECT_EQ(defaults.width, 640);
    EXPECT_EQ(defaults.askFullScreen, 1);
    EXPECT_FALSE(defaults.color32);
    EXPECT_EQ(defaults.angleSteps, 256);
}

// An extension matches all in lower case or all in upper case; a mixed spelling such as ".Ptcop"
// or ".Ogg" falls through to the media type, as does an empty name.
TEST(SceneFile, MusicIsClassifiedByItsExtensionAsSpelled) {
    const struct {
        const char* name;
        int32_t type;
    } cases[] = {
        {"bgm.ptcop", MUSICTYPE_PXTONE},     {"BGM.PTCOP", MUSICTYPE_PXTONE},
        {"bgm.pttune", MUSICTYPE_PXTONE},    {"bgm.PTTUNE", MUSICTYPE_PXTONE},
        {"bgm.Ptcop", MUSICTYPE_MEDIA},      {"bgm.ogg", MUSICTYPE_OGG},
        {"BGM.OGG", MUSICTYPE_OGG},          {"bgm.Ogg", MUSICTYPE_MEDIA},
        {"bgm.ogg.ptcop", MUSICTYPE_PXTONE},  // pxtone is tested first
        {"x.ptcop.ogg", MUSICTYPE_PXTONE},    // anywhere in the name
        {"bgm.mp3", MUSICTYPE_MEDIA},        {"", MUSICTYPE_MEDIA},
    };
    for (const auto& c : cases) EXPECT_EQ(SceneMusicType(c.name), c.type) << c.name;
}

// Covers the variants of the source form: kinds by name and by bare number, quoted and unquoted
// texts, an escaped backslash, and scene 0 opened a second time.
constexpr const char* kSceneSource =
    "scene-file\n"
    "[0]\n"
    "  title \"デモ\"\n"
    "  width 640\n"
    "  30000 \"x\"\n"
    "[1]\n"
    "  image \"back.bmp\"\n"
    "  image3d \"chara.png\"\n"
    "  sound \"se\\\\jump.wav\"\n"
    "  events stage1.dat\n"
    "  12345 -7\n"
    "[0]\n"
    "  height 480\n";

TEST(SceneSourceForm, EntriesCompileInOrderWithTheirTextsInCp932) {
    const std::vector<uint8_t> file = Compile(kSceneSource);
    const std::optional<std::vector<SceneEntry>> entries = SceneParseFile(file);
    ASSERT_TRUE(entries.has_value());
    // Guards the loop below, which indexes the nine rows of expected by the parsed count.
    ASSERT_EQ(entries->size(), 9u);
    // N is the index of the last entry, so nine entries give 8.
    EXPECT_EQ(base::LoadLE<int32_t>(file.data(), 0), 8);
    // The second [0] block is not merged into the first: its height stays last, after the entries
    // of scene 1. The title's two characters become four CP932 bytes.
    const struct {
        int32_t scene, kind;
        std::string_view text;
    } expected[] = {
        {0, 10000, "\x83\x66\x83\x82"}, {0, 10100, "640"},     {0, 30000, "x"},
        {1, 100, "back.bmp"},           {1, 110, "chara.png"}, {1, 200, "se\\jump.wav"},
        {1, 600, "stage1.dat"},         {1, 12345, "-7"},      {0, 10110, "480"},
    };
    for (size_t i = 0; i < entries->size(); ++i) {
        EXPECT_EQ((*entries)[i].Scene(), expected[i].scene) << i;
        EXPECT_EQ((*entries)[i].Kind(), expected[i].kind) << i;
        EXPECT_EQ((*entries)[i].Text(), expected[i].text) << i;
    }
}

TEST(SceneSourceForm, OddFilesDumpAndCompileBackByteForByte) {
    SceneEntry garbage = Entry(2, 700, "t.txt");
    // Text() cannot show this byte, so a dump built from the visible text alone would lose it and
    // the comparison below would fail.
    garbage.bytes[SceneEntry::kTextOffset + 100] = 0x81;  // after the NUL
    // Each entry strains the source form differently: a full field without NUL, bytes behind the
    // NUL, a negative scene and kind with an empty text, and characters that need escaping in
    // quotes.
    const std::vector<SceneEntry> entries = {Entry(1, 600, std::string(128, 'n')), garbage,
                                             Entry(-3, -1, ""), Entry(0, 10000, "a\"b\\c")};
    const struct {
        std::optional<int32_t> last;
        std::vector<uint8_t> tail;
        size_t truncateTo;
    } cases[] = {
        {std::nullopt, {}, SIZE_MAX},
        {40, {}, SIZE_MAX},  // N past the end
        {1, {}, SIZE_MAX},   // entries past N become tail
        {-7, {}, SIZE_MAX},
        {std::nullopt, {1, 2, 3}, SIZE_MAX},
        {std::nullopt, {}, 4 + 136 + 70},
    };
    // The last case cuts at 4 + 136 + 70 = 210 bytes, which leaves one whole entry and 70 bytes of
    // the second; that remainder has to survive the round trip as well.
    for (const auto& c : cases) {
        const std::vector<uint8_t> file =
            gamedata::SceneFileBytes({entries, c.last, c.tail}, c.truncateTo);
        const std::optional<std::string> source =
            gamedata::DumpFile(file, gamedata::FileKind::Scene);
        ASSERT_TRUE(source.has_value());
        EXPECT_EQ(Compile(*source), file) << *source;
    }
    // No kind is given here, so DumpFile has to recognise the format from the bytes.
    const std::vector<uint8_t> whole = gamedata::SceneFileBytes({entries, {}, {}});
    EXPECT_TRUE(gamedata::DumpFile(whole, std::nullopt)->starts_with("scene-file\n"))
        << "a whole scene file is told from a map file";
    // Two bytes cannot hold N, so there is nothing to dump even when the kind is given.
    EXPECT_FALSE(gamedata::DumpFile(std::vector<uint8_t>{1, 2}, gamedata::FileKind::Scene));
}

TEST(SceneSourceForm, ErrorsNameTheLine) {
    const struct {
        const char* source;
        const char* error;
    } cases[] = {
        {"scene-file\nimage \"a\"\n", "line 2: an entry before the first [scene]"},
        {"scene-file\n[1]\n  picture \"a\"\n", "line 3: unknown entry kind \"picture\""},
        {"scene-file\n[1]\n  image\n", "line 3: expected the entry's text"},
        {"scene-file\n[1]\n  image \"a\" \"b\"\n", "line 3: unexpected \"b\""},
        {"scene-file\n[1]\n  events \"", "line 3: "},
        {"scene-file\n[x]\n", "line 2: expected a number"},
        {"scene-file\ntail 00\n[1]\n", "line 3: nothing may follow the tail"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(gamedata::CompileSource(c.source, &error).has_value()) << c.source;
        EXPECT_TRUE(error.starts_with(c.error)) << error;
    }
    std::string error;
    // One byte over the field. The compiler refuses such a text, while SetText cuts it.
    const std::string tooLong = "scene-file\n[1]\n  map \"" + std::string(129, 'm') + "\"\n";
    EXPECT_FALSE(gamedata::CompileSource(tooLong, &error).has_value());
    EXPECT_EQ(error, "line 3: a text holds at most 128 bytes");
}

}  // namespace
