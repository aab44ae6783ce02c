// MIDI through the synth into the headless mixer, the end check, and CD audio on a fake drive.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/music/music.h"
#include "engine/sound/sound.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/cd.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "test_support.h"

namespace {

namespace audio = platform::audio;

// A standard MIDI file of one track: a piano C4 held for 96 ticks at 96 a quarter (half a
// second at the default tempo).
std::string HalfSecondNote() {
    // The lengths are passed explicitly because the literals contain zero bytes, at which a plain
    // C string would end. Each event starts with its delay in ticks: program change at 0, note on
    // at 0, note off after 0x60 = 96, then the end-of-track marker.
    const std::string track = std::string("\x00\xC0\x00", 3) + std::string("\x00\x90\x3C\x64", 4) +
                              std::string("\x60\x80\x3C\x40", 4) + std::string("\x00\xFF\x2F\x00", 4);
    // The last two bytes are the division, 0x0060 = 96 ticks a quarter, which is what makes the
    // note off at tick 96 fall half a second in.
    std::string smf = std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14);
    smf += "MTrk";
    // The chunk length is four bytes, big-endian. Only the lowest is filled in, so the track must
    // stay under 256 bytes; it has 15 here.
    smf += std::string("\x00\x00\x00", 3) + char(track.size());
    return smf + track;
}

// The loudest sample of the next `ms` of output, the clock moved along with it.
float RenderMs(int32_t ms) {
    // Two floats a frame, left and right interleaved, so Render is given half the vector's size as
    // its frame count. Multiplying before dividing by 1000 keeps the rounding to the last step.
    std::vector<float> out(2 * size_t(audio::kDeviceRate) * size_t(ms) / 1000);
    audio::Render(out.data(), int32_t(out.size() / 2));
    platform::headless::AdvanceClock(uint32_t(ms));
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    return peak;
}

// Puts the headless backend, a scratch game folder holding music1.mid and a running sound engine
// under each test. nkMusic::Init is left to the tests, since one of them needs it to fail.
// Teardown goes in reverse: music before the sound engine it plays through, and the backend last.
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        dir_ = test_support::MakeScratchDir();
        ASSERT_TRUE(platform::SetGameDirectory(dir_));
        test_support::WriteFile(dir_ + "/music1.mid", HalfSecondNote());
        ASSERT_EQ(nkSound::Init(), 1);
    }
    void TearDown() override {
        nkMusic::Release();
        nkSound::Release();
        // The drive is set for the whole process, so a fake one left in place would be seen by the
        // next test.
        platform::cd::SetDrive(nullptr);
        platform::ShutdownBackend();
    }
    std::string dir_;
};

// The playing flag follows the clock and not the sound: a missing file and a half-second note both
// keep it set until the check at 3000 ms, while a looping piece keeps it until Stop.
TEST_F(MusicTest, PieceSoundsThroughSlotZeroEndsAndIsNoticedByTheCheck) {
    ASSERT_EQ(nkMusic::Init(), 1);
    EXPECT_EQ(nkSound::Object(0)->name, "DirectMusic");
    struct Case {
        const char* name;
        bool loop;
        bool audible;       // in the first half second
        bool laterAudible;  // between 3 and 3.5 seconds
        int32_t clearedAt;  // ms after the start, -1 never
    } cases[] = {
        {"missing.mid", false, false, false, 3000},
        {"music1.mid", false, true, false, 3000},
        {"music1.mid", true, true, true, -1},
    };
    for (const Case& c : cases) {
        // Read before PlayMidi, so that clearedAt counts from the start of the piece.
        const uint32_t start = platform::NowMs();
        nkMusic::PlayMidi(c.name, c.loop);
        EXPECT_EQ(RenderMs(500) > 0.01f, c.audible) << c.name;
        int32_t clearedAt = -1;
        float later = 0;
        // The first 500 ms are already rendered, so each round renders the 100 ms that end at `ms`
        // and then runs the check, as a game loop would.
        for (int32_t ms = 600; ms <= 5000; ms += 100) {
            const float peak = RenderMs(100);
            // The rounds ending at 3100 to 3500 cover the span from 3 to 3.5 seconds, where only a
            // repeated note can still be heard.
            if (ms > 3000 && ms <= 3500) later = std::max(later, peak);
            nkMusic::CheckMidiEnd(platform::NowMs());
            // Only the first round that finds the flag cleared is kept; -1 means it never was.
            if (clearedAt < 0 && !nkMusic::g_midiPlaying) clearedAt = int32_t(platform::NowMs() - start);
        }
        EXPECT_EQ(clearedAt, c.clearedAt) << c.name;
        EXPECT_EQ(later > 0.01f, c.laterAudible) << c.name;
        nkMusic::Stop();
        EXPECT_EQ(nkMusic::g_midiPlaying, 0);
    }
}

TEST_F(MusicTest, WithoutASoundfontPiecesPlayNothingAndStaySet) {
    // The variable points Init at a file that does not exist. It is unset before the assertion,
    // because a failing ASSERT leaves the test at once and would pass the setting on to later
    // ones.
    setenv("MORV_SOUNDFONT", (dir_ + "/none.sf2").c_str(), 1);
    const int32_t ready = nkMusic::Init();
    unsetenv("MORV_SOUNDFONT");
    ASSERT_EQ(ready, 0);
    nkMusic::PlayMidi("music1.mid", false);
    nkMusic::PlayMidi("music1.mid", false);
    EXPECT_LT(RenderMs(500), 0.0001f);
    // With the 500 ms rendered above, 10.5 seconds have passed, far beyond the 3 seconds after
    // which the check clears the flag when a synth is there.
    platform::headless::AdvanceClock(10000);
    nkMusic::CheckMidiEnd(platform::NowMs());
    EXPECT_EQ(nkMusic::g_midiPlaying, 1);
    // Release must bear being repeated: TearDown calls it a third time.
    nkMusic::Release();
    nkMusic::Release();
}

// A drive with a disc of the given track starts that records what it is asked to play.
class FakeDrive : public platform::cd::Drive {
public:
    // The log is held by reference so that the test can read it after the drive has been moved
    // into the platform layer. The vector must therefore outlive every logged call.
    FakeDrive(int32_t count, std::vector<platform::cd::Msf> starts, std::vector<std::string>& log)
        : count_(count), starts_(std::move(starts)), log_(log) {}
    void Open() override {}
    void Close() override { log_.push_back("close"); }
    bool MediaPresent() override { return true; }
    bool Ready() override { return true; }
    int32_t TrackCount() override { return count_; }
    std::optional<platform::cd::Msf> DiscLength() override { return platform::cd::Msf{40, 0, 0}; }
    std::optional<platform::cd::Msf> TrackStart(int32_t track) override {
        ++queries_;
        // Tracks without a given start answer 70:00:00, a value the tests can recognise in a play
        // command for a high track number.
        if (track < 1 || size_t(track) > starts_.size()) return platform::cd::Msf{70, 0, 0};
        return starts_[size_t(track) - 1];
    }
    std::optional<platform::cd::Msf> TrackLength(int32_t) override { return platform::cd::Msf{1, 0, 0}; }
    // An absent `to` means playing on to the end of the disc, and the log shows it by leaving out
    // the second half of the command.
    void Play(const platform::cd::Msf& from, const std::optional<platform::cd::Msf>& to) override {
        char text[64];
        std::snprintf(text, sizeof text, "play from %02d:%02d:%02d", from.minute, from.second, from.frame);
        std::string command = text;
        if (to) {
            std::snprintf(text, sizeof text, " to %02d:%02d:%02d", to->minute, to->second, to->frame);
            command += text;
        }
        log_.push_back(command);
    }
    void Stop() override { log_.push_back("stop"); }
    bool Stopped() override { return true; }
    int32_t queries_ = 0;

private:
    int32_t count_;
    std::vector<platform::cd::Msf> starts_;
    std::vector<std::string>& log_;
};

TEST_F(MusicTest, CdPlaysTheTrackTableOnAFakeDrive) {
    const std::vector<platform::cd::Msf> starts = {{0, 2, 0}, {3, 0, 10}, {6, 30, 20}};
    // The range runs from the track's table entry to the next one, without an end from the last
    // track on. Track 0 reads the zeroed entry before track 1, giving 00:00:00 to 00:02:00.
    // Numbers outside 0 to 99 send nothing to the drive.
    struct Case {
        int32_t count;
        int32_t track;
        std::vector<std::string> log;  // after the reading's close
    } cases[] = {
        {3, 1, {"play from 00:02:00 to 03:00:10"}},
        {3, 3, {"play from 06:30:20"}},   // the last track plays to the end of the disc
        {3, 7, {"play from 00:00:00"}},   // a track the disc does not have: a zeroed entry
        {3, 0, {"play from 00:00:00 to 00:02:00"}},
        {3, -1, {}},
        {3, 100, {}},
        {150, 99, {"play from 70:00:00"}},  // the count cut to the table
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        auto drive = std::make_unique<FakeDrive>(c.count, starts, log);
        // Ownership goes to SetDrive below; the raw pointer stays only to read the query count.
        FakeDrive* fake = drive.get();
        platform::cd::SetDrive(std::move(drive));
        nkMusic::ResetCdTracks();
        ASSERT_TRUE(nkMusic::CdReady());
        nkMusic::ReadCdTracks();
        EXPECT_LE(nkMusic::g_cdTrackCount, 99);
        // With a reported count of 150 the reading must stop at track 99, and not just cut the
        // count afterwards.
        EXPECT_LE(fake->queries_, 99);
        log.clear();
        nkMusic::PlayCD(c.track);
        EXPECT_EQ(log, c.log) << c.count << " " << c.track;
        EXPECT_EQ(nkMusic::g_cdOpen, c.log.empty() ? 0 : 1);
        // A completion notice plays the same range again.
        if (!c.log.empty()) {
            log.clear();
            // The notice carries no track, so the range has to be remembered from PlayCD; the
            // drive is stopped and closed before the same command is sent again.
            nkMusic::OnMciNotify();
            std::vector<std::string> again = {"stop", "close"};
            again.insert(again.end(), c.log.begin(), c.log.end());
            EXPECT_EQ(log, again) << c.track;
        }
        nkMusic::CloseCd();
        EXPECT_EQ(nkMusic::g_cdOpen, 0);
    }
}

// Track 1 would run from 05:00:00 to the start of track 2 at 01:00:00. PlayCD sends no play
// command for such a range and closes the drive again, leaving g_cdOpen at 0.
TEST_F(MusicTest, CdRangeEndingBeforeItsStartPlaysNothingAndNoDriveHasNoDisc) {
    std::vector<std::string> log;
    platform::cd::SetDrive(std::make_unique<FakeDrive>(2, std::vector<platform::cd::Msf>{{5, 0, 0}, {1, 0, 0}}, log));
    nkMusic::ResetCdTracks();
    nkMusic::ReadCdTracks();
    log.clear();
    nkMusic::PlayCD(1);
    EXPECT_EQ(log, std::vector<std::string>{"close"});
    EXPECT_EQ(nkMusic::g_cdOpen, 0);
    platform::cd::SetDrive(nullptr);
    EXPECT_FALSE(nkMusic::CdReady());
}

}  // namespace
