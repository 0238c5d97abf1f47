#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/WavSoundSource.h"

struct OggVorbis_File;
struct vorbis_info;

// Ogg Vorbis decoded whole into 16-bit signed little-endian PCM through
// libvorbisfile, reading from a private copy of the compressed data.
class OggSoundSource : public WavSoundSource {
public:
    OggSoundSource() = default;
    ~OggSoundSource() override;

    bool LoadFromMemory(const void* data, uint32_t size) override;
    void Reset() override;

    // The decoded format of a stream; false without either pointer or for a
    // description no buffer could hold.
    static bool FillWaveFormat(plat::PcmFormat* out, const vorbis_info* info);

    // The memory stream libvorbisfile reads through; source is the OggSoundSource.
    static size_t MemRead(void* buffer, size_t elementSize, size_t count, void* source);
    static int MemSeek(void* source, int64_t offset, int whence);
    static int MemClose(void* source);
    static long MemTell(void* source);
    // Reading and seeking over bytes in memory, as the callbacks above do; an
    // impossible seek leaves the position at the end.
    static size_t ReadMemory(const uint8_t* data, size_t size, size_t* pos, void* buffer, size_t elementSize,
                             size_t count);
    static int SeekMemory(size_t size, size_t* pos, int64_t offset, int whence);

    // Longer streams are refused, with one line on standard error: about six
    // minutes of 44.1 kHz stereo, longer than any sound the game plays.
    static constexpr size_t MaxPcmBytes = size_t(64) << 20;
    // The first decode buffer of a stream whose length the library does not know.
    static constexpr size_t MinCapacity = 65536;
    // Damaged sections in a row after which the rest of the stream is given up.
    static constexpr int MaxBadSections = 1024;

protected:
    // The decoder's calls, virtual so that a test can stand in for the library.
    virtual const vorbis_info* StreamInfo(OggVorbis_File* decoder);
    virtual long ReadChunk(OggVorbis_File* decoder, char* buffer, int length);

    size_t maxPcmBytes = MaxPcmBytes;

private:
    bool Decode(OggVorbis_File* decoder);

    std::unique_ptr<uint8_t[]> compressed;
    size_t compressedSize = 0;
    size_t readPos = 0;
    int section = 0;
};
