// Loading sound objects (WAV files, whole Ogg Vorbis decodes, WAV resources) and the streamed Ogg
// music with its half-buffer refills.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/sound/sound.h"
#include "engine/sound/wave_file.h"
#include "engine/system/system.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/resources.h"

namespace nkSound {
namespace {

namespace audio = platform::audio;

constexpr const char* kLoadContext = "nkSound::LoadObject";
constexpr const char* kOggContext = "nkSound::LoadObjectOgg";
constexpr int32_t kReadRequest = 4096;
constexpr size_t kPathMax = 255;
// Holes in a row after which a damaged stream counts as ended, so that no file can hang a read.
constexpr int32_t kHolesMax = 256;

struct Claim {
    int32_t slot = -1;
    int32_t count = 1;
};

int32_t Fail(const char* context, const char* message) {
    nkSystem::ReportError(context, message, 0);
    return -1;
}

// Steps shared by both loads: the mix count and a free slot. A mix count of 0 counts as 1.
std::optional<Claim> ClaimSlot(const char* context, int32_t mixes) {
    const int64_t count = std::llabs(int64_t(mixes));
    if (count > kMixesMax) {
        Fail(context, "ミックス数が多過ぎます");
        return std::nullopt;
    }
    for (int32_t slot = 0; slot < kSoundObjectCount; ++slot)
        if (!g_soundObjects[size_t(slot)].inUse)
            return Claim{slot, std::max<int32_t>(static_cast<int32_t>(count), 1)};
    Fail(context, "オブジェクト数が多過ぎます");
    return std::nullopt;
}

// The file in the data directory; nothing when it is missing or its path is too long.
std::optional<std::string> SoundPath(std::string_view name) {
    if (std::string_view(nkSystem::GetDataDirectory()).size() + name.size() > kPathMax) return std::nullopt;
    return platform::ResolveGameFile(name);
}

// Reads until `out` is full or the stream ends: whole decodes and the buffer fills.
uint32_t ReadAll(OggFile& file, std::span<uint8_t> out) {
    uint32_t written = 0;
    int32_t holes = 0;
    while (written < out.size()) {
        const int32_t request = static_cast<int32_t>(std::min<size_t>(kReadRequest, out.size() - written));
        const int32_t got = file.Read(out.data() + written, request);
        if (got > 0) {
            written += static_cast<uint32_t>(std::min(got, request));
            holes = 0;
        } else if (got != OGG_HOLE || ++holes > kHolesMax) {
            break;  // the end, or a damaged stream: the rest stays silent
        }
    }
    return written;
}

// The whole Ogg file as one 16-bit PCM sound; nothing when it is no Ogg Vorbis file.
std::optional<WaveData> DecodeOgg(const std::string& path, bool& outOfMemory) {
    std::unique_ptr<OggFile> file = g_openOggFile(path);
    if (!file) return std::nullopt;
    const int64_t total = file->PcmTotal();
    if (total <= 0) return std::nullopt;
    const int64_t bytes = total * file->Channels() * 2;
    if (total > int64_t(audio::kBufferBytesMax) || bytes > int64_t(audio::kBufferBytesMax)) {
        outOfMemory = true;
        return std::nullopt;
    }
    WaveData wave;
    wave.format = {1, file->Channels(), file->Rate(), 16};
    wave.data.assign(static_cast<size_t>(bytes), 0);
    wave.data.resize(ReadAll(*file, wave.data));
    return wave;
}

void FreeBuffers(SoundObject& object) {
    for (int32_t& voice : object.buffers) {
        audio::DestroyVoice(voice);
        voice = 0;
    }
}

// Steps 7 and on of both loads: the buffers, each holding `fill(i)`, then the name. A failure
// keeps no buffer and leaves the slot free.
template <typename Fill>
int32_t MakeBuffers(const char* context, const Claim& claim, std::string_view name,
                    const audio::PcmFormat& format, uint32_t bytes, int32_t mixes, Fill fill) {
    SoundObject& object = g_soundObjects[size_t(claim.slot)];
    object = SoundObject{};
    object.bufferCount = claim.count;
    object.mixesSign = mixes >= 2;
    for (int32_t i = 0; i < claim.count; ++i) {
        const int32_t voice = audio::CreateBuffer(format, bytes, g_globalFocus != 0);
        if (voice == 0) {
            FreeBuffers(object);
            object = SoundObject{};
            return Fail(context, "サウンドバッファが生成できません");
        }
        object.buffers[size_t(i)] = voice;
        if (!fill(voice)) {
            FreeBuffers(object);
            object = SoundObject{};
            return Fail(context, "サウンドバッファがロックできないため初期化に失敗しました");
        }
        object.frequency[size_t(i)] = object.baseFrequency = audio::Frequency(voice);
    }
    // The name is checked only now, after the sound was read, as the system does; the slot and
    // the buffers are given back.
    if (name.size() > kNameMax) {
        FreeBuffers(object);
        object = SoundObject{};
        return Fail(context, "ファイル名またはリソース名が長すぎます");
    }
    object.inUse = 1;
    object.name = name;
    return claim.slot;
}

}  // namespace

int32_t LoadObject(std::string_view name, int32_t mixes) {
    if (!g_soundReady) return -1;
    const std::optional<Claim> claim = ClaimSlot(kLoadContext, mixes);
    if (!claim) return -1;
    std::optional<WaveData> wave;
    bool outOfMemory = false;
    if (const std::optional<std::string> path = SoundPath(name)) {
        wave = ReadWaveFile(*path);
        if (!wave) wave = DecodeOgg(*path, outOfMemory);
    }
    if (outOfMemory)
        return Fail(kLoadContext, "メモリが確保できないため、Oggファイルの読み込みに失敗しました。");
    if (!wave) {
        std::span<const uint8_t> resource = platform::FindResourceData(name, "WAVE");
        if (resource.empty()) resource = platform::FindResourceData(name, "RCDATA");
        if (!resource.empty()) wave = ParseWaveResource(resource);
    }
    if (!wave) return Fail(kLoadContext, "WAVEリソースが見つかりません");
    const std::vector<uint8_t>& data = wave->data;
    return MakeBuffers(kLoadContext, *claim, name, wave->format, static_cast<uint32_t>(data.size()), mixes,
                       [&](int32_t voice) { return audio::Unlock(voice, 0, data); });
}

int32_t LoadObjectOgg(std::string_view name, std::unique_ptr<OggStream>& stream, int32_t mixes) {
    stream.reset();
    if (!g_soundReady) return -1;
    const std::optional<Claim> claim = ClaimSlot(kOggContext, mixes);
    if (!claim) return -1;
    const std::optional<std::string> path = SoundPath(name);
    auto opened = std::make_unique<OggStream>();
    if (path) opened->file = g_openOggFile(*path);
    if (!opened->file) return -1;
    OggStream& ogg = *opened;
    const int32_t channels = ogg.file->Channels();
    const audio::PcmFormat format{1, channels, ogg.file->Rate(), 16};
    ogg.blockAlign = format.BlockAlign();
    const uint64_t second = uint64_t(format.rate) * uint64_t(ogg.blockAlign);
    const uint32_t bytes = static_cast<uint32_t>(std::min<uint64_t>(second, audio::kBufferBytesMax));
    // Each half is whole frames: a request cut inside a frame is an error to the decoder.
    ogg.bufferBytes = bytes;
    ogg.halfSize = bytes / 2 / uint32_t(ogg.blockAlign) * uint32_t(ogg.blockAlign);
    std::vector<uint8_t> fill(bytes);
    const int32_t slot = MakeBuffers(kOggContext, *claim, name, format, bytes, mixes, [&](int32_t voice) {
        std::fill(fill.begin(), fill.end(), 0);
        ReadAll(*ogg.file, fill);
        return audio::Unlock(voice, 0, fill);
    });
    if (slot >= 0) stream = std::move(opened);
    return slot;
}

uint32_t ReadOggPcm(OggStream* stream, std::span<uint8_t> out, bool loop, bool& ended) {
    ended = false;
    std::fill(out.begin(), out.end(), 0);
    if (!stream || !stream->file) {
        ended = true;
        return 0;
    }
    uint32_t written = 0;
    int32_t holes = 0;
    bool rewound = false;
    while (written < out.size() && !stream->broken) {
        const int32_t request = static_cast<int32_t>(std::min<size_t>(kReadRequest, out.size() - written));
        const int32_t got = stream->file->Read(out.data() + written, request);
        if (got > 0) {
            written += static_cast<uint32_t>(std::min(got, request));
            holes = 0;
            rewound = false;
        } else if (got == OGG_HOLE) {
            if (++holes > kHolesMax) stream->broken = true;
        } else if (got == OGG_END) {
            // A loop that yields nothing straight after its rewind has nothing to loop.
            if (loop && !rewound && stream->file->Rewind()) {
                rewound = true;
                continue;
            }
            ended = true;
            break;
        } else {
            stream->broken = true;  // a damaged stream: silence from here on
        }
    }
    return written;
}

void PlayStream(int32_t slot, OggStream* stream, bool loop, int32_t b) {
    SoundObject* object = g_soundReady ? Object(slot) : nullptr;
    if (!stream || !object || !object->inUse) return;
    if (b >= 0) {
        if (b < object->bufferCount && !audio::IsPlaying(object->buffers[size_t(b)])) PlayLoop(slot, b);
        return;
    }
    // A stream always plays and refills its first buffer.
    const int32_t voice = object->buffers[0];
    if (!audio::IsPlaying(voice)) PlayLoop(slot, 0);
    const uint32_t cursor = audio::PlayCursor(voice);
    uint32_t offset = 0, bytes = 0;
    if (stream->refillHalf == 0 && cursor >= stream->halfSize) {
        bytes = stream->halfSize;
    } else if (stream->refillHalf == 1 && cursor < stream->halfSize) {
        offset = stream->halfSize;
        bytes = stream->bufferBytes - offset;
    } else {
        return;
    }
    std::vector<uint8_t> half(bytes);
    bool ended = false;
    ReadOggPcm(stream, half, loop, ended);
    if (!audio::Unlock(voice, offset, half)) return;
    stream->refillHalf ^= 1;
}

void StopStream(int32_t slot, OggStream* stream) {
    SoundObject* object = g_soundReady ? Object(slot) : nullptr;
    if (!stream || !stream->file || !object || !object->inUse) return;
    stream->file->Rewind();
    stream->broken = false;
    Stop(slot, -1);
    std::vector<uint8_t> fill;
    for (int32_t i = 0; i < object->bufferCount; ++i) {
        const int32_t voice = object->buffers[size_t(i)];
        if (!audio::Lock(voice, 0, 0xFFFFFFFFu, fill)) continue;
        std::fill(fill.begin(), fill.end(), 0);
        ReadAll(*stream->file, fill);
        audio::Unlock(voice, 0, fill);
    }
    stream->refillHalf = 0;
}

}  // namespace nkSound
