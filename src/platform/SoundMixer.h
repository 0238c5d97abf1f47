#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/SoundFormat.h"

namespace plat {

class SoundVoice;

// Samples shared by a voice and its duplicates.
struct SoundSamples {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t size = 0;
    uint32_t frames = 0;
    PcmFormat format;
    int locks = 0;  // guarded by the mixer's lock
};

// The state the audio callback and the game share, behind one lock. Voices
// keep it alive, so a voice may outlive its device without harm.
class SoundMixer {
public:
    // The mixing chunk: the callback and offline renders work in pieces of this size.
    static constexpr size_t ChunkFrames = 1024;

    // Interleaved 16-bit stereo at 44,100 Hz; out null only advances the
    // voices. The caller holds the lock.
    void MixLocked(int16_t* out, size_t frames);
    // The silent output: advances the voices by the time gone since the last
    // call, so effects still end when no sound output exists. Caller holds the lock.
    void CatchUpLocked();
    void StartSilentClock();
    void StopClock() { silentClock_ = false; }

    std::mutex mutex;
    std::vector<SoundVoice*> voices;  // every live voice, in creation order

private:
    void MixVoice(SoundVoice& v, float* acc, size_t frames);

    bool silentClock_ = false;
    std::chrono::steady_clock::time_point last_;
    uint64_t owedNanos_ = 0;
};

}  // namespace plat
