// The SDL audio device: 44.1 kHz stereo floats, mixed by our own mixer on SDL's thread.
#include <SDL.h>

#include "platform/audio.h"
#include "platform/sdl/sdl_backend.h"

namespace platform::sdl {
namespace {

SDL_AudioDeviceID g_device = 0;

void Callback(void*, Uint8* stream, int bytes) {
    audio::Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

bool OpenAudioDevice() {
    if (g_device != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = audio::kDeviceRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Callback;
    // SDL converts to whatever the hardware takes: the mixer always sees this format.
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (g_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(g_device, 0);
    return true;
}

void CloseAudioDevice() {
    if (g_device == 0) return;
    SDL_CloseAudioDevice(g_device);
    g_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform::sdl
