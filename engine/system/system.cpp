#include "engine/system/system.h"

#include "platform/display.h"
#include "platform/files.h"
#include "platform/message_box.h"

namespace nkSystem {

// Our full screen is a desktop window, so the box shows above it without leaving full screen.
int32_t ReportError(const char*, std::string_view text, uint32_t) {
    platform::ShowWarning(platform::kMessageCaption, text);
    return 0;
}

const char* GetDataDirectory() { return platform::GameDirectory().c_str(); }

int32_t GetScreenBitDepth() { return platform::GetDisplay().DesktopBits(); }

}  // namespace nkSystem
