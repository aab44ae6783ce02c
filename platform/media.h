// Media streams: a music file of any format FFmpeg reads (MP3, WMA, AAC, FLAC, WAV, Ogg...)
// decoded into a mixer voice as it plays. Only the audio is played; a video stream is not shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform::media {

class Stream {
public:
    virtual ~Stream() = default;
    // 100-nanosecond units; 0 when the file does not tell.
    virtual int64_t Duration100ns() const = 0;
    virtual void Run() = 0;
    virtual void Pause() = 0;
    // Stops without rewinding.
    virtual void Stop() = 0;
    virtual void Seek(int64_t position100ns) = 0;
    // Where the decoding stands, 100-nanosecond units from the start.
    virtual int64_t Position100ns() const = 0;
    // Refused (the old rate kept) when the rate would play the file outside 100..100000 Hz.
    virtual bool SetRate(double rate) = 0;
    // The mixer's volume (-10000..0) and pan (-10000..10000); refused outside.
    virtual bool SetVolume(int32_t volume) = 0;
    virtual bool SetBalance(int32_t balance) = 0;
    // True once for each time the last decoded sample was mixed; a MediaEnded event is posted
    // then too. The stream stays running: a seek plays on.
    virtual bool PopComplete() = 0;
};

// One stream of the file; null unless the file has an audio stream that decodes (or without
// a sound device).
std::unique_ptr<Stream> Open(const std::string& path);

}  // namespace platform::media
