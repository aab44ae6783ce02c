// Whole-game tests: the real executable plays a game folder headless from scripted input, and
// what it leaves behind is compared with expected files: its last frame with a golden PNG, the
// files it writes in their dumped source form.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace test_support {

// The two depths a game is played in: a window takes the desktop's depth, 32 here; full screen
// takes the one asked for. Parameterised tests name their cases "bits32" and "bits16".
struct Depth {
    int32_t bits;
    std::vector<std::string> options;
};
inline const Depth kDepths[] = {{32, {"-wm", "window"}}, {16, {"-wm", "full", "-color", "16"}}};
inline std::vector<std::string> DepthOptions(int32_t bits) {
    return kDepths[bits == 32 ? 0 : 1].options;
}
inline void PrintTo(const Depth& depth, std::ostream* out) { *out << depth.bits << " bits"; }

// A game folder compiled by morv-build from `files` (name and contents: sources as NAME.src,
// pictures as they are) in a fresh scratch folder; its path.
std::string CompileGameFolder(const std::vector<std::pair<std::string, std::string>>& files);

// A copy of the game folder `from` in a fresh scratch folder, so that what the game writes
// stays there; its path.
std::string CopyGameFolder(const std::string& from);

// Plays the game in `dir` headless for `frames` main-loop frames with the options and the
// scripted input; the last frame goes to dir/shot.png.
RunResult PlayHeadless(const std::string& dir, const std::vector<std::string>& options,
                       const std::string& input, int32_t frames);

// The pixels of a PNG frame as 0xRRGGBB, row by row; nothing when the file is not a PNG.
std::vector<uint32_t> ReadFramePixels(const std::string& png, int32_t& width, int32_t& height);

// MORV_INPUT lines that press Alt+Enter at `frame` and let go of it two frames later.
std::string AltEnterAt(int32_t frame);

// A headless instance does not start itself anew on a restart: it ends, saying on stderr
// "morv: restart:" and the new instance's options. Those options, to start it with; nothing
// when no restart was asked for.
std::vector<std::string> RestartOptions(const std::string& stderrText);

// Compares the PNG `actual` with the golden image tests/golden/`name`, pixel by pixel. On a
// difference it writes the frame beside the golden one (NAME.actual.png) and fails with the
// first differing pixel; MORV_UPDATE_GOLDEN=1 makes the frame the golden image instead.
void ExpectFrameMatchesGolden(const std::string& actual, const std::string& name);

// A game file as morv-build dumps it, or the dump's error.
std::string DumpGameFile(const std::string& path);

}  // namespace test_support
