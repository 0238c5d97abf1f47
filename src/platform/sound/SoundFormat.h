#pragma once
#include <cstdint>

namespace plat {

// A PCM description with WAVEFORMATEX's fields.
struct PcmFormat {
    uint16_t tag = 0;             // 1 = PCM, the only one voices accept
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t bytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

constexpr uint16_t PcmTag = 1;

// Status bits of a voice.
enum SoundStatus : uint32_t { SoundPlaying = 1, SoundLost = 2, SoundLooping = 4 };

// Volumes in hundredths of a decibel.
constexpr int VolumeSilence = -10000;
constexpr int VolumeFull = 0;

// Results: 0 is success, negative is failure.
constexpr int SoundOk = 0;
constexpr int SoundErrInvalidParam = static_cast<int>(0x80070057u);
constexpr int SoundErrOutOfMemory = static_cast<int>(0x8007000Eu);
constexpr int SoundErrNotInitialised = static_cast<int>(0x800401F0u);

// The one output format: 44,100 Hz, 16-bit signed, stereo.
constexpr uint32_t OutputRate = 44100;
constexpr uint16_t OutputBits = 16;
constexpr uint16_t OutputChannels = 2;

// Limits of a voice, as the Windows mixer has them.
constexpr uint32_t VoiceMaxRate = 200000;
constexpr uint32_t VoiceMaxBytes = 0x0FFFFFFF;

}  // namespace plat
