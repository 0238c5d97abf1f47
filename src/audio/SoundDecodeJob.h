#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "resources/FileBuffer.h"

namespace plat {
class BackgroundJob;
class SoundDevice;
}
class SoundBuffer;
class WavSoundSource;

// A sound file decoded whole on a worker while the game goes on, for a
// sound too long to decode inside a tick. The format comes from the first
// four bytes, as for the sound bank's additions.
class SoundDecodeJob {
public:
    // Takes the file's bytes and starts decoding them at once; with a device,
    // the worker goes on to make the playable buffer as well. With stream, a
    // clean Ogg Vorbis file becomes a buffer decoded while it plays (the
    // worker only checks it), so that its samples are never held whole.
    explicit SoundDecodeJob(FileBuffer data, plat::SoundDevice* device = nullptr, uint32_t flags = 0,
                            bool stream = false);
    // Waits for the decode.
    ~SoundDecodeJob();
    SoundDecodeJob(const SoundDecodeJob&) = delete;
    SoundDecodeJob& operator=(const SoundDecodeJob&) = delete;

    // Waits for the decode; the loaded source, or null when the bytes could
    // not be decoded. Null on every later call.
    std::unique_ptr<WavSoundSource> Take();
    // Waits; the buffer made on a device, or null (also when the bytes could
    // not be decoded). Null on every later call.
    std::unique_ptr<SoundBuffer> TakeBuffer();
    // Whether the job decodes exactly these bytes.
    bool Decodes(const void* data, size_t size) const;

private:
    void Decode();
    // The buffer streamed from the bytes; false when they are not a clean Ogg Vorbis file.
    bool MakeStreamed();

    FileBuffer data_;
    plat::SoundDevice* device_;
    uint32_t flags_;
    bool stream_;
    std::unique_ptr<WavSoundSource> source_;
    std::unique_ptr<SoundBuffer> buffer_;
    std::unique_ptr<plat::BackgroundJob> job_;
};
