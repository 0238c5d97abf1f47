/*
 * Builds sound data in memory so that tests can shape each byte of it. Sine16 and Sine8 make bare
 * PCM, which a caller can wrap with Wav or, when it is 16-bit, compress with OggVorbis;
 * OggNotVorbis wraps another codec's header in a valid page. The functions share no state, and WAV
 * fields and 16-bit samples are stored low byte first whatever the machine's own order.
 */
#include "AudioFixtures.h"

#include "OggWriter.h"

#include <ogg/ogg.h>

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
    // Only all ones mean "derive"; a 0 here is written as a data size of 0.
    uint32_t dataSize = h.dataSize == 0xFFFFFFFFu ? static_cast<uint32_t>(samples.size()) : h.dataSize;
    Put32(v, 4, h.riffSize ? h.riffSize : 36 + static_cast<uint32_t>(samples.size()));
    std::memcpy(&v[8], "WAVEfmt ", 8);
    Put32(v, 16, 16);
    Put16(v, 20, h.tag);
    Put16(v, 22, h.channels);
    Put32(v, 24, h.rate);
    // blockAlign counts only when deriveBlockAlign is false, and a 0 is then written as it stands.
    // By default 2 channels of 16 bits give 2 * 16 / 8 = 4, and the derived byte rate builds on
    // whichever value was chosen: 44100 * 4 = 176400.
    uint16_t align = h.deriveBlockAlign ? static_cast<uint16_t>(h.channels * h.bits / 8) : h.blockAlign;
    Put32(v, 28, h.bytesPerSec ? h.bytesPerSec : h.rate * align);
    Put16(v, 32, align);
    Put16(v, 34, h.bits);
    std::memcpy(&v[36], "data", 4);
    Put32(v, 40, dataSize);
    // Without samples the vector ends at 44 bytes, so v[44] would be out of range.
    if (!samples.empty()) std::memcpy(&v[44], samples.data(), samples.size());
    return v;
}

std::vector<uint8_t> Sine16(uint32_t rate, uint16_t channels, double hz, double seconds, double amplitude) {
    const size_t frames = static_cast<size_t>(std::lround(rate * seconds));
    std::vector<uint8_t> v(frames * channels * 2);
    for (size_t i = 0; i < frames; ++i) {
        // The cast does not clamp, so the amplitude has to stay within 32767.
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
        // Unsigned 8-bit PCM is silent at 128, which leaves room for an amplitude of at most 127.
        v[i] = static_cast<uint8_t>(128 + std::lround(amplitude * std::sin(2.0 * M_PI * hz * i / rate)));
    }
    return v;
}

std::vector<uint8_t> OggVorbis(const std::vector<uint8_t>& pcm16, uint16_t channels, uint32_t rate) {
    std::vector<int16_t> samples(pcm16.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(pcm16[2 * i] | (pcm16[2 * i + 1] << 8));
    std::string encoded;
    // A failed encode shows only as an empty vector.
    if (!assetgen::EncodeOggVorbis(samples, channels, static_cast<int>(rate), 0.3f, &encoded)) return {};
    return std::vector<uint8_t>(encoded.begin(), encoded.end());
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
    // A page points into the stream's own memory, so the stream is cleared only after AppendPage
    // has copied every page.
    ogg_stream_clear(&os);
    return out;
}

}  // namespace fixture
