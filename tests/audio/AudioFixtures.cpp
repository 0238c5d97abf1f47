#include "AudioFixtures.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>

namespace fixture {

namespace {

void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    v[at] = static_cast<uint8_t>(x);
    v[at + 1] = static_cast<uint8_t>(x >> 8);
}
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> Wav(const WavHeader& h, const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> v(44 + samples.size());
    std::memcpy(&v[0], "RIFF", 4);
    uint32_t dataSize = h.dataSize == 0xFFFFFFFFu ? static_cast<uint32_t>(samples.size()) : h.dataSize;
    Put32(v, 4, h.riffSize ? h.riffSize : 36 + static_cast<uint32_t>(samples.size()));
    std::memcpy(&v[8], "WAVEfmt ", 8);
    Put32(v, 16, 16);
    Put16(v, 20, h.tag);
    Put16(v, 22, h.channels);
    Put32(v, 24, h.rate);
    uint16_t align = h.deriveBlockAlign ? static_cast<uint16_t>(h.channels * h.bits / 8) : h.blockAlign;
    Put32(v, 28, h.bytesPerSec ? h.bytesPerSec : h.rate * align);
    Put16(v, 32, align);
    Put16(v, 34, h.bits);
    std::memcpy(&v[36], "data", 4);
    Put32(v, 40, dataSize);
    if (!samples.empty()) std::memcpy(&v[44], samples.data(), samples.size());
    return v;
}

std::vector<uint8_t> Sine16(uint32_t rate, uint16_t channels, double hz, double seconds, double amplitude) {
    const size_t frames = static_cast<size_t>(std::lround(rate * seconds));
    std::vector<uint8_t> v(frames * channels * 2);
    for (size_t i = 0; i < frames; ++i) {
        auto s = static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * hz * i / rate)));
        for (uint16_t c = 0; c < channels; ++c) {
            size_t at = (i * channels + c) * 2;
            v[at] = static_cast<uint8_t>(s & 0xFF);
            v[at + 1] = static_cast<uint8_t>((s >> 8) & 0xFF);
        }
    }
    return v;
}

std::vector<uint8_t> Sine8(uint32_t rate, double hz, double seconds, double amplitude) {
    const size_t frames = static_cast<size_t>(std::lround(rate * seconds));
    std::vector<uint8_t> v(frames);
    for (size_t i = 0; i < frames; ++i) {
        v[i] = static_cast<uint8_t>(128 + std::lround(amplitude * std::sin(2.0 * M_PI * hz * i / rate)));
    }
    return v;
}

std::vector<uint8_t> OggVorbis(const std::vector<uint8_t>& pcm16, uint16_t channels, uint32_t rate) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, static_cast<long>(rate), 0.3f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x56454C4B);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page)) AppendPage(out, page);

    const size_t frames = pcm16.size() / (2u * channels);
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        size_t n = frames - done < 1024 ? frames - done : 1024;
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                for (uint16_t c = 0; c < channels; ++c) {
                    size_t at = ((done + i) * channels + c) * 2;
                    auto s = static_cast<int16_t>(pcm16[at] | (pcm16[at + 1] << 8));
                    buf[c][i] = s / 32768.f;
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
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<uint8_t> OggNotVorbis() {
    std::vector<uint8_t> out;
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    unsigned char head[19] = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 2, 0x38, 1, 0x80, 0xBB, 0, 0, 0, 0, 0};
    ogg_packet p{};
    p.packet = head;
    p.bytes = sizeof head;
    p.b_o_s = 1;
    ogg_stream_packetin(&os, &p);
    ogg_page page;
    while (ogg_stream_flush(&os, &page)) AppendPage(out, page);
    ogg_stream_clear(&os);
    return out;
}

}  // namespace fixture
