// The restart and the shutdown chain: the new instance's options, the temporary state written
// once, the guards, the once-only release, the process restart, and a whole round trip through
// "mrvtemp.bin" with the real executable.
#include "runtime/shell/restart.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "engine/draw/screen.h"
#include "platform/event_queue.h"
#include "platform/files.h"
#include "platform/process.h"
#include "runtime/event/object_body.h"
#include "runtime/save/save_file.h"
#include "runtime/save/save_layout.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/display_choice.h"
#include "runtime/shell/frame_state.h"
#include "runtime/shell/options.h"
#include "runtime/shell/shutdown.h"
#include "runtime/shell/window_state.h"
#include "test_support.h"
#include "tools/gamedata/source_form.h"
#include "whole_game.h"

namespace {

using namespace runtime;
using Args = std::vector<std::string>;

std::vector<uint8_t> FileBytes(const std::string& path) {
    const std::string text = test_support::ReadFile(path);
    return {text.begin(), text.end()};
}

// Every global a restart reads or writes, as a fresh start leaves it.
void ResetShellState() {
    // The values here are the baseline of the expected argument lists below: full screen with both
    // volume factors at 0.9, so an untouched start gives "-wm full -vs 90 -va 90". A new global
    // that a restart reads has to be reset here too, or one test's value reaches the next.
    g_windowMode = WINMODE_ASK;
    g_colorOption = g_passRefreshMode = g_noVsyncLock = g_noStop = g_no3D = 0;
    g_sleepMode = SLEEP_ONCE;
    g_soundVolume = g_mediaVolume = 0.9f;
    g_optionText.clear();
    g_reloadStart = g_startedWithReload = 0;
    nkDraw::g_fullScreen = 1;
    nkDraw::g_refreshMode = 1;
    g_busy = g_quitting = g_releaseDone = g_shutdownDone = 0;
    g_tempStateSaved = g_restartLaunched = 0;
    g_restartMode = g_restartColor = 0;
    g_closeState = 0;
    g_sceneNumber = 1;
}

// The shell state is held in process-wide globals, so the fixture resets it before and after each
// test. The event table and the queue are emptied as well, so that Closes() counts the close
// requests of the running test alone.
class Restart : public GameFolderTest {
protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        ResetShellState();
        EventTableReplace({});
        platform::ClearEvents();
    }
    void TearDown() override {
        ResetShellState();
        platform::ClearEvents();
        GameFolderTest::TearDown();
    }
    static int32_t Closes() {
        int32_t closes = 0;
        platform::DispatchEvents([&](const platform::PlatformEvent& e) {
            // The comparison yields 0 or 1, so other kinds of events pass through without being
            // counted.
            closes += e.type == platform::EventType::CloseRequested;
        });
        return closes;
    }
    bool TempStateExists() const { return std::filesystem::exists(dir_ + "/mrvtemp.bin"); }
};

TEST_F(Restart, TheNewInstanceIsToldTheNewDisplayAndEveryOptionInForce) {
    // Each case sets up the running instance, then asks for a mode and a colour; 0 in either place
    // means no request. The expected list fixes the order of the options as well as their values,
    // since whole vectors are compared.
    const struct {
        const char* what;
        void (*set)();
        int32_t mode, color;
        Args args;
    } cases[] = {
        {"Alt+Enter from a window of mode 4 started with \"-vs 80 -nostop\"",
         [] {
             nkDraw::g_fullScreen = 0;
             // The requested WINMODE_FULL wins over the window mode in force, so nothing of
             // WINMODE_X3 appears in the arguments.
             g_windowMode = WINMODE_X3;
             g_soundVolume = 0.8f;
             g_noStop = 1;
         },
         WINMODE_FULL,
         0,
         {"-reload", "-wm", "full", "-nostop", "-vs", "80", "-va", "90"}},
        {"Alt+Enter from full screen on a 32-bit desktop",
         [] {},
         WINMODE_WINDOW,
         2,
         {"-reload", "-wm", "window", "-color", "32", "-vs", "90", "-va", "90"}},
        {"a colour request in full screen",
         [] {},
         0,
         1,
         {"-reload", "-wm", "full", "-color", "16", "-vs", "90", "-va", "90"}},
        {"a colour request in the half-size window",
         [] {
             // With no mode requested the current one is passed on, and it takes both globals to
             // tell it: full screen off and the half-size mode together give "wh". Colour request
             // 2 adds "-color 32".
             nkDraw::g_fullScreen = 0;
             g_windowMode = WINMODE_HALF;
         },
         0,
         2,
         {"-reload", "-wm", "wh", "-color", "32", "-vs", "90", "-va", "90"}},
        {"a window the start-up question opened",
         [] { nkDraw::g_fullScreen = 0; },
         0,
         0,
         {"-reload", "-wm", "window", "-vs", "90", "-va", "90"}},
        {"the colour option given at start",
         [] { g_colorOption = 1; },
         WINMODE_X2,
         0,
         {"-reload", "-wm", "w2", "-color", "16", "-vs", "90", "-va", "90"}},
        {"a refresh mode written by a script",
         [] {
             // The refresh mode is passed on when this flag is set: value 0 then gives "-ws
             // novsync". The other cases leave the flag at 0 and expect no "-ws", although
             // g_refreshMode holds 1 there.
             g_passRefreshMode = 1;
             nkDraw::g_refreshMode = 0;
         },
         WINMODE_QUARTER,
         0,
         {"-reload", "-wm", "wq", "-ws", "novsync", "-vs", "90", "-va", "90"}},
        {"full factors are not passed on",
         [] {
             // Factors of 1.0 and above are left out of the arguments, so both 1.0 and 1.5 drop
             // their option.
             g_soundVolume = 1.0f;
             g_mediaVolume = 1.5f;
         },
         WINMODE_FULL,
         0,
         {"-reload", "-wm", "full"}},
        {"negative and unbounded factors",
         [] {
             // A negative factor keeps its sign and is written as a percentage, -0.53 as "-53".
             // Minus infinity has no percentage and comes out as "0".
             g_soundVolume = -0.53f;
             g_mediaVolume = -std::numeric_limits<float>::infinity();
         },
         WINMODE_FULL,
         0,
         {"-reload", "-wm", "full", "-vs", "-53", "-va", "0"}},
        {"the other options in force",
         [] {
             // Volumes of 1 drop "-vs" and "-va", which leaves just the flags in the expected
             // list.
             g_no3D = g_noVsyncLock = 1;
             g_sleepMode = SLEEP_NONE;
             g_soundVolume = g_mediaVolume = 1;
         },
         WINMODE_FULL,
         0,
         {"-reload", "-wm", "full", "-no3d", "-novsync", "-nosleep"}},
        {"Sleep(0) pacing",
         [] { g_sleepMode = SLEEP_ZERO; },
         9,
         0,
         {"-reload", "-wm", "full", "-vs", "90", "-va", "90", "-sleep0"}},
    };
    for (const auto& c : cases) {
        // A case sets just the globals it is about, so without this reset the settings of earlier
        // cases would pile up.
        ResetShellState();
        c.set();
        EXPECT_EQ(AppRestartArguments(c.mode, c.color), c.args) << c.what;
    }
}

// The new instance reads the options the restart wrote as the first one read its own: no
// setting drifts, however many restarts there are.
TEST_F(Restart, EveryVolumeOptionComesBackAsItWas) {
    // The range stops at 99 because a factor of 1.0 is not passed on, so "-vs 100" would have no
    // option to come back as. Negative values below -100 are covered too.
    for (int32_t percent = -150; percent < 100; ++percent) {
        ResetShellState();
        // The text goes through the reader into the globals, out as arguments, and through the
        // reader once more. 53 per cent has no exact binary fraction, so a conversion that cut off
        // instead of rounding could turn it into 52.
        g_optionText = "-vs " + std::to_string(percent) + " -va 53 -ws vsync";
        AppReadOptions();
        const Args args = AppRestartArguments(WINMODE_FULL, 0);
        std::string line;
        for (const std::string& arg : args) line += (line.empty() ? "" : " ") + arg;
        // The second read must start from the defaults; otherwise a value left over from the first
        // read could hide an option that the line lacks.
        ResetShellState();
        g_optionText = line;
        AppReadOptions();
        ASSERT_EQ(AppRestartArguments(WINMODE_FULL, 0), args) << line;
        // Two equal argument lists could still both be wrong, so the number is also compared with
        // the one put in. The " -va 53" behind it marks where the number ends: a search for 5
        // cannot be met by "-vs 53".
        EXPECT_NE(line.find("-vs " + std::to_string(percent) + " -va 53"), std::string::npos)
            << line;
        EXPECT_NE(line.find("-ws vsync"), std::string::npos) << line;
    }
}

TEST_F(Restart, ItRunsOnceWritingTheTemporaryStateOnce) {
    // A scene number other than the reset value 1 shows below that the file holds the state of
    // this moment.
    g_sceneNumber = 3;
    AppRestart(WINMODE_FULL, 0);
    EXPECT_EQ(g_restartLaunched, 1);
    EXPECT_EQ(g_tempStateSaved, 1);
    EXPECT_EQ(g_quitting, 1);
    EXPECT_EQ(g_shutdownDone, 1);
    ASSERT_TRUE(TempStateExists());
    // The scene of this fixture has no maps, so the parser is told to expect 0 of them.
    EXPECT_EQ(SaveParse(FileBytes(dir_ + "/mrvtemp.bin"), 0)->sceneNumber, 3);
    // With the file gone and g_tempStateSaved still 1, a second write would show as a new file.
    std::filesystem::remove(dir_ + "/mrvtemp.bin");
    AppRestart(WINMODE_WINDOW, 2);  // a second request in the same turn
    EXPECT_FALSE(TempStateExists());
    // Two requests leave one close request in the queue.
    EXPECT_EQ(Closes(), 1);
    EXPECT_EQ(AppRestartArguments(WINMODE_FULL, 0)[2], "full");
    EXPECT_EQ(AppStartRestartedInstance(true), 0);
}

// The flag for a written state outranks the busy guard: a restart during loading goes through if
// the state was saved before, and is refused if not.
TEST_F(Restart, ItIsRefusedWhileLoadingOrQuittingUnlessTheStateIsWritten) {
    const struct {
        const char* what;
        int32_t busy, quitting, saved;
        bool restarts;
    } cases[] = {
        {"loading a scene", 1, 0, 0, false},
        {"releasing the game", 0, 1, 0, false},
        {"loading, with the state written", 1, 0, 1, true},
    };
    for (const auto& c : cases) {
        ResetShellState();
        g_busy = c.busy;
        g_quitting = c.quitting;
        g_tempStateSaved = c.saved;
        AppRestart(WINMODE_FULL, 0);
        EXPECT_EQ(g_restartLaunched, c.restarts ? 1 : 0) << c.what;
        // No file appears in any case: the refused requests write nothing, and in the last one the
        // flag says that the state is already written, so it is not written again.
        EXPECT_FALSE(TempStateExists()) << c.what;
        EXPECT_EQ(AppStartRestartedInstance(true), 0);
    }
}

TEST_F(Restart, AStateThatCannotBeWrittenDropsTheRequestAndALaterOneTriesAgain) {
    std::filesystem::remove_all(dir_);  // the game folder is gone
    // The pending request is put in the globals, so that the checks below can see it cleared to 0
    // after the failure.
    g_restartMode = WINMODE_WINDOW;
    g_restartColor = 2;
    // Both the direct write and the one the restart attempts fail here, and neither may set
    // g_tempStateSaved; a flag left at 1 would let the restart go on without a file.
    SaveWriteTempState();
    AppRestart(g_restartMode, g_restartColor);
    EXPECT_EQ(g_tempStateSaved, 0);
    EXPECT_EQ(g_restartLaunched, 0);
    EXPECT_EQ(g_restartMode, 0);
    EXPECT_EQ(g_restartColor, 0);
    EXPECT_EQ(g_quitting, 0) << "the game goes on";
    EXPECT_EQ(Closes(), 0);

    // Once the folder is back, the same process can restart: the failed attempt left no flag
    // behind that blocks a new one.
    std::filesystem::create_directories(dir_);
    AppRestart(WINMODE_WINDOW, 0);
    EXPECT_EQ(g_restartLaunched, 1);
    EXPECT_TRUE(TempStateExists());
}

TEST_F(Restart, TheReleaseAndTheShutdownRunOnce) {
    // The release is called by itself first, so the shutdown that follows meets a game whose data
    // is already released.
    AppReleaseGameData();
    EXPECT_EQ(g_quitting, 1);
    EXPECT_EQ(g_releaseDone, 1);
    EXPECT_EQ(AppShutdown(), 1);
    g_closeState = 1;  // the window's close comes after the shortcut
    EXPECT_EQ(AppShutdown(), 1);
    EXPECT_EQ(g_closeState, 1) << "a second shutdown changes nothing";
    EXPECT_EQ(Closes(), 1);
}

TEST(ProcessRestart, TheProgramIsStartedAgainWithItsArguments) {
    // A successful exec replaces the calling process, so it is tried in a child while the parent
    // waits and judges the exit status.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The test program itself, asked for a test that does not exist: it runs none, and
        // says so.
        platform::ExecProgram({"--gtest_filter=NoSuch.Test", "--gtest_brief=1"});
        // Reached when the program could not be started. _exit skips the exit handlers and stream
        // buffers copied from the parent, and 99 cannot be mistaken for the expected 0.
        _exit(99);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only after a normal exit, not after a signal, so this is
    // checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The program is started by its own file, so that it keeps its name in the process list.
    const std::string image = platform::ProgramImage();
    // The name is that of the test executable; renaming that target means changing it here too.
    EXPECT_EQ(std::filesystem::path(image).filename(), "morv_tests");
    EXPECT_TRUE(std::filesystem::path(image).is_absolute());
}

// A game of two scenes whose object counts frames in g0 and in its own i0; i5 tells the
// scenes' records apart.
constexpr const char* kScene =
    "scene-file\n[0]\n  width 320\n  height 240\n[1]\n  events \"stage1.dat\"\n"
    "[2]\n  events \"stage2.dat\"\n";
// Both scenes have the same two events and differ in the mark alone. The equal event count
// matters, because a state is refused by a scene whose table has another number of events.
std::string Events(int32_t mark) {
    return "event-file\nupdate-count 2\nview 0 0 320 240\n"
           "[0] object active\n  motionPattern = 1\n  scriptEvent = 1\n  cScrCnt = 1\n"
           "  dLayer = -1\n  dDrawFn = -1\n  i5 = " +
           std::to_string(mark) +
           "\n[1] script active\n  line 0: AddVar g0 0 1.0\n  line 1: AddVar i0 0 1.0\n";
}
TEST(RestartRoundTrip, TheNewInstanceComesBackInTheSavedSceneWithItsState) {
    const std::string game = test_support::CompileGameFolder({{"scene.scn.src", kScene},
                                                              {"stage1.dat.src", Events(10)},
                                                              {"stage2.dat.src", Events(20)}});
    // The input scripts go next to the game folder, not into it.
    const std::string root = game + "/..";
    const std::string temp = game + "/mrvtemp.bin";

    // Alt+Enter in scene 1's window: the state goes to "mrvtemp.bin" and full screen is asked.
    test_support::WriteFile(root + "/first.input", test_support::AltEnterAt(12));
    const auto first = test_support::RunMorv(
        game, {}, {"MORV_HEADLESS=1", "MORV_FRAMES=100", "MORV_INPUT=" + root + "/first.input"});
    EXPECT_EQ(first.exitCode, 0) << first.stderrText;
    // The options for the next instance are taken from the first one's error output, so the test
    // can start that instance itself and hand it an edited state.
    const Args args = test_support::RestartOptions(first.stderrText);
    EXPECT_EQ(args, (Args{"-reload", "-wm", "full", "-vs", "90", "-va", "90"})) << first.stderrText;
    std::optional<SaveImage> saved = gamedata::ReadSaveFile(FileBytes(temp));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->sceneNumber, 1);
    EXPECT_GT(saved->globals[0], 0);
    // One script raises both counters in the same frame, so they are equal at whatever frame the
    // state was taken.
    EXPECT_EQ(saved->events[0].I32(OBJ_i0), saved->globals[0]);

    // The state as scene 2 would have left it: the new instance loads scene 2, then the state.
    saved->sceneNumber = 2;
    // 1000 and 500 cannot be reached by counting from 0 within 100 frames, and as they differ, a
    // mix-up of the global and the object's variable would show.
    saved->globals[0] = 1000;
    saved->events[0].SetI32(OBJ_i0, 500);
    const std::vector<uint8_t> bytes = SaveBytes(*saved);
    test_support::WriteFile(temp, std::string(bytes.begin(), bytes.end()));
    test_support::WriteFile(root + "/second.input", test_support::AltEnterAt(8));
    const auto second = test_support::RunMorv(
        game, args, {"MORV_HEADLESS=1", "MORV_FRAMES=100", "MORV_INPUT=" + root + "/second.input"});
    EXPECT_EQ(second.exitCode, 0) << second.stderrText;
    // This instance runs in full screen, as its arguments asked, so Alt+Enter now leads to a
    // window and adds a colour depth.
    EXPECT_EQ(test_support::RestartOptions(second.stderrText),
              (Args{"-reload", "-wm", "window", "-color", "32", "-vs", "90", "-va", "90"}))
        << second.stderrText;
    const std::optional<SaveImage> again = gamedata::ReadSaveFile(FileBytes(temp));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->sceneNumber, 2);
    // The number of frames played after the load is not fixed here; it is read from the global and
    // must fit the object's counter as well. After 7 frames, for example, the two would hold 1007
    // and 507.
    const int32_t frames = again->globals[0] - 1000;
    EXPECT_GT(frames, 0);
    EXPECT_EQ(again->events[0].I32(OBJ_i0), 500 + frames);
    // i5 lies five 4-byte words after i0. Scene 2's own event file puts 20 there, so the 10 of
    // scene 1 can only have come from the saved record.
    EXPECT_EQ(again->events[0].I32(OBJ_i0 + 4 * 5), 10) << "the record is the saved one";
}

}  // namespace
