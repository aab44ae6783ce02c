// An Ogg Vorbis file opened by name and read as 16-bit signed little-endian PCM. Behind an
// interface so that tests can give the readers the results a damaged file gives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace nkSound {

// The results of a read besides a byte count: the end of the stream, a hole in the data that a
// read goes on past, and any other error (the decode ends).
inline constexpr int32_t OGG_END = 0;
inline constexpr int32_t OGG_HOLE = -3;

class OggFile {
public:
    virtual ~OggFile() = default;
    virtual int32_t Channels() const = 0;
    virtual int32_t Rate() const = 0;
    // Samples per channel of the whole stream; 0 or less when unknown.
    virtual int64_t PcmTotal() = 0;
    // Up to `bytes` bytes of PCM; the count, OGG_END, OGG_HOLE or another negative error.
    virtual int32_t Read(uint8_t* out, int32_t bytes) = 0;
    // Back to time 0; false when the stream cannot seek.
    virtual bool Rewind() = 0;
};

// The file at `path`, or null when it is not an Ogg Vorbis stream.
std::unique_ptr<OggFile> OpenOggFile(const std::string& path);
// What the loads open Ogg files with; tests put a damaged or endless stand-in here.
inline std::unique_ptr<OggFile> (*g_openOggFile)(const std::string& path) = &OpenOggFile;

}  // namespace nkSound
