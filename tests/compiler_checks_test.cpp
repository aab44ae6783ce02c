/*
 * Feeds small source texts to the game data compiler and checks what it says about them and what
 * it writes. Single event files go through CompileSource, where the error text or the resulting
 * bytes are compared. Whole folders go through CompileFolder, which needs real files in a scratch
 * directory and reports errors apart from warnings: an error fails the compile and leaves the
 * output folder alone, while a warning lets it succeed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"
#include "tools/gamedata/source_form.h"

namespace {

std::string CompileError(const std::string& body) {
    std::string error;
    const auto bytes = gamedata::CompileSource("event-file\n" + body, &error);
    return bytes ? "" : error;
}

// Each mistake a writer makes gives a message naming its line and saying what was meant.
TEST(CompilerChecks, MistakesGiveTheirMessageAndLine) {
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"[0] script 0\n  line 0: CallEvent 41.0 0 0 0\n",
         "line 3: \"41.0\" is a value in hundredths, but operand a1 of CallEvent is an event index"},
        {"[0] script 0\n  line 0: ChangeScene g0 0 0 0\n",
         "line 3: \"g0\" is a variable, but operand a1 of ChangeScene is a plain number"},
        {"[0] script 0\n  line 0 top: SetVar @top 0 1.0 0\n",
         "line 3: \"@top\" is a label, but operand a1 of SetVar is a variable"},
        {"[0] script 0\n  line 0: SetVar cXnpos 0 cYnpos 0\n",
         "line 3: \"cYnpos\" is a variable, but operand a3 of SetVar is a value in hundredths"},
        {"[0] script 0\n  line 2: End\n  line 2: End\n",
         "line 4: line 2 is written twice (also at line 3)"},
        {"[0] script 0\n  line 0: SetVar cXnpso 0 1.0 0\n",
         "line 3: unknown variable \"cXnpso\" (did you mean \"cXnpos\"?)"},
        {"[0] script 0\n  line 0: Stvar cXnpos 0 1.0 0\n",
         "line 3: unknown command \"Stvar\" (did you mean \"SetVar\"?)"},
        {"[0] scirpt 0\n", "line 2: unknown kind \"scirpt\" (did you mean \"script\"?)"},
        {"[0] object actve\n", "line 2: unknown state \"actve\" (did you mean \"active\"?)"},
        {"[0] script 0\n  line 49: End\n  line: End\n", "line 4: a script has lines 0 to 49 only"},
    };
    for (const auto& c : cases) {
        const std::string error = CompileError(c.body);
        // Searches for the message instead of comparing the whole text, so other text around it
        // does not matter.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.body << "gave: " << error;
    }
}

TEST(CompilerChecks, EveryMistakeOfAFileIsReportedAndLinesNumberThemselves) {
    const std::string error = CompileError(
        "[0] script 0\n  line 0: CallEvent 1.5 0 0 0\n  line 1: Nothing\n"
        "[1] objekt active\n  cXnpos = 1.0\n[2] script 0\n  line 0: ChangeScene g0 0 0 0\n");
    for (const char* line : {"line 3:", "line 4:", "line 5:", "line 8:"})
        EXPECT_NE(error.find(line), std::string::npos) << line << " in " << error;
    EXPECT_EQ(error.find("line 6:"), std::string::npos) << "a bad record's fields are passed over";

    // "line:" takes the number after the line before: both forms compile to the same bytes.
    const auto numbered = gamedata::CompileSource(
        "event-file\n[0] script 0\n  line 0: End\n  line 1 go: Goto @go\n  line 2: End\n", nullptr);
    const auto counted = gamedata::CompileSource(
        "event-file\n[0] script 0\n  line: End\n  line go: Goto @go\n  line: End\n", nullptr);
    // Both must hold a value before they are dereferenced below.
    ASSERT_TRUE(numbered && counted);
    EXPECT_EQ(*numbered, *counted);
}

// One source is good and one is bad. The good one must not reach the output either, so nothing may
// be written until every source has compiled; otherwise a failed build would leave new and old
// files mixed.
TEST(CompilerChecks, AFailedCompileLeavesTheOutputAsItWas) {
    const std::string root = test_support::MakeScratchDir();
    std::filesystem::create_directories(root + "/src");
    std::filesystem::create_directories(root + "/out");
    // Old content under the name that good.dat.src compiles to, so any write would show.
    test_support::WriteFile(root + "/out/good.dat", "old");
    test_support::WriteFile(root + "/src/good.dat.src", "event-file\n[0] object active\n");
    test_support::WriteFile(root + "/src/bad.dat.src", "event-file\n[0] objekt active\n");
    // A file without the .src ending, to check that files which need no compiling are held back as
    // well.
    test_support::WriteFile(root + "/src/picture.bmp", "BM");
    std::string errors;
    EXPECT_FALSE(gamedata::CompileFolder(root + "/src", root + "/out", &errors));
    EXPECT_NE(errors.find("bad.dat.src: line 2: unknown kind"), std::string::npos) << errors;
    EXPECT_EQ(test_support::ReadFile(root + "/out/good.dat"), "old");
    EXPECT_FALSE(std::filesystem::exists(root + "/out/picture.bmp"));
}

// What compiles but cannot work is said once, naming the file and the record.
TEST(CompilerChecks, WarningsNameWhatCannotWork) {
    // Each row but the last has a single thing wrong. With update-count 1 only record 0 is in the
    // frame, so an object at record 1 is left out. Image numbers start at 0, so dBMPID 1 asks for
    // a second image where the scene has one. The last row is a sound file with a script at record
    // 1, which guards against warnings given without cause.
    const struct {
        const char* events;
        const char* warning;  // nullptr: no warning at all
    } cases[] = {
        {"update-count 1\nview 0 0 320 240\n[0] object active\n[1] object active\n",
         "e.dat: record 1: update-count 1 leaves this record out of the frame"},
        {"update-count 1\n[0] object active\n", "e.dat: the view is empty, so nothing is drawn"},
        {"update-count 1\nview 0 0 320 240\n[0] object active\n[1] script active\n",
         "e.dat: record 1: a script in a state above 299"},
        {"update-count 1\nview 0 0 320 240\n[0] object active\n  scriptEvent = 1\n[1] route 0\n",
         "e.dat: record 0: scriptEvent names record 1, which is a route, not a script"},
        {"update-count 1\nview 0 0 320 240\n[0] object active\n  dBMPID = 1\n",
         "e.dat: record 0: dBMPID 1 names no image of scene 1, which has 1"},
        {"update-count 2\nview 0 0 320 240\n[0] object active\n  scriptEvent = 1\n[1] script 0\n",
         nullptr},
    };
    for (const auto& c : cases) {
        const std::string root = test_support::MakeScratchDir();
        std::filesystem::create_directories(root + "/src");
        // The scene names E.DAT while the file is e.dat. The row that expects no warning passes
        // only if the two names match regardless of case.
        test_support::WriteFile(root + "/src/scene.scn.src",
                                "scene-file\n[1]\n  image \"a.bmp\"\n  events \"E.DAT\"\n");
        test_support::WriteFile(root + "/src/a.bmp", "BM");
        test_support::WriteFile(root + "/src/e.dat.src", std::string("event-file\n") + c.events);
        std::string errors, warnings;
        // A warning must not fail the compile, so success is required before the warnings are
        // looked at.
        ASSERT_TRUE(gamedata::CompileFolder(root + "/src", root + "/out", &errors, &warnings)) << errors;
        // The row without a warning needs the text to be empty; the others only need theirs to be
        // somewhere in it.
        if (c.warning == nullptr)
            EXPECT_EQ(warnings, "") << c.events;
        else
            EXPECT_NE(warnings.find(c.warning), std::string::npos) << c.events << "gave: " << warnings;
    }

    // A scene that names an events file absent from the folder still compiles, and the missing
    // name is only warned about.
    const std::string root = test_support::MakeScratchDir();
    std::filesystem::create_directories(root + "/src");
    test_support::WriteFile(root + "/src/scene.scn.src", "scene-file\n[1]\n  events \"missing.dat\"\n");
    std::string errors, warnings;
    ASSERT_TRUE(gamedata::CompileFolder(root + "/src", root + "/out", &errors, &warnings));
    EXPECT_NE(warnings.find("scene.scn: scene 1 names \"missing.dat\", which is not in the game folder"),
              std::string::npos) << warnings;
}

}  // namespace
