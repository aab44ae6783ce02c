#include <fluidsynth.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/midi.h"

namespace platform::midi {
namespace {

// Where Debian's General MIDI soundfonts are installed, the preferred first.
constexpr const char* kSoundfonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/soundfonts/default.sf2",
};

struct Synth {
    std::mutex mutex;  // the mixing thread renders while the main thread starts and stops
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    int32_t rate = 0;
    bool loop = false;
    std::shared_ptr<audio::Source> output;
};

Synth g_synth;

class SynthOutput : public audio::Source {
public:
    int32_t Rate() const override { return g_synth.rate; }
    int32_t Read(float* stereo, int32_t frames) override {
        std::lock_guard lock(g_synth.mutex);
        if (!g_synth.synth) return 0;
        fluid_synth_write_float(g_synth.synth, frames, stereo, 0, 2, stereo, 1, 2);
        return frames;
    }
};

std::string FindSoundfont() {
    if (const char* chosen = std::getenv("MORV_SOUNDFONT"); chosen && *chosen) return chosen;
    std::error_code error;
    for (const char* path : kSoundfonts)
        if (std::filesystem::is_regular_file(path, error)) return path;
    return {};
}

void DropPlayer() {
    if (!g_synth.player) return;
    fluid_player_stop(g_synth.player);
    delete_fluid_player(g_synth.player);
    g_synth.player = nullptr;
    fluid_synth_all_sounds_off(g_synth.synth, -1);
}

}  // namespace

bool Init(int32_t rate) {
    Release();
    const std::string soundfont = FindSoundfont();
    if (soundfont.empty()) {
        std::fprintf(stderr, "morv: no General MIDI soundfont found (MORV_SOUNDFONT names one); MIDI is off\n");
        return false;
    }
    // Only errors reach stderr; FluidSynth's notes and warnings are not the player's concern.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    std::lock_guard lock(g_synth.mutex);
    g_synth.settings = new_fluid_settings();
    fluid_settings_setnum(g_synth.settings, "synth.sample-rate", rate);
    // The sequencer counts the samples rendered, so a piece keeps time with the mixer.
    fluid_settings_setstr(g_synth.settings, "player.timing-source", "sample");
    fluid_settings_setint(g_synth.settings, "synth.polyphony", 128);
    // Samples load as their instruments are chosen: the start-up does not wait for the whole
    // soundfont.
    fluid_settings_setint(g_synth.settings, "synth.dynamic-sample-loading", 1);
    g_synth.synth = new_fluid_synth(g_synth.settings);
    if (!g_synth.synth || fluid_synth_sfload(g_synth.synth, soundfont.c_str(), 1) == FLUID_FAILED) {
        std::fprintf(stderr, "morv: the soundfont %s cannot be loaded; MIDI is off\n", soundfont.c_str());
        if (g_synth.synth) delete_fluid_synth(g_synth.synth);
        delete_fluid_settings(g_synth.settings);
        g_synth.synth = nullptr;
        g_synth.settings = nullptr;
        return false;
    }
    g_synth.rate = rate;
    g_synth.output = std::make_shared<SynthOutput>();
    return true;
}

void Release() {
    std::lock_guard lock(g_synth.mutex);
    DropPlayer();
    if (g_synth.synth) delete_fluid_synth(g_synth.synth);
    if (g_synth.settings) delete_fluid_settings(g_synth.settings);
    g_synth.synth = nullptr;
    g_synth.settings = nullptr;
    g_synth.output.reset();
}

bool Ready() { return g_synth.synth != nullptr; }

bool Load(std::span<const uint8_t> smf) {
    std::lock_guard lock(g_synth.mutex);
    if (!g_synth.synth) return false;
    DropPlayer();
    if (smf.size() < 14 || std::memcmp(smf.data(), "MThd", 4) != 0) return false;
    g_synth.player = new_fluid_player(g_synth.synth);
    if (!g_synth.player || fluid_player_add_mem(g_synth.player, smf.data(), smf.size()) != FLUID_OK) {
        DropPlayer();
        return false;
    }
    return true;
}

void Start(bool loop) {
    std::lock_guard lock(g_synth.mutex);
    if (!g_synth.player) return;
    g_synth.loop = loop;
    fluid_player_set_loop(g_synth.player, loop ? -1 : 1);
    fluid_player_play(g_synth.player);
}

void Stop() {
    std::lock_guard lock(g_synth.mutex);
    DropPlayer();
}

bool IsPlaying() {
    std::lock_guard lock(g_synth.mutex);
    if (!g_synth.player) return false;
    if (fluid_player_get_status(g_synth.player) != FLUID_PLAYER_PLAYING) return false;
    if (g_synth.loop) return true;
    // The status turns to done only some seconds after the last note; the ticks tell the end.
    // Before the first render the piece is not parsed yet and has no ticks.
    const int total = fluid_player_get_total_ticks(g_synth.player);
    return total <= 0 || fluid_player_get_current_tick(g_synth.player) < total;
}

std::shared_ptr<audio::Source> Output() { return g_synth.output; }

}  // namespace platform::midi
