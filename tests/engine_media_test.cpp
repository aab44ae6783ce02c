// The media players over FFmpeg, on the headless sound device, with WAV and Ogg files written by
// the test; and the sound and music commands on the scene's entries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/media/media.h"
#include "engine/music/music.h"
#include "engine/sound/sound.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/cd.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "runtime/pxtone/pxtone.h"
#include "runtime/scene/scene_tables.h"
#include "script_fixture.h"
#include "test_support.h"
#include "tools/soundgen/sound_files.h"

namespace {

namespace audio = platform::audio;
using nkMedia::kAllStreams;

constexpr int64_t kSecond = 10000000;  // 100 ns units

// Rendering is also the tests' clock: streams advance only as output is pulled, so PeakOf(4410)
// both measures and plays a tenth of a second at 44.1 kHz. Some calls below want only the passing
// of time and drop the result. The buffer holds two floats a frame for stereo.
float PeakOf(int32_t frames) {
    std::vector<float> out(2 * size_t(frames));
    audio::Render(out.data(), frames);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    return peak;
}

class MediaTest : public ::testing::Test {
protected:
    // The game directory is set before anything is opened, because the tests name their files
    // without a path. The volume is a global that one test changes, so it is put back here.
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        dir_ = test_support::MakeScratchDir();
        ASSERT_TRUE(platform::SetGameDirectory(dir_));
        nkMedia::g_mediaVolume = 0.9f;
        ASSERT_EQ(nkSound::Init(), 1);
        // One second of a level of 16000 at 44.1 kHz: the mixer's output shows the gain exactly.
        test_support::WriteFile(dir_ + "/level.wav", soundgen::WaveFile(std::vector<int16_t>(44100, 16000), 44100));
    }
    // Taken down in reverse: players first, then the sound device they play on, then the backend.
    void TearDown() override {
        nkMedia::ReleaseAll();
        nkSound::Release();
        platform::ShutdownBackend();
    }
    // No range check is made, so a failed Create must be caught before its index is used here.
    nkMedia::Player& Player(int16_t index) { return nkMedia::g_mediaTable[size_t(index)]; }
    std::string dir_;
};

TEST_F(MediaTest, OpenTakesOneToSixtyThreeStreamsAndAFailedOpenAddressesNothing) {
    EXPECT_EQ(nkMedia::Create("missing.mp3", 1), nkMedia::kNoPlayer);
    test_support::WriteFile(dir_ + "/junk.mp3", "not music at all");
    EXPECT_EQ(nkMedia::Create("junk.mp3", 1), nkMedia::kNoPlayer);
    // The two failed opens kept no slot, so this one still gets index 0. The 64 streams asked for
    // are cut to 63.
    const int16_t index = nkMedia::Create("level.wav", 64);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(Player(index).streamCount, 63);
    EXPECT_NEAR(double(Player(index).duration), double(kSecond), kSecond / 100.0);
    // n = 0 fails before anything is released.
    EXPECT_FALSE(Player(index).Open("level.wav", 0));
    // The player still holds its first file, so a refused open leaves it usable.
    EXPECT_TRUE(Player(index).loaded);
    // Slot 0 is occupied, so the second player takes the next one.
    EXPECT_EQ(nkMedia::Create("level.wav", 1), 1);
    // Operations on indices outside the table do nothing.
    nkMedia::SlotPlay(nkMedia::kNoPlayer, kAllStreams);
    nkMedia::SlotPlay(-1, kAllStreams);
}

TEST_F(MediaTest, SlotFunctionsScaleTheirValues) {
    const int16_t index = nkMedia::Create("level.wav", 3);
    ASSERT_GE(index, 0);
    nkMedia::Player& player = Player(index);
    struct Seek {
        int32_t value;
        int64_t at;
    } seeks[] = {{5000, player.duration / 2}, {-5, 0}, {20000, player.duration}, {2500, player.duration / 4}};
    // Seek values are ten-thousandths of the length: 5000 is the middle and 2500 a quarter. Values
    // below 0 or above 10000 are held at the ends. The tolerance of 1000 units is 0.1 ms, about
    // four samples.
    for (const Seek& seek : seeks) {
        nkMedia::SlotSeek(index, seek.value, kAllStreams);
        for (int32_t s = 0; s < 3; ++s)
            EXPECT_NEAR(double(player.streams[size_t(s)].stream->Position100ns()), double(seek.at), 1000.0) << seek.value;
    }
    // Streams have positions of their own.
    nkMedia::SlotSeek(index, 0, kAllStreams);
    nkMedia::SlotSeek(index, 5000, 1);
    EXPECT_EQ(player.streams[0].stream->Position100ns(), 0);
    EXPECT_GT(player.streams[1].stream->Position100ns(), kSecond / 3);
    EXPECT_EQ(player.streams[2].stream->Position100ns(), 0);

    // Volume: the level at the master factor in double (-1001), a factor above 1 refused.
    nkMedia::SlotSeek(index, 0, kAllStreams);
    // Only stream 0 plays, because three streams of the same level would add up and hide the gain.
    // The volume and rate checks together use roughly 0.7 seconds of the one-second file, so it
    // does not reach its end.
    nkMedia::SlotPlay(index, 0);
    const float level = 16000 / 32768.0f;
    struct Volume {
        float factor;
        int32_t level;  // -1: the master volume
        int32_t effective;
    } volumes[] = {{0.9f, 10000, -1001}, {0.9f, 5000, -5501}, {1.5f, -1, -5501}, {0.9f, -1, -1001}, {0.9f, 20000, -1001}};
    // 0.9f is slightly less than 0.9, so 0.9f x 5000 truncates to 4499, and less 10000 that is
    // -5501 hundredths of a decibel. Likewise 10000 gives -1001. The rows build on each other: the
    // factor 1.5 is refused, so the third still has the second's volume. A level of 20000 counts
    // as 10000.
    for (const Volume& v : volumes) {
        nkMedia::g_mediaVolume = v.factor;
        if (v.level < 0)
            nkMedia::SlotApplyMasterVolume(index, kAllStreams);
        else
            nkMedia::SlotSetVolume(index, v.level, kAllStreams);
        PeakOf(2048);  // what the mixer pulled before the change
        EXPECT_NEAR(PeakOf(441), level * std::pow(10.0, v.effective / 2000.0), 1e-4) << v.factor << " " << v.level;
    }
    // Rate: 5000 plays at half speed; 0 asks for 0.0001, which the stream refuses.
    struct Rate {
        int32_t value;
        int64_t advance;  // in a tenth of a second of output
    } rates[] = {{5000, kSecond / 20}, {0, kSecond / 20}, {10000, kSecond / 10}};
    // The value is divided by 10000. The row for 0 relies on the one before it, since the refused
    // rate leaves the stream at half speed.
    for (const Rate& r : rates) {
        nkMedia::SlotSetRate(index, r.value, kAllStreams);
        // The mixer may still hold samples pulled at the old rate, so a tenth of a second is
        // rendered before measuring.
        PeakOf(4410);
        const int64_t before = player.streams[0].stream->Position100ns();
        PeakOf(4410);
        EXPECT_NEAR(double(player.streams[0].stream->Position100ns() - before), double(r.advance), kSecond / 40.0) << r.value;
    }
}

TEST_F(MediaTest, EndsStopOrLoopAndPlayAndStopKeepTheirRules) {
    const int16_t index = nkMedia::Create("level.wav", 2);
    nkMedia::Player& player = Player(index);
    // Stream 1 is started as a loop before the call for all streams, so a restart by that call
    // would show as a lost loop flag.
    nkMedia::SlotPlayLoop(index, 1);
    nkMedia::SlotPlay(index, kAllStreams);  // stream 1 plays already: it keeps looping
    EXPECT_TRUE(player.streams[1].loop);
    EXPECT_FALSE(player.streams[0].loop);
    // 1.1 seconds of output carry both streams past the end of the file. PumpEvents runs before
    // the state is read: the plain stream has stopped and gone back to 0, and the looping one
    // plays on.
    PeakOf(44100 + 4410);
    nkMedia::PumpEvents();
    EXPECT_FALSE(player.streams[0].playing);
    EXPECT_EQ(player.streams[0].stream->Position100ns(), 0);
    EXPECT_TRUE(player.streams[1].playing);
    EXPECT_GT(PeakOf(4410), 0.1f);  // looped: sounding again
    nkMedia::SlotStop(index, kAllStreams);
    // Stopping streams that are already stopped must change nothing.
    nkMedia::SlotStop(index, kAllStreams);
    EXPECT_FALSE(player.streams[1].playing);
    EXPECT_EQ(PeakOf(4410), 0.0f);
}

TEST_F(MediaTest, FocusPausesWhatPlaysAndResumesOnlyThat) {
    const int16_t index = nkMedia::Create("level.wav", 2);
    nkMedia::Player& player = Player(index);
    nkMedia::SlotPlayLoop(index, kAllStreams);
    nkMedia::SlotTogglePause(index, 1);  // a script paused stream 1
    // The argument tells whether the program has the focus: false pauses, true resumes.
    nkMedia::TogglePauseAll(false);
    EXPECT_TRUE(player.streams[0].paused);
    EXPECT_TRUE(player.streams[1].paused);
    nkMedia::TogglePauseAll(false);  // a second loss changes nothing
    // Only stream 0 was playing at the first loss, so only it resumes. Had the second loss
    // recorded the streams anew, both would have counted as paused already and stream 0 would stay
    // silent.
    nkMedia::TogglePauseAll(true);
    EXPECT_FALSE(player.streams[0].paused);
    EXPECT_TRUE(player.streams[1].paused);
    // A gain with no loss before it must not act as a toggle and pause the stream again.
    nkMedia::TogglePauseAll(true);
    EXPECT_FALSE(player.streams[0].paused);
}

TEST_F(MediaTest, OggFilesPlayAsMedia) {
    std::vector<int16_t> samples;
    // 22050 samples at 22050 Hz make one second. The sine peaks at 12000 / 32768, about 0.37, so
    // the limit of 0.2 below leaves room for the lossy coding.
    for (int i = 0; i < 22050; ++i) samples.push_back(int16_t(std::lrint(std::sin(i * 0.05) * 12000)));
    test_support::WriteFile(dir_ + "/tune.oga", soundgen::OggVorbisFile(samples, 1, 22050));
    const int16_t index = nkMedia::Create("tune.oga", 1);
    ASSERT_EQ(index, 0);
    EXPECT_NEAR(double(Player(index).duration), double(kSecond), kSecond / 50.0);
    nkMedia::SlotPlay(index, kAllStreams);
    EXPECT_GT(PeakOf(4410), 0.2f);
}

// The commands on a scene of a media entry, an Ogg stream and a sound, driven by scripts.
class AudioCommandTest : public MediaTest {
protected:
    void SetUp() override {
        // The base goes first, because it makes the directory the files are written to and the
        // device the sounds are loaded on.
        MediaTest::SetUp();
        std::vector<int16_t> samples(3 * 44100 * 2);  // three seconds
        // Both channels carry a ramp that repeats every 30000 frames. A second is 44100 frames, so
        // the next second starts at 14100 in the ramp and its samples differ, which lets the Ogg
        // test tell one buffer from another.
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t((i / 2) % 30000);
        test_support::WriteFile(dir_ + "/stream.ogg", soundgen::OggVorbisFile(samples, 2, 44100));
        // The table gets its size before references into it are taken, since a later resize could
        // move the entries.
        runtime::g_musicEntries.resize(2);
        runtime::MusicEntry& media = runtime::g_musicEntries[0];
        media.type = runtime::MUSICTYPE_MEDIA;
        media.mediaSlot = nkMedia::Create("level.wav", 1);
        runtime::MusicEntry& ogg = runtime::g_musicEntries[1];
        ogg.type = runtime::MUSICTYPE_OGG;
        ogg.oggSlot = nkSound::LoadObjectOgg("stream.ogg", ogg.stream, 1);
        test_support::WriteFile(dir_ + "/beep.wav", soundgen::WaveFile(std::vector<int16_t>(4410, 8000), 22050));
        runtime::g_sceneSounds = {nkSound::LoadObject("beep.wav", 1)};
    }
    // The scene tables are global and hold slot numbers, so they are emptied before the base
    // releases what those numbers refer to.
    void TearDown() override {
        runtime::g_musicEntries.clear();
        runtime::g_sceneSounds.clear();
        MediaTest::TearDown();
    }
    // Messages add up over a test, so the tests compare this count with one taken earlier.
    size_t Boxes() { return platform::headless::Messages().size(); }
};

TEST_F(AudioCommandTest, MediaEntriesPlaySeekPauseAndTakeTheirRate) {
    test_support::CommandScene scene;
    nkMedia::Player& player = Player(0);
    scene.Run({"PlayAudio 0 0 1"});
    EXPECT_TRUE(player.streams[0].playing && player.streams[0].loop);
    scene.Set(test_support::CommandScene::kSelf, "f0", 50);
    scene.Run({"SeekAudio 0 0 0 f0"});  // a variable of 50 is half the length
    EXPECT_NEAR(double(player.streams[0].stream->Position100ns()), double(kSecond / 2), 1000.0);
    // A number written in the command is in ten-thousandths, so 2500 is a quarter, while the
    // variable above was a percentage.
    scene.Run({"SeekAudio 0 0 2500"});
    EXPECT_NEAR(double(player.streams[0].stream->Position100ns()), double(kSecond / 4), 1000.0);
    // The same command pauses and resumes, so the second one undoes the first.
    scene.Run({"PauseAudio 0"});
    EXPECT_TRUE(player.streams[0].paused);
    scene.Run({"PauseAudio 0"});
    EXPECT_FALSE(player.streams[0].paused);
    scene.Run({"SetAudioVolume 0 0 0", "StopAudio 0"});
    EXPECT_FALSE(player.streams[0].playing);
}

TEST_F(AudioCommandTest, OggEntryRepeatsItsFirstSecondUnlessPlayedEveryFrame) {
    test_support::CommandScene scene;
    const int32_t voice = nkSound::Object(runtime::g_musicEntries[1].oggSlot)->buffers[0];
    scene.Run({"PlayAudio 1 0 1"});
    std::vector<uint8_t> first;
    // The samples are copied out, so this first second can be compared with the buffer's later
    // contents.
    ASSERT_TRUE(audio::Lock(voice, 0, 0xFFFFFFFF, first));
    PeakOf(44100 * 3);  // three seconds without another play: the buffer is the same second
    std::vector<uint8_t> later;
    audio::Lock(voice, 0, 0xFFFFFFFF, later);
    EXPECT_EQ(first, later);
    // 735 frames are a sixtieth of a second at 44.1 kHz, so 90 rounds play 1.5 seconds. The
    // repeated command is what brings in new music, and 1.5 seconds take it past the first second.
    for (int frame = 0; frame < 90; ++frame) {
        scene.Run({"PlayAudio 1 0 1"});
        PeakOf(735);
    }
    audio::Lock(voice, 0, 0xFFFFFFFF, later);
    EXPECT_NE(first, later);  // played through: new music in the buffer
    scene.Run({"StopAudio 1"});
    audio::Lock(voice, 0, 0xFFFFFFFF, later);
    EXPECT_EQ(first, later);  // rewound to the start of the music
}

TEST_F(AudioCommandTest, BadIdsShowTheirMessageOnceAScene) {
    test_support::CommandScene scene;
    const size_t before = Boxes();
    // Three rounds make fifteen bad calls but only two messages, one for audio and one for sound.
    // PlaySoundParams adds none of its own after PlaySound, and the stop commands stay silent.
    for (int i = 0; i < 3; ++i) scene.Run({"PlayAudio 5", "PlaySound 7", "PlaySoundParams -1", "StopAudio 9", "StopSound 9"});
    // An assertion, because the next lines index the messages by these positions.
    ASSERT_EQ(Boxes(), before + 2);
    EXPECT_EQ(platform::headless::Messages()[before].text, "audio【再生】関数：範囲外のオーディオIDが指定されています。");
    EXPECT_EQ(platform::headless::Messages()[before + 1].text, "sound【wav再生】関数：範囲外のサウンドIDが指定されています。");
}

TEST_F(AudioCommandTest, SoundParamsMidiNamesAndTheCdTrackChecks) {
    test_support::CommandScene scene;
    scene.Assign(test_support::CommandScene::kSelf, "f0=5000 f1=10 f2=-3000");
    scene.Run({"PlaySoundParams 0 f0 f1 f2"});
    const nkSound::SoundObject& beep = *nkSound::Object(runtime::g_sceneSounds[0]);
    // The volume is scaled by the master factor, 0.9f x 5000 - 10000, truncated to -5501. The
    // frequency value counts in hundreds: 22050 + 10 x 100 = 23050. The pan is passed on as it is.
    EXPECT_EQ(beep.volume[0], -5501);
    EXPECT_EQ(beep.frequency[0], 23050u);
    EXPECT_EQ(beep.pan[0], -3000);
    EXPECT_TRUE(audio::IsPlaying(beep.buffers[0]));

    // The fixture does not bring the music part up, so this test does so itself and releases it
    // again further down.
    ASSERT_EQ(nkMusic::Init(), 1);
    soundgen::Piece piece;
    piece.notes = {{0, 60, 100, 0, 960}};
    test_support::WriteFile(dir_ + "/music2.mid", soundgen::MidiFile(piece));
    // The variable's fraction is dropped, so 2.9 selects music2.mid, the one MIDI file written.
    // Rounding would look for music3.mid.
    scene.Set(test_support::CommandScene::kSelf, "f3", 2.9f);
    scene.Run({"PlayMidi 0 f3 1"});
    EXPECT_EQ(nkMusic::g_midiPlaying, 1);
    EXPECT_GT(PeakOf(22050), 0.01f);  // music2.mid sounds
    scene.Run({"StopMidi"});
    EXPECT_EQ(nkMusic::g_midiPlaying, 0);
    nkMusic::Release();

    // Without a disc the CD play does nothing; tracks outside the table play nothing either.
    scene.Run({"PlayCd 1"});
    EXPECT_EQ(nkMusic::g_cdOpen, 0);
    nkMusic::ResetCdTracks();
    // The track count is set by hand, so the range check can be tested without a disc.
    nkMusic::g_cdTrackCount = 3;
    for (int32_t track : {-1, 99}) {
        nkMusic::PlayCD(track);
        // -1 is turned away before the CD is opened, whereas 99 opens it and then plays nothing.
        // StopCd closes it again, so the next round starts from closed.
        EXPECT_EQ(nkMusic::g_cdOpen, track == 99 ? 1 : 0) << track;
        scene.Run({"StopCd"});
        EXPECT_EQ(nkMusic::g_cdOpen, 0);
    }
}

}  // namespace

namespace {

const std::string kFakeTunes = std::string(MORV_FAKE_PXTONE_DIR) + "/complete/libpxtone.so";

// Taking the log also empties it, so each check below sees only the calls made since the last one.
std::string TakeTuneLog() { return test_support::TakeFakeTuneLog(kFakeTunes); }

TEST_F(AudioCommandTest, TuneEntriesPlayOnceEachAndResumeWhereTheyStopped) {
    ASSERT_TRUE(runtime::PxtoneBindFrom(kFakeTunes));
    test_support::WriteFile(dir_ + "/a.pttune", "tune");
    // This file exists with the same contents as the other, so its failure to load comes from the
    // tune library and not from a missing file.
    test_support::WriteFile(dir_ + "/missing.pttune", "tune");
    // Entries 0 and 1 from SetUp keep their places, and the tunes are added behind them.
    runtime::g_musicEntries.resize(4);
    runtime::g_musicEntries[2].type = runtime::g_musicEntries[3].type = runtime::MUSICTYPE_PXTONE;
    runtime::g_musicEntries[2].name = "a.pttune";
    runtime::g_musicEntries[3].name = "missing.pttune";
    test_support::CommandScene scene;
    // Drops what was logged before the first command, so the next check starts from an empty log.
    TakeTuneLog();
    scene.Run({"PlayAudio 2 0 1"});
    // The library is first asked whether a tune sounds. As none does, the old one is released, the
    // new one loaded with its loop flag and started from position 0.
    EXPECT_EQ(TakeTuneLog(), "IsStreaming;TuneRelease;Load(" + dir_ + "/a.pttune);SetLoop(1);Start(0,0);");
    scene.Run({"PlayAudio 2 0 0"});  // a tune sounds: it is left alone
    EXPECT_EQ(TakeTuneLog(), "IsStreaming;");
    scene.Run({"PauseAudio 2"});
    EXPECT_EQ(scene.Get(test_support::CommandScene::kSelf, "cRetVal"), 4321.0f);
    scene.Run({"SeekAudio 2 0 0 cRetVal"});
    // Pausing a tune stops it and leaves its position in cRetVal. The script hands that back to
    // SeekAudio, which starts the tune at 4321 without scaling the value.
    EXPECT_EQ(TakeTuneLog(), "Stop;Start(4321,0);");
    scene.Run({"SetAudioVolume 2 0 5000", "SetAudioVolume 2 0 20000", "StopAudio 2"});
    // Levels are divided by 10000 and held at 1.00, so 20000 counts as full volume.
    EXPECT_EQ(TakeTuneLog(), "SetVolume(0.50);SetVolume(1.00);Stop;");
    // A tune that does not load shows its error once for single plays and once for loops.
    const size_t before = Boxes();
    // Four failing plays give two boxes, since single and looped plays each remember having shown
    // theirs.
    for (int i = 0; i < 2; ++i) scene.Run({"PlayAudio 3 0 0", "PlayAudio 3 0 1"});
    EXPECT_EQ(Boxes(), before + 2);
    // The binding is global and would outlast the test, so it is undone here.
    runtime::PxtoneUnbind();
}

}  // namespace
