// The mixer, the sound objects and the streamed Ogg music, on the headless sound device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/sound/sound.h"
#include "engine/sound/wave_file.h"
#include "platform/audio.h"
#include "platform/audio_wave.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "test_support.h"
#include "tools/soundgen/sound_files.h"

namespace {

namespace audio = platform::audio;

// Frames are interleaved: frame i has its left sample at 2 i and its right at 2 i + 1. Rendering
// is also what moves time on for the voices, and 735 frames are a sixtieth of a second at 44100
// Hz.
std::vector<float> RenderFrames(int32_t frames) {
    std::vector<float> out(2 * size_t(frames));
    audio::Render(out.data(), frames);
    return out;
}

// Bytes of a little-endian RIFF file: chunks given as id and body, each padded to even size.
std::string Chunk(const char* id, const std::string& body, int64_t statedSize = -1) {
    // A stated size lets the header disagree with the body. It is 64 bits wide so that 0xFFFFFFFF
    // can be stated without being taken for the default of -1.
    const uint32_t size = statedSize < 0 ? uint32_t(body.size()) : uint32_t(statedSize);
    std::string out(id, 4);
    for (int i = 0; i < 4; ++i) out += char((size >> (8 * i)) & 0xFF);
    out += body;
    // The padding byte is not counted in the size: the body "abc" states 3 but takes 4 bytes, and
    // a reader that skips just 3 loses its place.
    if (body.size() & 1) out += '\0';
    return out;
}

// Builds the 16-byte format body with the derived fields in step: mono 16 bits at 44100 Hz gives
// an alignment of 2 and 88200 bytes per second. Tag 1 is PCM.
std::string Fmt(int channels, int rate, int bits, int tag = 1) {
    std::string f(16, '\0');
    const int align = channels * bits / 8;
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) f[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
    };
    put(0, uint32_t(tag), 2);
    put(2, uint32_t(channels), 2);
    put(4, uint32_t(rate), 4);
    put(8, uint32_t(rate * align), 4);
    put(12, uint32_t(align), 2);
    put(14, uint32_t(bits), 2);
    return f;
}

// The form name is the start of the outer chunk's body, so the outer size counts those four bytes
// as well.
std::string Riff(const std::string& form, const std::string& chunks) {
    return Chunk("RIFF", form + chunks);
}

// Only a view: the string must outlive its use, and a temporary lasts just to the end of the full
// expression.
std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// An endless counting stream: frame n holds n (and -n on the right) modulo `total` frames. It
// answers a request cut inside a frame with an error, as the decoder does, and reads at most
// `chunk` bytes at a time.
class CountingOgg : public nkSound::OggFile {
public:
    CountingOgg(int32_t rate, int32_t total) : rate_(rate), total_(total) {}
    int32_t Channels() const override { return 2; }
    int32_t Rate() const override { return rate_; }
    int64_t PcmTotal() override { return total_; }
    int32_t Read(uint8_t* out, int32_t bytes) override {
        if (bytes % 4 != 0) return -131;
        // Caps each answer at 750 frames, so a caller has to loop to fill a larger buffer.
        int32_t frames = std::min(bytes, 3000) / 4;
        // At the end this leaves 0 frames, and the stream goes on answering 0 until it is rewound.
        frames = std::min(frames, total_ - at_);
        for (int32_t i = 0; i < frames; ++i) {
            const int16_t l = int16_t(at_ + i), r = int16_t(-(at_ + i));
            std::memcpy(out + 4 * i, &l, 2);
            std::memcpy(out + 4 * i + 2, &r, 2);
        }
        at_ += frames;
        return frames * 4;
    }
    bool Rewind() override {
        at_ = 0;
        return true;
    }

private:
    int32_t rate_, total_, at_ = 0;
};

// Read when a stream is opened and then kept by that stream, so a test sets it before loading and
// can restore it right after.
int32_t g_oggTotal = 30000;
std::unique_ptr<nkSound::OggFile> OpenCounting(const std::string&) {
    // The path is ignored, and the rate is a quarter of 44100 Hz, so four output frames pass per
    // source frame.
    return std::make_unique<CountingOgg>(11025, g_oggTotal);
}

class SoundTest : public ::testing::Test {
protected:
    // The backend has to be chosen before Init opens its device. The volume factor and the focus
    // flag are globals, so they are put back here for each test.
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        dir_ = test_support::MakeScratchDir();
        ASSERT_TRUE(platform::SetGameDirectory(dir_));
        nkSound::g_soundVolume = 0.9f;
        nkSound::g_globalFocus = 0;
        ASSERT_EQ(nkSound::Init(), 1);
    }
    // The engine lets go of its buffers while the backend that holds them still exists. The opener
    // is restored because some tests replace it.
    void TearDown() override {
        nkSound::Release();
        nkSound::g_openOggFile = &nkSound::OpenOggFile;
        platform::ShutdownBackend();
    }
    void Write(const std::string& name, const std::string& bytes) {
        test_support::WriteFile(dir_ + "/" + name, bytes);
    }
    // A mono 16-bit sound of `frames` samples of value 1000 at 44100 Hz.
    int32_t LoadTone(const std::string& name, int32_t mixes, int32_t frames = 4410) {
        std::string data;
        // The two bytes are 0x03E8 = 1000 in little-endian order.
        for (int32_t i = 0; i < frames; ++i) data += std::string("\xE8\x03", 2);
        Write(name, Riff("WAVE", Chunk("fmt ", Fmt(1, 44100, 16)) + Chunk("data", data)));
        return nkSound::LoadObject(name, mixes);
    }
    // The message boxes shown since the last call.
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        const auto& messages = platform::headless::Messages();
        // seen_ marks how far earlier calls have read, so a call whose result is dropped serves to
        // discard old messages.
        for (size_t i = seen_; i < messages.size(); ++i) texts.push_back(messages[i].text);
        seen_ = messages.size();
        return texts;
    }
    size_t seen_ = 0;
    std::string dir_;
};

TEST_F(SoundTest, MixesOneBufferSampleBySampleAtItsVolumeAndPan) {
    const int16_t samples[] = {0, 1000, -2000, 32767, -32768, 5, 77, -1};
    const int32_t voice = audio::CreateBuffer({1, 1, audio::kDeviceRate, 16}, sizeof samples, false);
    ASSERT_NE(voice, 0);
    std::vector<uint8_t> bytes(sizeof samples);
    std::memcpy(bytes.data(), samples, sizeof samples);
    ASSERT_TRUE(audio::Unlock(voice, 0, bytes));
    EXPECT_TRUE(audio::SetVolume(voice, -600));
    EXPECT_TRUE(audio::SetPan(voice, 1000));
    audio::Play(voice, false);
    const std::vector<float> out = RenderFrames(10);
    // Volume is in hundredths of a decibel: -600 gives 10^(-600 / 2000), about 0.501.
    const float gain = float(std::pow(10.0, -0.3));
    // A pan to the right leaves the right side alone and lowers the left by the same scale, here
    // 10^-0.5, about 0.316.
    const float left = gain * float(std::pow(10.0, -0.5));
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(out[2 * size_t(i)], samples[i] / 32768.0f * left) << i;
        EXPECT_FLOAT_EQ(out[2 * size_t(i) + 1], samples[i] / 32768.0f * gain) << i;
    }
    // Frame 8 is the first after the eight samples, and it must be silent, not a repeat of sample
    // 0.
    EXPECT_EQ(out[16], 0.0f);
    // A buffer played once stops at its end and stays there.
    EXPECT_FALSE(audio::IsPlaying(voice));
    EXPECT_EQ(audio::PlayCursor(voice), sizeof samples);
}

TEST_F(SoundTest, ResamplesEightBitStereoByLinearSteps) {
    // 22050 Hz into 44100: every other output frame lies half way between two source frames,
    // and a buffer played once ends with its last frame held, not wrapped to the first.
    const uint8_t frames[] = {128, 128, 192, 64, 255, 0};  // left, right
    const int32_t voice = audio::CreateBuffer({1, 2, 22050, 8}, sizeof frames, false);
    ASSERT_NE(voice, 0);
    ASSERT_TRUE(audio::Unlock(voice, 0, std::vector<uint8_t>(std::begin(frames), std::end(frames))));
    audio::Play(voice, false);
    const std::vector<float> out = RenderFrames(8);
    // Eight-bit samples are unsigned around 128: 192 gives 64 / 128 = 0.5 and 255 gives 0.9921875.
    // The output frame between those two is their mean, 0.74609375.
    const float expected[][2] = {{0, 0}, {0.25f, -0.25f}, {0.5f, -0.5f}, {0.74609375f, -0.75f},
                                 {0.9921875f, -1.0f}, {0.9921875f, -1.0f}, {0, 0}, {0, 0}};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], expected[i][0]) << i;
        EXPECT_FLOAT_EQ(out[2 * i + 1], expected[i][1]) << i;
    }
    // Looping, the frame after the last is the first again.
    audio::SetPosition(voice, 4);
    audio::Play(voice, true);
    const std::vector<float> loop = RenderFrames(4);
    // Position 4 is a byte offset, so play starts at source frame 2. The next output frame lies
    // between that last frame and the first, and frame 3 lies half way to 0.5.
    EXPECT_FLOAT_EQ(loop[2], (0.9921875f + 0.0f) / 2);
    EXPECT_FLOAT_EQ(loop[6], 0.25f);
}

TEST_F(SoundTest, DeviceRefusesValuesOutsideItsRangesAndKeepsTheOld) {
    const int32_t voice = audio::CreateBuffer({1, 2, 22050, 8}, 400, false);
    ASSERT_NE(voice, 0);
    EXPECT_EQ(audio::Frequency(voice), 22050u);
    struct Case {
        // Gives the three setters one signature, so the table can hold a value just inside and one
        // just outside each limit.
        bool (*set)(int32_t, int32_t);
        int32_t good, bad;
    } cases[] = {
        {[](int32_t v, int32_t x) { return audio::SetVolume(v, x); }, -300, 1},
        {[](int32_t v, int32_t x) { return audio::SetVolume(v, x); }, -10000, -10001},
        {[](int32_t v, int32_t x) { return audio::SetPan(v, x); }, 10000, 10001},
        {[](int32_t v, int32_t x) { return audio::SetFrequency(v, uint32_t(x)); }, 100, 99},
        {[](int32_t v, int32_t x) { return audio::SetFrequency(v, uint32_t(x)); }, 100000, 100001},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.set(voice, c.good));
        EXPECT_FALSE(c.set(voice, c.bad));
    }
    // The last case set 100000 and then had 100001 refused, so the accepted value must still
    // stand.
    EXPECT_EQ(audio::Frequency(voice), 100000u);
    struct Format {
        audio::PcmFormat format;
        uint32_t bytes;
    } refused[] = {
        {{1, 1, 44100, 16}, 0}, {{1, 1, 44100, 16}, 2},     {{1, 1, 44100, 16}, 0x10000000},
        {{2, 1, 44100, 16}, 64}, {{1, 1, 44100, 24}, 64},   {{1, 3, 44100, 16}, 64},
    };
    for (const Format& f : refused) EXPECT_EQ(audio::CreateBuffer(f.format, f.bytes, false), 0);
}

TEST_F(SoundTest, InactiveWindowMutesBuffersWithoutGlobalFocusWhileTheyRunOn) {
    for (int32_t global : {0, 1}) {
        nkSound::g_globalFocus = global;
        const int32_t slot = LoadTone("tone.wav", 1);
        ASSERT_GE(slot, 0);
        nkSound::Play(slot, -1);
        audio::SetAppActive(false);
        const std::vector<float> out = RenderFrames(100);
        // Index 11 is the right sample of frame 5, well inside the tone.
        EXPECT_EQ(out[11] != 0.0f, global == 1) << global;
        // The cursor moves on by 100 frames of 2 bytes even when muted, so the sound resumes where
        // it would have been.
        EXPECT_EQ(audio::PlayCursor(nkSound::Object(slot)->buffers[0]), 200u);
        audio::SetAppActive(true);
        EXPECT_NE(RenderFrames(1)[1], 0.0f);
        nkSound::ReleaseObject(slot);
    }
}

TEST_F(SoundTest, VolumesAtTheMasterFactorInDouble) {
    const int32_t slot = LoadTone("tone.wav", 1);
    ASSERT_GE(slot, 0);
    const int32_t voice = nkSound::Object(slot)->buffers[0];
    struct Case {
        // The stored volume is factor times level, cut to an integer, less 10000. 0.9f lies just
        // below 0.9, so in double the product with 10000 is 8999.9998, cut to 8999, and the result
        // is -1001. In float it would round to 9000 and give -1000.
        float factor;
        int32_t level;  // -1: ApplyMasterVolume
        // The two differ where the device refuses a value: 1.5 stores 15000 - 10000 = 5000,
        // outside -10000 to 0, so the voice keeps the -1001 of the case before. The order of the
        // cases therefore matters.
        int32_t stored, effective;
    } cases[] = {
        {0.9f, 10000, -1001, -1001}, {0.9f, 5000, -5501, -5501}, {0.9f, 0, -10000, -10000},
        {1.5f, 10000, 0, 0},         {0.9f, -1, -1001, -1001},
        {1.5f, -1, 5000, -1001},     // refused: the buffer keeps what it had
        {-0.5f, -1, -15000, -1001},  // likewise
        {0.9f, 2147483647, 0, 0},
    };
    for (const Case& c : cases) {
        nkSound::g_soundVolume = c.factor;
        if (c.level < 0)
            nkSound::ApplyMasterVolume(slot, -1);
        else
            nkSound::SetVolume(slot, c.level, -1);
        EXPECT_EQ(nkSound::Object(slot)->volume[0], c.stored) << c.factor << " " << c.level;
        // The effective volume: a full-scale tone's level after one rendered frame.
        audio::SetPosition(voice, 0);
        audio::Play(voice, false);
        const float got = RenderFrames(1)[1];
        // The tone's sample is 1000, and -10000 means full silence, not the tiny factor 10^-5 that
        // the formula would give.
        const float want = 1000 / 32768.0f * (c.effective <= -10000 ? 0.0f : float(std::pow(10.0, c.effective / 2000.0)));
        EXPECT_FLOAT_EQ(got, want) << c.factor << " " << c.level;
        if (c.level >= 0 && c.stored > -10000) nkSound::ApplyMasterVolume(slot, -1);
    }
}

TEST_F(SoundTest, FrequencyOffsetsAreClampedWithoutOverflow) {
    const int32_t slot = LoadTone("tone.wav", 1);
    ASSERT_GE(slot, 0);
    // The offset counts in steps of 100 Hz from the base rate: 559 gives 44100 + 55900 = 100000,
    // exactly the upper limit, and -441 gives 0, which is raised to 100. The extreme offsets times
    // 100 do not fit in 32 bits.
    const std::pair<int32_t, uint32_t> cases[] = {
        {0, 44100}, {-441, 100}, {-500, 100}, {559, 100000}, {1000, 100000},
        {2147483647, 100000}, {-2147483647 - 1, 100}, {10, 45100},
    };
    for (const auto& [hundreds, hz] : cases) {
        nkSound::SetFrequency(slot, hundreds, -1);
        EXPECT_EQ(nkSound::Object(slot)->frequency[0], hz) << hundreds;
        EXPECT_EQ(audio::Frequency(nkSound::Object(slot)->buffers[0]), hz) << hundreds;
    }
}

TEST_F(SoundTest, RoundRobinOverThreeMixes) {
    const int32_t slot = LoadTone("tone.wav", 3);
    ASSERT_GE(slot, 0);
    nkSound::SoundObject& object = *nkSound::Object(slot);
    ASSERT_EQ(object.bufferCount, 3);
    const std::vector<int32_t> expected = {0, 1, 2, 0};
    for (size_t n = 0; n < expected.size(); ++n) {
        // Silences all three first, so that whichever plays afterwards is the one this call
        // started.
        for (int32_t i = 0; i < 3; ++i) audio::Stop(object.buffers[size_t(i)]);
        nkSound::Play(slot, -1);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(audio::IsPlaying(object.buffers[size_t(i)]), i == expected[n]) << n << " " << i;
    }
    // A chosen buffer leaves the turn alone; -2 on a slot of several mixes first resets them.
    nkSound::Play(slot, 2);
    // The fourth turn used buffer 0 and left 1 as the next; playing buffer 2 directly must not
    // move that.
    EXPECT_EQ(object.next, 1);
    nkSound::SetPan(slot, 500, -1);
    nkSound::SetFrequency(slot, 10, -1);
    nkSound::SetVolume(slot, 0, -1);
    nkSound::Play(slot, nkSound::BUFFER_NEXT);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(object.pan[size_t(i)], 0);
        EXPECT_EQ(object.frequency[size_t(i)], 44100u);
        // The reset volume is that of the master factor 0.9, not 0.
        EXPECT_EQ(object.volume[size_t(i)], -1001);
    }
    // A slot of one mix restarts its buffer from the start; without the mixes sign -2 resets
    // nothing.
    const int32_t one = LoadTone("one.wav", 1);
    const int32_t voice = nkSound::Object(one)->buffers[0];
    nkSound::SetPan(one, 500, -1);
    nkSound::Play(one, -1);
    // Moves the cursor off the start, since otherwise the 0 expected below would prove nothing.
    RenderFrames(50);
    nkSound::Play(one, nkSound::BUFFER_NEXT);
    EXPECT_EQ(audio::PlayCursor(voice), 0u);
    EXPECT_EQ(nkSound::Object(one)->pan[0], 500);
    // Buffer indices the slot does not have do nothing.
    nkSound::Play(one, 5);
    nkSound::SetVolume(one, 0, 9);
    // Level 0 would have stored -10000, so the 0 still there shows that the call with index 9 was
    // dropped.
    EXPECT_EQ(nkSound::Object(one)->volume[0], 0);
}

TEST_F(SoundTest, WaveFilesAndTheirFaults) {
    const std::string fmt = Chunk("fmt ", Fmt(1, 8000, 8));
    const std::string data = Chunk("data", "\x80\x90\xA0\xB0");
    // Two messages tell the stages apart: a file the parser rejects has no WAVE resource, while
    // empty data or a tag other than PCM passes the parser and fails when the buffer is created.
    struct Case {
        const char* what;
        std::string file;
        const char* message;  // nullptr: loads
    } cases[] = {
        {"plain", Riff("WAVE", fmt + data), nullptr},
        {"MAVE", Riff("MAVE", fmt + data), nullptr},
        {"fmt after data", Riff("WAVE", data + fmt), nullptr},
        {"odd LIST first", Riff("WAVE", Chunk("LIST", "abc") + fmt + data), nullptr},
        {"fmt with extra bytes", Riff("WAVE", Chunk("fmt ", Fmt(1, 8000, 8) + "\x07\x00zz") + data), nullptr},
        {"other form", Riff("AVI ", fmt + data), "WAVEリソースが見つかりません"},
        {"14-byte fmt", Riff("WAVE", Chunk("fmt ", Fmt(1, 8000, 8).substr(0, 14)) + data), "WAVEリソースが見つかりません"},
        {"no data", Riff("WAVE", fmt), "WAVEリソースが見つかりません"},
        {"truncated data", Riff("WAVE", fmt + Chunk("data", "\x80\x80", 0xFFFFFFFF)), "WAVEリソースが見つかりません"},
        {"zero data", Riff("WAVE", fmt + Chunk("data", "")), "サウンドバッファが生成できません"},
        {"not PCM", Riff("WAVE", Chunk("fmt ", Fmt(1, 8000, 8, 2) + std::string(2, '\0')) + data), "サウンドバッファが生成できません"},
        {"not RIFF", "RIFX", "WAVEリソースが見つかりません"},
    };
    for (const Case& c : cases) {
        // Discards what the previous case reported, so the comparison sees this case alone.
        Texts();
        Write("s.wav", c.file);
        const int32_t slot = nkSound::LoadObject("s.wav", 1);
        const std::vector<std::string> texts = Texts();
        if (!c.message) {
            EXPECT_GE(slot, 0) << c.what;
            EXPECT_TRUE(texts.empty()) << c.what;
            EXPECT_EQ(nkSound::Object(slot)->baseFrequency, 8000u) << c.what;
            nkSound::ReleaseObject(slot);
        } else {
            EXPECT_EQ(slot, -1) << c.what;
            EXPECT_EQ(texts, std::vector<std::string>{c.message}) << c.what;
        }
    }
    // A resource must hold what its header says.
    std::string resource(44, '\0');
    // The resource form is a fixed 44-byte header with the format at byte 20 and the data size at
    // byte 40. It is refused while cut at 30 bytes and while it promises 4 data bytes that are not
    // there, then accepted once they are added.
    std::memcpy(resource.data() + 20, Fmt(1, 8000, 8).data(), 16);
    resource[40] = 4;
    EXPECT_FALSE(nkSound::ParseWaveResource(Bytes(resource.substr(0, 30))));
    EXPECT_FALSE(nkSound::ParseWaveResource(Bytes(resource)));
    resource += "\x80\x80\x80\x80";
    const auto wave = nkSound::ParseWaveResource(Bytes(resource));
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->data.size(), 4u);
    EXPECT_EQ(wave->format.rate, 8000);
}

TEST_F(SoundTest, FailedLoadsKeepNoSlot) {
    const std::string name31(31, 'a');
    ASSERT_EQ(LoadTone(name31, 1), -1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"ファイル名またはリソース名が長すぎます"});
    // The slot picked for the failed load has to be free again, or failures would use up the
    // table.
    EXPECT_EQ(nkSound::Object(0)->inUse, 0);
    EXPECT_EQ(LoadTone("short.wav", 1), 0);  // the same slot
    Texts();
    EXPECT_EQ(nkSound::LoadObject("short.wav", 11), -1);
    EXPECT_EQ(nkSound::LoadObject("missing.wav", -2), -1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ミックス数が多過ぎます", "WAVEリソースが見つかりません"}));
    // A mix count of 0 counts as 1.
    const int32_t zero = nkSound::LoadObject("short.wav", 0);
    ASSERT_GE(zero, 0);
    EXPECT_EQ(nkSound::Object(zero)->bufferCount, 1);
    nkSound::Play(zero, -1);
    // A full table.
    for (int32_t n = 2; n < nkSound::kSoundObjectCount; ++n) ASSERT_GE(nkSound::LoadObject("short.wav", 1), 0);
    Texts();
    EXPECT_EQ(nkSound::LoadObject("short.wav", 1), -1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"オブジェクト数が多過ぎます"});
}

TEST_F(SoundTest, WithoutADeviceEveryLoadFailsSilently) {
    // SetUp has already opened the device, so it must be let go before Init can fail for lack of
    // one.
    nkSound::Release();
    platform::headless::SetAudioAvailable(false);
    EXPECT_EQ(nkSound::Init(), 0);
    EXPECT_EQ(LoadTone("tone.wav", 1), -1);
    std::unique_ptr<nkSound::OggStream> stream;
    EXPECT_EQ(nkSound::LoadObjectOgg("tone.ogg", stream, 1), -1);
    // Slot 0 holds nothing here, and playing it or setting its volume must be a silent no-op.
    nkSound::Play(0, -1);
    nkSound::SetVolume(0, 100, -1);
    EXPECT_TRUE(Texts().empty());
}

// Frames of the stream buffer from `from` to `to` (bytes) hold n, n + 1, ... modulo the total.
void ExpectCounting(int32_t voice, uint32_t from, uint32_t to, int32_t& next, int32_t total) {
    // The counter is passed by reference and goes on from call to call, so checking ranges one
    // after another also proves that no frame is lost or repeated between them. Only the left
    // channel is compared.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(audio::Lock(voice, from, to - from, bytes));
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        int16_t l;
        std::memcpy(&l, bytes.data() + at, 2);
        ASSERT_EQ(l, int16_t(next)) << "at byte " << from + at;
        next = (next + 1) % total;
    }
}

TEST_F(SoundTest, StreamAtAnOddRateLoopsContinuouslyForTenSeconds) {
    nkSound::g_openOggFile = &OpenCounting;
    Write("m.ogg", "x");
    std::unique_ptr<nkSound::OggStream> stream;
    const int32_t slot = nkSound::LoadObjectOgg("m.ogg", stream, 1);
    ASSERT_GE(slot, 0);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->bufferBytes, 44100u);
    // A second at 11025 Hz is 44100 bytes, whose half, 22050, would split a 4-byte frame. It is
    // rounded down to 22048, and the second half takes the remaining 22052.
    EXPECT_EQ(stream->halfSize, 22048u);
    const int32_t voice = nkSound::Object(slot)->buffers[0];
    int32_t next = 0;
    // Loading has already filled the whole buffer with the first 11025 frames.
    ExpectCounting(voice, 0, 44100, next, g_oggTotal);
    int32_t refills = 0;
    // 600 frames of 735 samples make ten seconds at 44100 Hz.
    for (int32_t frame = 0; frame < 600; ++frame) {
        // Remembered before the call, because a change of this value is the sign that the half it
        // named has just been refilled.
        const int32_t half = stream->refillHalf;
        nkSound::PlayStream(slot, stream.get(), true, -1);
        if (stream->refillHalf != half) {
            ++refills;
            if (half == 0)
                ExpectCounting(voice, 0, stream->halfSize, next, g_oggTotal);
            else
                ExpectCounting(voice, stream->halfSize, 44100, next, g_oggTotal);
        }
        RenderFrames(735);
    }
    // Ten seconds play twenty halves, and the last may still be waiting for its refill.
    EXPECT_GE(refills, 19);  // two halves a second, the stream wrapping every 2.7 seconds
    EXPECT_TRUE(audio::IsPlaying(voice));
    // Stopped, the stream starts again from its first sample.
    nkSound::StopStream(slot, stream.get());
    next = 0;
    ExpectCounting(voice, 0, 44100, next, g_oggTotal);
    EXPECT_EQ(stream->refillHalf, 0);
}

TEST_F(SoundTest, StreamThatDoesNotLoopEndsInSilenceWhileItsBufferPlays) {
    // 15000 frames are about 1.36 seconds: the load takes 11025 of them and the remaining 3975 run
    // out during the first refill.
    g_oggTotal = 15000;
    nkSound::g_openOggFile = &OpenCounting;
    Write("m.ogg", "x");
    std::unique_ptr<nkSound::OggStream> stream;
    const int32_t slot = nkSound::LoadObjectOgg("m.ogg", stream, 1);
    g_oggTotal = 30000;
    ASSERT_GE(slot, 0);
    // Five seconds are enough for both halves to be refilled after the end, so no old samples
    // remain.
    for (int32_t frame = 0; frame < 300; ++frame) {
        nkSound::PlayStream(slot, stream.get(), false, -1);
        RenderFrames(735);
    }
    const int32_t voice = nkSound::Object(slot)->buffers[0];
    EXPECT_TRUE(audio::IsPlaying(voice));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(audio::Lock(voice, 0, 44100, bytes));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 44100);
}

// A damaged stream: data, then an error that is neither a hole nor the end.
class BrokenOgg : public CountingOgg {
public:
    BrokenOgg() : CountingOgg(11025, 100000) {}
    int32_t Read(uint8_t* out, int32_t bytes) override {
        // With 3000 bytes per good read, reads 1, 2 and 4 deliver, read 3 is a hole and read 5
        // fails for good: 9000 bytes in all.
        if (++reads_ == 3) return nkSound::OGG_HOLE;
        if (reads_ > 4) return -137;
        return CountingOgg::Read(out, bytes);
    }

private:
    int32_t reads_ = 0;
};

TEST_F(SoundTest, DamagedStreamReadsOnPastHolesAndFallsSilentAtAnError) {
    nkSound::OggStream stream;
    stream.file = std::make_unique<BrokenOgg>();
    // Filled with 0xFF beforehand, so zeros after the data can only come from the call.
    std::vector<uint8_t> out(20000, 0xFF);
    bool ended = true;
    EXPECT_EQ(nkSound::ReadOggPcm(&stream, out, true, ended), 9000u);
    // An error is reported through the broken flag and is not counted as the end of the stream.
    EXPECT_FALSE(ended);
    EXPECT_TRUE(stream.broken);
    EXPECT_EQ(std::count(out.begin() + 9000, out.end(), 0), 11000);
    // Once broken, a stream gives no more data; a missing stream gives none either and counts as
    // ended.
    EXPECT_EQ(nkSound::ReadOggPcm(&stream, out, true, ended), 0u);
    EXPECT_EQ(nkSound::ReadOggPcm(nullptr, out, true, ended), 0u);
    EXPECT_TRUE(ended);
}

TEST_F(SoundTest, LoopOfAnEmptyStreamStops) {
    g_oggTotal = 0;
    nkSound::OggStream stream;
    stream.file = OpenCounting("");
    g_oggTotal = 30000;
    std::vector<uint8_t> out(4000);
    bool ended = false;
    // Rewinding an empty stream brings no data, so a loop that retries until its buffer is full
    // would never return.
    EXPECT_EQ(nkSound::ReadOggPcm(&stream, out, true, ended), 0u);
    EXPECT_TRUE(ended);
}

TEST_F(SoundTest, FileThatIsNeitherWaveNorOggIsNotFound) {
    // The opening marker is right but nothing valid follows, and the player sees the same message
    // as for a missing file.
    Write("bad.ogg", "OggS not really");
    EXPECT_EQ(nkSound::LoadObject("bad.ogg", 1), -1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"WAVEリソースが見つかりません"});
}

}  // namespace

namespace {

TEST_F(SoundTest, RealOggFilesDecodeWholeAndStream) {
    std::vector<int16_t> samples;
    for (int i = 0; i < 22050; ++i) {
        // One second of a 440 Hz sine at about a third of full scale, with its negation on the
        // right.
        const int16_t v = int16_t(std::lrint(std::sin(i * 2 * 3.14159265 * 440 / 22050) * 12000));
        samples.push_back(v);
        samples.push_back(int16_t(-v));
    }
    Write("t.ogg", soundgen::OggVorbisFile(samples, 2, 22050));
    const int32_t slot = nkSound::LoadObject("t.ogg", 1);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(nkSound::Object(slot)->baseFrequency, 22050u);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(audio::Lock(nkSound::Object(slot)->buffers[0], 0, 0xFFFFFFFF, bytes));
    // A lock longer than the buffer is cut to its size, which shows that all 22050 frames of 4
    // bytes were decoded.
    EXPECT_EQ(bytes.size(), 22050u * 4);
    nkSound::Play(slot, -1);
    float peak = 0;
    for (float v : RenderFrames(4410)) peak = std::max(peak, std::fabs(v));
    // The encoding is lossy, so the test asks for clear sound and not for exact samples.
    EXPECT_GT(peak, 0.1f);

    std::unique_ptr<nkSound::OggStream> stream;
    const int32_t streamed = nkSound::LoadObjectOgg("t.ogg", stream, 1);
    ASSERT_GE(streamed, 0);
    ASSERT_TRUE(stream);
    // Three seconds on a one-second file, so the stream has to loop to be still playing.
    for (int32_t frame = 0; frame < 180; ++frame) {
        nkSound::PlayStream(streamed, stream.get(), true, -1);
        RenderFrames(735);
    }
    EXPECT_TRUE(audio::IsPlaying(nkSound::Object(streamed)->buffers[0]));
}

}  // namespace
