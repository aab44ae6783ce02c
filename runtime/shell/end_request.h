// The end flag and the fatal message: a game file that cannot be used shows the system's warning
// box, and the program ends at the frame's next check of the flag.
#pragma once

#include <string_view>

namespace runtime {

// Set by every fatal condition; the frame checks it and runs the release chain.
inline bool g_endRequested = false;

// Shows the warning box with the system's caption and asks the program to end.
void ShowMessageAndEnd(std::string_view text);

}  // namespace runtime
