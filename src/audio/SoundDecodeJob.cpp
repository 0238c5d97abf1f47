#include "audio/SoundDecodeJob.h"

#include <cstdint>

#include "audio/WavSoundSource.h"
#include "platform/BackgroundJob.h"

SoundDecodeJob::SoundDecodeJob(FileBuffer data) : data_(std::move(data)) {
    job_ = std::make_unique<plat::BackgroundJob>([this] { Decode(); });
}

SoundDecodeJob::~SoundDecodeJob() { job_.reset(); }

void SoundDecodeJob::Decode() {
    if (!data_.Data() || data_.Size() == 0 || data_.Size() > UINT32_MAX) return;
    const auto size = static_cast<uint32_t>(data_.Size());
    std::unique_ptr<WavSoundSource> source = MakeSoundSource(data_.Data(), size);
    if (source && source->LoadFromMemory(data_.Data(), size)) source_ = std::move(source);
    data_.Reset();
}

std::unique_ptr<WavSoundSource> SoundDecodeJob::Take() {
    if (job_) job_->Wait();
    return std::move(source_);
}
