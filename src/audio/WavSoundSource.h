#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/sound/SoundFormat.h"

// A sound decoded whole into PCM: the canonical 44-byte WAV here, Ogg Vorbis
// in the subclass. Transient: made, loaded, its PCM handed to a buffer, deleted.
// Every failure leaves the source reset (no PCM).
class WavSoundSource {
public:
    WavSoundSource() = default;
    virtual ~WavSoundSource();
    WavSoundSource(const WavSoundSource&) = delete;
    WavSoundSource& operator=(const WavSoundSource&) = delete;

    virtual bool LoadFile(const char* path);
    // The size bytes from the stream's position; the position is restored.
    virtual bool LoadFromFile(FILE* stream, long size);
    // The data stays the caller's.
    virtual bool LoadFromMemory(const void* data, uint32_t size);
    virtual void Reset();
    // At most *length bytes from offset; *length becomes the count copied.
    virtual bool Read(uint32_t offset, void* destination, uint32_t* length);

    const uint8_t* Pcm() const { return pcm.get(); }
    uint32_t PcmSize() const { return pcmSize; }
    const plat::PcmFormat& Format() const { return format; }
    // The PCM (PcmSize bytes first), given up: the source is left without PCM.
    std::unique_ptr<uint8_t[]> TakePcm() {
        pcmSize = 0;
        return std::move(pcm);
    }

    // The header is 44 bytes; only this fixed layout is read.
    static constexpr uint32_t HeaderSize = 44;

protected:
    std::unique_ptr<uint8_t[]> pcm;
    uint32_t pcmSize = 0;
    plat::PcmFormat format;
};

// "RIFF" in the first four bytes makes a WAV source; anything else, shorter
// data included, an Ogg Vorbis one.
std::unique_ptr<WavSoundSource> MakeSoundSource(const void* data, uint32_t size);
