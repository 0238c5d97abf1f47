#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

// The plain 44-byte RIFF/WAVE header and 16-bit PCM samples, nothing else:
// the game's reader takes exactly this layout.
std::string EncodeWav(const std::vector<int16_t>& samples, int channels, int rate = kSampleRate);

// Floats in -1..1 to 16-bit samples, clipped.
std::vector<int16_t> ToPcm16(const std::vector<float>& samples);

}  // namespace assetgen
