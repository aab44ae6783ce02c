// The warning box and the yes/no question. Texts are UTF-8; every box is also written to stderr.
#pragma once

#include <string_view>

namespace platform {

inline constexpr const char* kMessageCaption = "Morv-Engine v2.4.5";

class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void Warn(std::string_view caption, std::string_view text) = 0;
    virtual bool Ask(std::string_view caption, std::string_view text) = 0;
};

void ShowWarning(std::string_view caption, std::string_view text);
// Returns true for yes.
bool AskYesNo(std::string_view caption, std::string_view text);

}  // namespace platform
