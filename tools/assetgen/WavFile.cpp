/*
 * Builds a WAVE file in memory, byte by byte in little-endian order whatever the host, and turns
 * float samples into the 16-bit ones it holds.
 */
#include "WavFile.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

void Le16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Le32(std::string& s, uint32_t v) {
    Le16(s, v & 0xFFFF);
    Le16(s, v >> 16);
}

}  // namespace

std::string EncodeWav(const std::vector<int16_t>& samples, int channels, int rate) {
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    const uint32_t blockAlign = static_cast<uint32_t>(channels) * 2;
    std::string s = "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36.
    Le32(s, 36 + dataSize);
    s += "WAVEfmt ";
    Le32(s, 16);
    Le16(s, 1);  // PCM
    Le16(s, static_cast<uint32_t>(channels));
    Le32(s, static_cast<uint32_t>(rate));
    // Bytes per second: 44,100 Hz stereo gives 44100 * 4 = 176400.
    Le32(s, static_cast<uint32_t>(rate) * blockAlign);
    Le16(s, blockAlign);
    Le16(s, 16);
    s += "data";
    Le32(s, dataSize);
    for (int16_t v : samples) Le16(s, static_cast<uint16_t>(v));
    return s;
}

// Scaling by 32767 keeps both signs symmetric: 1.5 clips to 32767, -1 gives -32767.
std::vector<int16_t> ToPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return pcm;
}

}  // namespace assetgen
