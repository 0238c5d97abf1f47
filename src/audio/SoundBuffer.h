#pragma once
#include <cstdint>
#include <memory>

namespace plat {
class SoundDevice;
class SoundVoice;
}
class WavSoundSource;

// One playable sound with a volume in percent and fades counted in ticks.
// Whoever makes it owns it: Release, then delete. A buffer whose creation
// failed exists but plays nothing. Duplicates share the samples, which live
// as long as any buffer holding them.
class SoundBuffer {
public:
    // The creation flags every caller passes: volume control, global focus, precise position.
    static constexpr uint32_t EffectFlags = 0x18080;

    // Takes the source's PCM over: the source is left without it.
    SoundBuffer(plat::SoundDevice* device, WavSoundSource* source, uint32_t flags);
    // A duplicate of shared: same samples, shared's volume, stopped at the start.
    SoundBuffer(plat::SoundDevice* device, const SoundBuffer* shared);
    // Around a voice made on the device.
    SoundBuffer(plat::SoundDevice* device, std::shared_ptr<plat::SoundVoice> voice);
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // A playing buffer stops at once.
    void Release();
    // Takes the source's PCM over, as the constructor.
    bool CreateFromSource(WavSoundSource* source, uint32_t flags);
    bool Duplicate(const SoundBuffer* shared);

    // The voice's status bits (SoundPlaying, SoundLost, SoundLooping); 0 without a buffer.
    uint32_t GetStatus() const;
    bool Play(bool loop, int fadeTicks);
    void Stop(int fadeTicks);
    // One tick of a running fade; only while the buffer plays.
    void UpdateFade();
    // (percent - 100) * 100; above 100 the volume is refused and stays.
    void SetVolumePercent(uint8_t percent);
    // The attenuation in whole decibels, 0 at full level.
    uint8_t GetAttenuationDb() const;
    // 1 when not lost; buffers here are never lost.
    int RestoreIfLost(int* restored);
    // Back to the start; 1 without a buffer.
    int Rewind();

    bool HasBuffer() const { return buffer != nullptr; }
    int SavedVolume() const { return savedVolume; }
    int FadeStep() const { return fadeStep; }

    // A reference that expires when this object is deleted: the player lists
    // buffers through it, so a buffer its owner deleted is never touched.
    std::weak_ptr<SoundBuffer> Watch() { return std::shared_ptr<SoundBuffer>(life, this); }

private:
    int GetVolume(int* out) const;
    int SetVolume(int centibels);

    plat::SoundDevice* device = nullptr;
    std::shared_ptr<plat::SoundVoice> buffer;
    int32_t savedVolume = 0;
    int32_t fadeStep = 0;
    std::shared_ptr<int> life = std::make_shared<int>(0);
};
