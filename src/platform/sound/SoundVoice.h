#pragma once
#include <cstdint>
#include <memory>

#include "platform/sound/SoundFormat.h"

namespace plat {

class SoundMixer;
class SoundStream;
struct SoundSamples;

// One playable buffer of PCM, as stored (8-bit unsigned or 16-bit signed,
// mono or stereo, any rate). Duplicates share the samples and have their own
// volume, position and play state. Dropping the last reference takes the
// voice out of the mix at once. Results: 0 or a negative code.
class SoundVoice {
public:
    ~SoundVoice();
    SoundVoice(const SoundVoice&) = delete;
    SoundVoice& operator=(const SoundVoice&) = delete;

    // Like a buffer lock: part 1 from offset, part 2 from the start when the
    // range wraps. While locked the voice mixes nothing, so writes never race
    // the mixer.
    int Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2, uint32_t* size2);
    int Unlock(void* part1, uint32_t size1, void* part2, uint32_t size2);

    // From the current position. On a voice that already plays only the loop
    // flag changes: it is not restarted.
    int Play(bool loop);
    // Position and volume are kept.
    int Stop();
    // -10000 (silence) to 0; anything else is refused and the volume stays.
    int SetVolume(int centibels);
    int GetVolume(int* out) const;
    // In bytes; a one-shot that reaches its end stops and returns to 0.
    int SetPosition(uint32_t byteOffset);
    int GetPosition(uint32_t* byteOffset) const;
    // SoundPlaying (| SoundLooping); SoundLost never happens here.
    int GetStatus(uint32_t* out) const;
    // Voices are never lost.
    int Restore() { return SoundOk; }

    uint32_t Bytes() const;
    const PcmFormat& Format() const;

private:
    friend class SoundDevice;
    friend class SoundMixer;
    SoundVoice(std::shared_ptr<SoundMixer> mixer, std::shared_ptr<SoundSamples> samples);

    // A streamed voice's frame, decoded on demand; caller holds the mixer's lock.
    const uint8_t* StreamedFrame(uint32_t frame);

    std::shared_ptr<SoundMixer> mixer_;
    std::shared_ptr<SoundSamples> samples_;
    // A streamed voice's decoder and the frames it decoded last. Guarded by the mixer's lock.
    std::unique_ptr<SoundStream> stream_;
    std::unique_ptr<uint8_t[]> window_;
    uint64_t windowFirst_ = 0, streamNext_ = 0;
    uint32_t windowFrames_ = 0;
    bool streamFailed_ = false;
    uint8_t silence_[4] = {};
    // Guarded by the mixer's lock.
    bool playing_ = false;
    bool looping_ = false;
    int volume_ = VolumeFull;
    float gain_ = 1.f;
    uint64_t position_ = 0;  // source frames, 32.32 fixed point
    uint64_t step_ = 0;      // source frames per output frame, 32.32
};

// The gain of a volume in hundredths of a decibel: 10^(v / 2000), 0 at -10000.
float GainOfVolume(int centibels);

}  // namespace plat
