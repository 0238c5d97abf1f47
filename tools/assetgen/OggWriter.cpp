/*
 * Turns PCM samples into an Ogg Vorbis stream held in memory. Samples go to the Vorbis analysis in
 * chunks, finished blocks become packets, and packets are gathered into Ogg pages that are
 * appended to the output string. The three header packets must go in before any audio.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

namespace assetgen {

namespace {

// Any constant would do for a single stream, but changing it changes the bytes of every encoded
// file.
constexpr int kSerial = 0x566B5044;
constexpr int kChunkFrames = 1024;

// The page only points into the stream state's buffers, so its bytes are copied before the next
// libogg call can reuse them.
void AppendPage(std::string* out, const ogg_page& page) {
    out->append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out->append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

}  // namespace

bool EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate, float quality, std::string* out) {
    if (!out || channels < 1 || rate < 1) return false;
    out->clear();
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "velkaris assetgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, kSerial);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // The audio starts on a page of its own, as decoders expect.
    while (ogg_stream_flush(&os, &page)) AppendPage(out, page);

    // Only whole frames count: 7 samples in 2 channels give 3 frames, and the last sample is
    // dropped.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    size_t done = 0;
    bool ended = false;
    while (!ended) {
        // 2500 frames go in as 1024, 1024 and 452; the next pass gets 0, which announces the end.
        const size_t n = frames - done < kChunkFrames ? frames - done : kChunkFrames;
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                for (int c = 0; c < channels; ++c) {
                    // Splits the channels and scales to floats: -32768 becomes -1, and 32767 stays
                    // just below 1.
                    buffer[c][i] = samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.f;
                }
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    AppendPage(out, page);
                    // The loop ends on the page marked as last, not when the input runs out,
                    // because the encoder still holds blocks at that point.
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
    }
    // Torn down in reverse order of setup: the block and the analysis state refer to vi, so it
    // goes last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return !out->empty();
}

}  // namespace assetgen
