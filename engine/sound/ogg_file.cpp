/*
 * Wraps libvorbisfile behind OggFile, so that callers pull PCM through Read until it reports the
 * end. OpenOggFile hands out an object only after Open succeeded, so the channel count is at least
 * 1.
 */
#include "engine/sound/ogg_file.h"

#include <vorbis/vorbisfile.h>

namespace nkSound {
namespace {

class VorbisFile : public OggFile {
public:
    ~VorbisFile() override { ov_clear(&file_); }
    bool Open(const std::string& path) {
        if (ov_fopen(path.c_str(), &file_) != 0) return false;
        const vorbis_info* info = ov_info(&file_, -1);
        if (!info || info->channels < 1) {
            ov_clear(&file_);
            // Zeroed so that the destructor's own ov_clear finds nothing left to free.
            file_ = {};
            return false;
        }
        channels_ = info->channels;
        rate_ = static_cast<int32_t>(info->rate);
        return true;
    }
    int32_t Channels() const override { return channels_; }
    int32_t Rate() const override { return rate_; }
    int64_t PcmTotal() override { return ov_pcm_total(&file_, -1); }
    int32_t Read(uint8_t* out, int32_t bytes) override {
        int section = 0;
        // The arguments ask for little-endian, 2-byte, signed samples. One call may return fewer
        // bytes than requested, so callers loop.
        const long got = ov_read(&file_, reinterpret_cast<char*>(out), bytes, 0, 2, 1, &section);
        return static_cast<int32_t>(got);
    }
    bool Rewind() override { return ov_time_seek(&file_, 0.0) == 0; }

private:
    OggVorbis_File file_{};
    int32_t channels_ = 0;
    int32_t rate_ = 0;
};

}  // namespace

std::unique_ptr<OggFile> OpenOggFile(const std::string& path) {
    auto file = std::make_unique<VorbisFile>();
    if (!file->Open(path)) return nullptr;
    return file;
}

}  // namespace nkSound
