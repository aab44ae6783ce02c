// The scripted-input file of a headless run (MORV_INPUT): what the devices do at which input
// poll. The format is described in README.md under Testing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::headless {

// One change a device reports, as its buffered record gives it (offset and data of
// platform::InputRecord), at the given poll (1 = the first).
struct ScriptedChange {
    uint32_t frame = 0;
    int32_t device = 0;
    uint32_t offset = 0;
    uint32_t data = 0;
};

struct InputScript {
    int32_t joysticks = 0;
    std::vector<ScriptedChange> changes;  // in frame order, and in file order within a frame
};

// Reads a whole script; on a bad line returns false with `error` as "line N: what".
bool ParseInputScript(std::string_view text, InputScript& script, std::string& error);

}  // namespace platform::headless
