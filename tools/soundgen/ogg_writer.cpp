/*
 * Encodes interleaved 16-bit samples as an Ogg Vorbis file held in a string. Samples go in as
 * floats, the analysis cuts them into blocks, the bitrate stage makes packets of the blocks, and
 * the Ogg stream gathers packets into pages, which are appended to the result. The encoder's
 * states are built one upon another, so they are cleared in reverse order.
 */
#include <vorbis/vorbisenc.h>

#include <algorithm>

#include "tools/soundgen/sound_files.h"

namespace soundgen {
namespace {

// Copies the page at once, because its pointers lead into memory that the stream reuses.
void Append(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}

}  // namespace

std::string OggVorbisFile(const std::vector<int16_t>& samples, int32_t channels, int32_t rate) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);  // a fixed serial number: the same samples make the same file

    std::string out;
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    // Flushing ends the page after the three headers, since Vorbis audio must begin on a fresh
    // one.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) Append(out, page);

    const size_t frames = samples.size() / size_t(channels);
    constexpr size_t kChunk = 1024;
    // Chunks of the samples, then an empty one that ends the stream; each followed by the
    // packets and pages it completes.
    for (size_t at = 0;; at += kChunk) {
        // For 2500 frames the counts run 1024, 1024, 452 and 0.
        const size_t count = at < frames ? std::min(kChunk, frames - at) : 0;
        if (count > 0) {
            // The encoder wants one array per channel, so the interleaved samples are split and
            // scaled to -1.0 up to just under 1.0.
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (size_t i = 0; i < count; ++i)
                for (int32_t c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(at + i) * size_t(channels) + size_t(c)] / 32768.0f;
        }
        // A count of 0 declares the end of the stream, which lets the analysis give up its last
        // blocks.
        vorbis_analysis_wrote(&dsp, int(count));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) Append(out, page);
            }
        }
        if (count == 0) break;
    }
    while (ogg_stream_flush(&stream, &page)) Append(out, page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace soundgen
