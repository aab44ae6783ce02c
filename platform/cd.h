// CD audio. No drive is driven here: the drive in force reports no disc, as a machine without a
// CD drive. Tests put a fake drive in its place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace platform::cd {

// A disc position in minutes, seconds and frames (75 to the second).
struct Msf {
    int32_t minute = 0, second = 0, frame = 0;
    friend bool operator==(const Msf&, const Msf&) = default;
};

class Drive {
public:
    virtual ~Drive() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool MediaPresent() = 0;
    virtual bool Ready() = 0;
    // What the drive reports, unchecked; nothing when it cannot tell.
    virtual int32_t TrackCount() = 0;
    virtual std::optional<Msf> DiscLength() = 0;
    virtual std::optional<Msf> TrackStart(int32_t track) = 0;
    virtual std::optional<Msf> TrackLength(int32_t track) = 0;
    // Plays to `to`, or to the end of the disc; a completion posts MusicEnded (MUSICSOURCE_CD).
    virtual void Play(const Msf& from, const std::optional<Msf>& to) = 0;
    virtual void Stop() = 0;
    // The drive's mode is "stopped".
    virtual bool Stopped() = 0;
};

// The sources of a MusicEnded event.
inline constexpr int32_t MUSICSOURCE_MIDI = 1;
inline constexpr int32_t MUSICSOURCE_CD = 2;

Drive& GetDrive();
// Puts `drive` in force; null brings back the absent drive.
void SetDrive(std::unique_ptr<Drive> drive);

}  // namespace platform::cd
