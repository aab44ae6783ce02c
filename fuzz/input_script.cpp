// Scripted-input files: any text is read or refused whole, never a crash, and what is read
// stays within the devices' layouts.
#include "platform/headless/input_script.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/headless/headless_input.h"
#include "platform/input.h"

namespace {

void ReadAndPlay(std::string_view text) {
    platform::headless::InputScript script;
    std::string error;
    if (!platform::headless::ParseInputScript(text, script, error)) return;
    if (script.joysticks < 0 || script.joysticks > platform::kMaxJoysticks) std::abort();
    uint32_t frame = 0;
    for (const auto& change : script.changes) {
        if (change.frame < frame || change.device < 0 ||
            change.device >= platform::kJoystickDevice + platform::kMaxJoysticks)
            std::abort();
        frame = change.frame;
        const uint32_t limit = change.device == platform::kKeyboardDevice ? 256
                               : change.device == platform::kMouseDevice  ? 16
                                                                          : 80;
        if (change.offset >= limit) std::abort();
    }
    // Played into the devices: the script's own frames, and every change pushed at once.
    static const bool selected = (platform::SelectBackend(platform::BackendKind::Headless), true);
    (void)selected;
    platform::Input& input = platform::GetInput();
    if (!platform::headless::LoadInputScript(text, error) || !input.Open({})) std::abort();
    for (int32_t device = 0; device < platform::kJoystickDevice + input.JoystickCount(); ++device)
        input.Acquire(device);
    for (int i = 0; i < 8; ++i) input.Update();
    for (const auto& change : script.changes)
        platform::headless::PushInput(change.device, change.offset, change.data);
    platform::InputRecord records[platform::kInputBufferSize];
    for (int32_t device = 0; device < platform::kJoystickDevice + platform::kMaxJoysticks;
         ++device) {
        uint32_t count = platform::kInputBufferSize;
        input.Read(device, records, count);
    }
    input.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReadAndPlay(text);
    // Past the first lines as well, so that a short run reaches every command.
    ReadAndPlay("joysticks 2\nframe 1\n" + text);
    return 0;
}
