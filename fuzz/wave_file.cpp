// WAV files and resources of any shape, parsed and, when they parse, made into a buffer and
// mixed: never a read outside the bytes, never a crash.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/sound/wave_file.h"
#include "platform/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool opened = platform::audio::Open();
    const std::span<const uint8_t> bytes(data, size);
    for (const auto& wave : {nkSound::ParseWaveFile(bytes), nkSound::ParseWaveResource(bytes)}) {
        if (!wave || !opened) continue;
        const int32_t voice = platform::audio::CreateBuffer(wave->format, uint32_t(wave->data.size()), false);
        if (voice == 0) continue;
        platform::audio::Unlock(voice, 0, wave->data);
        platform::audio::Play(voice, true);
        std::vector<float> out(2 * 64);
        platform::audio::Render(out.data(), 64);
        platform::audio::DestroyVoice(voice);
    }
    return 0;
}
