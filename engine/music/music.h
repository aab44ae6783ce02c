// nkMusic: MIDI pieces through the synth (its output in sound slot 0, "DirectMusic"), or, when
// no synth can be set up, through a sequencer that is not there (nothing sounds); and CD audio
// through the drive in force, which on this platform reports no disc.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace nkMusic {

inline int32_t g_dmusicReady = 0;  // the synth path is in use
inline int32_t g_midiPlaying = 0;  // a piece was started and not stopped
inline int32_t g_midiLoop = 1;
inline uint32_t g_midiCheckTime = 0;  // when the main loop next asks whether the piece plays

struct CdTrack {
    int32_t startMinute = 0, startSecond = 0, startFrame = 0;
    int32_t lengthMinute = 0, lengthSecond = 0, lengthFrame = 0;
};
inline constexpr int32_t kCdTrackMax = 99;
// Entry 0 holds the disc's length, entry i track i.
inline std::array<CdTrack, kCdTrackMax + 1> g_cdTracks;
inline int32_t g_cdTrackCount = 0;
inline int32_t g_cdOpen = 0;  // the drive is open and playing
inline int32_t g_cdRangeFirst = 0, g_cdRangeLast = 0;

// Sets up the synth with its output in sound slot 0; 1 when MIDI goes through it, else 0.
int32_t Init();
void Release();
// Plays "data directory + name" once or looping.
void PlayMidi(std::string_view cp932Name, bool loop);
void Stop();
void OnMidiNotify();
// The main loop's check, once a second: a piece that does not loop and has ended is stopped.
void CheckMidiEnd(uint32_t now);
// A completion notice of the MIDI sequencer or the CD drive reached the main loop.
void OnMciNotify();

void ResetCdTracks();
void ReadCdTracks();
// The drive has a disc and is ready (what the CD play command asks first).
bool CdReady();
int32_t PlayCD(int32_t track);
void PlayCDRange(int32_t first, int32_t last);
void OnCDNotify();
// Stops and closes the drive if it is open.
void CloseCd();

}  // namespace nkMusic
