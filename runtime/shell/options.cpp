#include "runtime/shell/options.h"

#include "engine/draw/screen.h"
#include "runtime/scene/scene_file.h"
#include "runtime/shell/app_state.h"

namespace runtime {
namespace {

bool Has(std::string_view option) { return g_optionText.find(option) != std::string::npos; }

// The "-wm" words in the order they are tested; the first one present decides.
constexpr std::string_view kWindowModeWords[] = {"-wm full", "-wm window", "-wm w2", "-wm w3",
                                                 "-wm w4",   "-wm wh",     "-wm wq"};

// A factor in hundredths, computed in double and kept as the float the volumes use.
float Hundredths(int32_t n) { return static_cast<float>(n * 0.01); }

}  // namespace

int32_t OptionNumber(std::string_view text, std::string_view option, size_t offset) {
    const size_t at = text.find(option);
    if (at == std::string_view::npos || offset > text.size() - at) return 0;
    return SceneTextNumber(text.substr(at + offset));
}

void AppReadOptions() {
    if (Has("-reload")) g_reloadStart = g_startedWithReload = 1;
    if (Has("-novsync")) g_noVsyncLock = 1;
    if (Has("-sleep0")) g_sleepMode = SLEEP_ZERO;
    if (Has("-nosleep")) g_sleepMode = SLEEP_NONE;
    if (Has("-nostop")) g_noStop = 1;
    if (Has("-wm")) {
        for (int32_t mode = WINMODE_FULL; mode <= WINMODE_QUARTER; ++mode)
            if (Has(kWindowModeWords[mode - 1])) {
                g_windowMode = mode;
                break;
            }
    }
    if (Has("-color")) {
        if (Has("-color 16"))
            g_colorOption = 1;
        else if (Has("-color 32"))
            g_colorOption = 2;
    }
    if (Has("-ws")) {
        if (Has("-ws vsync") && !g_noVsyncLock) nkDraw::g_refreshMode = 1;
        if (Has("-ws novsync") && !g_noVsyncLock) nkDraw::g_refreshMode = 0;
        if (Has("-ws vsync") || Has("-ws novsync")) g_passRefreshMode = 1;
    }
    // "-vs" and one separating character, then the number.
    if (Has("-vs")) g_soundVolume = Hundredths(OptionNumber(g_optionText, "-vs", 4));
    if (Has("-va")) g_mediaVolume = Hundredths(OptionNumber(g_optionText, "-va", 4));
    if (Has("-no3d")) g_no3D = 1;
    if (g_noVsyncLock) nkDraw::g_refreshMode = 0;
}

}  // namespace runtime
