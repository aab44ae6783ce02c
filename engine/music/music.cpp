/*
 * Starts and stops MIDI pieces and CD track ranges, with its state in the header's globals. Init
 * picks the MIDI path once: with g_dmusicReady set, pieces go to the synth and CheckMidiEnd polls
 * for their end; otherwise only the flags change and OnMciNotify ends them. It needs nkSound to be
 * ready first, since the synth plays through a sound slot. For CDs, ReadCdTracks fills the table
 * from which PlayCDRange takes its start and end, and a completion notice plays the stored range
 * again.
 */
#include "engine/music/music.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/sound/sound.h"
#include "platform/audio.h"
#include "platform/cd.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/midi.h"

namespace nkMusic {
namespace {

constexpr int32_t kMidiSlot = 0;
constexpr uint32_t kFirstCheckMs = 3000;
constexpr uint32_t kCheckIntervalMs = 1000;
constexpr uint64_t kMidiFileBytesMax = 16u << 20;

// The signed difference stays right when the 32-bit clock wraps: now 5 and time 0xFFFFFFFB differ
// by 10, so the time is reached. The two must lie less than 2^31 ms apart.
bool Reached(uint32_t now, uint32_t time) { return static_cast<int32_t>(now - time) >= 0; }

// The synth's output as the one buffer of sound slot 0; silent in the background even under
// "-nostop", as the system's music buffer was.
void OpenPort() {
    const int32_t voice = platform::audio::CreateSourceVoice(platform::midi::Output(), false);
    if (voice == 0) return;
    // From here the slot owns the voice, and nkSound::ReleaseObject destroys it.
    nkSound::InstallVoice(kMidiSlot, voice, "DirectMusic");
    platform::audio::Play(voice, true);
}

// A name that does not resolve, a failed size query or a file above 16 MiB gives an empty vector,
// which PlayMidi still hands to Load.
std::vector<uint8_t> ReadMidiFile(std::string_view name) {
    std::vector<uint8_t> bytes;
    const std::optional<std::string> path = platform::ResolveGameFile(name);
    std::error_code error;
    if (path && std::filesystem::file_size(*path, error) <= kMidiFileBytesMax && !error)
        platform::ReadWholeFile(*path, bytes);
    return bytes;
}

void SetTrackStart(CdTrack& track, const std::optional<platform::cd::Msf>& at) {
    if (!at) return;
    track.startMinute = at->minute;
    track.startSecond = at->second;
    track.startFrame = at->frame;
}

void SetTrackLength(CdTrack& track, const std::optional<platform::cd::Msf>& length) {
    if (!length) return;
    track.lengthMinute = length->minute;
    track.lengthSecond = length->second;
    track.lengthFrame = length->frame;
}

// The caller keeps the index within 0..99. Entry 0 gets no start from ReadCdTracks, so after a
// reset it reads 0:0:0.
platform::cd::Msf StartOf(int32_t track) {
    const CdTrack& entry = g_cdTracks[size_t(track)];
    return {entry.startMinute, entry.startSecond, entry.startFrame};
}

bool After(const platform::cd::Msf& a, const platform::cd::Msf& b) {
    if (a.minute != b.minute) return a.minute > b.minute;
    if (a.second != b.second) return a.second > b.second;
    return a.frame > b.frame;
}

}  // namespace

int32_t Init() {
    g_midiPlaying = 0;
    g_midiLoop = 1;
    g_dmusicReady = 0;
    if (!nkSound::g_soundReady || !platform::midi::Init(platform::audio::kDeviceRate)) return 0;
    g_dmusicReady = 1;
    OpenPort();
    return 1;
}

void Release() {
    platform::midi::Release();
    g_midiPlaying = 0;
    g_dmusicReady = 0;
}

void PlayMidi(std::string_view name, bool loop) {
    if (g_dmusicReady) {
        platform::midi::Stop();
        if (platform::midi::Load(ReadMidiFile(name))) platform::midi::Start(loop);
        // Also for a piece that did not load: the check then clears it after three seconds.
        g_midiCheckTime = platform::NowMs() + kFirstCheckMs;
    } else if (g_midiPlaying) {
        Stop();  // the sequencer that is not there opens nothing
    }
    // Set after the Stop above, which would clear g_midiPlaying again.
    g_midiLoop = loop ? 1 : 0;
    g_midiPlaying = 1;
}

void Stop() {
    if (!g_midiPlaying) return;
    if (g_dmusicReady) platform::midi::Stop();
    g_midiPlaying = 0;
}

void OnMidiNotify() {
    if (g_dmusicReady) return;
    if (!g_midiLoop) Stop();
}

void CheckMidiEnd(uint32_t now) {
    if (!g_dmusicReady || !g_midiPlaying || g_midiLoop || !Reached(now, g_midiCheckTime)) return;
    if (!platform::midi::IsPlaying()) Stop();
    // Counted from now and not from the missed time, so a late call is not followed by a burst of
    // checks.
    g_midiCheckTime = now + kCheckIntervalMs;
}

void OnMciNotify() {
    if (g_midiPlaying && !g_dmusicReady) OnMidiNotify();
    // The notice does not say who sent it, so the drive is asked; without this test a MIDI notice
    // would restart a CD range still playing.
    if (g_cdOpen && platform::cd::GetDrive().Stopped()) OnCDNotify();
}

void ResetCdTracks() {
    g_cdTracks = {};
    g_cdTrackCount = 0;
    // The drive itself is not touched, and with the flag at 0 CloseCd does nothing; a playing
    // range must be closed before the reset.
    g_cdOpen = 0;
    g_cdRangeFirst = g_cdRangeLast = 0;
}

// A count the drive reports beyond 99 tracks is cut to the table.
void ReadCdTracks() {
    platform::cd::Drive& drive = platform::cd::GetDrive();
    drive.Open();
    g_cdTrackCount = std::clamp(drive.TrackCount(), 0, kCdTrackMax);
    SetTrackLength(g_cdTracks[0], drive.DiscLength());
    for (int32_t i = 1; i <= g_cdTrackCount; ++i) {
        SetTrackStart(g_cdTracks[size_t(i)], drive.TrackStart(i));
        SetTrackLength(g_cdTracks[size_t(i)], drive.TrackLength(i));
    }
    drive.Close();
}

bool CdReady() {
    platform::cd::Drive& drive = platform::cd::GetDrive();
    return drive.MediaPresent() && drive.Ready();
}

int32_t PlayCD(int32_t track) {
    PlayCDRange(track, track);
    return 1;
}

// Tracks outside the table play nothing, nor does a range whose end lies before its start.
void PlayCDRange(int32_t first, int32_t last) {
    // Checked before CloseCd, so a bad number leaves the current range playing.
    if (first < 0 || first > kCdTrackMax || last < 0 || last > kCdTrackMax) return;
    CloseCd();
    platform::cd::Drive& drive = platform::cd::GetDrive();
    drive.Open();
    const platform::cd::Msf from = StartOf(first);
    std::optional<platform::cd::Msf> to;
    // The end is the start of the track after the last. With 12 tracks, 3..5 runs to the start of
    // track 6, while 3..12 passes no end. As the count is at most 99, last + 1 stays inside the
    // table.
    if (last < g_cdTrackCount) {
        to = StartOf(last + 1);
        if (After(from, *to)) {
            drive.Close();
            return;
        }
    }
    drive.Play(from, to);
    g_cdRangeFirst = first;
    g_cdRangeLast = last;
    g_cdOpen = 1;
}

// Replaying the stored range is what makes CD audio loop.
void OnCDNotify() { PlayCDRange(g_cdRangeFirst, g_cdRangeLast); }

void CloseCd() {
    if (!g_cdOpen) return;
    platform::cd::Drive& drive = platform::cd::GetDrive();
    drive.Stop();
    drive.Close();
    g_cdOpen = 0;
}

}  // namespace nkMusic
