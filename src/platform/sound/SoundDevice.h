#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/sound/SoundFormat.h"
#include "platform/sound/SoundVoice.h"

namespace plat {

class NativeWindow;
class SoundMixer;
class SoundStream;
struct SoundSamples;

// The sound output: 44,100 Hz, 16-bit stereo through SDL audio, mixed in the
// audio callback. Without any sound output it plays into a silent output
// that keeps time, so the game still starts and effects still end.
class SoundDevice {
public:
    // The default output, else the silent one. 0.
    static int Create(std::unique_ptr<SoundDevice>* out);
    // No output and no clock: the mix runs only in Render (tests, benchmarks).
    static std::unique_ptr<SoundDevice> CreateOffline();
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Accepted; the output format can always be set.
    int SetCooperation(NativeWindow* window, int level);
    // Only 44,100 Hz, 16 bits, 2 channels; SDL converts for the hardware.
    int SetOutputFormat(uint32_t rate, uint16_t bits, uint16_t channels);
    // A stopped voice at position 0 of bytes of zeroed PCM in the format.
    // PCM only: 1 or more channels, 8 or 16 bits, block align = channels *
    // bits / 8, a rate of 1 to 200,000, at least one frame and at most
    // 0x0FFFFFFF bytes. Flags are accepted and have no effect.
    int CreateVoice(const PcmFormat& format, uint32_t bytes, uint32_t flags, std::shared_ptr<SoundVoice>* out);
    // As CreateVoice, playing the first bytes of pcm, which it takes over
    // (freed on a failure): a decoded sound is never held twice.
    int AdoptVoice(const PcmFormat& format, std::unique_ptr<uint8_t[]> pcm, uint32_t bytes,
                   std::shared_ptr<SoundVoice>* out);
    // As AdoptVoice, for frames of PCM that are decoded while they play:
    // every voice, duplicates too, reads a stream of its own from open.
    int StreamVoice(const PcmFormat& format, uint32_t frames, std::function<std::unique_ptr<SoundStream>()> open,
                    std::shared_ptr<SoundVoice>* out);
    // Shares the samples; the volume is copied; stopped at position 0.
    int Duplicate(const std::shared_ptr<SoundVoice>& from, std::shared_ptr<SoundVoice>* out);

    // Mixes frames of interleaved stereo into out, as the callback would.
    void Render(int16_t* out, size_t frames);
    // Live voices, duplicates included.
    size_t VoiceCount() const;
    // False for the silent and the offline output.
    bool HasOutput() const { return deviceId_ != 0; }

private:
    SoundDevice();
    static void Callback(void* user, uint8_t* stream, int len);
    // The limits of CreateVoice.
    static bool Playable(const PcmFormat& format, uint32_t bytes);
    // A voice of the samples (their bytes or their stream given), of bytes of
    // PCM in the format, listed with the mixer.
    int ListVoice(std::shared_ptr<SoundSamples> samples, const PcmFormat& format, uint32_t bytes,
                  std::shared_ptr<SoundVoice>* out);

    std::shared_ptr<SoundMixer> mixer_;
    uint32_t deviceId_ = 0;
    bool audioInit_ = false;
};

}  // namespace plat
