/*
 * Keeps the one CD drive in use; until SetDrive supplies another, GetDrive makes one that reports
 * no disc and ignores commands, so callers need no null check.
 */
#include "platform/cd.h"

namespace platform::cd {
namespace {

class AbsentDrive : public Drive {
public:
    void Open() override {}
    void Close() override {}
    bool MediaPresent() override { return false; }
    bool Ready() override { return false; }
    int32_t TrackCount() override { return 0; }
    std::optional<Msf> DiscLength() override { return std::nullopt; }
    std::optional<Msf> TrackStart(int32_t) override { return std::nullopt; }
    std::optional<Msf> TrackLength(int32_t) override { return std::nullopt; }
    void Play(const Msf&, const std::optional<Msf>&) override {}
    void Stop() override {}
    bool Stopped() override { return true; }
};

std::unique_ptr<Drive> g_drive;

}  // namespace

Drive& GetDrive() {
    if (!g_drive) g_drive = std::make_unique<AbsentDrive>();
    return *g_drive;
}

// Destroys the former drive, ending references to it; null brings the absent drive back at the
// next GetDrive.
void SetDrive(std::unique_ptr<Drive> drive) { g_drive = std::move(drive); }

}  // namespace platform::cd
