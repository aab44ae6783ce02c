// The start-up: the option text, and the choice of the display from the window mode, the
// scene-0 settings and the desktop.
#include <gtest/gtest.h>

#include <string>

#include "engine/draw/screen.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/display_choice.h"
#include "runtime/shell/options.h"

namespace {

using namespace runtime;

// The option globals as a fresh program has them, then the text read.
void ReadOptions(const std::string& text) {
    // AppReadOptions takes its text from g_optionText and leaves its results in globals, so every
    // global a row checks is put back first. Without that, "-wm foo", which expects WINMODE_ASK,
    // would still see the mode left by the "-wm wq" row before it.
    g_optionText = text;
    g_windowMode = WINMODE_ASK;
    g_colorOption = g_passRefreshMode = g_noVsyncLock = g_noStop = g_no3D = 0;
    g_sleepMode = SLEEP_ONCE;
    g_reloadStart = g_startedWithReload = 0;
    // Rows that name neither volume expect this 0.9 to survive the reading, so it has to match the
    // 0.9f in the table.
    g_soundVolume = g_mediaVolume = 0.9f;
    nkDraw::g_refreshMode = 1;
    AppReadOptions();
}

TEST(Options, TheTableOfTexts) {
    // A row gives the whole expected state, not just what its text changes, so an option that
    // disturbs another's global fails too.
    const struct {
        const char* text;
        int32_t windowMode, sleepMode, refreshMode, passRefresh, colorOption;
        float sound, media;
    } cases[] = {
        {"", WINMODE_ASK, SLEEP_ONCE, 1, 0, 0, 0.9f, 0.9f},
        {"-sleep0", WINMODE_ASK, SLEEP_ZERO, 1, 0, 0, 0.9f, 0.9f},
        {"-sleep0 -nosleep", WINMODE_ASK, SLEEP_NONE, 1, 0, 0, 0.9f, 0.9f},
        {"-nosleep -sleep0", WINMODE_ASK, SLEEP_NONE, 1, 0, 0, 0.9f, 0.9f},
        {"-wm window -wm full", WINMODE_FULL, SLEEP_ONCE, 1, 0, 0, 0.9f, 0.9f},  // full first
        {"-wm w2 -wm window", WINMODE_WINDOW, SLEEP_ONCE, 1, 0, 0, 0.9f, 0.9f},
        {"-wm wq", WINMODE_QUARTER, SLEEP_ONCE, 1, 0, 0, 0.9f, 0.9f},
        {"-wm foo", WINMODE_ASK, SLEEP_ONCE, 1, 0, 0, 0.9f, 0.9f},
        {"x-wm w3y", WINMODE_X3, SLEEP_ONCE, 1, 0, 0, 0.9f, 0.9f},  // any substring counts
        {"-vs 50", WINMODE_ASK, SLEEP_ONCE, 1, 0, 0, 0.5f, 0.9f},
        {"-vs  50", WINMODE_ASK, SLEEP_ONCE, 1, 0, 0, 0.5f, 0.9f},  // atoi skips the blank
        {"-vs50", WINMODE_ASK, SLEEP_ONCE, 1, 0, 0, 0.0f, 0.9f},    // reads the "0"
        {"-vs150", WINMODE_ASK, SLEEP_ONCE, 1, 0, 0, 0.5f, 0.9f},
        {"-va 120 -vs", WINMODE_ASK, SLEEP_ONCE, 1, 0, 0, 0.0f, 1.2f},  // "-vs" at the end: 0
        {"-vs -30", WINMODE_ASK, SLEEP_ONCE, 1, 0, 0, -0.3f, 0.9f},     // no bound
        {"-vs 99999999999", WINMODE_ASK, SLEEP_ONCE, 1, 0, 0, 21474836.47f, 0.9f},
        {"-ws novsync", WINMODE_ASK, SLEEP_ONCE, 0, 1, 0, 0.9f, 0.9f},
        {"-ws vsync -novsync", WINMODE_ASK, SLEEP_ONCE, 0, 1, 0, 0.9f, 0.9f},
        {"-novsync", WINMODE_ASK, SLEEP_ONCE, 0, 0, 0, 0.9f, 0.9f},
        {"-color 16", WINMODE_ASK, SLEEP_ONCE, 1, 0, 1, 0.9f, 0.9f},
        {"-color 32 -wm wh", WINMODE_HALF, SLEEP_ONCE, 1, 0, 2, 0.9f, 0.9f},
    };
    for (const auto& c : cases) {
        ReadOptions(c.text);
        EXPECT_EQ(g_windowMode, c.windowMode) << c.text;
        EXPECT_EQ(g_sleepMode, c.sleepMode) << c.text;
        EXPECT_EQ(nkDraw::g_refreshMode, c.refreshMode) << c.text;
        EXPECT_EQ(g_passRefreshMode, c.passRefresh) << c.text;
        EXPECT_EQ(g_colorOption, c.colorOption) << c.text;
        // The floats are compared exactly, so a change in the arithmetic that moves the last bit
        // can fail a row. The volume is the number over 100: "50" gives 0.5, and 99999999999 ends
        // as 2147483647, hence 21474836.47.
        EXPECT_EQ(g_soundVolume, c.sound) << c.text;
        EXPECT_EQ(g_mediaVolume, c.media) << c.text;
    }
}

TEST(Options, FlagsAndTheNumberPastTheEnd) {
    // "-reload" sets two globals at once, g_reloadStart and g_startedWithReload.
    ReadOptions("-reload -nostop -no3d");
    EXPECT_EQ(g_reloadStart, 1);
    EXPECT_EQ(g_startedWithReload, 1);
    EXPECT_EQ(g_noStop, 1);
    EXPECT_EQ(g_no3D, 1);
    // The number starts after the option and one more character; a view that ends right there
    // has none, whatever lies beyond it in memory.
    const std::string text = "-vs 77";
    // The number would start at index 4. The first view is 3 long and the second 4, so it lies
    // past the end of one and right at the end of the other. Both views still point into "-vs 77",
    // so a read that ignored their length would return 77 instead of 0.
    EXPECT_EQ(OptionNumber(std::string_view(text).substr(0, 3), "-vs", 4), 0);
    EXPECT_EQ(OptionNumber(std::string_view(text).substr(0, 4), "-vs", 4), 0);
    EXPECT_EQ(OptionNumber(text, "-vs", 4), 77);
    // An option that does not occur in the text gives 0 as well.
    EXPECT_EQ(OptionNumber(text, "-va", 4), 0);
}

// The display for a mode, with the settings W x H and the ask setting, on a desktop.
class DisplayChoiceTest : public ::testing::Test {
protected:
    // The settings are globals shared by the tests. AskingThePlayer leaves g_color32 at 1, while
    // the full-screen rows of the table expect 0, and the message box test relies on 640 x 480
    // without setting it.
    void TearDown() override {
        g_settingWidth = 640;
        g_settingHeight = 480;
        g_askFullScreen = 1;
        g_color32 = 0;
    }
    // The mode, the desktop and the answer go in as arguments, the settings through globals. The
    // count restarts here, so after a call `asked` holds the questions of that call alone.
    static DisplayChoice Choose(int32_t mode, int32_t w, int32_t h, Desktop desktop,
                                int32_t ask = 1, bool (*answer)() = &No) {
        g_settingWidth = w;
        g_settingHeight = h;
        g_askFullScreen = ask;
        asked = 0;
        return ChooseDisplay(mode, desktop, answer);
    }
    // Counts the question, then answers. Static, so that it converts to the plain function pointer
    // ChooseDisplay takes; the counter must be static for the same reason.
    static bool Yes() { return ++asked, true; }
    static bool No() { return ++asked, false; }
    static inline int32_t asked = 0;
};

TEST_F(DisplayChoiceTest, TheTableOfModes) {
    // Bits per pixel, then width and height. Twice 640 x 480 is 1280 x 960: it fits inside `big`
    // but equals `exact`, which is not enough.
    const Desktop big{32, 1440, 1024}, exact{32, 1280, 960}, d16{16, 1920, 1080}, d8{8, 1024, 768};
    const struct {
        const char* what;
        int32_t mode, w, h;
        Desktop desktop;
        // `choice` and `full` are separate because they can differ: width -1 on an 8-bit desktop
        // goes full screen at 640 x 480 though full screen was not chosen. A window size of 0 goes
        // with a client area that is not scaled. A factor too large falls back to the plain size,
        // not to a smaller factor: x3 needs 1920 of 1440 and gives 640 x 480. Quarters truncate:
        // 642 / 4 is 160 and 483 / 4 is 120.
        int32_t choice, full, desktopWindow, clientW, clientH, windowW, windowH, color32;
    } cases[] = {
        {"full", WINMODE_FULL, 640, 480, big, 1, 1, 0, 0, 0, 0, 0, 0},
        {"window", WINMODE_WINDOW, 640, 480, big, 0, 0, 0, 640, 480, 0, 0, 1},
        {"x2 fits", WINMODE_X2, 640, 480, big, 0, 0, 0, 1280, 960, 1280, 960, 1},
        {"x2 not strictly smaller", WINMODE_X2, 640, 480, exact, 0, 0, 0, 640, 480, 0, 0, 1},
        {"x3 too big", WINMODE_X3, 640, 480, big, 0, 0, 0, 640, 480, 0, 0, 1},
        {"x4 small game", WINMODE_X4, 320, 240, big, 0, 0, 0, 1280, 960, 1280, 960, 1},
        {"wh", WINMODE_HALF, 640, 480, big, 0, 0, 0, 320, 240, 320, 240, 1},
        {"wq truncates", WINMODE_QUARTER, 642, 483, big, 0, 0, 0, 160, 120, 160, 120, 1},
        {"width -1, 16 bits", WINMODE_WINDOW, -1, 0, d16, 0, 0, 1, 1920, 1080, 0, 0, 0},
        {"width -1, 8 bits", WINMODE_WINDOW, -1, 0, d8, 0, 1, 0, 640, 480, 0, 0, 0},
        {"width -1 is not scaled", WINMODE_X2, -1, 0, big, 0, 0, 1, 1440, 1024, 0, 0, 1},
        {"full, width -1", WINMODE_FULL, -1, 0, big, 1, 1, 0, 1440, 1024, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const DisplayChoice got = Choose(c.mode, c.w, c.h, c.desktop);
        EXPECT_EQ(got.fullScreenChoice, c.choice) << c.what;
        EXPECT_EQ(got.fullScreen, c.full) << c.what;
        EXPECT_EQ(got.desktopWindow, c.desktopWindow) << c.what;
        EXPECT_EQ(got.clientWidth, c.clientW) << c.what;
        EXPECT_EQ(got.clientHeight, c.clientH) << c.what;
        EXPECT_EQ(got.windowWidth, c.windowW) << c.what;
        EXPECT_EQ(got.windowHeight, c.windowH) << c.what;
        EXPECT_EQ(got.color32, c.color32) << c.what;
        // An explicit mode settles the matter without a question, even with the ask setting at 1.
        EXPECT_EQ(asked, 0) << c.what;
    }
}

TEST_F(DisplayChoiceTest, AskingThePlayer) {
    const Desktop desktop{32, 1920, 1080};
    EXPECT_EQ(Choose(WINMODE_ASK, 640, 480, desktop, 1, &Yes).fullScreenChoice, 1);
    EXPECT_EQ(asked, 1);
    const DisplayChoice no = Choose(WINMODE_ASK, 640, 480, desktop, 1, &No);
    EXPECT_EQ(no.fullScreenChoice, 0);
    EXPECT_EQ(no.clientWidth, 640);
    EXPECT_EQ(asked, 1);
    // Any ask setting other than 1 chooses full screen without a question.
    EXPECT_EQ(Choose(WINMODE_ASK, 640, 480, desktop, 2, &No).fullScreenChoice, 1);
    EXPECT_EQ(asked, 0);
    // In full screen the colour follows the setting; in a window the desktop.
    g_color32 = 1;
    // Called directly, so the size from the last Choose still stands. With the setting at 1 on a
    // 16-bit desktop, full screen gives 1 and the window 0, which tells the two sources apart.
    EXPECT_EQ(ChooseDisplay(WINMODE_FULL, {16, 1920, 1080}, &No).color32, 1);
    EXPECT_EQ(ChooseDisplay(WINMODE_WINDOW, {16, 1920, 1080}, &No).color32, 0);
}

// The question goes to the message box: closing it without an answer is No.
TEST_F(DisplayChoiceTest, TheBoxOnTheDesktop) {
    platform::SelectBackend(platform::BackendKind::Headless);
    // Large enough for the doubled 640 x 480 checked at the end.
    platform::headless::SetDesktopSize(1440, 1024);
    g_windowMode = WINMODE_ASK;
    for (const bool yes : {true, false}) {
        platform::headless::SetAnswer(yes);
        AppChooseDisplay();
        EXPECT_EQ(g_fullScreenChoice, yes ? 1 : 0);
        EXPECT_EQ(nkDraw::g_fullScreen, yes ? 1 : 0);
    }
    const auto& messages = platform::headless::Messages();
    // One question for each pass of the loop. This must stop the test on failure, since the lines
    // below index the list.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[0].question);
    EXPECT_EQ(messages[0].text, "フルスクリーンモードで起動しますか？");
    EXPECT_EQ(messages[0].caption, "Morv-Engine v2.4.5");
    g_windowMode = WINMODE_X2;
    AppChooseDisplay();
    EXPECT_EQ(nkDraw::g_windowWidth, 1280);
    EXPECT_EQ(nkDraw::g_clientHeight, 960);
    platform::ShutdownBackend();
    // TearDown restores only the settings; what AppChooseDisplay left in the nkDraw globals is put
    // back here.
    nkDraw::g_fullScreen = 1;
    nkDraw::g_windowWidth = nkDraw::g_windowHeight = 0;
    nkDraw::g_clientWidth = nkDraw::g_clientHeight = 0;
    g_windowMode = WINMODE_ASK;
}

}  // namespace
