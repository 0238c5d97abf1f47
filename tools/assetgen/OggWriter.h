#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Encodes interleaved 16-bit PCM as Ogg Vorbis (quality 0..1). The stream's
// serial number is fixed, so the same samples give the same bytes on every run.
bool EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate, float quality, std::string* out);

}  // namespace assetgen
