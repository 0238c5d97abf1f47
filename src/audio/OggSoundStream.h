#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/sound/SoundFormat.h"
#include "platform/sound/SoundMixer.h"
#include "resources/FileBuffer.h"

struct OggVorbis_File;

// Ogg Vorbis decoded while it plays, into the same 16-bit PCM as
// OggSoundSource, from compressed bytes that every stream of a sound shares.
class OggSoundStream : public plat::SoundStream {
public:
    // A stream at the start of the bytes; null for bytes that are not an Ogg
    // Vorbis stream of 1 or 2 channels.
    static std::unique_ptr<OggSoundStream> Open(std::shared_ptr<const FileBuffer> bytes);
    // Whether the bytes decode from start to end without a damaged section,
    // to exactly the length their headers give (in frames, then) and within
    // the limit of a decode whole: only such a sound plays from a stream, so
    // that it sounds exactly as decoded whole. Decodes all of it; keeps nothing.
    static bool Clean(const std::shared_ptr<const FileBuffer>& bytes, plat::PcmFormat* format,
                      uint32_t* frames);
    ~OggSoundStream() override;
    OggSoundStream(const OggSoundStream&) = delete;
    OggSoundStream& operator=(const OggSoundStream&) = delete;

    uint32_t Read(uint8_t* out, uint32_t frames) override;
    bool Seek(uint64_t frame) override;

private:
    explicit OggSoundStream(std::shared_ptr<const FileBuffer> bytes);
    static size_t MemRead(void* buffer, size_t elementSize, size_t count, void* source);
    static int MemSeek(void* source, int64_t offset, int whence);
    static long MemTell(void* source);

    std::shared_ptr<const FileBuffer> bytes_;
    size_t readPos_ = 0;
    std::unique_ptr<OggVorbis_File> decoder_;
    bool open_ = false;
    bool damaged_ = false;  // a read met a damaged section
    int section_ = 0;
    plat::PcmFormat format_{};
};
