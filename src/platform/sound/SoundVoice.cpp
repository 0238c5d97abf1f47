/*
 * Implements one playable voice whose play state, gain and fixed-point position are shared with
 * the mixer. Control calls take the mixer's lock, and those that change or report playback first
 * let it catch up, so time already gone counts under the old state. Samples are either in memory,
 * where Lock hands out pointers into them, or streamed, where StreamedFrame decodes a window as
 * frames are asked for. A stream that fails turns into silence instead of an error.
 */
#include "platform/sound/SoundVoice.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "platform/sound/SoundMixer.h"

namespace plat {

float GainOfVolume(int centibels) {
    if (centibels <= VolumeSilence) return 0.f;
    if (centibels >= VolumeFull) return 1.f;
    // Hundredths of a decibel of amplitude: -2000 is -20 dB and gives 10^-1 = 0.1. The ends are
    // handled above, so -10000 is true silence rather than 0.00001.
    return static_cast<float>(std::pow(10.0, centibels / 2000.0));
}

SoundVoice::SoundVoice(std::shared_ptr<SoundMixer> mixer, std::shared_ptr<SoundSamples> samples)
    : mixer_(std::move(mixer)), samples_(std::move(samples)) {
    // The shift by 32 keeps the fraction: at an output rate of 44,100, a 22,050 Hz sound steps
    // 0x80000000, half a source frame per output frame.
    step_ = (static_cast<uint64_t>(samples_->format.samplesPerSec) << 32) / OutputRate;
    // Silence as stored: 8-bit samples sit at 128.
    if (samples_->format.bitsPerSample == 8) std::fill(std::begin(silence_), std::end(silence_), uint8_t{0x80});
}

const uint8_t* SoundVoice::StreamedFrame(uint32_t frame) {
    const uint32_t align = samples_->format.blockAlign;
    // The first test keeps the subtraction from wrapping. A window at 4096 holding 4096 frames
    // serves 4096 to 8191; frame 8192 then equals streamNext_ and is read on without a seek.
    if (frame >= windowFirst_ && frame - windowFirst_ < windowFrames_)
        return window_.get() + static_cast<size_t>(frame - windowFirst_) * align;
    // Failure is permanent for this voice, so a broken stream is not reopened for each frame while
    // the lock is held.
    if (streamFailed_) return silence_;
    if (!stream_) {
        stream_ = samples_->openStream ? samples_->openStream() : nullptr;
        window_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(SoundMixer::StreamWindowFrames) * align]);
        streamNext_ = 0;
        if (!stream_ || !window_) {
            streamFailed_ = true;
            return silence_;
        }
    }
    // A loop, a new position or a stretch not heard: the decoder goes there first.
    if (frame != streamNext_ && !stream_->Seek(frame)) {
        streamFailed_ = true;
        return silence_;
    }
    windowFirst_ = frame;
    windowFrames_ = stream_->Read(window_.get(), SoundMixer::StreamWindowFrames);
    // Counts the frames really read, so after a short read the next seek test still matches the
    // decoder's position.
    streamNext_ = frame + windowFrames_;
    return windowFrames_ ? window_.get() : silence_;
}

// The lock makes this wait for a mix in progress, and removing the pointer keeps later mixes from
// reaching a dead voice. The mixer itself outlives the body, since mixer_ is released after it.
SoundVoice::~SoundVoice() {
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    auto& list = mixer_->voices;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

int SoundVoice::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2, uint32_t* size2) {
    if (!part1 || !size1) return SoundErrInvalidParam;
    SoundSamples& s = *samples_;
    // A streamed voice has no bytes to write.
    if (!s.bytes) return SoundErrInvalidParam;
    if (bytes == 0 || bytes > s.size || offset >= s.size) return SoundErrInvalidParam;
    // With 1000 bytes, offset 800 and a request for 300, part 1 gets 200 and part 2 the remaining
    // 100 from the start.
    uint32_t first = std::min(bytes, s.size - offset);
    uint32_t rest = bytes - first;
    if (rest && (!part2 || !size2)) return SoundErrInvalidParam;
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    mixer_->CatchUpLocked();
    // The count lives in the shared samples, so it covers duplicates too, and each successful Lock
    // needs its own Unlock.
    ++s.locks;
    *part1 = s.bytes.get() + offset;
    *size1 = first;
    if (part2) *part2 = rest ? s.bytes.get() : nullptr;
    if (size2) *size2 = rest;
    return SoundOk;
}

// The arguments are ignored; only the count matters, and an Unlock without a Lock is refused so it
// cannot go negative.
int SoundVoice::Unlock(void*, uint32_t, void*, uint32_t) {
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    if (samples_->locks <= 0) return SoundErrInvalidParam;
    --samples_->locks;
    return SoundOk;
}

int SoundVoice::Play(bool loop) {
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    mixer_->CatchUpLocked();
    playing_ = true;
    looping_ = loop;
    return SoundOk;
}

int SoundVoice::Stop() {
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    mixer_->CatchUpLocked();
    playing_ = false;
    return SoundOk;
}

int SoundVoice::SetVolume(int centibels) {
    if (centibels > VolumeFull || centibels < VolumeSilence) return SoundErrInvalidParam;
    float gain = GainOfVolume(centibels);
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    mixer_->CatchUpLocked();
    volume_ = centibels;
    gain_ = gain;
    return SoundOk;
}

int SoundVoice::GetVolume(int* out) const {
    if (!out) return SoundErrInvalidParam;
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    *out = volume_;
    return SoundOk;
}

int SoundVoice::SetPosition(uint32_t byteOffset) {
    const SoundSamples& s = *samples_;
    // Rounds down to a whole frame: with 4-byte frames, offset 10 becomes frame 2. The end itself
    // is refused, and the shift below clears any fraction.
    uint32_t frame = byteOffset / s.format.blockAlign;
    if (frame >= s.frames) return SoundErrInvalidParam;
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    mixer_->CatchUpLocked();
    position_ = static_cast<uint64_t>(frame) << 32;
    return SoundOk;
}

int SoundVoice::GetPosition(uint32_t* byteOffset) const {
    if (!byteOffset) return SoundErrInvalidParam;
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    mixer_->CatchUpLocked();
    *byteOffset = static_cast<uint32_t>(position_ >> 32) * samples_->format.blockAlign;
    return SoundOk;
}

int SoundVoice::GetStatus(uint32_t* out) const {
    if (!out) return SoundErrInvalidParam;
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    mixer_->CatchUpLocked();
    uint32_t status = 0;
    // The loop flag survives Stop, so it is reported only while the voice plays.
    if (playing_) status |= SoundPlaying | (looping_ ? SoundLooping : 0u);
    *out = status;
    return SoundOk;
}

uint32_t SoundVoice::Bytes() const { return samples_->size; }
const PcmFormat& SoundVoice::Format() const { return samples_->format; }

}  // namespace plat
