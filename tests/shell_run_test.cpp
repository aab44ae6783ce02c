// The real executable on the headless backend: a compiled game folder played for a number of
// frames with scripted input, its last frame against a golden image, and the start-up's ends.
// MORV_UPDATE_GOLDEN=1 rewrites the golden image.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "tests/image_fixtures.h"
#include "tests/test_support.h"
#include "tests/whole_game.h"

namespace {

using test_support::RunMorv;
using test_support::WriteFile;

constexpr const char* kScene =
    "scene-file\n"
    "[0]\n"
    "  title \"テスト\"\n"
    "  width 320\n"
    "  height 240\n"
    "[1]\n"
    "  image \"sheet.bmp\"\n"
    "  events \"stage1.dat\"\n"
    "[5]\n"
    "  image \"none.bmp\"\n";

// A keyed 8 x 8 sprite of the sheet that sits at the mouse (motion pattern 2; started, so that
// it never puts the cursor on its initial point), over a stretched one that fills the view, and
// a script.
constexpr const char* kEvents =
    "event-file\n"
    "update-count 3\n"
    "view 0 0 320 240\n"
    "color-key black\n"
    "[0] object active\n"
    "  dDrawFn = 3\n  cInitX = 156\n  cInitY = 116\n  dSXsiz = 320\n  dSYsiz = 240\n"
    "  baseCellX1 = 8\n  baseCellX2 = 16\n  baseCellY2 = 8\n  cellWidth = 8\n  cellHeight = 8\n"
    "  dBMPID = 0\n  dZoom = 100\n  dLayer = -1\n"
    "[1] object active\n"
    "  motionPattern = 2\n  cScrCnt = 1\n  dDrawFn = 0\n  dDrawX2 = 8\n  dDrawY2 = 8\n"
    "  baseCellX2 = 8\n  baseCellY2 = 8\n  cellWidth = 8\n  cellHeight = 8\n"
    "  dBMPID = 0\n  dZoom = 100\n  dLayer = -1\n"
    "[2] script active\n"
    "  line 0: SetVar i0 0 1.0 0\n";

constexpr const char* kInput =
    "frame 3\nkey right down\nmove 40 30\nbutton 0 down\n"
    "frame 5\nbutton 0 up\nkey right up\nkey space down\n"
    "frame 8\nkey space up\nwheel 1\nmove 100 60\n";

// Cell A (x 0-7) is white with the key, black, at two corners; cell B (x 8-15) a gradient.
std::string SheetBmp() {
    using namespace image_fixtures;
    std::vector<std::vector<uint32_t>> rows(8, std::vector<uint32_t>(16));
    for (int32_t j = 0; j < 8; ++j)
        for (int32_t i = 0; i < 8; ++i) {
            rows[j][i] = (i == j && (i == 0 || i == 7)) ? 0 : 0xFFFFFF;
            rows[j][8 + i] = static_cast<uint32_t>(16 * i) << 16 | static_cast<uint32_t>(16 * j);
        }
    return AsString(MakeBmp({40, 16, 8, 24, 0, {}, {}, PackRows(24, rows)}));
}

// A game folder compiled from the source form, in a fresh scratch folder.
std::string MakeGame(const char* scene = kScene) {
    return test_support::CompileGameFolder(
        {{"scene.scn.src", scene}, {"stage1.dat.src", kEvents}, {"sheet.bmp", SheetBmp()}});
}

TEST(Run, ACompiledGamePlaysItsFramesWithScriptedInput) {
    const std::string game = MakeGame();
    WriteFile(game + "/../input.txt", kInput);
    const std::string shot = game + "/../last.png";
    const auto run = RunMorv(game, {"-wm", "window"},
                             {"MORV_HEADLESS=1", "MORV_FRAMES=30",
                              "MORV_INPUT=" + game + "/../input.txt", "MORV_SCREENSHOT=" + shot});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText, "");
    test_support::ExpectFrameMatchesGolden(shot, "run_mouse_sprite_320x240.png");
    // The mouse moved by (40, 30) and (100, 60): the sprite's cell is at (140, 90), its keyed
    // corners showing the background.
    int32_t w = 0, h = 0;
    const std::vector<uint32_t> pixels = test_support::ReadFramePixels(shot, w, h);
    ASSERT_EQ(pixels.size(), 320u * 240u);
    const auto at = [&](int32_t x, int32_t y) { return pixels[size_t(y * w + x)]; };
    EXPECT_EQ(at(141, 90), 0xFFFFFFu);
    EXPECT_EQ(at(146, 97), 0xFFFFFFu);
    EXPECT_NE(at(140, 90), 0xFFFFFFu);
    EXPECT_NE(at(148, 90), 0xFFFFFFu);
}

// The boxes a start-up can end with, on stderr, and what each lets happen after it.
TEST(Run, StartUpsThatEnd) {
    const std::string game = MakeGame();
    const std::string temp = game + "/mrvtemp.bin";
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string tempState;  // written first unless empty
        std::vector<std::string> messages;
        std::string cause;  // the line in English before the box
    } cases[] = {
        {"no temporary state",
         {"-wm", "window", "-reload"},
         "",
         {"一時退避データの読込みに失敗しました。\nアプリケーションを終了します。"},
         "saved state \"mrvtemp.bin\": cannot be read (missing, outside the game folder or not a "
         "regular file)"},
        {"scene 5 saved",
         {"-wm", "window", "-reload"},
         std::string("\x05\0\0\0", 4),
         {"シーン:#5 "
          "のイベントファイルの呼び出しに失敗しました。\nアプリケーションを終了します。"},
         "scene 5 could not be loaded: it has no event file, or a file it names failed (see above)"},
        {"scene 0 saved: scene 1",
         {"-reload", "-wm", "window"},
         std::string("\0\0\0\0", 4),
         {"一時退避データの読込みに失敗しました。\nアプリケーションを終了します。"},
         "saved state \"mrvtemp.bin\": is not one the game can read (a section is cut short or "
         "holds too much)"},
        {"a word cut short",
         {"-reload", "-wm", "window"},
         std::string("\x05\0", 2),
         {"一時退避データの読込みに失敗しました。\nアプリケーションを終了します。"},
         "saved state \"mrvtemp.bin\": is too short to name a scene"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(temp);
        if (!c.tempState.empty()) WriteFile(temp, c.tempState);
        const auto run = RunMorv(game, c.args, {"MORV_HEADLESS=1", "MORV_FRAMES=100"});
        EXPECT_EQ(run.exitCode, 1) << c.what;
        std::string expected = "morv: " + c.cause + "\n";
        for (const std::string& m : c.messages) expected += "[Morv-Engine v2.4.5] " + m + "\n";
        EXPECT_EQ(run.stderrText, expected) << c.what;
    }
}

// A test tool set wrong ends the run at once with status 2, naming the variable; a headless run
// would otherwise never end or write nowhere.
TEST(Run, RunSettingsThatCannotBeUsedEndTheRunAtOnce) {
    const std::string game = MakeGame();
    const struct {
        std::string setting;
        const char* line;
    } cases[] = {
        {"MORV_FRAMES=abc", "morv: MORV_FRAMES \"abc\" is not a number of frames"},
        {"MORV_FRAMES=-1", "morv: MORV_FRAMES \"-1\" is not a number of frames"},
        {"MORV_FRAMES=30x", "morv: MORV_FRAMES \"30x\" is not a number of frames"},
        {"MORV_SCREENSHOT=" + game + "/no/such/folder/shot.png", "morv: MORV_SCREENSHOT \""},
        {"MORV_INPUT=" + game + "/no-such-input.txt", "morv: MORV_INPUT \""},
        {"MORV_AUDIO_OUT=" + game, "morv: MORV_AUDIO_OUT \""},  // a folder
    };
    for (const auto& c : cases) {
        const auto run = RunMorv(game, {"-wm", "window"}, {"MORV_HEADLESS=1", c.setting});
        EXPECT_EQ(run.exitCode, 2) << c.setting;
        EXPECT_TRUE(run.stderrText.starts_with(c.line)) << c.setting << ": " << run.stderrText;
    }
}

TEST(Run, HelpAndVersionPrintWithoutPlaying) {
    const std::string dir = test_support::MakeScratchDir();
    const struct {
        std::vector<std::string> argv;
        const char* start;
    } cases[] = {
        {{MORV_EXECUTABLE, "--help"}, "usage: morv [GAME_DIR] [options]"},
        {{MORV_EXECUTABLE, "--version"}, "morv (Morv-Engine v2.4.5)"},
        {{MORV_BUILD_EXECUTABLE, "--help"}, "usage: morv-build compile"},
    };
    for (const auto& c : cases) {
        const auto run = test_support::RunProgram(c.argv, {"MORV_HEADLESS=1"}, dir);
        EXPECT_EQ(run.exitCode, 0) << c.argv[1];
        EXPECT_TRUE(run.stdoutText.starts_with(c.start)) << run.stdoutText;
        EXPECT_EQ(run.stderrText, "");
    }
}

// Beside each box of a file that cannot be loaded, one line in English names the file and why.
TEST(Run, LoadFailuresNameTheirFile) {
    const struct {
        const char* what;
        const char* sceneLines;  // scene 1's entries after the image
        std::vector<std::pair<std::string, std::string>> files;
        const char* line;
    } cases[] = {
        {"missing event file", "  events \"gone.dat\"\n", {},
         "morv: event file \"gone.dat\": cannot be read"},
        {"event file that is not one", "  events \"bad.dat\"\n", {{"bad.dat", "xy"}},
         "morv: event file \"bad.dat\": is not one the game can read"},
        {"missing map", "  map \"gone.map\"\n  events \"stage1.dat\"\n", {},
         "morv: map file \"gone.map\": cannot be read"},
        {"missing text", "  text \"gone.txt\"\n  events \"stage1.dat\"\n", {},
         "morv: text file \"gone.txt\": cannot be read"},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> files = {
            {"scene.scn.src", std::string("scene-file\n[0]\n  width 320\n  height 240\n[1]\n"
                                          "  image \"sheet.bmp\"\n") + c.sceneLines},
            {"stage1.dat.src", kEvents},
            {"sheet.bmp", SheetBmp()}};
        files.insert(files.end(), c.files.begin(), c.files.end());
        const std::string game = test_support::CompileGameFolder(files);
        const auto run = RunMorv(game, {"-wm", "window"}, {"MORV_HEADLESS=1", "MORV_FRAMES=100"});
        EXPECT_NE(run.stderrText.find(c.line), std::string::npos) << c.what << ": " << run.stderrText;
    }
}

TEST(Run, AScreenThatCannotBeMadeEndsTheGame) {
    const std::string game = MakeGame("scene-file\n[0]\n  width 0\n[1]\n  events \"stage1.dat\"\n");
    const auto run = RunMorv(game, {"-wm", "window"}, {"MORV_HEADLESS=1", "MORV_FRAMES=100"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.stderrText,
              "[Morv-Engine v2.4.5] 裏画面が生成できません\n"
              "[Morv-Engine v2.4.5] "
              "スクリーンの初期化に失敗しました。\nアプリケーションを終了します。\n");
}

// A run ended by an error the system reports exits 1 after its message; every other end 0.
TEST(Run, TheExitStatusSaysWhetherAnErrorEndedTheRun) {
    const struct {
        const char* what;
        const char* scene;
        const char* folder;  // played, beside the compiled game
        const char* input;
        int exitCode;
    } cases[] = {
        {"the frames run out", kScene, "game", "", 0},
        {"Esc", kScene, "game", "frame 3\nkey escape down\n", 0},
        {"a missing event file", "scene-file\n[0]\n  width 320\n[1]\n  events \"none.dat\"\n",
         "game", "", 1},
        {"no scene file", kScene, "src", "", 1},
    };
    for (const auto& c : cases) {
        const std::string root = MakeGame(c.scene) + "/..";
        WriteFile(root + "/input.txt", c.input);
        const auto run = test_support::RunProgram(
            {MORV_EXECUTABLE, c.folder, "-wm", "window"},
            {"MORV_HEADLESS=1", "MORV_FRAMES=100", "MORV_INPUT=input.txt"}, root, root);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.stderrText;
    }
}

// Without any display the real backend says so in one line and ends at once, without a box.
TEST(Run, NoDisplayEndsAtOnceWithOneLine) {
    const std::string game = MakeGame();
    const auto run = RunMorv(game, {"-wm", "window"},
                             {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "MORV_FRAMES=600"});
    EXPECT_EQ(run.exitCode, 1);
    // Before it, the display libraries SDL tries may say why they gave up.
    const std::string line = "morv: no display can be opened (no X or Wayland display answers)\n";
    EXPECT_TRUE(run.stderrText.ends_with(line)) << run.stderrText;
    EXPECT_EQ(run.stderrText.find("[Morv-Engine"), std::string::npos) << run.stderrText;
}

// Relative names of the run settings are the starting directory's, not the game folder's.
TEST(Run, RelativeRunSettingsAreTakenFromTheStartingDirectory) {
    const std::string game = MakeGame();
    const std::string start = game + "/..";
    WriteFile(start + "/input.txt", kInput);
    const auto run = test_support::RunProgram(
        {MORV_EXECUTABLE, game, "-wm", "window"},
        {"MORV_HEADLESS=1", "MORV_FRAMES=10", "MORV_INPUT=input.txt", "MORV_SCREENSHOT=shot.png"},
        start, start);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText, "");
    EXPECT_TRUE(std::filesystem::exists(start + "/shot.png"));
    EXPECT_FALSE(std::filesystem::exists(game + "/shot.png"));
}

// Only 256 and 4096 directions have tables: any other count, 0 among them, plays with 256.
TEST(Run, ADirectionCountWithoutTablesFallsBackTo256) {
    const std::string game = MakeGame(
        "scene-file\n[0]\n  width 320\n  height 240\n  angle-steps 0\n[1]\n  events "
        "\"stage1.dat\"\n");
    const auto run = RunMorv(game, {"-wm", "window"}, {"MORV_HEADLESS=1", "MORV_FRAMES=20"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText, "scene.scn: 0 directions are not provided for; 256 are used\n");
}

}  // namespace
