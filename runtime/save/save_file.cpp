#include "runtime/save/save_file.h"

#include "runtime/shell/app_state.h"

namespace runtime {

int32_t SaveReadFile(std::string_view) { return 0; }

int32_t SaveWriteFile(std::string_view) { return 0; }

void SaveWriteTempState() {
    if (g_busy || g_tempStateSaved) return;
    if (SaveWriteFile(kTempStateFileName) == 1) g_tempStateSaved = 1;
}

}  // namespace runtime
