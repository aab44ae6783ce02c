/*
 * Takes the sample project out of the game-data README, adds generated pictures, compiles the
 * folder with the build executable and plays the result headless. The fenced blocks become files
 * in a scratch folder, the compiled game goes into a sibling folder, and the picture read back
 * from there is checked. The README is therefore an input of this test, and a change to its block
 * headers or their number shows up here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "image_fixtures.h"
#include "test_support.h"
#include "whole_game.h"

namespace {

using image_fixtures::MakeBmp;
using image_fixtures::PackRows;

// The code blocks of the tutorial whose first line is "# file: NAME", as (name, text).
std::vector<std::pair<std::string, std::string>> TutorialFiles() {
    std::istringstream readme(
        test_support::ReadFile(std::string(MORV_TEST_SOURCE_DIR) + "/../tools/gamedata/README.md"));
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> block;
    bool inBlock = false;
    for (std::string line; std::getline(readme, line);) {
        // Opening and closing fences both get past this test, and inBlock tells them apart. A
        // block is stored at its closing fence, so one still open at the end of the README is
        // dropped.
        if (!line.starts_with("```")) {
            if (inBlock) block.push_back(line);
            continue;
        }
        if (inBlock && !block.empty() && block.front().starts_with("# file: ")) {
            std::string text;
            for (const std::string& kept : block) text += kept + "\n";
            // The prefix is 8 characters long, so "# file: a.txt" gives the name "a.txt". The
            // header line itself stays in the text.
            files.push_back({block.front().substr(8), text});
        }
        inBlock = !inBlock;
        block.clear();
    }
    return files;
}

std::string Picture(int32_t width, int32_t height, uint32_t (*colour)(int32_t x, int32_t y)) {
    std::vector<std::vector<uint32_t>> rows(static_cast<size_t>(height),
                                            std::vector<uint32_t>(static_cast<size_t>(width)));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) rows[size_t(y)][size_t(x)] = colour(x, y);
    const auto bytes = MakeBmp({40, width, height, 24, 0, {}, {}, PackRows(24, rows)});
    return std::string(bytes.begin(), bytes.end());
}

// The tutorial of the game-data README compiles without a warning and plays: holding the right
// arrow walks the hero off the first scene into the second, whose field fills the screen.
TEST(Tutorial, CompilesAndPlaysIntoItsSecondScene) {
    std::vector<std::pair<std::string, std::string>> files = TutorialFiles();
    // Stops before an incomplete project is compiled, should the README's headers no longer match.
    ASSERT_EQ(files.size(), 3u);
    const std::string root = test_support::MakeScratchDir();
    std::filesystem::create_directories(root + "/tutorial");
    for (const auto& [name, text] : files) test_support::WriteFile(root + "/tutorial/" + name, text);
    test_support::WriteFile(root + "/tutorial/hero.bmp", Picture(64, 16, [](int32_t x, int32_t y) {
        // Four cells of 16 pixels, each with an 8x8 square from 4 to 11 both ways. The first two
        // cells use one colour and the last two another.
        const bool inside = x % 16 > 3 && x % 16 < 12 && y > 3 && y < 12;
        return inside ? (x < 32 ? 0xE04020u : 0x4060E0u) : 0u;
    }));
    test_support::WriteFile(root + "/tutorial/field.bmp",
                            Picture(320, 240, [](int32_t, int32_t) { return 0x30A040u; }));

    const auto built = test_support::RunProgram(
        {MORV_BUILD_EXECUTABLE, "compile", root + "/tutorial", root + "/game"}, {}, root);
    ASSERT_EQ(built.exitCode, 0) << built.stderrText;
    EXPECT_EQ(built.stderrText, "");

    const auto run = test_support::PlayHeadless(root + "/game", {"-wm", "window"},
                                                "frame 20\nkey right down\n", 300);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText, "");
    int32_t w = 0, h = 0;
    const std::vector<uint32_t> pixels = test_support::ReadFramePixels(root + "/game/shot.png", w, h);
    // Must hold before the fixed index below is used.
    ASSERT_EQ(pixels.size(), 320u * 240u);
    EXPECT_EQ(pixels[2 * 320 + 2], 0x30A040u);
}

}  // namespace
