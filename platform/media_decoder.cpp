// Media streams over FFmpeg. Each stream is a source voice of the mixer that decodes as it is
// pulled, at the file's own rate; the mixer resamples it by the playback rate, as the rate of
// the system's media player changed pitch with speed.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "base/convert.h"
#include "platform/audio.h"
#include "platform/event_queue.h"
#include "platform/media.h"

namespace platform::media {
namespace {

constexpr int32_t kDecodeErrorsMax = 64;  // damaged packets in a row before the file counts as ended

class Decoder : public audio::Source {
public:
    ~Decoder() override {
        if (swr_) swr_free(&swr_);
        if (frame_) av_frame_free(&frame_);
        if (packet_) av_packet_free(&packet_);
        if (codec_) avcodec_free_context(&codec_);
        if (format_) avformat_close_input(&format_);
    }

    bool Open(const std::string& path) {
        av_log_set_level(AV_LOG_QUIET);
        if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) != 0) return false;
        if (avformat_find_stream_info(format_, nullptr) < 0) return false;
        const AVCodec* decoder = nullptr;
        index_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (index_ < 0 || !decoder) return false;
        codec_ = avcodec_alloc_context3(decoder);
        if (!codec_ || avcodec_parameters_to_context(codec_, format_->streams[index_]->codecpar) < 0) return false;
        if (avcodec_open2(codec_, decoder, nullptr) < 0 || codec_->sample_rate <= 0) return false;
        rate_ = codec_->sample_rate;
        if (codec_->ch_layout.nb_channels <= 0) av_channel_layout_default(&codec_->ch_layout, 1);
        // A mono file stays mono and feeds both sides at its full level, as the mixer's mono
        // buffers do; more channels are mixed down to two.
        mono_ = codec_->ch_layout.nb_channels == 1;
        AVChannelLayout out{};
        av_channel_layout_default(&out, mono_ ? 1 : 2);
        if (swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_FLT, rate_, &codec_->ch_layout, codec_->sample_fmt,
                                rate_, 0, nullptr) < 0 ||
            swr_init(swr_) < 0)
            return false;
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!frame_ || !packet_) return false;
        duration_ = Duration();
        // The file plays only if its audio decodes.
        std::lock_guard lock(mutex_);
        return DecodeMore() && !pending_.empty();
    }

    int32_t Rate() const override { return rate_; }
    int64_t Duration100ns() const { return duration_; }

    int32_t Read(float* stereo, int32_t frames) override {
        std::lock_guard lock(mutex_);
        while (static_cast<int32_t>(pending_.size() / 2) - pendingAt_ < frames && DecodeMore()) {
        }
        const int32_t have = std::min(frames, static_cast<int32_t>(pending_.size() / 2) - pendingAt_);
        std::copy_n(pending_.begin() + 2 * pendingAt_, 2 * have, stereo);
        pendingAt_ += have;
        position_ += have;
        if (pendingAt_ * 2 >= static_cast<int32_t>(pending_.size())) {
            pending_.clear();
            pendingAt_ = 0;
        }
        return have;
    }

    void Ended() override {
        complete_ = true;
        PostEvent({EventType::MediaEnded});
    }

    void Seek(int64_t position100ns) {
        std::lock_guard lock(mutex_);
        const int64_t target = std::max<int64_t>(0, av_rescale(position100ns, rate_, 10000000));
        const AVRational base = format_->streams[index_]->time_base;
        const int64_t ts = av_rescale(position100ns, base.den, int64_t(base.num) * 10000000);
        av_seek_frame(format_, index_, ts, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec_);
        swr_init(swr_);
        pending_.clear();
        pendingAt_ = 0;
        draining_ = ended_ = false;
        skipTo_ = target;
        position_ = target;
    }

    int64_t Position100ns() const {
        std::lock_guard lock(mutex_);
        return av_rescale(position_, 10000000, rate_);
    }

    bool PopComplete() { return complete_.exchange(false); }

private:
    int64_t Duration() const {
        if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) return format_->duration * 10;
        const AVStream* stream = format_->streams[index_];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            return av_rescale(stream->duration, int64_t(stream->time_base.num) * 10000000, stream->time_base.den);
        return 0;
    }

    // Decodes the next frame into the pending samples; false at the end of the file.
    bool DecodeMore() {
        int32_t errors = 0;
        while (!ended_) {
            const int got = avcodec_receive_frame(codec_, frame_);
            if (got == 0) {
                Append();
                av_frame_unref(frame_);
                return true;
            }
            if (got == AVERROR_EOF) break;
            if (got != AVERROR(EAGAIN) && ++errors > kDecodeErrorsMax) break;
            if (draining_) break;
            if (av_read_frame(format_, packet_) < 0) {
                avcodec_send_packet(codec_, nullptr);
                draining_ = true;
                continue;
            }
            if (packet_->stream_index == index_ && avcodec_send_packet(codec_, packet_) < 0 &&
                ++errors > kDecodeErrorsMax) {
                av_packet_unref(packet_);
                break;
            }
            av_packet_unref(packet_);
        }
        ended_ = true;
        return false;
    }

    // The frame as stereo floats; after a seek, the samples before its target are dropped.
    void Append() {
        const int32_t capacity = swr_get_out_samples(swr_, frame_->nb_samples);
        if (capacity <= 0) return;
        std::vector<float> out(2 * size_t(capacity));
        uint8_t* planes[] = {reinterpret_cast<uint8_t*>(out.data())};
        const int32_t made = swr_convert(swr_, planes, capacity, const_cast<const uint8_t**>(frame_->extended_data),
                                         frame_->nb_samples);
        if (made <= 0) return;
        if (mono_)
            for (int32_t i = made - 1; i >= 0; --i) out[2 * size_t(i)] = out[2 * size_t(i) + 1] = out[size_t(i)];
        int32_t skip = 0;
        if (skipTo_ >= 0) {
            const int64_t pts = frame_->best_effort_timestamp;
            if (pts != AV_NOPTS_VALUE) {
                const AVRational base = format_->streams[index_]->time_base;
                const int64_t first = av_rescale(pts, int64_t(base.num) * rate_, base.den);
                skip = static_cast<int32_t>(std::clamp<int64_t>(skipTo_ - first, 0, made));
                if (first + made > skipTo_) skipTo_ = -1;
            } else {
                skipTo_ = -1;
            }
        }
        pending_.insert(pending_.end(), out.begin() + 2 * skip, out.begin() + 2 * made);
    }

    mutable std::mutex mutex_;  // the mixing thread reads while the main thread seeks
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int32_t index_ = -1;
    int32_t rate_ = 0;
    int64_t duration_ = 0;
    std::vector<float> pending_;
    int32_t pendingAt_ = 0;
    bool mono_ = false;
    bool draining_ = false;
    bool ended_ = false;
    int64_t skipTo_ = -1;   // after a seek: the first sample to keep
    int64_t position_ = 0;  // samples handed to the mixer, from the start of the file
    std::atomic<bool> complete_ = false;
};

class MixerStream : public Stream {
public:
    MixerStream(std::shared_ptr<Decoder> decoder, int32_t voice) : decoder_(std::move(decoder)), voice_(voice) {}
    ~MixerStream() override { audio::DestroyVoice(voice_); }
    int64_t Duration100ns() const override { return decoder_->Duration100ns(); }
    void Run() override { audio::Play(voice_, true); }
    void Pause() override { audio::Stop(voice_); }
    void Stop() override { audio::Stop(voice_); }
    void Seek(int64_t position) override {
        decoder_->Seek(position);
        audio::DropPulled(voice_);
    }
    int64_t Position100ns() const override { return decoder_->Position100ns(); }
    bool SetRate(double rate) override {
        const double hz = decoder_->Rate() * rate;
        if (!(hz >= audio::kFrequencyMin && hz <= audio::kFrequencyMax)) return false;
        return audio::SetFrequency(voice_, static_cast<uint32_t>(base::FloatToInt(hz)));
    }
    bool SetVolume(int32_t volume) override { return audio::SetVolume(voice_, volume); }
    bool SetBalance(int32_t balance) override { return audio::SetPan(voice_, balance); }
    bool PopComplete() override { return decoder_->PopComplete(); }

private:
    std::shared_ptr<Decoder> decoder_;
    int32_t voice_;
};

}  // namespace

std::unique_ptr<Stream> Open(const std::string& path) {
    if (!audio::IsOpen()) return nullptr;
    auto decoder = std::make_shared<Decoder>();
    if (!decoder->Open(path)) return nullptr;
    // Media play on in the background only as the buffers under "-nostop" do: the system
    // pauses them itself when the focus goes.
    const int32_t voice = audio::CreateSourceVoice(decoder, true);
    if (voice == 0) return nullptr;
    return std::make_unique<MixerStream>(std::move(decoder), voice);
}

}  // namespace platform::media
