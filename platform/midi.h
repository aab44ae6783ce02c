// The MIDI synth: standard MIDI files played by FluidSynth with a General MIDI soundfont, its
// sound pulled by the mixer as a source. The piece advances only as the source is rendered.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/audio.h"

namespace platform::midi {

// Loads the soundfont that MORV_SOUNDFONT names, else the system's General MIDI one. False,
// with a message on stderr, when there is none: MIDI then stays off.
bool Init(int32_t rate);
void Release();
bool Ready();
// Stops what plays and takes the piece; false when it is not a standard MIDI file.
bool Load(std::span<const uint8_t> smf);
void Start(bool loop);
void Stop();
// A piece was started and its sequencer has not reached its last tick (a looping piece never
// does).
bool IsPlaying();
// The synth's output; null before Init.
std::shared_ptr<audio::Source> Output();

}  // namespace platform::midi
