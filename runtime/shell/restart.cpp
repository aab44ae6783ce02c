#include "runtime/shell/restart.h"

#include "runtime/save/save_file.h"
#include "runtime/shell/app_state.h"

namespace runtime {

// A restart needs the temporary state: without it the new instance would lose the game.
void AppRestart(int32_t, int32_t) {
    if (!g_tempStateSaved) {
        if (g_busy || SaveWriteFile(kTempStateFileName) != 1) return;
        g_tempStateSaved = 1;
    }
}

}  // namespace runtime
