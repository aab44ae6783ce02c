// Files of any shape opened as media and played for a moment: whatever the decoders make of
// them, never a crash and never a hang.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/audio.h"
#include "platform/media.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool opened = platform::audio::Open();
    static const std::string path = "/tmp/morv-fuzz-media-" + std::to_string(::getpid());
    if (!opened) return 0;
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!file) return 0;
    }
    if (std::unique_ptr<platform::media::Stream> stream = platform::media::Open(path)) {
        stream->Run();
        std::vector<float> out(2 * 2048);
        platform::audio::Render(out.data(), 2048);
        stream->Seek(stream->Duration100ns() / 2);
        platform::audio::Render(out.data(), 2048);
    }
    return 0;
}
