// The bundled demo played by the real executable, headless, from scripted input, in both
// depths: each walk ends on a frame that is compared with its golden image. The golden images
// were made by these runs and looked at by hand once, pixel art and all, when they were made:
// the title left behind, the player where the walk leaves it, the gems that count the
// crossings, the sorted layers, the blended, added, rotated and zoomed sprites. When the demo
// or the runtime changes what a frame shows on purpose, MORV_UPDATE_GOLDEN=1 writes them anew,
// and they are looked at again.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "whole_game.h"

namespace {

using test_support::Depth;
using test_support::kDepths;

using test_support::ExpectFrameMatchesGolden;
using test_support::PlayHeadless;

// Space starts the game at the title; a scene load forgets the keys held, so a walk that
// crosses into the next scene presses its keys again there.
constexpr const char* kStart = "frame 40\nkey space down\nframe 42\nkey space up\n";

// Down on the title's menu moves the leaf to its second item, the lake.
constexpr const char* kChooseLake = "frame 35\nkey down down\nframe 37\nkey down up\n";

struct Walk {
    const char* name;
    const char* golden;  // demo_GOLDEN_BITS.png
    std::string input;
    int32_t frames;
};

std::vector<Walk> Walks() {
    return {
        // Right and down from the fence into the meadow, past the pond.
        {"meadow", "meadow",
         std::string(kStart) + "frame 60\nkey right down\nkey down down\nframe 110\nkey down up\n",
         180},
        // The same walk on joystick 1 ends on the same frame.
        {"meadow_joystick", "meadow",
         "joysticks 1\n" + std::string(kStart) +
             "frame 60\njoy 1 axis x 1000\njoy 1 axis y 1000\nframe 110\njoy 1 axis y 0\n",
         180},
        // Right along the path and on to the lake: one gem lit, the player by its left side.
        {"lake", "lake",
         std::string(kStart) + "frame 60\nkey right down\nframe 250\nkey right up\n"
                               "frame 260\nkey right down\nframe 300\nkey right up\n",
         320},
        // The demo's tour, there and back: two gems lit, the player back in the meadow by its
        // right side. Its frame is the README's screenshot.
        {"tour", "tour", test_support::ReadFile(MORV_TEST_SOURCE_DIR "/../demo/tour.txt"), 520},
        // The title's greeting typed out, and the menu with its second item chosen.
        {"title", "title", kChooseLake, 70},
        // That item taken: the game starts at the lake.
        {"menu_lake", "menu_lake", std::string(kChooseLake) + kStart, 100},
    };
}

void PrintTo(const Walk& walk, std::ostream* out) { *out << walk.name; }

class DemoGame : public ::testing::TestWithParam<std::tuple<Walk, Depth>> {};

TEST_P(DemoGame, WalkEndsOnItsGoldenFrame) {
    const auto& [walk, depth] = GetParam();
    const std::string dir = test_support::CopyGameFolder(MORV_DEMO_GAME);
    const test_support::RunResult run = PlayHeadless(dir, depth.options, walk.input, walk.frames);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.stderrText, "");
    ExpectFrameMatchesGolden(dir + "/shot.png", std::string("demo_") + walk.golden + "_" +
                                                    std::to_string(depth.bits) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Walks, DemoGame,
                         ::testing::Combine(::testing::ValuesIn(Walks()),
                                            ::testing::ValuesIn(kDepths)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_bits" +
                                    std::to_string(std::get<1>(info.param).bits);
                         });

// Alt+Enter in a window restarts the game full screen through the temporary state, and Alt+Enter
// there back into a window; each new instance comes back where the game was and goes on. A
// headless instance ends at its restart and names the new instance's options, with which the
// test starts it as the program itself would; each run has input of its own.
TEST(DemoRestart, AltEnterGoesFullScreenAndBackAndTheGameGoesOn) {
    const std::string dir = test_support::CopyGameFolder(MORV_DEMO_GAME);
    // Into the meadow and along the path.
    const auto first = PlayHeadless(
        dir, {"-wm", "window"},
        std::string(kStart) + "frame 60\nkey right down\n" + test_support::AltEnterAt(150), 400);
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    const std::vector<std::string> toFullScreen = test_support::RestartOptions(first.stderrText);
    EXPECT_EQ(toFullScreen,
              (std::vector<std::string>{"-reload", "-wm", "full", "-vs", "90", "-va", "90"}));
    // Full screen: on from the same place to the lake.
    const auto second =
        PlayHeadless(dir, toFullScreen,
                     "frame 20\nkey right down\nframe 115\nkey right up\nframe 120\n"
                     "key right down\nframe 130\nkey right up\n" +
                         test_support::AltEnterAt(140),
                     400);
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    const std::vector<std::string> toWindow = test_support::RestartOptions(second.stderrText);
    EXPECT_EQ(toWindow, (std::vector<std::string>{"-reload", "-wm", "window", "-color", "32", "-vs",
                                                  "90", "-va", "90"}));
    // In a window again, by the lake as the full-screen game left it.
    const auto third = PlayHeadless(dir, toWindow, "", 40);
    ASSERT_EQ(third.exitCode, 0) << third.stderrText;
    EXPECT_EQ(third.stderrText, "");
    ExpectFrameMatchesGolden(dir + "/shot.png", "demo_restart_32.png");
}

}  // namespace
