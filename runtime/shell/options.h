// The command line's options. Each is found as a substring anywhere in the option text, as the
// system has always read them; unknown text is ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/media/media.h"
#include "engine/sound/sound.h"

namespace runtime {

enum WindowMode : int32_t {
    WINMODE_ASK = 0,
    WINMODE_FULL = 1,
    WINMODE_WINDOW = 2,
    WINMODE_X2 = 3,
    WINMODE_X3 = 4,
    WINMODE_X4 = 5,
    WINMODE_HALF = 6,
    WINMODE_QUARTER = 7,
};

// How a frame waits out its interval (script variable sSleepW).
enum SleepMode : int32_t { SLEEP_NONE = -1, SLEEP_ZERO = 0, SLEEP_ONCE = 1 };

inline std::string g_optionText;   // the arguments after the game folder, joined by blanks
inline int32_t g_windowMode = WINMODE_ASK;
inline int32_t g_colorOption = 0;      // 0 none, 1 "-color 16", 2 "-color 32"
inline int32_t g_passRefreshMode = 0;  // a restart passes the refresh mode on
inline int32_t g_noVsyncLock = 0;      // "-novsync": the refresh mode stays 0
inline int32_t g_sleepMode = SLEEP_ONCE;
inline int32_t g_startedWithReload = 0;
inline int32_t g_noStop = 0;        // "-nostop": keep running while the window is inactive
inline int32_t g_no3D = 0;          // "-no3d": Direct3D is not used
using nkSound::g_soundVolume;     // master factors of sound and media volumes
using nkMedia::g_mediaVolume;

// Sets the option globals from g_optionText; "-reload" also sets g_reloadStart.
void AppReadOptions();

// The number "-vs" and "-va" give: a decimal read as atoi reads it (blanks, a sign, digits),
// starting `offset` characters after the option; 0 when that is past the end of the text.
int32_t OptionNumber(std::string_view text, std::string_view option, size_t offset);

}  // namespace runtime
