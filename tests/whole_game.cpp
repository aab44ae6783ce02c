/*
 * Puts whole games through the real programs and judges what they leave behind. A folder compiled
 * from sources or copied into a scratch folder is played by a separate headless process, so tests
 * and game share nothing but files, environment variables and captured output. The input script
 * and the screenshot both lie in the played folder, and the golden comparison then decodes that
 * screenshot. Data files come back as text through morv-build, and a restart's options are parsed
 * from the play's error output to start the next play.
 */
#include "whole_game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <span>
#include <sstream>
#include <string_view>

#include "platform/image.h"

namespace test_support {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(MORV_TEST_SOURCE_DIR) / "golden";

}  // namespace

std::vector<uint32_t> ReadFramePixels(const std::string& png, int32_t& width, int32_t& height) {
    // Cleared first, so a failed decode leaves both sizes at 0 along with the empty result.
    width = height = 0;
    const std::string bytes = ReadFile(png);
    platform::DecodedImage image;
    if (!platform::DecodePng({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, image))
        return {};
    width = image.width;
    height = image.height;
    // The cast widens before multiplying, so the product is not formed in 32 bits.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = pixels.data() + static_cast<size_t>(y) * width;
        platform::ExpandRow(image, y, row);
        // Drops the top byte, which would otherwise take part in the comparison: 0xFF102030
        // becomes 0x102030.
        for (int32_t x = 0; x < width; ++x) row[x] &= 0xFFFFFF;
    }
    return pixels;
}

std::string CompileGameFolder(const std::vector<std::pair<std::string, std::string>>& files) {
    const std::string root = MakeScratchDir();
    fs::create_directories(root + "/src");
    for (const auto& [name, contents] : files) WriteFile(root + "/src/" + name, contents);
    const RunResult built =
        RunProgram({MORV_BUILD_EXECUTABLE, "compile", root + "/src", root + "/game"}, {}, root);
    // A fatal assertion cannot be used in a function that returns a value, so after a failed
    // compile the path is still returned and the caller goes on.
    EXPECT_EQ(built.exitCode, 0) << built.stderrText;
    return root + "/game";
}

std::string CopyGameFolder(const std::string& from) {
    const std::string dir = MakeScratchDir();
    // The target already exists, so the contents of `from` land directly in it, subfolders
    // included.
    fs::copy(from, dir, fs::copy_options::recursive);
    return dir;
}

RunResult PlayHeadless(const std::string& dir, const std::vector<std::string>& options,
                       const std::string& input, int32_t frames) {
    WriteFile(dir + "/input.txt", input);
    return RunMorv(dir, options,
                   {"MORV_HEADLESS=1", "MORV_FRAMES=" + std::to_string(frames),
                    "MORV_INPUT=" + dir + "/input.txt", "MORV_SCREENSHOT=" + dir + "/shot.png"});
}

std::string AltEnterAt(int32_t frame) {
    // Alt goes down before Enter and up after it, so Enter is only held while Alt is. For frame 10
    // the lines are grouped under "frame 10" and "frame 12".
    return "frame " + std::to_string(frame) + "\nkey lalt down\nkey enter down\nframe " +
           std::to_string(frame + 2) + "\nkey enter up\nkey lalt up\n";
}

std::vector<std::string> RestartOptions(const std::string& stderrText) {
    constexpr std::string_view kRestart = "morv: restart:";
    std::vector<std::string> options;
    const size_t at = stderrText.find(kRestart);
    if (at == std::string::npos) return options;
    // Takes the rest of the marker's line. With the marker at 2 and the newline at 25, the length
    // is 25 - 2 - 14 = 9. Without a newline, find gives npos and substr stops at the end of the
    // text. The words are split at white space, so an option cannot contain any.
    std::istringstream words(
        stderrText.substr(at + kRestart.size(), stderrText.find('\n', at) - at - kRestart.size()));
    for (std::string word; words >> word;) options.push_back(word);
    return options;
}

void ExpectFrameMatchesGolden(const std::string& actual, const std::string& name) {
    const fs::path golden = kGoldenDir / name;
    fs::path beside = golden;
    beside.replace_extension(".actual.png");
    // Only the variable's presence counts, so any value, even 0, replaces the golden image without
    // comparing.
    if (std::getenv("MORV_UPDATE_GOLDEN")) {
        fs::copy_file(actual, golden, fs::copy_options::overwrite_existing);
        fs::remove(beside);
        return;
    }
    int32_t width = 0, height = 0, goldenWidth = 0, goldenHeight = 0;
    const std::vector<uint32_t> got = ReadFramePixels(actual, width, height);
    const std::vector<uint32_t> expected =
        ReadFramePixels(golden.string(), goldenWidth, goldenHeight);
    ASSERT_FALSE(got.empty()) << actual << " is not a PNG";
    ASSERT_FALSE(expected.empty()) << golden << " is missing or not a PNG";
    std::string difference;
    // Sizes must agree before the loop below, which indexes both images by the length of the
    // first.
    if (width != goldenWidth || height != goldenHeight) {
        difference = "the frame is " + std::to_string(width) + " x " + std::to_string(height) +
                     ", the golden image " + std::to_string(goldenWidth) + " x " +
                     std::to_string(goldenHeight);
    } else {
        size_t count = 0, first = 0;
        // The count is only touched for differing pixels, so `first` is set once, at the earliest
        // of them.
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != expected[i] && count++ == 0) first = i;
        if (count > 0) {
            char text[160];
            // An index becomes column and row: 650 in a frame 320 wide is (10, 2).
            std::snprintf(text, sizeof text,
                          "%zu pixels differ, the first at (%zu, %zu): %06X, golden %06X", count,
                          first % width, first / width, got[first], expected[first]);
            difference = text;
        }
    }
    if (difference.empty()) {
        // A match also clears away the image that an earlier failure left.
        fs::remove(beside);
        return;
    }
    fs::copy_file(actual, beside, fs::copy_options::overwrite_existing);
    ADD_FAILURE() << name << ": " << difference << "; the frame is written to " << beside;
}

std::string DumpGameFile(const std::string& path) {
    const RunResult dump = RunProgram({MORV_BUILD_EXECUTABLE, "dump", path}, {},
                                      fs::path(path).parent_path().string());
    // The error is returned as text, so a caller comparing it with the expected dump shows the
    // reason in its failure message.
    return dump.exitCode == 0 ? dump.stdoutText : "morv-build dump failed: " + dump.stderrText;
}

}  // namespace test_support
