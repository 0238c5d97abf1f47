#pragma once
#include <cstdint>
#include <vector>

#include "platform/sound/SoundFormat.h"

namespace fixture {

// A canonical 44-byte WAV header followed by the samples, with every field
// given so that a test can break any one of them.
struct WavHeader {
    uint32_t riffSize = 0;  // 0: 36 + data size
    uint16_t tag = 1;
    uint16_t channels = 2;
    uint32_t rate = 44100;
    uint32_t bytesPerSec = 0;  // 0: derived
    uint16_t blockAlign = 0;   // 0: derived
    uint16_t bits = 16;
    uint32_t dataSize = 0xFFFFFFFFu;  // all ones: the samples' size
    bool deriveBlockAlign = true;
};
std::vector<uint8_t> Wav(const WavHeader& h, const std::vector<uint8_t>& samples);

// 16-bit little-endian PCM of a sine, interleaved over the channels.
std::vector<uint8_t> Sine16(uint32_t rate, uint16_t channels, double hz, double seconds, double amplitude);
// 8-bit unsigned mono sine.
std::vector<uint8_t> Sine8(uint32_t rate, double hz, double seconds, double amplitude);

// Encodes 16-bit PCM into Ogg Vorbis with a fixed serial number.
std::vector<uint8_t> OggVorbis(const std::vector<uint8_t>& pcm16, uint16_t channels, uint32_t rate);
// A valid Ogg page carrying a stream that is not Vorbis.
std::vector<uint8_t> OggNotVorbis();

}  // namespace fixture
