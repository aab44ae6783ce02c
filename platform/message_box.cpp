/*
 * Writes each warning or question to stderr first, then hands it to the current services' message
 * box, whose answer AskYesNo returns.
 */
#include "platform/message_box.h"

#include <cstdio>
#include <string>

#include "platform/services.h"

namespace platform {
namespace {

void WriteToStderr(std::string_view caption, std::string_view text) {
    // The views need not end in a zero, so the int precision bounds each read.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
}

}  // namespace

void ShowWarning(std::string_view caption, std::string_view text) {
    WriteToStderr(caption, text);
    detail::CurrentServices().messageBox->Warn(caption, text);
}

bool AskYesNo(std::string_view caption, std::string_view text) {
    WriteToStderr(caption, text);
    return detail::CurrentServices().messageBox->Ask(caption, text);
}

}  // namespace platform
