// Sound files as the sound bank reads them: WAV or Ogg Vorbis by their first bytes.
#include <cstddef>
#include <cstdint>

#include "audio/WavSoundSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    std::unique_ptr<WavSoundSource> source = MakeSoundSource(data, static_cast<uint32_t>(size));
    if (source) source->LoadFromMemory(data, static_cast<uint32_t>(size));
    return 0;
}
