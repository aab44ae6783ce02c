// Sound and music commands: sound effects, the scene's audio entries, MIDI pieces and CD audio.
#pragma once

#include <cstdint>
#include <string_view>

namespace commands {

void EvCmdPlayAudio(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);        // 2
void EvCmdStopAudio(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);        // 3
void EvCmdPlaySound(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);        // 13
void EvCmdStopSound(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);        // 94
void EvCmdStopMidi(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);         // 95
void EvCmdPlayCd(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);           // 96
void EvCmdStopCd(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);           // 97
void EvCmdPlayMidi(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);         // 124
void EvCmdSetAudioVolume(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);   // 155
void EvCmdSetAudioPan(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);      // 156
void EvCmdPauseAudio(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);       // 157
void EvCmdPlaySoundParams(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);  // 192
void EvCmdSeekAudio(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);        // 199
void EvCmdSetAudioRate(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);     // 200

// A range message of these commands: in a box the first time it comes in a scene, after that
// on stderr only, so that a script repeating a bad id every frame does not stop the game
// behind a box each frame.
void ShowRangeMessage(std::string_view text);

}  // namespace commands
