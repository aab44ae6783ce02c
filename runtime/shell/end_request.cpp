/*
 * Shows a fatal warning, then flags the end.
 */
#include "runtime/shell/end_request.h"

#include "platform/message_box.h"

namespace runtime {

void ShowMessageAndEnd(std::string_view text) {
    platform::ShowWarning(platform::kMessageCaption, text);
    // Only a flag: control still returns to the caller.
    g_endRequested = true;
}

}  // namespace runtime
