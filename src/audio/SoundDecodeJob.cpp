/*
 * Turns a sound file's bytes into either a loaded source or a playable buffer on a worker thread.
 * Decode tries streaming first if asked, then falls back to decoding whole. The worker writes its
 * results without a lock, so Take and TakeBuffer wait for it before they touch them.
 */
#include "audio/SoundDecodeJob.h"

#include <cstdint>
#include <cstring>

#include "audio/OggSoundStream.h"
#include "audio/SoundBuffer.h"
#include "audio/WavSoundSource.h"
#include "platform/system/BackgroundJob.h"
#include "platform/sound/SoundDevice.h"

SoundDecodeJob::SoundDecodeJob(FileBuffer data, plat::SoundDevice* device, uint32_t flags, bool stream)
    : data_(std::move(data)), device_(device), flags_(flags), stream_(stream) {
    // Started last, because the worker uses the other members through this.
    job_ = std::make_unique<plat::BackgroundJob>([this] { Decode(); });
}

SoundDecodeJob::~SoundDecodeJob() { job_.reset(); }

void SoundDecodeJob::Decode() {
    if (!data_.Data() || data_.Size() == 0 || data_.Size() > UINT32_MAX) return;
    const auto size = static_cast<uint32_t>(data_.Size());
    if (stream_ && device_ && MakeStreamed()) return;
    std::unique_ptr<WavSoundSource> source = MakeSoundSource(data_.Data(), size);
    if (!source || !source->LoadFromMemory(data_.Data(), size)) return;
    // Without a device the source is kept for Take; with one, its samples move into the buffer and
    // Take gives null.
    if (!device_) {
        source_ = std::move(source);
        return;
    }
    // The device's voices are made and filled under its mixer's lock.
    buffer_ = std::make_unique<SoundBuffer>(device_, source.get(), flags_);
}

bool SoundDecodeJob::MakeStreamed() {
    // Spares other formats the full trial decode in Clean.
    if (data_.Size() < 4 || std::memcmp(data_.Data(), "OggS", 4) != 0) return false;
    // The file's bytes go to the streams, or come back for a decode whole.
    auto bytes = std::make_shared<FileBuffer>(std::move(data_));
    plat::PcmFormat format;
    uint32_t frames = 0;
    std::shared_ptr<plat::SoundVoice> voice;
    const auto open = [bytes]() -> std::unique_ptr<plat::SoundStream> { return OggSoundStream::Open(bytes); };
    // Clean must run first: it fills the format and frames that StreamVoice is given.
    if (!OggSoundStream::Clean(bytes, &format, &frames) || device_->StreamVoice(format, frames, open, &voice) < 0) {
        // Decode goes on to read data_ when streaming fails.
        data_ = std::move(*bytes);
        return false;
    }
    buffer_ = std::make_unique<SoundBuffer>(device_, std::move(voice));
    return true;
}

std::unique_ptr<SoundBuffer> SoundDecodeJob::TakeBuffer() {
    if (job_) job_->Wait();
    return std::move(buffer_);
}

bool SoundDecodeJob::Decodes(const void* data, size_t size) const {
    return data && size == data_.Size() && std::memcmp(data, data_.Data(), size) == 0;
}

std::unique_ptr<WavSoundSource> SoundDecodeJob::Take() {
    if (job_) job_->Wait();
    return std::move(source_);
}
