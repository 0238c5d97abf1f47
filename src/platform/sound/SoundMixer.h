#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound/SoundFormat.h"

namespace plat {

class SoundVoice;

// PCM decoded while it plays, for a sound too long to keep decoded whole.
// Each voice reads its own; only the mixer calls it, under its lock.
class SoundStream {
public:
    virtual ~SoundStream() = default;
    // Up to frames frames from the stream's position; fewer only at its end.
    virtual uint32_t Read(uint8_t* out, uint32_t frames) = 0;
    // To the frame; false when the stream cannot get there.
    virtual bool Seek(uint64_t frame) = 0;
};

// Samples shared by a voice and its duplicates: in memory, or streamed
// (no bytes, and every voice opens a stream of its own).
struct SoundSamples {
    std::function<std::unique_ptr<SoundStream>()> openStream;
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
    // What a streamed voice decodes at a time.
    static constexpr uint32_t StreamWindowFrames = 4096;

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
