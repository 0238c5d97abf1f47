#pragma once
#include <memory>

#include "resources/FileBuffer.h"

namespace plat {
class BackgroundJob;
}
class WavSoundSource;

// A sound file decoded whole on a worker while the game goes on, for a
// sound too long to decode inside a tick. The format comes from the first
// four bytes, as for the sound bank's additions.
class SoundDecodeJob {
public:
    // Takes the file's bytes and starts decoding them at once.
    explicit SoundDecodeJob(FileBuffer data);
    // Waits for the decode.
    ~SoundDecodeJob();
    SoundDecodeJob(const SoundDecodeJob&) = delete;
    SoundDecodeJob& operator=(const SoundDecodeJob&) = delete;

    // Waits for the decode; the loaded source, or null when the bytes could
    // not be decoded. Null on every later call.
    std::unique_ptr<WavSoundSource> Take();

private:
    void Decode();

    FileBuffer data_;
    std::unique_ptr<WavSoundSource> source_;
    std::unique_ptr<plat::BackgroundJob> job_;
};
